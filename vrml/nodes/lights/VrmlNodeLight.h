#ifndef LM_VRML_NODES_VRMLNODELIGHT_H
#define LM_VRML_NODES_VRMLNODELIGHT_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;
class Viewer;

// The fields every light shares. DirectionalLight and PointLight declare
// these four themselves (in their own order); SpotLight declares them
// through this part.
class VrmlNodeLight : public VrmlNodeChild {
public:
  ~VrmlNodeLight() override;

  // Declares the shared part of the interface into t (non-null) and
  // answers it.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);

  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // Switches a world-wide light on in the viewer; the base does nothing.
  virtual void insertScopedLight(Viewer* viewer);

  // The field values.
  const VrmlSFFloat& ambientIntensity() const noexcept { return ambientIntensity_; }
  const VrmlSFColor& color() const noexcept { return color_; }
  const VrmlSFFloat& intensity() const noexcept { return intensity_; }
  const VrmlSFBool& on() const noexcept { return on_; }

protected:
  explicit VrmlNodeLight(VrmlScene* scene = nullptr);
  VrmlNodeLight(const VrmlNodeLight& other) = default;

private:
  VrmlSFFloat ambientIntensity_;
  VrmlSFColor color_;
  VrmlSFFloat intensity_;
  VrmlSFBool on_;
};

#endif

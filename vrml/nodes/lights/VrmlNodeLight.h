#ifndef LM_VRML_NODES_VRMLNODELIGHT_H
#define LM_VRML_NODES_VRMLNODELIGHT_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;
class Viewer;

// The fields every light shares: exposedFields SFFloat ambientIntensity (0),
// SFColor color (1 1 1), SFFloat intensity (1), SFBool on (TRUE), declared
// with those defaults. SpotLight declares them as this part, first;
// DirectionalLight and PointLight take this table's entries into their own
// order.
class VrmlNodeLight : public VrmlNodePart<VrmlNodeLight, VrmlNodeChild> {
public:
  static const VrmlFieldTable& fieldTable();

  // Leaves the world's list of scoped lights, if it joined one.
  ~VrmlNodeLight() override;

  // Switches a world-wide light on in the viewer; the base does nothing.
  virtual void insertScopedLight(Viewer* viewer);

  // The field values.
  const VrmlSFFloat& ambientIntensity() const noexcept { return ambientIntensity_; }
  const VrmlSFColor& color() const noexcept { return color_; }
  const VrmlSFFloat& intensity() const noexcept { return intensity_; }
  const VrmlSFBool& on() const noexcept { return on_; }

protected:
  explicit VrmlNodeLight(VrmlScene* scene = nullptr);
  // The field values; a copy has joined no world's list.
  VrmlNodeLight(const VrmlNodeLight& other);

  // PointLight and SpotLight light the whole world: they join its list of
  // scoped lights, which the world switches on before its root group, and
  // leave the list of a world they belonged to before. Null: none.
  void joinScopedLights(VrmlScene* scene);

  // One of the four entries, for a light that declares them in its own
  // order.
  static const VrmlFieldEntry& lightField(const char* name) { return fieldTable().entry(name); }

private:
  VrmlSFFloat ambientIntensity_;
  VrmlSFColor color_;
  VrmlSFFloat intensity_;
  VrmlSFBool on_;
  // The world whose scoped lights this one is among, or null.
  VrmlScene* scopedIn_ = nullptr;
};

#endif

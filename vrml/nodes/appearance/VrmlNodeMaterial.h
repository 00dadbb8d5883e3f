#ifndef LM_VRML_NODES_VRMLNODEMATERIAL_H
#define LM_VRML_NODES_VRMLNODEMATERIAL_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// The surface colours of a Shape under the lights.
//
// Type "Material".
class VrmlNodeMaterial : public VrmlNodeClass<VrmlNodeMaterial, VrmlNode> {
public:
  explicit VrmlNodeMaterial(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Hands the fields to the viewer as they stand (applyMaterial). A Shape's
  // Appearance applies its Material itself, adjusted for the texture.
  void render(Viewer* viewer, VrmlRenderState state) override;

  // The field values.
  const VrmlSFFloat& ambientIntensity() const noexcept { return ambientIntensity_; }
  const VrmlSFColor& diffuseColor() const noexcept { return diffuseColor_; }
  const VrmlSFColor& emissiveColor() const noexcept { return emissiveColor_; }
  const VrmlSFFloat& shininess() const noexcept { return shininess_; }
  const VrmlSFColor& specularColor() const noexcept { return specularColor_; }
  const VrmlSFFloat& transparency() const noexcept { return transparency_; }

private:
  VrmlSFFloat ambientIntensity_;
  VrmlSFColor diffuseColor_;
  VrmlSFColor emissiveColor_;
  VrmlSFFloat shininess_;
  VrmlSFColor specularColor_;
  VrmlSFFloat transparency_;
};

#endif

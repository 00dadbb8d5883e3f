#ifndef LM_VRML_NODES_VRMLNODEAPPEARANCE_H
#define LM_VRML_NODES_VRMLNODEAPPEARANCE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// The material, texture and texture transform of a Shape.
//
// Type "Appearance".
class VrmlNodeAppearance : public VrmlNodeClass<VrmlNodeAppearance, VrmlNode> {
public:
  explicit VrmlNodeAppearance(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Sets the viewer's lighting and material (a colour texture is not tinted
  // by the diffuse colour, and one with alpha brings its own transparency),
  // or unlit white without a Material; then, with a texture, the texture
  // matrix (the identity without a TextureTransform) and the texture.
  void render(Viewer* viewer, VrmlRenderState state) override;

  // The field values.
  const VrmlSFNode& material() const noexcept { return material_; }
  const VrmlSFNode& texture() const noexcept { return texture_; }
  const VrmlSFNode& textureTransform() const noexcept { return textureTransform_; }

private:
  VrmlSFNode material_;
  VrmlSFNode texture_;
  VrmlSFNode textureTransform_;
};

#endif

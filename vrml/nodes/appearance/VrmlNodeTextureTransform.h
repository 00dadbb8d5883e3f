#ifndef LM_VRML_NODES_VRMLNODETEXTURETRANSFORM_H
#define LM_VRML_NODES_VRMLNODETEXTURETRANSFORM_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// A 2-D transform of a Shape's texture coordinates.
//
// Type "TextureTransform".
class VrmlNodeTextureTransform : public VrmlNodeClass<VrmlNodeTextureTransform, VrmlNode> {
public:
  explicit VrmlNodeTextureTransform(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Sets the viewer's texture matrix from the fields.
  void render(Viewer* viewer, VrmlRenderState state) override;

  // The field values.
  const VrmlSFVec2f& center() const noexcept { return center_; }
  const VrmlSFFloat& rotation() const noexcept { return rotation_; }
  const VrmlSFVec2f& scale() const noexcept { return scale_; }
  const VrmlSFVec2f& translation() const noexcept { return translation_; }

private:
  VrmlSFVec2f center_;
  VrmlSFFloat rotation_;
  VrmlSFVec2f scale_;
  VrmlSFVec2f translation_;
};

#endif

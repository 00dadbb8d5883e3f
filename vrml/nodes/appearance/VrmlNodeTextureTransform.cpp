#include "vrml/nodes/appearance/VrmlNodeTextureTransform.h"

VrmlNodeTextureTransform::VrmlNodeTextureTransform(VrmlScene* scene)
    : VrmlNodeClass(scene), scale_(1.0f, 1.0f) {}

const VrmlFieldTable& VrmlNodeTextureTransform::fieldTable() {
  using S = VrmlNodeTextureTransform;
  static const VrmlFieldTable table("TextureTransform", {
      vrmlExposedField<&S::center_>("center"),
      vrmlExposedField<&S::rotation_>("rotation"),
      vrmlExposedField<&S::scale_>("scale"),
      vrmlExposedField<&S::translation_>("translation"),
  });
  return table;
}

#include "vrml/nodes/appearance/VrmlNodeAppearance.h"

#include "vrml/nodes/appearance/VrmlNodeMaterial.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/nodes/appearance/VrmlNodeTextureTransform.h"

VrmlNodeAppearance::VrmlNodeAppearance(VrmlScene* scene)
    : VrmlNodeClass(scene) {}

const VrmlFieldTable& VrmlNodeAppearance::fieldTable() {
  using S = VrmlNodeAppearance;
  static const VrmlFieldTable table = VrmlFieldTable("Appearance", {
      vrmlExposedField<&S::material_>("material", vrmlNodeKind<VrmlNodeMaterial>("Material")),
      vrmlExposedField<&S::texture_>("texture", vrmlNodeKind<VrmlNodeTexture>("Texture")),
      vrmlExposedField<&S::textureTransform_>("textureTransform", vrmlNodeKind<VrmlNodeTextureTransform>("TextureTransform")),
  }).walksNodeFields();
  return table;
}

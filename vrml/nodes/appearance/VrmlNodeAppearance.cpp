/*
 * Sends a shape's material and texture to the viewer, material first because the texture's
 * component count decides part of what applyMaterial receives. Both are looked up through the node
 * casts, so a PROTO instance can stand in either field.
 */
#include "vrml/nodes/appearance/VrmlNodeAppearance.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/appearance/VrmlNodeMaterial.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/nodes/appearance/VrmlNodeTextureTransform.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"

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

void VrmlNodeAppearance::render(Viewer* viewer, VrmlRenderState state) {
  if (!viewer) return;
  VrmlNodeMaterial* material = nodeAsMaterial(material_.get());
  VrmlNodeTexture* texture = nodeAsTexture(texture_.get());
  if (material) {
    float transparency = material->transparency().get();
    const float* diffuse = material->diffuseColor().get();
    static const float kWhite[3] = {1, 1, 1};
    if (texture) {
      const int components = texture->componentCount();
      // With transparency 0.5, a 4-component texture sends 0 and white, a 3-component one 0.5 and
      // white, a 2-component one 0 and the material's own diffuse. At 1, or 0 for an image not
      // loaded, both values stay.
      if (components == 2 || components == 4) transparency = 0.0f;  // the texture's alpha rules
      if (components >= 3) diffuse = kWhite;                        // its colours are not tinted
    }
    viewer->setLighting(true);
    viewer->applyMaterial(material->ambientIntensity().get(), diffuse, material->emissiveColor().get(),
                          material->shininess().get(), material->specularColor().get(), transparency);
    // The material's own render, which would clear its flag, is not called here.
    material->clearChanged();
  } else {
    viewer->applyColor(1, 1, 1, 1);
    viewer->setLighting(false);
  }
  if (texture) {
    // The else branch resets the matrix, so a transform set for an earlier shape does not carry
    // over.
    if (VrmlNode* transform = textureTransform_.get())
      transform->render(viewer, state);
    else
      viewer->applyTextureTransform(nullptr, 0.0f, nullptr, nullptr);
    texture->render(viewer, state);
  }
  setChangedFlag(false);
}

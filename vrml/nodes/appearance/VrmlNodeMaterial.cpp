/*
 * Holds the surface values of a material and passes them to the viewer unadjusted when rendered
 * directly.
 */
#include "vrml/nodes/appearance/VrmlNodeMaterial.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"

VrmlNodeMaterial::VrmlNodeMaterial(VrmlScene* scene)
    : VrmlNodeClass(scene), ambientIntensity_(0.2f), diffuseColor_(0.8f, 0.8f, 0.8f), emissiveColor_(0.0f, 0.0f, 0.0f), shininess_(0.2f), specularColor_(0.0f, 0.0f, 0.0f), transparency_(0.0f) {}

const VrmlFieldTable& VrmlNodeMaterial::fieldTable() {
  using S = VrmlNodeMaterial;
  // These defaults repeat the constructor's initial values, such as 0.2 for shininess and 0.8 grey
  // for diffuseColor; change both places together.
  static const VrmlFieldTable table("Material", {
      vrmlExposedField<&S::ambientIntensity_>("ambientIntensity", VrmlSFFloat(0.2f)),
      vrmlExposedField<&S::diffuseColor_>("diffuseColor", VrmlSFColor(0.8f, 0.8f, 0.8f)),
      vrmlExposedField<&S::emissiveColor_>("emissiveColor", VrmlSFColor(0.0f, 0.0f, 0.0f)),
      vrmlExposedField<&S::shininess_>("shininess", VrmlSFFloat(0.2f)),
      vrmlExposedField<&S::specularColor_>("specularColor", VrmlSFColor(0.0f, 0.0f, 0.0f)),
      vrmlExposedField<&S::transparency_>("transparency", VrmlSFFloat(0.0f)),
  });
  return table;
}

void VrmlNodeMaterial::render(Viewer* viewer, VrmlRenderState) {
  if (viewer)
    viewer->applyMaterial(ambientIntensity_.get(), diffuseColor_.get(), emissiveColor_.get(), shininess_.get(),
                          specularColor_.get(), transparency_.get());
  // Cleared even without a viewer, unlike VrmlNodeAppearance::render, which returns early and
  // keeps its flag.
  setChangedFlag(false);
}

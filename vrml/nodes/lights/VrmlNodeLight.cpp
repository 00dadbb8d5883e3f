/*
 * Holds the fields the lights share and ties each light to at most one scene's list of scoped
 * lights, a tie that joinScopedLights alone changes.
 */
#include "vrml/nodes/lights/VrmlNodeLight.h"

#include "vrml/scene/VrmlScene.h"

VrmlNodeLight::VrmlNodeLight(VrmlScene* scene)
    : VrmlNodePart(scene), ambientIntensity_(0.0f), color_(1.0f, 1.0f, 1.0f), intensity_(1.0f), on_(true) {}

const VrmlFieldTable& VrmlNodeLight::fieldTable() {
  using S = VrmlNodeLight;
  static const VrmlFieldTable table(nullptr, {
      vrmlExposedField<&S::ambientIntensity_>("ambientIntensity", VrmlSFFloat(0.0f)),
      vrmlExposedField<&S::color_>("color", VrmlSFColor(1.0f, 1.0f, 1.0f)),
      vrmlExposedField<&S::intensity_>("intensity", VrmlSFFloat(1.0f)),
      vrmlExposedField<&S::on_>("on", VrmlSFBool(true)),
  });
  return table;
}

// scopedIn_ is left out and starts null: a copied pointer would have the copy's destructor
// unregister a light that never registered.
VrmlNodeLight::VrmlNodeLight(const VrmlNodeLight& other)
    : VrmlNodePart(other),
      ambientIntensity_(other.ambientIntensity_),
      color_(other.color_),
      intensity_(other.intensity_),
      on_(other.on_) {}

VrmlNodeLight::~VrmlNodeLight() { joinScopedLights(nullptr); }

void VrmlNodeLight::insertScopedLight(Viewer*) {}

void VrmlNodeLight::joinScopedLights(VrmlScene* scene) {
  // Makes a repeated join harmless, so a constructor and addToScene may both name the same scene.
  if (scene == scopedIn_) return;
  if (scopedIn_) scopedIn_->unregisterScopedLight(this);
  scopedIn_ = scene;
  if (scopedIn_) scopedIn_->registerScopedLight(this);
}

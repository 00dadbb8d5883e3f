/*
 * Works as the point light does, registering with its scene and waiting for insertScopedLight, but
 * adds a direction and two cone angles.
 */
#include "vrml/nodes/lights/VrmlNodeSpotLight.h"

#include "viewer/core/Viewer.h"

// The angles are in radians: a new light has a beamWidth of 90 degrees, wider than its cutOffAngle
// of 45.
VrmlNodeSpotLight::VrmlNodeSpotLight(VrmlScene* scene)
    : VrmlNodeClass(scene), attenuation_(1.0f, 0.0f, 0.0f), beamWidth_(1.570796f), cutOffAngle_(0.785398f), direction_(0.0f, 0.0f, -1.0f), radius_(100.0f) {
  joinScopedLights(scene);
}

const VrmlFieldTable& VrmlNodeSpotLight::fieldTable() {
  using S = VrmlNodeSpotLight;
  // The shared light fields come in through basePart, so they are not listed here with lightField
  // as the other lights do.
  static const VrmlFieldTable table = VrmlFieldTable("SpotLight", {
      vrmlExposedField<&S::attenuation_>("attenuation"),
      vrmlExposedField<&S::beamWidth_>("beamWidth"),
      vrmlExposedField<&S::cutOffAngle_>("cutOffAngle"),
      vrmlExposedField<&S::direction_>("direction"),
      vrmlExposedField<&S::location_>("location"),
      vrmlExposedField<&S::radius_>("radius"),
  }).basePart(&VrmlNodeLight::declareType);
  return table;
}

void VrmlNodeSpotLight::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNodeClass::addToScene(scene, relativeUrl);
  joinScopedLights(scene);
}

void VrmlNodeSpotLight::insertScopedLight(Viewer* viewer) {
  if (!viewer) return;
  // The arguments follow the alphabetical order of the field names, which keeps beamWidth and
  // cutOffAngle apart.
  if (on().get() && radius_.get() > 0.0f)
    viewer->addSpotLight(ambientIntensity().get(), attenuation_.get(), beamWidth_.get(), color().get(),
                         cutOffAngle_.get(), direction_.get(), intensity().get(), location_.get(), radius_.get());
  setChangedFlag(false);
}

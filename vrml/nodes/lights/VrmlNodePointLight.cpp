/*
 * Registers a point light with its scene, at construction or in addToScene, and adds it to the
 * viewer when insertScopedLight is called.
 */
#include "vrml/nodes/lights/VrmlNodePointLight.h"

#include "viewer/core/Viewer.h"

VrmlNodePointLight::VrmlNodePointLight(VrmlScene* scene)
    : VrmlNodeClass(scene), attenuation_(1.0f, 0.0f, 0.0f), radius_(100.0f) {
  joinScopedLights(scene);
}

const VrmlFieldTable& VrmlNodePointLight::fieldTable() {
  using S = VrmlNodePointLight;
  static const VrmlFieldTable table("PointLight", {
      lightField("ambientIntensity"),
      vrmlExposedField<&S::attenuation_>("attenuation"),
      lightField("color"),
      lightField("intensity"),
      vrmlExposedField<&S::location_>("location"),
      lightField("on"),
      vrmlExposedField<&S::radius_>("radius"),
  });
  return table;
}

void VrmlNodePointLight::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNodeClass::addToScene(scene, relativeUrl);
  // A light built with a null scene first joins a list here; one built for this same scene is not
  // registered twice.
  joinScopedLights(scene);
}

void VrmlNodePointLight::insertScopedLight(Viewer* viewer) {
  if (!viewer) return;
  if (on().get() && radius_.get() > 0.0f)
    viewer->addPointLight(ambientIntensity().get(), attenuation_.get(), color().get(), intensity().get(),
                          location_.get(), radius_.get());
  // Reached for a light that is off or has no radius too, but not without a viewer, which leaves
  // the flag as it was.
  setChangedFlag(false);
}

#include "vrml/nodes/lights/VrmlNodePointLight.h"

VrmlNodePointLight::VrmlNodePointLight(VrmlScene* scene)
    : VrmlNodeClass(scene), attenuation_(1.0f, 0.0f, 0.0f), radius_(100.0f) {}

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

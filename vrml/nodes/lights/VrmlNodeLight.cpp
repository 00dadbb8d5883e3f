#include "vrml/nodes/lights/VrmlNodeLight.h"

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

void VrmlNodeLight::insertScopedLight(Viewer*) {}

#include "vrml/nodes/lights/VrmlNodeLight.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeLight::VrmlNodeLight(VrmlScene* scene)
    : VrmlNodeChild(scene), ambientIntensity_(0.0f), color_(1.0f, 1.0f, 1.0f), intensity_(1.0f), on_(true) {}

VrmlNodeLight::~VrmlNodeLight() = default;

VrmlNodeTypeDecl* VrmlNodeLight::declareType(VrmlNodeTypeDecl* t) {
  t->declareExposedField("ambientIntensity", VrmlField::SFFLOAT, VrmlSFFloat(0.0f));
  t->declareExposedField("color", VrmlField::SFCOLOR, VrmlSFColor(1.0f, 1.0f, 1.0f));
  t->declareExposedField("intensity", VrmlField::SFFLOAT, VrmlSFFloat(1.0f));
  t->declareExposedField("on", VrmlField::SFBOOL, VrmlSFBool(true));
  return t;
}

void VrmlNodeLight::insertScopedLight(Viewer*) {}

const VrmlField* VrmlNodeLight::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "ambientIntensity") == 0) return &ambientIntensity_;
    if (std::strcmp(name, "color") == 0) return &color_;
    if (std::strcmp(name, "intensity") == 0) return &intensity_;
    if (std::strcmp(name, "on") == 0) return &on_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeLight::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "ambientIntensity") == 0) {
    vrmlAssignField(*this, name, ambientIntensity_, value);
  } else if (std::strcmp(name, "color") == 0) {
    vrmlAssignField(*this, name, color_, value);
  } else if (std::strcmp(name, "intensity") == 0) {
    vrmlAssignField(*this, name, intensity_, value);
  } else if (std::strcmp(name, "on") == 0) {
    vrmlAssignField(*this, name, on_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}

#include "vrml/nodes/lights/VrmlNodeSpotLight.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeSpotLight::VrmlNodeSpotLight(VrmlScene* scene)
    : VrmlNodeLight(scene), attenuation_(1.0f, 0.0f, 0.0f), beamWidth_(1.570796f), cutOffAngle_(0.785398f), direction_(0.0f, 0.0f, -1.0f), radius_(100.0f) {}

VrmlNodeSpotLight::~VrmlNodeSpotLight() = default;

VrmlNodeTypeDecl* VrmlNodeSpotLight::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("SpotLight", &VrmlNodeSpotLight::construct))->retain();
  }
  VrmlNodeLight::declareType(t);
  t->declareExposedField("attenuation", VrmlField::SFVEC3F);
  t->declareExposedField("beamWidth", VrmlField::SFFLOAT);
  t->declareExposedField("cutOffAngle", VrmlField::SFFLOAT);
  t->declareExposedField("direction", VrmlField::SFVEC3F);
  t->declareExposedField("location", VrmlField::SFVEC3F);
  t->declareExposedField("radius", VrmlField::SFFLOAT);
  return t;
}

VrmlNode* VrmlNodeSpotLight::construct(VrmlScene* scene) { return new VrmlNodeSpotLight(scene); }

VrmlNodeTypeDecl* VrmlNodeSpotLight::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeSpotLight::copyNode() const { return new VrmlNodeSpotLight(*this); }

const VrmlField* VrmlNodeSpotLight::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "attenuation") == 0) return &attenuation_;
    if (std::strcmp(name, "beamWidth") == 0) return &beamWidth_;
    if (std::strcmp(name, "cutOffAngle") == 0) return &cutOffAngle_;
    if (std::strcmp(name, "direction") == 0) return &direction_;
    if (std::strcmp(name, "location") == 0) return &location_;
    if (std::strcmp(name, "radius") == 0) return &radius_;
  }
  return VrmlNodeLight::fieldValue(name);
}

void VrmlNodeSpotLight::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "attenuation") == 0) {
    vrmlAssignField(*this, name, attenuation_, value);
  } else if (std::strcmp(name, "beamWidth") == 0) {
    vrmlAssignField(*this, name, beamWidth_, value);
  } else if (std::strcmp(name, "cutOffAngle") == 0) {
    vrmlAssignField(*this, name, cutOffAngle_, value);
  } else if (std::strcmp(name, "direction") == 0) {
    vrmlAssignField(*this, name, direction_, value);
  } else if (std::strcmp(name, "location") == 0) {
    vrmlAssignField(*this, name, location_, value);
  } else if (std::strcmp(name, "radius") == 0) {
    vrmlAssignField(*this, name, radius_, value);
  } else {
    VrmlNodeLight::assignField(name, value);
  }
}

#include "vrml/nodes/lights/VrmlNodePointLight.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodePointLight::VrmlNodePointLight(VrmlScene* scene)
    : VrmlNodeLight(scene), attenuation_(1.0f, 0.0f, 0.0f), radius_(100.0f) {}

VrmlNodePointLight::~VrmlNodePointLight() = default;

VrmlNodeTypeDecl* VrmlNodePointLight::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("PointLight", &VrmlNodePointLight::construct))->retain();
  }
  t->declareExposedField("ambientIntensity", VrmlField::SFFLOAT, VrmlSFFloat(0.0f));
  t->declareExposedField("attenuation", VrmlField::SFVEC3F);
  t->declareExposedField("color", VrmlField::SFCOLOR, VrmlSFColor(1.0f, 1.0f, 1.0f));
  t->declareExposedField("intensity", VrmlField::SFFLOAT, VrmlSFFloat(1.0f));
  t->declareExposedField("location", VrmlField::SFVEC3F);
  t->declareExposedField("on", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareExposedField("radius", VrmlField::SFFLOAT);
  return t;
}

VrmlNode* VrmlNodePointLight::construct(VrmlScene* scene) { return new VrmlNodePointLight(scene); }

VrmlNodeTypeDecl* VrmlNodePointLight::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodePointLight::copyNode() const { return new VrmlNodePointLight(*this); }

const VrmlField* VrmlNodePointLight::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "attenuation") == 0) return &attenuation_;
    if (std::strcmp(name, "location") == 0) return &location_;
    if (std::strcmp(name, "radius") == 0) return &radius_;
  }
  return VrmlNodeLight::fieldValue(name);
}

void VrmlNodePointLight::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "attenuation") == 0) {
    vrmlAssignField(*this, name, attenuation_, value);
  } else if (std::strcmp(name, "location") == 0) {
    vrmlAssignField(*this, name, location_, value);
  } else if (std::strcmp(name, "radius") == 0) {
    vrmlAssignField(*this, name, radius_, value);
  } else {
    VrmlNodeLight::assignField(name, value);
  }
}

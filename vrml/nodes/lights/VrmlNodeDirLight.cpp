#include "vrml/nodes/lights/VrmlNodeDirLight.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeDirLight::VrmlNodeDirLight(VrmlScene* scene)
    : VrmlNodeLight(scene), direction_(0.0f, 0.0f, -1.0f) {}

VrmlNodeDirLight::~VrmlNodeDirLight() = default;

VrmlNodeTypeDecl* VrmlNodeDirLight::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("DirectionalLight", &VrmlNodeDirLight::construct))->retain();
  }
  t->declareExposedField("ambientIntensity", VrmlField::SFFLOAT, VrmlSFFloat(0.0f));
  t->declareExposedField("color", VrmlField::SFCOLOR, VrmlSFColor(1.0f, 1.0f, 1.0f));
  t->declareExposedField("direction", VrmlField::SFVEC3F, VrmlSFVec3f(0.0f, 0.0f, -1.0f));
  t->declareExposedField("intensity", VrmlField::SFFLOAT, VrmlSFFloat(1.0f));
  t->declareExposedField("on", VrmlField::SFBOOL, VrmlSFBool(true));
  return t;
}

VrmlNode* VrmlNodeDirLight::construct(VrmlScene* scene) { return new VrmlNodeDirLight(scene); }

VrmlNodeTypeDecl* VrmlNodeDirLight::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeDirLight::copyNode() const { return new VrmlNodeDirLight(*this); }

const VrmlField* VrmlNodeDirLight::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "direction") == 0) return &direction_;
  }
  return VrmlNodeLight::fieldValue(name);
}

void VrmlNodeDirLight::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "direction") == 0) {
    vrmlAssignField(*this, name, direction_, value);
  } else {
    VrmlNodeLight::assignField(name, value);
  }
}

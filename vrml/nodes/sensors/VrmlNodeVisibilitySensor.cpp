#include "vrml/nodes/sensors/VrmlNodeVisibilitySensor.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeVisibilitySensor::VrmlNodeVisibilitySensor(VrmlScene* scene)
    : VrmlNodeChild(scene), enabled_(true) {
  markChanged();
}

VrmlNodeVisibilitySensor::~VrmlNodeVisibilitySensor() = default;

VrmlNodeTypeDecl* VrmlNodeVisibilitySensor::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("VisibilitySensor", &VrmlNodeVisibilitySensor::construct))->retain();
  }
  t->declareExposedField("center", VrmlField::SFVEC3F);
  t->declareExposedField("enabled", VrmlField::SFBOOL);
  t->declareExposedField("size", VrmlField::SFVEC3F);
  t->declareEventOut("enterTime", VrmlField::SFTIME);
  t->declareEventOut("exitTime", VrmlField::SFTIME);
  t->declareEventOut("isActive", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodeVisibilitySensor::construct(VrmlScene* scene) { return new VrmlNodeVisibilitySensor(scene); }

VrmlNodeTypeDecl* VrmlNodeVisibilitySensor::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeVisibilitySensor::copyNode() const { return new VrmlNodeVisibilitySensor(*this); }

const VrmlField* VrmlNodeVisibilitySensor::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "center") == 0) return &center_;
    if (std::strcmp(name, "enabled") == 0) return &enabled_;
    if (std::strcmp(name, "size") == 0) return &size_;
    if (std::strcmp(name, "isActive") == 0) return &isActive_;
    if (std::strcmp(name, "enterTime") == 0) return &enterTime_;
    if (std::strcmp(name, "exitTime") == 0) return &exitTime_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeVisibilitySensor::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "center") == 0) {
    vrmlAssignField(*this, name, center_, value);
  } else if (std::strcmp(name, "enabled") == 0) {
    vrmlAssignField(*this, name, enabled_, value);
  } else if (std::strcmp(name, "size") == 0) {
    vrmlAssignField(*this, name, size_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}

#include "vrml/nodes/sensors/VrmlNodeTimeSensor.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeTimeSensor::VrmlNodeTimeSensor(VrmlScene* scene)
    : VrmlNodeChild(scene), cycleInterval_(1.0), enabled_(true) {}

VrmlNodeTimeSensor::~VrmlNodeTimeSensor() = default;

VrmlNodeTypeDecl* VrmlNodeTimeSensor::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("TimeSensor", &VrmlNodeTimeSensor::construct))->retain();
  }
  t->declareExposedField("cycleInterval", VrmlField::SFTIME);
  t->declareExposedField("enabled", VrmlField::SFBOOL);
  t->declareExposedField("loop", VrmlField::SFBOOL);
  t->declareExposedField("startTime", VrmlField::SFTIME);
  t->declareExposedField("stopTime", VrmlField::SFTIME);
  t->declareEventOut("cycleTime", VrmlField::SFTIME);
  t->declareEventOut("fraction_changed", VrmlField::SFFLOAT);
  t->declareEventOut("isActive", VrmlField::SFBOOL);
  t->declareEventOut("time", VrmlField::SFTIME);
  return t;
}

VrmlNode* VrmlNodeTimeSensor::construct(VrmlScene* scene) { return new VrmlNodeTimeSensor(scene); }

VrmlNodeTypeDecl* VrmlNodeTimeSensor::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeTimeSensor::copyNode() const { return new VrmlNodeTimeSensor(*this); }

const VrmlField* VrmlNodeTimeSensor::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "cycleInterval") == 0) return &cycleInterval_;
    if (std::strcmp(name, "enabled") == 0) return &enabled_;
    if (std::strcmp(name, "loop") == 0) return &loop_;
    if (std::strcmp(name, "startTime") == 0) return &startTime_;
    if (std::strcmp(name, "stopTime") == 0) return &stopTime_;
    if (std::strcmp(name, "isActive") == 0) return &isActive_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeTimeSensor::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "cycleInterval") == 0) {
    vrmlAssignField(*this, name, cycleInterval_, value);
  } else if (std::strcmp(name, "enabled") == 0) {
    vrmlAssignField(*this, name, enabled_, value);
  } else if (std::strcmp(name, "loop") == 0) {
    vrmlAssignField(*this, name, loop_, value);
  } else if (std::strcmp(name, "startTime") == 0) {
    vrmlAssignField(*this, name, startTime_, value);
  } else if (std::strcmp(name, "stopTime") == 0) {
    vrmlAssignField(*this, name, stopTime_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}

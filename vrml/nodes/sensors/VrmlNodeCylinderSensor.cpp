#include "vrml/nodes/sensors/VrmlNodeCylinderSensor.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeCylinderSensor::VrmlNodeCylinderSensor(VrmlScene* scene)
    : VrmlNodeChild(scene), autoOffset_(true), diskAngle_(0.262f), enabled_(true), maxAngle_(-1.0f) {
  markChanged();
}

VrmlNodeCylinderSensor::~VrmlNodeCylinderSensor() = default;

VrmlNodeTypeDecl* VrmlNodeCylinderSensor::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("CylinderSensor", &VrmlNodeCylinderSensor::construct))->retain();
  }
  t->declareExposedField("autoOffset", VrmlField::SFBOOL);
  t->declareExposedField("diskAngle", VrmlField::SFFLOAT);
  t->declareExposedField("enabled", VrmlField::SFBOOL);
  t->declareExposedField("maxAngle", VrmlField::SFFLOAT);
  t->declareExposedField("minAngle", VrmlField::SFFLOAT);
  t->declareExposedField("offset", VrmlField::SFFLOAT);
  t->declareEventOut("isActive", VrmlField::SFBOOL);
  t->declareEventOut("rotation_changed", VrmlField::SFROTATION);
  t->declareEventOut("trackPoint_changed", VrmlField::SFVEC3F);
  return t;
}

VrmlNode* VrmlNodeCylinderSensor::construct(VrmlScene* scene) { return new VrmlNodeCylinderSensor(scene); }

VrmlNodeTypeDecl* VrmlNodeCylinderSensor::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeCylinderSensor::copyNode() const { return new VrmlNodeCylinderSensor(*this); }

const VrmlField* VrmlNodeCylinderSensor::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "autoOffset") == 0) return &autoOffset_;
    if (std::strcmp(name, "diskAngle") == 0) return &diskAngle_;
    if (std::strcmp(name, "enabled") == 0) return &enabled_;
    if (std::strcmp(name, "maxAngle") == 0) return &maxAngle_;
    if (std::strcmp(name, "minAngle") == 0) return &minAngle_;
    if (std::strcmp(name, "offset") == 0) return &offset_;
    if (std::strcmp(name, "isActive") == 0) return &isActive_;
    if (std::strcmp(name, "rotation") == 0) return &rotation_;
    if (std::strcmp(name, "trackPoint") == 0) return &trackPoint_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeCylinderSensor::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "autoOffset") == 0) {
    vrmlAssignField(*this, name, autoOffset_, value);
  } else if (std::strcmp(name, "diskAngle") == 0) {
    vrmlAssignField(*this, name, diskAngle_, value);
  } else if (std::strcmp(name, "enabled") == 0) {
    vrmlAssignField(*this, name, enabled_, value);
  } else if (std::strcmp(name, "maxAngle") == 0) {
    vrmlAssignField(*this, name, maxAngle_, value);
  } else if (std::strcmp(name, "minAngle") == 0) {
    vrmlAssignField(*this, name, minAngle_, value);
  } else if (std::strcmp(name, "offset") == 0) {
    vrmlAssignField(*this, name, offset_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}

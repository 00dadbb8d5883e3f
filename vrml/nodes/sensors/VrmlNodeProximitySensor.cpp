#include "vrml/nodes/sensors/VrmlNodeProximitySensor.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeProximitySensor::VrmlNodeProximitySensor(VrmlScene* scene)
    : VrmlNodeChild(scene), enabled_(true) {
  markChanged();
}

VrmlNodeProximitySensor::~VrmlNodeProximitySensor() = default;

VrmlNodeTypeDecl* VrmlNodeProximitySensor::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("ProximitySensor", &VrmlNodeProximitySensor::construct))->retain();
  }
  t->declareExposedField("center", VrmlField::SFVEC3F);
  t->declareExposedField("enabled", VrmlField::SFBOOL);
  t->declareExposedField("size", VrmlField::SFVEC3F);
  t->declareEventOut("enterTime", VrmlField::SFTIME);
  t->declareEventOut("exitTime", VrmlField::SFTIME);
  t->declareEventOut("isActive", VrmlField::SFBOOL);
  t->declareEventOut("orientation_changed", VrmlField::SFROTATION);
  t->declareEventOut("position_changed", VrmlField::SFVEC3F);
  return t;
}

VrmlNode* VrmlNodeProximitySensor::construct(VrmlScene* scene) { return new VrmlNodeProximitySensor(scene); }

VrmlNodeTypeDecl* VrmlNodeProximitySensor::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeProximitySensor::copyNode() const { return new VrmlNodeProximitySensor(*this); }

void VrmlNodeProximitySensor::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeProximitySensor::enclosingTransform() const { return enclosingTransform_; }

const VrmlField* VrmlNodeProximitySensor::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "center") == 0) return &center_;
    if (std::strcmp(name, "enabled") == 0) return &enabled_;
    if (std::strcmp(name, "size") == 0) return &size_;
    if (std::strcmp(name, "isActive") == 0) return &isActive_;
    if (std::strcmp(name, "position") == 0) return &position_;
    if (std::strcmp(name, "orientation") == 0) return &orientation_;
    if (std::strcmp(name, "enterTime") == 0) return &enterTime_;
    if (std::strcmp(name, "exitTime") == 0) return &exitTime_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeProximitySensor::assignField(const char* name, const VrmlField* value) {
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

#include "vrml/nodes/sensors/VrmlNodeSphereSensor.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeSphereSensor::VrmlNodeSphereSensor(VrmlScene* scene)
    : VrmlNodeChild(scene), autoOffset_(true), enabled_(true), offset_(0.0f, 1.0f, 0.0f, 0.0f) {
  markChanged();
}

VrmlNodeSphereSensor::~VrmlNodeSphereSensor() = default;

VrmlNodeTypeDecl* VrmlNodeSphereSensor::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("SphereSensor", &VrmlNodeSphereSensor::construct))->retain();
  }
  t->declareExposedField("autoOffset", VrmlField::SFBOOL);
  t->declareExposedField("enabled", VrmlField::SFBOOL);
  t->declareExposedField("offset", VrmlField::SFROTATION);
  t->declareEventOut("isActive", VrmlField::SFBOOL);
  t->declareEventOut("rotation_changed", VrmlField::SFROTATION);
  t->declareEventOut("trackPoint_changed", VrmlField::SFVEC3F);
  return t;
}

VrmlNode* VrmlNodeSphereSensor::construct(VrmlScene* scene) { return new VrmlNodeSphereSensor(scene); }

VrmlNodeTypeDecl* VrmlNodeSphereSensor::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeSphereSensor::copyNode() const { return new VrmlNodeSphereSensor(*this); }

void VrmlNodeSphereSensor::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeSphereSensor::enclosingTransform() const { return enclosingTransform_; }

const VrmlField* VrmlNodeSphereSensor::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "autoOffset") == 0) return &autoOffset_;
    if (std::strcmp(name, "enabled") == 0) return &enabled_;
    if (std::strcmp(name, "offset") == 0) return &offset_;
    if (std::strcmp(name, "isActive") == 0) return &isActive_;
    if (std::strcmp(name, "rotation") == 0) return &rotation_;
    if (std::strcmp(name, "trackPoint") == 0) return &trackPoint_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeSphereSensor::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "autoOffset") == 0) {
    vrmlAssignField(*this, name, autoOffset_, value);
  } else if (std::strcmp(name, "enabled") == 0) {
    vrmlAssignField(*this, name, enabled_, value);
  } else if (std::strcmp(name, "offset") == 0) {
    vrmlAssignField(*this, name, offset_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}

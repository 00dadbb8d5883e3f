#include "vrml/nodes/sensors/VrmlNodePlaneSensor.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodePlaneSensor::VrmlNodePlaneSensor(VrmlScene* scene)
    : VrmlNodeChild(scene), autoOffset_(true), enabled_(true), maxPosition_(-1.0f, -1.0f) {
  markChanged();
}

VrmlNodePlaneSensor::~VrmlNodePlaneSensor() = default;

VrmlNodeTypeDecl* VrmlNodePlaneSensor::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("PlaneSensor", &VrmlNodePlaneSensor::construct))->retain();
  }
  t->declareExposedField("autoOffset", VrmlField::SFBOOL);
  t->declareExposedField("enabled", VrmlField::SFBOOL);
  t->declareExposedField("maxPosition", VrmlField::SFVEC2F);
  t->declareExposedField("minPosition", VrmlField::SFVEC2F);
  t->declareExposedField("offset", VrmlField::SFVEC3F);
  t->declareEventOut("isActive", VrmlField::SFBOOL);
  t->declareEventOut("translation_changed", VrmlField::SFVEC3F);
  t->declareEventOut("trackPoint_changed", VrmlField::SFVEC3F);
  return t;
}

VrmlNode* VrmlNodePlaneSensor::construct(VrmlScene* scene) { return new VrmlNodePlaneSensor(scene); }

VrmlNodeTypeDecl* VrmlNodePlaneSensor::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodePlaneSensor::copyNode() const { return new VrmlNodePlaneSensor(*this); }

void VrmlNodePlaneSensor::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodePlaneSensor::enclosingTransform() const { return enclosingTransform_; }

const VrmlField* VrmlNodePlaneSensor::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "autoOffset") == 0) return &autoOffset_;
    if (std::strcmp(name, "enabled") == 0) return &enabled_;
    if (std::strcmp(name, "maxPosition") == 0) return &maxPosition_;
    if (std::strcmp(name, "minPosition") == 0) return &minPosition_;
    if (std::strcmp(name, "offset") == 0) return &offset_;
    if (std::strcmp(name, "isActive") == 0) return &isActive_;
    if (std::strcmp(name, "translation") == 0) return &translation_;
    if (std::strcmp(name, "trackPoint") == 0) return &trackPoint_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodePlaneSensor::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "autoOffset") == 0) {
    vrmlAssignField(*this, name, autoOffset_, value);
  } else if (std::strcmp(name, "enabled") == 0) {
    vrmlAssignField(*this, name, enabled_, value);
  } else if (std::strcmp(name, "maxPosition") == 0) {
    vrmlAssignField(*this, name, maxPosition_, value);
  } else if (std::strcmp(name, "minPosition") == 0) {
    vrmlAssignField(*this, name, minPosition_, value);
  } else if (std::strcmp(name, "offset") == 0) {
    vrmlAssignField(*this, name, offset_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}

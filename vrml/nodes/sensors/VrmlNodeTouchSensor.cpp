#include "vrml/nodes/sensors/VrmlNodeTouchSensor.h"

#include "vrml/core/VrmlNodeTypeDecl.h"

#include <cstring>

VrmlNodeTouchSensor::VrmlNodeTouchSensor(VrmlScene* scene) : VrmlNodeChild(scene), enabled_(true) {
  markChanged();
}

VrmlNodeTouchSensor::~VrmlNodeTouchSensor() = default;

VrmlNodeTypeDecl* VrmlNodeTouchSensor::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("TouchSensor", &VrmlNodeTouchSensor::construct))->retain();
  }
  t->declareExposedField("enabled", VrmlField::SFBOOL);
  t->declareEventOut("hitNormal_changed", VrmlField::SFVEC3F);
  t->declareEventOut("hitPoint_changed", VrmlField::SFVEC3F);
  t->declareEventOut("hitTexCoord_changed", VrmlField::SFVEC2F);
  t->declareEventOut("isActive", VrmlField::SFBOOL);
  t->declareEventOut("isOver", VrmlField::SFBOOL);
  t->declareEventOut("touchTime", VrmlField::SFTIME);
  return t;
}

VrmlNode* VrmlNodeTouchSensor::construct(VrmlScene* scene) { return new VrmlNodeTouchSensor(scene); }

const VrmlField* VrmlNodeTouchSensor::fieldByName(const char* name) const {
  if (!name) return nullptr;
  if (std::strcmp(name, "enabled") == 0) return &enabled_;
  if (std::strcmp(name, "hitNormal") == 0) return &hitNormal_;
  if (std::strcmp(name, "hitPoint") == 0) return &hitPoint_;
  if (std::strcmp(name, "hitTexCoord") == 0) return &hitTexCoord_;
  if (std::strcmp(name, "isActive") == 0) return &isActive_;
  if (std::strcmp(name, "isOver") == 0) return &isOver_;
  if (std::strcmp(name, "touchTime") == 0) return &touchTime_;
  return nullptr;
}

VrmlNodeTypeDecl* VrmlNodeTouchSensor::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeTouchSensor::copyNode() const { return new VrmlNodeTouchSensor(*this); }

void VrmlNodeTouchSensor::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeTouchSensor::enclosingTransform() const { return enclosingTransform_; }

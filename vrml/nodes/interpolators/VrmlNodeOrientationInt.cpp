/*
 * Turns a fraction into a single rotation and sends it on, and describes the
 * OrientationInterpolator node type. A set_fraction event is checked, placed among the keys and
 * blended from two neighbouring rotations, or copied from one when it lies outside the keys. The
 * result stays in the node, so a later fraction that cannot be evaluated sends the previous
 * rotation again.
 */
#include "vrml/nodes/interpolators/VrmlNodeOrientationInt.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/interpolators/VrmlInterpolation.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeOrientationInt::VrmlNodeOrientationInt(VrmlScene* scene)
    : VrmlNodeChild(scene) {}

VrmlNodeOrientationInt::~VrmlNodeOrientationInt() = default;

// The static pointer is set only on the null path, so declaring into a caller's own description
// never replaces the shared one.
VrmlNodeTypeDecl* VrmlNodeOrientationInt::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("OrientationInterpolator", &VrmlNodeOrientationInt::construct))->retain();
  }
  t->declareEventIn("set_fraction", VrmlField::SFFLOAT);
  t->declareExposedField("key", VrmlField::MFFLOAT);
  t->declareExposedField("keyValue", VrmlField::MFROTATION);
  t->declareEventOut("value_changed", VrmlField::SFROTATION);
  return t;
}

VrmlNode* VrmlNodeOrientationInt::construct(VrmlScene* scene) { return new VrmlNodeOrientationInt(scene); }

VrmlNodeTypeDecl* VrmlNodeOrientationInt::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeOrientationInt::copyNode() const { return new VrmlNodeOrientationInt(*this); }

const VrmlField* VrmlNodeOrientationInt::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "key") == 0) return &key_;
    if (std::strcmp(name, "keyValue") == 0) return &keyValue_;
    if (std::strcmp(name, "value") == 0) return &value_;
  }
  return VrmlNodeChild::fieldValue(name);
}

// Assignments with a null name or value are dropped before any name is compared.
void VrmlNodeOrientationInt::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "key") == 0) {
    vrmlAssignField(*this, name, key_, value);
  } else if (std::strcmp(name, "keyValue") == 0) {
    vrmlAssignField(*this, name, keyValue_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}

void VrmlNodeOrientationInt::eventIn(double time, const char* eventInName, const VrmlField* value) {
  const VrmlSFFloat* fraction = vrmlInterpolatorFraction(*this, time, eventInName, value);
  if (!fraction) return;
  const VrmlKeySpan span = vrmlFindKeySpan(key_, fraction->get());
  // A keyValue shorter than the keys need leaves the value as it was.
  float v[4];
  // The four floats are axis and angle. For angles 0.5 and 6.0 about one axis at t = 0.5, the gap
  // exceeds pi, so 0.5 becomes about 6.783; the middle, 6.392, less 2 pi gives about 0.108, not
  // 3.25.
  if (vrmlInterpolateElement(span, keyValue_, &vrmlLerpRotation, v)) value_.setValue(v[0], v[1], v[2], v[3]);
  eventOut(time, "value_changed", &value_);
}

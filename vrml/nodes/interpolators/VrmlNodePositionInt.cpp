/*
 * Turns a fraction into a single point and sends it on, and describes the PositionInterpolator
 * node type. The incoming event is filtered first, then the key search and the blend work on the
 * stored key and keyValue lists, and the outcome is kept in the node before it is sent. One point
 * belongs to each key, unlike a node that sends whole lists of points.
 */
#include "vrml/nodes/interpolators/VrmlNodePositionInt.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/interpolators/VrmlInterpolation.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodePositionInt::VrmlNodePositionInt(VrmlScene* scene)
    : VrmlNodeChild(scene) {}

VrmlNodePositionInt::~VrmlNodePositionInt() = default;

// A null t yields the same pointer on every call, which typeDecl relies on; a non-null t is filled
// in and handed back.
VrmlNodeTypeDecl* VrmlNodePositionInt::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("PositionInterpolator", &VrmlNodePositionInt::construct))->retain();
  }
  t->declareEventIn("set_fraction", VrmlField::SFFLOAT);
  t->declareExposedField("key", VrmlField::MFFLOAT);
  t->declareExposedField("keyValue", VrmlField::MFVEC3F);
  t->declareEventOut("value_changed", VrmlField::SFVEC3F);
  return t;
}

VrmlNode* VrmlNodePositionInt::construct(VrmlScene* scene) { return new VrmlNodePositionInt(scene); }

VrmlNodeTypeDecl* VrmlNodePositionInt::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodePositionInt::copyNode() const { return new VrmlNodePositionInt(*this); }

const VrmlField* VrmlNodePositionInt::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "key") == 0) return &key_;
    if (std::strcmp(name, "keyValue") == 0) return &keyValue_;
    if (std::strcmp(name, "value") == 0) return &value_;
  }
  return VrmlNodeChild::fieldValue(name);
}

// Only key and keyValue are stored here; the computed value is changed by eventIn.
void VrmlNodePositionInt::assignField(const char* name, const VrmlField* value) {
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

void VrmlNodePositionInt::eventIn(double time, const char* eventInName, const VrmlField* value) {
  const VrmlSFFloat* fraction = vrmlInterpolatorFraction(*this, time, eventInName, value);
  if (!fraction) return;
  const VrmlKeySpan span = vrmlFindKeySpan(key_, fraction->get());
  // A keyValue shorter than the keys need leaves the value as it was.
  float v[3];
  // From 0 0 0 to 4 2 0 at t = 0.25 the point is 1 0.5 0. If the blend answers false, v was never
  // filled and must not be read.
  if (vrmlInterpolateElement(span, keyValue_, &vrmlLerp<3>, v)) value_.setValue(v[0], v[1], v[2]);
  // Sent even when the value did not change.
  eventOut(time, "value_changed", &value_);
}

/*
 * Turns a fraction into a single number and sends it on, and describes the ScalarInterpolator node
 * type. Both key and keyValue are plain float lists matched by position, so keyValue element i
 * belongs to key i. An event is filtered, located among the keys and blended, and the result is
 * stored before it is sent.
 */
#include "vrml/nodes/interpolators/VrmlNodeScalarInt.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/interpolators/VrmlInterpolation.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeScalarInt::VrmlNodeScalarInt(VrmlScene* scene)
    : VrmlNodeChild(scene) {}

VrmlNodeScalarInt::~VrmlNodeScalarInt() = default;

// The type name and constructor function are bound only when the shared description is built; a
// description passed in just gains the four declarations.
VrmlNodeTypeDecl* VrmlNodeScalarInt::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("ScalarInterpolator", &VrmlNodeScalarInt::construct))->retain();
  }
  t->declareEventIn("set_fraction", VrmlField::SFFLOAT);
  t->declareExposedField("key", VrmlField::MFFLOAT);
  t->declareExposedField("keyValue", VrmlField::MFFLOAT);
  t->declareEventOut("value_changed", VrmlField::SFFLOAT);
  return t;
}

VrmlNode* VrmlNodeScalarInt::construct(VrmlScene* scene) { return new VrmlNodeScalarInt(scene); }

VrmlNodeTypeDecl* VrmlNodeScalarInt::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeScalarInt::copyNode() const { return new VrmlNodeScalarInt(*this); }

// Returns pointers to the node's own members, so they hold only while the node lives.
const VrmlField* VrmlNodeScalarInt::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "key") == 0) return &key_;
    if (std::strcmp(name, "keyValue") == 0) return &keyValue_;
    if (std::strcmp(name, "value") == 0) return &value_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeScalarInt::assignField(const char* name, const VrmlField* value) {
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

void VrmlNodeScalarInt::eventIn(double time, const char* eventInName, const VrmlField* value) {
  const VrmlSFFloat* fraction = vrmlInterpolatorFraction(*this, time, eventInName, value);
  if (!fraction) return;
  // The first matching interval wins. With keys 0, 0.5, 0.5, 1, a fraction of exactly 0.5 gives
  // index 0 and t = 1, the second value; just above 0.5 the blend starts from the third, so a
  // repeated key makes a jump.
  const VrmlKeySpan span = vrmlFindKeySpan(key_, fraction->get());
  // A keyValue shorter than the keys need leaves the value as it was.
  float v[1];
  // Values 10 and 20 at t = 0.25 give 12.5.
  if (vrmlInterpolateElement(span, keyValue_, &vrmlLerp<1>, v)) value_.setValue(v[0]);
  eventOut(time, "value_changed", &value_);
}

/*
 * Turns a fraction into a whole list of points and sends it on, and describes the
 * CoordinateInterpolator node type. Each key owns an equally long run of points in one flat
 * keyValue list, so the run length follows from the two list sizes and is worked out afresh for
 * every fraction. The event helper filters first, the key search picks the runs, and the blend
 * writes into the value that is then sent.
 */
#include "vrml/nodes/interpolators/VrmlNodeCoordinateInt.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/interpolators/VrmlInterpolation.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeCoordinateInt::VrmlNodeCoordinateInt(VrmlScene* scene)
    : VrmlNodeChild(scene) {}

VrmlNodeCoordinateInt::~VrmlNodeCoordinateInt() = default;

// Only a null t reaches the static pointer: the first such call builds the description, later ones
// return it before anything is declared twice.
VrmlNodeTypeDecl* VrmlNodeCoordinateInt::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("CoordinateInterpolator", &VrmlNodeCoordinateInt::construct))->retain();
  }
  t->declareEventIn("set_fraction", VrmlField::SFFLOAT);
  t->declareExposedField("key", VrmlField::MFFLOAT);
  t->declareExposedField("keyValue", VrmlField::MFVEC3F);
  t->declareEventOut("value_changed", VrmlField::MFVEC3F);
  return t;
}

VrmlNode* VrmlNodeCoordinateInt::construct(VrmlScene* scene) { return new VrmlNodeCoordinateInt(scene); }

VrmlNodeTypeDecl* VrmlNodeCoordinateInt::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeCoordinateInt::copyNode() const { return new VrmlNodeCoordinateInt(*this); }

const VrmlField* VrmlNodeCoordinateInt::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "key") == 0) return &key_;
    if (std::strcmp(name, "keyValue") == 0) return &keyValue_;
    if (std::strcmp(name, "value") == 0) return &value_;
  }
  return VrmlNodeChild::fieldValue(name);
}

// A null name or value changes nothing. "value" is not matched here and goes to the base class.
void VrmlNodeCoordinateInt::assignField(const char* name, const VrmlField* value) {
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

void VrmlNodeCoordinateInt::eventIn(double time, const char* eventInName, const VrmlField* value) {
  const VrmlSFFloat* fraction = vrmlInterpolatorFraction(*this, time, eventInName, value);
  if (!fraction) return;
  const VrmlKeySpan span = vrmlFindKeySpan(key_, fraction->get());
  // The key count sets the run length: 2 keys and 6 points make runs of 3, while a seventh point
  // would be left unused because the division drops the remainder.
  vrmlInterpolateRuns(span, key_.size(), keyValue_, &vrmlLerp<3>, value_);
  eventOut(time, "value_changed", &value_);
}

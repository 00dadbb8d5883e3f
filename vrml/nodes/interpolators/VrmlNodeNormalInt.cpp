/*
 * Turns a fraction into a list of normals and sends it on, and describes the NormalInterpolator
 * node type. Its keyframes are equal runs of vectors in keyValue, one run per key, and each normal
 * is blended with the one at the same place in the next run. Changing the number of keys therefore
 * also changes how keyValue is divided.
 */
#include "vrml/nodes/interpolators/VrmlNodeNormalInt.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/interpolators/VrmlInterpolation.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeNormalInt::VrmlNodeNormalInt(VrmlScene* scene)
    : VrmlNodeChild(scene) {}

VrmlNodeNormalInt::~VrmlNodeNormalInt() = default;

// With null, the one shared description is created or returned; with a description passed in, the
// interface is added to that one instead.
VrmlNodeTypeDecl* VrmlNodeNormalInt::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("NormalInterpolator", &VrmlNodeNormalInt::construct))->retain();
  }
  t->declareEventIn("set_fraction", VrmlField::SFFLOAT);
  t->declareExposedField("key", VrmlField::MFFLOAT);
  t->declareExposedField("keyValue", VrmlField::MFVEC3F);
  t->declareEventOut("value_changed", VrmlField::MFVEC3F);
  return t;
}

VrmlNode* VrmlNodeNormalInt::construct(VrmlScene* scene) { return new VrmlNodeNormalInt(scene); }

VrmlNodeTypeDecl* VrmlNodeNormalInt::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeNormalInt::copyNode() const { return new VrmlNodeNormalInt(*this); }

// Names not matched here, null included, go to the base class.
const VrmlField* VrmlNodeNormalInt::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "key") == 0) return &key_;
    if (std::strcmp(name, "keyValue") == 0) return &keyValue_;
    if (std::strcmp(name, "value") == 0) return &value_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeNormalInt::assignField(const char* name, const VrmlField* value) {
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

void VrmlNodeNormalInt::eventIn(double time, const char* eventInName, const VrmlField* value) {
  const VrmlSFFloat* fraction = vrmlInterpolatorFraction(*this, time, eventInName, value);
  if (!fraction) return;
  const VrmlKeySpan span = vrmlFindKeySpan(key_, fraction->get());
  // Halfway from 1 0 0 to 0 1 0 both weights are sin(45°) / sin(90°), about 0.707, so the result
  // keeps unit length where a linear blend would shrink to 0.5 0.5 0.
  vrmlInterpolateRuns(span, key_.size(), keyValue_, &vrmlLerpNormal, value_);
  eventOut(time, "value_changed", &value_);
}

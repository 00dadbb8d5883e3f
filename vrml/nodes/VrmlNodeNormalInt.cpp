#include "vrml/nodes/VrmlNodeNormalInt.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/VrmlInterpolation.h"
#include "vrml/nodes/VrmlNodeFieldAccess.h"

#include <cstddef>
#include <cstring>

VrmlNodeNormalInt::VrmlNodeNormalInt(VrmlScene* scene)
    : VrmlNodeChild(scene) {}

VrmlNodeNormalInt::~VrmlNodeNormalInt() = default;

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
  if (!vrmlIsFractionEvent(eventInName)) {
    VrmlNodeChild::eventIn(time, eventInName, value);
    // An interpolator draws nothing: new keys must not make the groups above
    // it look changed.
    clearChanged();
    return;
  }
  const VrmlSFFloat* fraction = vrmlFractionValue(*this, eventInName, value);
  if (!fraction) return;
  const VrmlKeySpan span = vrmlFindKeySpan(key_, fraction->get());
  if (span.kind != VrmlKeySpan::Kind::None) {
    // Each keyframe is a run of m vectors; a keyValue shorter than the keys
    // gives runs of none. n * m never exceeds the keyValue's length, so no
    // run reaches past it.
    const int m = keyValue_.size() / key_.size();
    const float* a = keyValue_.get() + std::size_t(span.index) * std::size_t(m) * 3;
    if (m == 0) {
      value_.setValue(0, nullptr);
    } else if (span.kind == VrmlKeySpan::Kind::Keyframe) {
      value_.setValue(m, a);
    } else {
      const float* b = a + std::size_t(m) * 3;
      value_.setValue(m, nullptr);  // a block of its own, written in place
      float* out = value_.writableValues();
      for (int j = 0; j < m; ++j) vrmlLerpNormal(a + 3 * j, b + 3 * j, span.t, out + 3 * j);
    }
  }
  eventOut(time, "value_changed", &value_);
}

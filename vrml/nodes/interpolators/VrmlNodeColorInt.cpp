/*
 * Turns a fraction into a colour and sends it on, and describes the ColorInterpolator node type to
 * the rest of the program. An event goes through the shared helpers in order: check it, find its
 * place among the keys, blend the two colours there, store the result and send it. The keys and
 * colours read on that path are those last stored in the node's fields. The type description is
 * built on first request and then shared.
 */
#include "vrml/nodes/interpolators/VrmlNodeColorInt.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/interpolators/VrmlInterpolation.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeColorInt::VrmlNodeColorInt(VrmlScene* scene)
    : VrmlNodeChild(scene) {}

VrmlNodeColorInt::~VrmlNodeColorInt() = default;

// Null asks for the shared description, built once; a non-null t gets the same four declarations
// added and leaves the shared one untouched.
VrmlNodeTypeDecl* VrmlNodeColorInt::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("ColorInterpolator", &VrmlNodeColorInt::construct))->retain();
  }
  t->declareEventIn("set_fraction", VrmlField::SFFLOAT);
  t->declareExposedField("key", VrmlField::MFFLOAT);
  t->declareExposedField("keyValue", VrmlField::MFCOLOR);
  t->declareEventOut("value_changed", VrmlField::SFCOLOR);
  return t;
}

VrmlNode* VrmlNodeColorInt::construct(VrmlScene* scene) { return new VrmlNodeColorInt(scene); }

VrmlNodeTypeDecl* VrmlNodeColorInt::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeColorInt::copyNode() const { return new VrmlNodeColorInt(*this); }

// The eventOut value_changed is looked up here as "value".
const VrmlField* VrmlNodeColorInt::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "key") == 0) return &key_;
    if (std::strcmp(name, "keyValue") == 0) return &keyValue_;
    if (std::strcmp(name, "value") == 0) return &value_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeColorInt::assignField(const char* name, const VrmlField* value) {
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

// A null fraction means the helper has already dealt with the event or reported it, so nothing is
// sent.
void VrmlNodeColorInt::eventIn(double time, const char* eventInName, const VrmlField* value) {
  const VrmlSFFloat* fraction = vrmlInterpolatorFraction(*this, time, eventInName, value);
  if (!fraction) return;
  // With keys 0, 0.5, 1, a fraction of 0.75 gives index 1 and t = 0.5, which needs three colours
  // in keyValue.
  const VrmlKeySpan span = vrmlFindKeySpan(key_, fraction->get());
  // A keyValue shorter than the keys need leaves the value as it was.
  float v[3];
  if (vrmlInterpolateElement(span, keyValue_, &vrmlLerpColor, v)) value_.setValue(v[0], v[1], v[2]);
  eventOut(time, "value_changed", &value_);
}

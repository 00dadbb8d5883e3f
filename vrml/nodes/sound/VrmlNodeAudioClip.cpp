#include "vrml/nodes/sound/VrmlNodeAudioClip.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeAudioClip::VrmlNodeAudioClip(VrmlScene* scene)
    : VrmlNode(scene), pitch_(1.0f) {}

VrmlNodeAudioClip::~VrmlNodeAudioClip() = default;

VrmlNodeTypeDecl* VrmlNodeAudioClip::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("AudioClip", &VrmlNodeAudioClip::construct))->retain();
  }
  t->declareExposedField("description", VrmlField::SFSTRING);
  t->declareExposedField("loop", VrmlField::SFBOOL);
  t->declareExposedField("pitch", VrmlField::SFFLOAT);
  t->declareExposedField("startTime", VrmlField::SFTIME);
  t->declareExposedField("stopTime", VrmlField::SFTIME);
  t->declareExposedField("url", VrmlField::MFSTRING);
  t->declareEventOut("duration_changed", VrmlField::SFTIME);
  t->declareEventOut("isActive", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodeAudioClip::construct(VrmlScene* scene) { return new VrmlNodeAudioClip(scene); }

VrmlNodeTypeDecl* VrmlNodeAudioClip::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeAudioClip::copyNode() const { return new VrmlNodeAudioClip(*this); }

const VrmlField* VrmlNodeAudioClip::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "description") == 0) return &description_;
    if (std::strcmp(name, "loop") == 0) return &loop_;
    if (std::strcmp(name, "pitch") == 0) return &pitch_;
    if (std::strcmp(name, "startTime") == 0) return &startTime_;
    if (std::strcmp(name, "stopTime") == 0) return &stopTime_;
    if (std::strcmp(name, "url") == 0) return &url_;
    if (std::strcmp(name, "duration") == 0) return &duration_;
    if (std::strcmp(name, "isActive") == 0) return &isActive_;
  }
  return VrmlNode::fieldValue(name);
}

void VrmlNodeAudioClip::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "description") == 0) {
    vrmlAssignField(*this, name, description_, value);
  } else if (std::strcmp(name, "loop") == 0) {
    vrmlAssignField(*this, name, loop_, value);
  } else if (std::strcmp(name, "pitch") == 0) {
    vrmlAssignField(*this, name, pitch_, value);
  } else if (std::strcmp(name, "startTime") == 0) {
    vrmlAssignField(*this, name, startTime_, value);
  } else if (std::strcmp(name, "stopTime") == 0) {
    vrmlAssignField(*this, name, stopTime_, value);
  } else if (std::strcmp(name, "url") == 0) {
    vrmlAssignField(*this, name, url_, value);
    // Also after a refused value: the next tick looks at the url again.
    urlModified_ = true;
    markChanged();
  } else {
    VrmlNode::assignField(name, value);
  }
}

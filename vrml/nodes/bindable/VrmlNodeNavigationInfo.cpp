#include "vrml/nodes/bindable/VrmlNodeNavigationInfo.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

namespace {

const float kAvatarSize[] = {0.25f, 1.6f, 0.75f};
const char* const kTypes[] = {"WALK", "ANY"};

}  // namespace

VrmlNodeNavigationInfo::VrmlNodeNavigationInfo(VrmlScene* scene)
    : VrmlNodeChild(scene), avatarSize_(3, kAvatarSize), headlight_(true), speed_(1.0f), type_(2, kTypes) {}

VrmlNodeNavigationInfo::~VrmlNodeNavigationInfo() = default;

VrmlNodeTypeDecl* VrmlNodeNavigationInfo::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("NavigationInfo", &VrmlNodeNavigationInfo::construct))->retain();
  }
  t->declareEventIn("set_bind", VrmlField::SFBOOL);
  t->declareExposedField("avatarSize", VrmlField::MFFLOAT, VrmlMFFloat(3, kAvatarSize));
  t->declareExposedField("headlight", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareExposedField("speed", VrmlField::SFFLOAT, VrmlSFFloat(1.0f));
  t->declareExposedField("type", VrmlField::MFSTRING, VrmlMFString(2, kTypes));
  t->declareExposedField("visibilityLimit", VrmlField::SFFLOAT, VrmlSFFloat(0.0f));
  t->declareEventOut("isBound", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodeNavigationInfo::construct(VrmlScene* scene) { return new VrmlNodeNavigationInfo(scene); }

VrmlNodeTypeDecl* VrmlNodeNavigationInfo::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeNavigationInfo::copyNode() const { return new VrmlNodeNavigationInfo(*this); }

const VrmlField* VrmlNodeNavigationInfo::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "avatarSize") == 0) return &avatarSize_;
    if (std::strcmp(name, "headlight") == 0) return &headlight_;
    if (std::strcmp(name, "speed") == 0) return &speed_;
    if (std::strcmp(name, "type") == 0) return &type_;
    if (std::strcmp(name, "visibilityLimit") == 0) return &visibilityLimit_;
    if (std::strcmp(name, "isBound") == 0) return &isBound_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeNavigationInfo::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "avatarSize") == 0) {
    vrmlAssignField(*this, name, avatarSize_, value);
  } else if (std::strcmp(name, "headlight") == 0) {
    vrmlAssignField(*this, name, headlight_, value);
  } else if (std::strcmp(name, "speed") == 0) {
    vrmlAssignField(*this, name, speed_, value);
  } else if (std::strcmp(name, "type") == 0) {
    vrmlAssignField(*this, name, type_, value);
  } else if (std::strcmp(name, "visibilityLimit") == 0) {
    vrmlAssignField(*this, name, visibilityLimit_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
}

/*
 * Supplies the NavigationInfo node's defaults, field table and kind, and leaves binding to the
 * base class.
 */
#include "vrml/nodes/bindable/VrmlNodeNavigationInfo.h"

namespace {

// Shared by the constructor and the field table, so a new node and the declared default agree.
// Both pass the length 3 by hand, as they pass 2 for kTypes; a changed array needs those counts
// changed too.
const float kAvatarSize[] = {0.25f, 1.6f, 0.75f};
const char* const kTypes[] = {"WALK", "ANY"};

}  // namespace

VrmlNodeNavigationInfo::VrmlNodeNavigationInfo(VrmlScene* scene)
    : VrmlNodeClass(scene), avatarSize_(3, kAvatarSize), headlight_(true), speed_(1.0f), type_(2, kTypes) {
  joinWorld(scene);
}

VrmlNodeNavigationInfo::~VrmlNodeNavigationInfo() { leaveWorld(); }

VrmlBindableKind VrmlNodeNavigationInfo::bindableKind() const { return VrmlBindableKind::NavigationInfo; }

const VrmlFieldTable& VrmlNodeNavigationInfo::fieldTable() {
  using S = VrmlNodeNavigationInfo;
  static const VrmlFieldTable table("NavigationInfo", {
      vrmlEventIn("set_bind", VrmlField::SFBOOL),
      vrmlExposedField<&S::avatarSize_>("avatarSize", VrmlMFFloat(3, kAvatarSize)),
      vrmlExposedField<&S::headlight_>("headlight", VrmlSFBool(true)),
      vrmlExposedField<&S::speed_>("speed", VrmlSFFloat(1.0f)),
      vrmlExposedField<&S::type_>("type", VrmlMFString(2, kTypes)),
      vrmlExposedField<&S::visibilityLimit_>("visibilityLimit", VrmlSFFloat(0.0f)),
      vrmlEventOut("isBound", VrmlField::SFBOOL),
  });
  return table;
}

#ifndef LM_VRML_NODES_VRMLNODENAVIGATIONINFO_H
#define LM_VRML_NODES_VRMLNODENAVIGATIONINFO_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/bindable/VrmlNodeBindable.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// How the viewer moves through the world: avatar size, headlight, speed,
// navigation types and visibility limit.
//
// Type "NavigationInfo".
class VrmlNodeNavigationInfo : public VrmlNodeClass<VrmlNodeNavigationInfo, VrmlNodeBindable> {
public:
  // Made for a world, the node joins its registry at once.
  explicit VrmlNodeNavigationInfo(VrmlScene* scene = nullptr);
  VrmlNodeNavigationInfo(const VrmlNodeNavigationInfo&) = default;
  // Leaves its world's registry and bind stack.
  ~VrmlNodeNavigationInfo() override;

  VrmlBindableKind bindableKind() const override;

  static const VrmlFieldTable& fieldTable();

  // The field values (and the values of the eventOuts).
  const VrmlMFFloat& avatarSize() const noexcept { return avatarSize_; }
  const VrmlSFBool& headlight() const noexcept { return headlight_; }
  const VrmlSFFloat& speed() const noexcept { return speed_; }
  const VrmlMFString& type() const noexcept { return type_; }
  const VrmlSFFloat& visibilityLimit() const noexcept { return visibilityLimit_; }

private:
  VrmlMFFloat avatarSize_;
  VrmlSFBool headlight_;
  VrmlSFFloat speed_;
  VrmlMFString type_;
  VrmlSFFloat visibilityLimit_;
};

#endif

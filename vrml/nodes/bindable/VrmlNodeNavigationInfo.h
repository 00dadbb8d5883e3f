#ifndef LM_VRML_NODES_VRMLNODENAVIGATIONINFO_H
#define LM_VRML_NODES_VRMLNODENAVIGATIONINFO_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// How the viewer moves through the world: avatar size, headlight, speed,
// navigation types and visibility limit.
//
// Type "NavigationInfo". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeNavigationInfo : public VrmlNodeChild {
public:
  explicit VrmlNodeNavigationInfo(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeNavigationInfo(const VrmlNodeNavigationInfo& other) = default;
  ~VrmlNodeNavigationInfo() override;

  // The shared "NavigationInfo" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values (and the values of the eventOuts).
  const VrmlMFFloat& avatarSize() const noexcept { return avatarSize_; }
  const VrmlSFBool& headlight() const noexcept { return headlight_; }
  const VrmlSFFloat& speed() const noexcept { return speed_; }
  const VrmlMFString& type() const noexcept { return type_; }
  const VrmlSFFloat& visibilityLimit() const noexcept { return visibilityLimit_; }
  const VrmlSFBool& isBound() const noexcept { return isBound_; }

private:
  VrmlMFFloat avatarSize_;
  VrmlSFBool headlight_;
  VrmlSFFloat speed_;
  VrmlMFString type_;
  VrmlSFFloat visibilityLimit_;
  VrmlSFBool isBound_;
};

#endif

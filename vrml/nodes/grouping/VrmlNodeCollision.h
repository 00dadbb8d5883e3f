#ifndef LM_VRML_NODES_VRMLNODECOLLISION_H
#define LM_VRML_NODES_VRMLNODECOLLISION_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlScene;

// A Group with a stand-in proxy and a collision switch. No collision is
// detected: the proxy is never drawn and collideTime never sent.
//
// Type "Collision". Its own fields are reached by their exact names, a value of
// the wrong type refused with the field-type message; the Group fields
// behave as in Group.
class VrmlNodeCollision : public VrmlNodeClass<VrmlNodeCollision, VrmlNodeGroup> {
public:
  explicit VrmlNodeCollision(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  bool isChanged() const override;
  void clearVisited() override;
  void copyChildNodes(VrmlDefScope* scope) override;

  // The field values (and the values of the eventOuts).
  const VrmlSFBool& collide() const noexcept { return collide_; }
  const VrmlSFNode& proxy() const noexcept { return proxy_; }
  const VrmlSFTime& collideTime() const noexcept { return collideTime_; }

private:
  VrmlSFBool collide_;
  VrmlSFNode proxy_;
  VrmlSFTime collideTime_;
};

#endif

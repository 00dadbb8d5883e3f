#ifndef LM_VRML_NODES_VRMLNODECOLLISION_H
#define LM_VRML_NODES_VRMLNODECOLLISION_H

#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A Group with a stand-in proxy and a collision switch. No collision is
// detected: the proxy is never drawn and collideTime never sent.
//
// Type "Collision". Its own fields are reached by their exact names, a value of
// the wrong type refused with the field-type message; the Group fields
// behave as in Group.
class VrmlNodeCollision : public VrmlNodeGroup {
public:
  explicit VrmlNodeCollision(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeCollision(const VrmlNodeCollision& other) = default;
  ~VrmlNodeCollision() override;

  // The shared "Collision" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  bool isChanged() const override;
  void clearVisited() override;
  void copyChildNodes(VrmlDefScope* scope) override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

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

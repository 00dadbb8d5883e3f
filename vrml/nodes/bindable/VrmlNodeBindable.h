#ifndef LM_VRML_NODES_VRMLNODEBINDABLE_H
#define LM_VRML_NODES_VRMLNODEBINDABLE_H

#include "vrml/fields/VrmlSFBool.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/scene/VrmlBindStack.h"

class VrmlScene;

// What Background, Fog, NavigationInfo and Viewpoint share: each belongs to
// its world's registry of its kind and binds through the world's bind stack
// of that kind (VrmlScene).
//
// set_bind TRUE puts the node on top of the stack: the node bound before
// sends isBound FALSE, then this one isBound TRUE (nothing when it already
// is on top). set_bind FALSE takes it off; when it was on top it sends
// isBound FALSE and the node below, now on top, isBound TRUE. Every such
// event carries the set_bind event's time. A value of another type writes
// "Error: invalid value for <Kind>::set_bind eventIn " with the value to
// standard error and changes nothing; a node of no world ignores set_bind.
//
// isBound is not kept but read from the stack: the eventOut's value (the
// field "isBound") is whether the node is the top of its world's stack.
//
// The node joins its world's registry when it is made for the world and
// when addToScene gives it another one (the same world again does nothing,
// so it never joins twice), after leaving the old one's. It leaves when it
// dies; leaving also takes it off the stack, telling the world's viewers
// that it was unbound, without any event. A copy belongs to no world.
class VrmlNodeBindable : public VrmlNodeChild {
public:
  virtual VrmlBindableKind bindableKind() const = 0;

  // Whether the node is the bound one of its kind in its world.
  bool isBoundNow() const;

  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  // set_bind as above; every other eventIn goes to VrmlNode::eventIn.
  void eventIn(double time, const char* eventInName, const VrmlField* value) override;
  // "isBound" as above; every other name is the base's.
  const VrmlField* fieldValue(const char* name) const override;

protected:
  // The node is not registered yet: the class's constructor calls joinWorld
  // once its fields hold their values (viewers told of a new Viewpoint read
  // them).
  explicit VrmlNodeBindable(VrmlScene* scene) : VrmlNodeChild(scene) {}
  VrmlNodeBindable(const VrmlNodeBindable&) = default;

  // Joins the world's registry; the node's world is scene() from then on.
  void joinWorld(VrmlScene* scene);
  // Leaves the registry and the stack of the node's world, if any. The
  // class's destructor calls it while the node is still of its class, so
  // that the viewers told of the unbinding see which kind left.
  void leaveWorld();

  // After each set_bind event (TRUE or FALSE, bound before or not), at the
  // event's time; nothing here (a Viewpoint records and sends its bindTime).
  virtual void setBindDone(double time);

private:
  mutable VrmlSFBool isBound_;  // refreshed whenever it is read
};

#endif

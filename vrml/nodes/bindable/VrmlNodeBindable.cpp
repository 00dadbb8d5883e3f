/*
 * Implements binding on top of the world's per-kind stack and registry. A set_bind event changes
 * the stack and sends the isBound events, while reads of isBound ask the stack again, so the two
 * cannot drift apart.
 */
#include "vrml/nodes/bindable/VrmlNodeBindable.h"

#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/scene/VrmlScene.h"

#include <cstring>
#include <iostream>

namespace {

// Indexed by the numeric value of VrmlBindableKind, so the order must follow that enum.
const char* const kInvalidValueText[kVrmlBindableKinds] = {
    "Error: invalid value for Background::set_bind eventIn ",
    "Error: invalid value for Fog::set_bind eventIn ",
    "Error: invalid value for NavigationInfo::set_bind eventIn ",
    "Error: invalid value for Viewpoint::set_bind eventIn ",
};

}  // namespace

bool VrmlNodeBindable::isBoundNow() const {
  const VrmlScene* world = scene();
  if (!world) return false;
  // The stack holds the nodes that took set_bind; a PROTO instance put
  // there directly stands for its first node.
  VrmlNode* top = world->bindStack(bindableKind()).top();
  return top == this || vrmlProtoFirstNode(top) == this;
}

void VrmlNodeBindable::joinWorld(VrmlScene* scene) {
  if (scene) scene->registerBindable(bindableKind(), this);
}

void VrmlNodeBindable::leaveWorld() {
  if (VrmlScene* world = scene()) world->unregisterBindable(bindableKind(), this);
}

void VrmlNodeBindable::addToScene(VrmlScene* scene, const char* relativeUrl) {
  // Returns before the base call too, so a repeated call with the same world does not pass on its
  // relativeUrl.
  if (scene == this->scene()) return;
  // Must come before the base call, since leaveWorld finds the old world through scene().
  leaveWorld();
  VrmlNodeChild::addToScene(scene, relativeUrl);
  joinWorld(scene);
}

void VrmlNodeBindable::eventIn(double time, const char* eventInName, const VrmlField* value) {
  if (!eventInName || std::strcmp(eventInName, "set_bind") != 0) {
    VrmlNodeChild::eventIn(time, eventInName, value);
    return;
  }
  VrmlScene* world = scene();
  if (!world) return;
  if (!value || value->typeCode() != VrmlField::SFBOOL) {
    std::cerr << kInvalidValueText[static_cast<int>(bindableKind())];
    if (value) std::cerr << *value;
    std::cerr << '\n';
    return;
  }
  VrmlBindStack& stack = world->bindStack(bindableKind());
  // Read before the stack changes: after unbindNode it still tells whether this node was the bound
  // one.
  VrmlNode* top = stack.top();
  const VrmlSFBool yes(true), no(false);
  if (static_cast<const VrmlSFBool*>(value)->get()) {
    if (top != this) {
      if (top) top->eventOut(time, "isBound", &no);
      stack.bindNode(this);
      eventOut(time, "isBound", &yes);
    }
  } else {
    stack.unbindNode(this);
    if (top == this) {
      eventOut(time, "isBound", &no);
      if (VrmlNode* next = stack.top()) next->eventOut(time, "isBound", &yes);
    }
  }
  // Also reached when the stack did not change, but not after a wrong value type or without a
  // world.
  setBindDone(time);
}

const VrmlField* VrmlNodeBindable::fieldValue(const char* name) const {
  if (name && std::strcmp(name, "isBound") == 0) {
    isBound_.setValue(isBoundNow());
    return &isBound_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeBindable::setBindDone(double) {}

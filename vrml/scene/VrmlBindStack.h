// VrmlBindStack: the nodes of one bindable kind (Background, Fog,
// NavigationInfo, Viewpoint) whose front is the bound one.
//
// The stack holds plain pointers, no references: nodes take themselves off
// when unbound, and the world empties the stack before it drops its nodes.
#ifndef LM_VRML_SCENE_VRMLBINDSTACK_H
#define LM_VRML_SCENE_VRMLBINDSTACK_H

#include <list>

class VrmlNode;

// The four kinds of bindable node; each world keeps a registry and a stack
// of each.
enum class VrmlBindableKind { Background = 0, Fog, NavigationInfo, Viewpoint };
constexpr int kVrmlBindableKinds = 4;

class VrmlBindStack {
public:
  // Puts the node at the front (removing every other occurrence), marks its
  // world modified and tells the world's viewers it was bound.
  void bindNode(VrmlNode* node);
  // Removes every occurrence (a node not on the stack is no error), marks
  // its world modified and tells the viewers it was unbound.
  void unbindNode(VrmlNode* node);

  // The bound node, or null.
  VrmlNode* top() const noexcept { return nodes_.empty() ? nullptr : nodes_.front(); }
  bool contains(const VrmlNode* node) const noexcept;
  const std::list<VrmlNode*>& nodes() const noexcept { return nodes_; }
  bool empty() const noexcept { return nodes_.empty(); }
  void clear() noexcept { nodes_.clear(); }

private:
  std::list<VrmlNode*> nodes_;
};

#endif  // LM_VRML_SCENE_VRMLBINDSTACK_H

#include "vrml/scene/VrmlBindStack.h"

#include "viewer/core/Viewer.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/scene/VrmlScene.h"

#include <algorithm>
#include <vector>

namespace {

// The viewers are told from a copy of the list: a viewer may detach itself
// while it handles the news.
std::vector<Viewer*> viewersOf(const VrmlNode* node) {
  VrmlScene* world = node ? node->scene() : nullptr;
  if (!world) return {};
  return {world->viewers().begin(), world->viewers().end()};
}

}  // namespace

bool VrmlBindStack::contains(const VrmlNode* node) const noexcept {
  return std::find(nodes_.begin(), nodes_.end(), node) != nodes_.end();
}

void VrmlBindStack::bindNode(VrmlNode* node) {
  if (!node) return;
  nodes_.remove(node);
  nodes_.push_front(node);
  if (VrmlScene* world = node->scene()) world->setModified(true);
  for (Viewer* v : viewersOf(node)) v->bindableNodeBound(node);
}

void VrmlBindStack::unbindNode(VrmlNode* node) {
  if (!node) return;
  nodes_.remove(node);
  if (VrmlScene* world = node->scene()) world->setModified(true);
  for (Viewer* v : viewersOf(node)) v->bindableNodeUnbound(node);
}

#include "vrml/core/VrmlDefScope.h"

#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/system/System.h"

#include <algorithm>
#include <cstring>
#include <type_traits>

namespace {
// Holes are squeezed out of the DEF list once they are this many and more
// than half of it: forgetting stays cheap when a world's nodes die in order.
constexpr std::size_t kMinHolesToCompact = 64;

bool sameText(const char* a, const char* b) noexcept { return std::strcmp(a, b) == 0; }
}  // namespace

VrmlDefScope::VrmlDefScope(VrmlDefScope* parent) : parent_(parent) {
  if (parent_) parent_->children_.push_back(this);
  builtInTypes().fillIfEmpty();
}

VrmlDefScope::~VrmlDefScope() {
  // Nothing may reach this scope once it is gone: children lose their parent
  // (a PROTO type may outlive the file it was declared in), nodes their
  // scope link.
  for (VrmlDefScope* c : children_) c->parent_ = nullptr;
  children_.clear();
  if (parent_) {
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    parent_ = nullptr;
  }
  for (VrmlNode* n : linked_) {
    n->scope_ = nullptr;
    n->defListing_ = VrmlNode::DefListing();
  }
  linked_.clear();
  defNodes_.clear();
  byName_.clear();
  // Releasing a type may delete its body; those nodes live in the type's own
  // scope, never in this one, and this scope's routes are still intact.
  std::vector<VrmlNodeTypeDecl*> types;
  types.swap(types_);
  for (VrmlNodeTypeDecl* t : types) t->release();
}

VrmlNodeTypeDecl* VrmlDefScope::lookupLocalType(const char* name) const {
  if (!name) return nullptr;
  for (VrmlNodeTypeDecl* t : types_)
    if (sameText(t->name(), name)) return t;
  return nullptr;
}

VrmlNodeTypeDecl* VrmlDefScope::lookupType(const char* name) const {
  if (!name) return nullptr;
  for (const VrmlDefScope* s = this; s; s = s->parent_)
    if (VrmlNodeTypeDecl* t = s->lookupLocalType(name)) return t;
  return builtInTypes().lookup(name);
}

VrmlNodeTypeDecl* VrmlDefScope::firstLocalType() const {
  return types_.empty() ? nullptr : types_.front()->retain();
}

bool VrmlDefScope::registerType(VrmlNodeTypeDecl* type) {
  if (!type) return false;
  if (lookupType(type->name())) {
    activeSystem->reportWarning("PROTO %s already defined\n", type->name());
    return false;
  }
  types_.push_back(type->retain());
  return true;
}

VrmlNode* VrmlDefScope::lookupDefNode(const char* name) const { return byName_.find(name); }

bool VrmlDefScope::registerDefNode(VrmlNode* node) {
  if (!node || node->scope() != this) return false;
  VrmlNode::DefListing& listing = node->defListing_;
  // A node listed again keeps its place among the nodes of its name.
  if (listing.count++ == 0) {
    listing.first = defNodes_.size();
    byName_.add(node);
  }
  defNodes_.push_back(node);
  return true;
}

std::vector<VrmlNode*> VrmlDefScope::defNodes() const {
  std::vector<VrmlNode*> out;
  out.reserve(defNodes_.size() - defHoles_);
  for (std::size_t i = defBegin_; i < defNodes_.size(); ++i)
    if (defNodes_[i]) out.push_back(defNodes_[i]);
  return out;
}

void VrmlDefScope::renameDefEntries(VrmlNode* node) {
  if (node->scope() != this || node->defListing_.count == 0) return;
  byName_.remove(node);
  byName_.add(node);
}

void VrmlDefScope::dropDefEntries(VrmlNode* node) {
  // The node knows where its first entry is: a world whose nodes die in any
  // order (closing drops the last first) empties its list in linear time.
  if (node->scope() != this || node->defListing_.count == 0) return;
  byName_.remove(node);
  unsigned left = node->defListing_.count;
  const std::size_t first = node->defListing_.first;
  node->defListing_ = VrmlNode::DefListing();
  for (std::size_t i = first; i < defNodes_.size() && left > 0; ++i) {
    if (defNodes_[i] != node) continue;
    defNodes_[i] = nullptr;
    ++defHoles_;
    --left;
  }
  while (!defNodes_.empty() && !defNodes_.back()) {
    defNodes_.pop_back();
    --defHoles_;
  }
  while (defBegin_ < defNodes_.size() && !defNodes_[defBegin_]) ++defBegin_;
  // The tail's holes may have taken the list below its first live entry.
  if (defBegin_ >= defNodes_.size()) {
    defNodes_.clear();
    defBegin_ = 0;
    defHoles_ = 0;
  }
  if (defHoles_ >= kMinHolesToCompact && defHoles_ * 2 > defNodes_.size()) compactDefNodes();
}

void VrmlDefScope::compactDefNodes() {
  defNodes_.erase(std::remove(defNodes_.begin(), defNodes_.end(), nullptr), defNodes_.end());
  defBegin_ = 0;
  defHoles_ = 0;
  for (VrmlNode* n : defNodes_) n->defListing_.first = defNodes_.size();
  for (std::size_t i = 0; i < defNodes_.size(); ++i) {
    std::size_t& first = defNodes_[i]->defListing_.first;
    if (first > i) first = i;
  }
}

bool VrmlDefScope::appendRoute(VrmlNode* fromNode, const char* fromEventOut, VrmlNode* toNode,
                               const char* toEventIn) {
  return routes_.append(fromNode, fromEventOut, toNode, toEventIn);
}

int VrmlDefScope::removeRoute(const VrmlNode* fromNode, const char* fromEventOut,
                              const VrmlNode* toNode, const char* toEventIn) {
  return routes_.removeRoute(fromNode, fromEventOut, toNode, toEventIn);
}

void VrmlDefScope::forgetNode(VrmlNode* node) {
  if (!node) return;
  dropDefEntries(node);
  routes_.removeNodeRoutes(node);
}

VrmlBuiltInTypes& VrmlDefScope::builtInTypes() {
  // Plain pointers and flags, nothing to destroy: nodes and scopes that die
  // during static destruction may still look types up.
  static VrmlBuiltInTypes list;
  static_assert(std::is_trivially_destructible<VrmlBuiltInTypes>::value, "the list must outlive every node");
  return list;
}

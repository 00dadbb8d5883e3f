/*
 * Keeps an ordered list of node pointers in which each filled slot owns one reference. Changes
 * that drop nodes first bring the list into its new state and release afterwards, because a
 * release can delete a node and run code that reaches this list again. Long lists also carry a
 * lookup set, built by the first search that needs it and discarded when slots change in a way it
 * cannot follow.
 */
#include "vrml/fields/VrmlMFNode.h"

#include "vrml/core/VrmlNode.h"

#include <ostream>
#include <string>

namespace {
void printIndent(std::ostream& os, int indent) {
  if (indent > 0) os << std::string(std::size_t(indent), ' ');
}

void printOne(std::ostream& os, const VrmlNode* n, int indent) {
  if (n)
    n->printNode(os, indent);
  else
    os.write("NULL", 4);
}
}  // namespace

VrmlMFNode::VrmlMFNode(int count, VrmlNode* const* nodes) {
  if (count <= 0) return;
  nodes_.reset(new VrmlNode*[std::size_t(count)]);
  capacity_ = size_ = count;
  // A node given twice fills two slots and takes two references; only append refuses duplicates.
  for (int i = 0; i < count; ++i) {
    VrmlNode* n = nodes ? nodes[i] : nullptr;
    nodes_[i] = n ? n->retain() : nullptr;
  }
}

VrmlMFNode::VrmlMFNode(const VrmlMFNode& o) : VrmlField(o) {
  if (o.size_ == 0) return;
  nodes_.reset(new VrmlNode*[std::size_t(o.size_)]);
  // Capacity follows the other list's size, not its capacity, so spare slots are not copied. The
  // lookup set is not copied either and is rebuilt on demand.
  capacity_ = size_ = o.size_;
  for (int i = 0; i < size_; ++i) nodes_[i] = o.nodes_[i] ? o.nodes_[i]->retain() : nullptr;
}

VrmlMFNode& VrmlMFNode::operator=(const VrmlMFNode& o) {
  if (this == &o) return *this;
  const int n = o.size_;
  // Take the new references first: o may be reachable only through one of
  // the nodes this list is about to drop.
  std::unique_ptr<VrmlNode*[]> incoming(n ? new VrmlNode*[std::size_t(n)] : nullptr);
  for (int i = 0; i < n; ++i) incoming[i] = o.nodes_[i] ? o.nodes_[i]->retain() : nullptr;
  // o is not read again: dropping the old references may delete it.
  index_.reset();
  // The old array stays alive here until its references are released at the end, when this list
  // already holds its new contents.
  std::unique_ptr<VrmlNode*[]> dropped = std::move(nodes_);
  const int droppedCount = size_;
  if (capacity_ < n) {
    nodes_ = std::move(incoming);
    capacity_ = n;
  } else {
    // A list with enough room keeps its capacity: with 20 slots and 3 incoming nodes, it gets a
    // new array of 20 and uses 3.
    nodes_.reset(capacity_ ? new VrmlNode*[std::size_t(capacity_)] : nullptr);
    for (int i = 0; i < n; ++i) nodes_[i] = incoming[i];
  }
  size_ = n;
  for (int i = 0; i < droppedCount; ++i)
    if (dropped[i]) dropped[i]->release();
  return *this;
}

VrmlMFNode::~VrmlMFNode() {
  // Detach the slots first: a node deleted by its release must find this
  // list already empty, whatever its destructor looks at.
  const std::unique_ptr<VrmlNode*[]> nodes = std::move(nodes_);
  // The count is saved before the members are zeroed, since the release loop still needs it.
  const int n = size_;
  size_ = capacity_ = 0;
  for (int i = 0; i < n; ++i)
    if (nodes[i]) nodes[i]->release();
}

bool VrmlMFNode::exists(const VrmlNode* node) const {
  // A list of 31 slots is scanned; from 32 on the set answers.
  if (size_ < kIndexFrom) {
    for (int i = 0; i < size_; ++i)
      if (nodes_[i] == node) return true;
    return false;
  }
  if (!index_) {
    index_ = std::make_unique<std::unordered_set<const VrmlNode*>>();
    index_->reserve(std::size_t(size_));
    // Null slots go in too, so a search for null gives the same answer as the scan. Repeated nodes
    // collapse into one entry.
    for (int i = 0; i < size_; ++i) index_->insert(nodes_[i]);
  }
  return index_->count(node) != 0;
}

bool VrmlMFNode::append(VrmlNode* node) {
  if (!node || exists(node)) return false;
  // Starting from nothing, the capacity goes 0, 10, 20, 40.
  if (size_ >= capacity_) reserve(capacity_ < 10 ? capacity_ + 10 : 2 * capacity_);
  nodes_[size_++] = node->retain();
  if (index_) index_->insert(node);
  return true;
}

bool VrmlMFNode::remove(VrmlNode* node) {
  if (!node || size_ == 0) return false;
  // Erasing the node from the set would hide a second slot that still holds it, so the whole set
  // is dropped.
  index_.reset();  // the node may be in the list more than once
  for (int i = 0; i < size_; ++i) {
    if (nodes_[i] != node) continue;
    for (int j = i + 1; j < size_; ++j) nodes_[j - 1] = nodes_[j];
    --size_;
    node->release();  // last: it may delete the node
    return true;
  }
  return false;
}

void VrmlMFNode::reserve(int n) {
  // A request below the size is raised to it, so reserve(0) on 3 nodes in 10 slots trims the array
  // to 3.
  if (n < size_) n = size_;
  if (n == capacity_) return;
  std::unique_ptr<VrmlNode*[]> fresh(n ? new VrmlNode*[std::size_t(n)] : nullptr);
  // The pointers move with their references, so no counts change and the lookup set stays valid.
  for (int i = 0; i < size_; ++i) fresh[i] = nodes_[i];
  nodes_ = std::move(fresh);
  capacity_ = n;
}

void VrmlMFNode::resize(int n) {
  if (n < 0) n = 0;
  index_.reset();
  if (n < size_) {
    // Shorten first, then release: a release may reach back into this list.
    const int oldSize = size_;
    std::unique_ptr<VrmlNode*[]> dropped(new VrmlNode*[std::size_t(oldSize - n)]);
    // The removed pointers are copied out so that the release loop does not read nodes_, which a
    // release might change. The capacity stays as it was.
    for (int i = n; i < oldSize; ++i) dropped[i - n] = nodes_[i];
    size_ = n;
    for (int i = 0; i < oldSize - n; ++i)
      if (dropped[i]) dropped[i]->release();
    return;
  }
  if (n > capacity_) reserve(n);
  for (int i = size_; i < n; ++i) nodes_[i] = nullptr;
  size_ = n;
}

std::ostream& VrmlMFNode::printValue(std::ostream& os, int indent) const {
  if (size_ == 1) {
    printOne(os, nodes_[0], indent);
    return os;
  }
  os << "[\n";
  for (int i = 0; i < size_; ++i) {
    printIndent(os, indent);
    printOne(os, nodes_[i], indent);
    os << '\n';
  }
  printIndent(os, indent);
  return os << "]\n";
}

std::ostream& VrmlMFNode::printNodes(std::ostream& os, int indent) const {
  for (int i = 0; i < size_; ++i) {
    printIndent(os, indent);
    printOne(os, nodes_[i], indent);
    os << '\n';
  }
  printIndent(os, indent);
  return os;
}

std::ostream& VrmlMFNode::writeSimpleChain(std::ostream& os) const {
  for (int i = 0; i < size_; ++i)
    if (nodes_[i]) nodes_[i]->writeSimpleChain(os);
  return os;
}

bool VrmlMFNode::equals(const VrmlField& other) const {
  if (other.typeCode() != MFNODE) return false;
  const auto& o = static_cast<const VrmlMFNode&>(other);
  if (o.size_ != size_) return false;
  for (int i = 0; i < size_; ++i)
    if (nodes_[i] != o.nodes_[i]) return false;
  return true;
}

bool VrmlMFNode::assign(const VrmlField& other) {
  if (other.typeCode() != MFNODE) return false;
  *this = static_cast<const VrmlMFNode&>(other);
  return true;
}

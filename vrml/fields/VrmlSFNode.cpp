/*
 * Keeps a node's reference count in step with the fields that point at it. The constructors
 * retain, the destructor releases, and both operator= and assign go through setValue, so a
 * non-null node_ stands for one counted reference. Copying or assigning a field shares the node
 * and does not clone it.
 */
#include "vrml/fields/VrmlSFNode.h"

#include "vrml/core/VrmlNode.h"

#include <ostream>

VrmlSFNode::VrmlSFNode(VrmlNode* node) noexcept : node_(node) {
  if (node_) node_->retain();
}

VrmlSFNode::VrmlSFNode(const VrmlSFNode& o) noexcept : VrmlField(o), node_(o.node_) {
  if (node_) node_->retain();
}

VrmlSFNode& VrmlSFNode::operator=(const VrmlSFNode& o) noexcept {
  // Self-assignment is harmless: a count of 1 goes to 2 and back to 1, without reaching zero.
  setValue(o.node_);
  return *this;
}

VrmlSFNode::~VrmlSFNode() {
  if (node_) node_->release();
}

void VrmlSFNode::setValue(VrmlNode* node) noexcept {
  if (node) node->retain();  // node may be reachable only through the old one
  VrmlNode* old = node_;
  node_ = node;
  if (old) old->release();
}

std::ostream& VrmlSFNode::printValue(std::ostream& os, int indent) const {
  if (!node_) return os.write("NULL", 4);
  return node_->printNode(os, indent);
}

std::ostream& VrmlSFNode::writeSimpleChain(std::ostream& os) const {
  if (node_) node_->writeSimpleChain(os);
  return os;
}

bool VrmlSFNode::equals(const VrmlField& other) const {
  return other.typeCode() == SFNODE && static_cast<const VrmlSFNode&>(other).node_ == node_;
}

bool VrmlSFNode::assign(const VrmlField& other) {
  if (other.typeCode() != SFNODE) return false;
  setValue(static_cast<const VrmlSFNode&>(other).node_);
  return true;
}

#ifndef LM_VRML_CORE_VRMLNODE_H
#define LM_VRML_CORE_VRMLNODE_H

#include <iosfwd>

// The base of every node of a world.
//
// This is the part of the node that field values rely on: the reference
// count that SFNode and MFNode values hold, and the two ways a node is
// written as text. The node class proper (DEF names, scopes, events, routes,
// the rest of the virtual operations) grows from here; new virtual
// operations are appended after the ones below.
//
// Reference counting: a node starts with no references. Every holder (a
// node-valued field, a PROTO instance, a script handle) takes one with
// retain() and gives it back with release(); the release that brings the
// count to 0 deletes the node through its virtual destructor. A holder that
// replaces one node by another takes the new reference before dropping the
// old one: the new node may be reachable only through the old.
//
// Field values reach nodes through this header alone (the fields library does
// not link this one): retain and release stay inline, everything else a
// field calls is virtual.
class VrmlNode {
public:
  VrmlNode() noexcept = default;
  // A copy is a fresh node: it starts without references.
  VrmlNode(const VrmlNode&) noexcept : refCount_(0) {}
  VrmlNode& operator=(const VrmlNode&) = delete;

  // Takes one counted reference; answers the node.
  VrmlNode* retain() noexcept {
    ++refCount_;
    return this;
  }
  // Drops one counted reference; the last one deletes the node.
  void release() noexcept {
    if (--refCount_ == 0) delete this;
  }
  int refCount() const noexcept { return refCount_; }

  // Writes the node as VRML97 text; indent is the nesting depth (one blank
  // per unit) at which the node's own lines start. The base writes nothing:
  // each node class writes its type name and fields.
  virtual std::ostream& printNode(std::ostream& os, int indent) const;
  // Writes the node in the simple-chain text form. The base writes nothing.
  virtual std::ostream& writeSimpleChain(std::ostream& os) const;

  // A node that holders reference is deleted by its last release(), never
  // directly.
  virtual ~VrmlNode();

private:
  int refCount_ = 0;
};

#endif

#ifndef LM_VRML_FIELDS_VRMLMFNODE_H
#define LM_VRML_FIELDS_VRMLMFNODE_H

#include "vrml/fields/VrmlField.h"

#include <memory>
#include <unordered_set>

class VrmlNode;

// A list of nodes. Each slot is null or holds one counted reference on its
// node. Null slots come only from the count constructor and resize; they
// print as NULL, are skipped by the simple-chain form and compare as null
// pointers.
class VrmlMFNode : public VrmlField {
public:
  // count slots; with nodes, each non-null one referenced; else all null.
  explicit VrmlMFNode(int count = 0, VrmlNode* const* nodes = nullptr);
  VrmlMFNode(const VrmlMFNode& o);
  // The other's nodes are referenced before this field's own are dropped, so
  // a list that lives inside one of the dropped nodes is still read safely.
  VrmlMFNode& operator=(const VrmlMFNode& o);
  ~VrmlMFNode() override;

  int size() const noexcept { return size_; }
  int capacity() const noexcept { return capacity_; }
  // Node i; the caller keeps i below size().
  VrmlNode* element(int i) const noexcept { return nodes_[i]; }
  // Slot i; the caller keeps i below size(). Storing into a slot bypasses
  // the reference count: the caller takes care of it.
  VrmlNode*& elementRef(int i) noexcept {
    index_.reset();  // the slot may change behind the index
    return nodes_[i];
  }
  // True when the node is in the list (pointer identity).
  bool exists(const VrmlNode* node) const;

  // Appends the node with a new reference; false for null or a node already
  // in the list. A full list grows by 10 slots, or doubles once it holds
  // more: appending n nodes one by one takes time linear in n (a world's
  // top level is such a list).
  bool append(VrmlNode* node);
  // Removes the first slot holding the node (dropping its reference), keeping
  // the order; false for null, an empty list or a node not in it.
  bool remove(VrmlNode* node);
  // n slots of storage holding the current ones (never fewer than size()).
  void reserve(int n);
  // Shrinking drops the references of the removed slots; growing adds null
  // slots (reserving exactly n when the capacity is short).
  void resize(int n);

  VrmlMFNode* duplicate() const override { return new VrmlMFNode(*this); }
  // One node: its text. Otherwise "[", a line end, each node on its own line
  // after indent blanks, then indent blanks, "]" and a line end.
  std::ostream& printValue(std::ostream& os, int indent) const override;
  // Each node on its own line after indent blanks, a line end after each,
  // then indent blanks; no brackets (the body of a PROTO declaration).
  std::ostream& printNodes(std::ostream& os, int indent) const;
  std::ostream& writeSimpleChain(std::ostream& os) const override;
  VrmlFieldTypeCode typeCode() const override { return MFNODE; }
  // Same size and the same node pointers in the same order.
  bool equals(const VrmlField& other) const override;
  bool containsNodes() const override { return size_ > 0; }
  bool assign(const VrmlField& other) override;

private:
  // Lists up to this long are searched slot by slot.
  static constexpr int kIndexFrom = 32;

  std::unique_ptr<VrmlNode*[]> nodes_;
  int capacity_ = 0;
  int size_ = 0;
  // The nodes of a long list, so that append finds one already present at
  // once. Built on demand; kept by append, dropped by every other change.
  mutable std::unique_ptr<std::unordered_set<const VrmlNode*>> index_;
};

#endif

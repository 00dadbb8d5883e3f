#ifndef LM_VRML_FIELDS_VRMLSFNODE_H
#define LM_VRML_FIELDS_VRMLSFNODE_H

#include "vrml/fields/VrmlField.h"

class VrmlNode;

// One node or null (the default). The field holds one counted reference on a
// non-null node, never the node itself; equality is identity.
class VrmlSFNode : public VrmlField {
public:
  explicit VrmlSFNode(VrmlNode* node = nullptr) noexcept;
  VrmlSFNode(const VrmlSFNode& o) noexcept;
  VrmlSFNode& operator=(const VrmlSFNode& o) noexcept;
  ~VrmlSFNode() override;

  VrmlNode* get() const noexcept { return node_; }
  // Replaces the node. The new reference is taken before the old one is
  // dropped: the new node may be alive only through the old one.
  void setValue(VrmlNode* node) noexcept;

  VrmlSFNode* duplicate() const override { return new VrmlSFNode(*this); }
  // "NULL", or the node's text at the given indent.
  std::ostream& printValue(std::ostream& os, int indent) const override;
  std::ostream& writeSimpleChain(std::ostream& os) const override;
  VrmlFieldTypeCode typeCode() const override { return SFNODE; }
  bool equals(const VrmlField& other) const override;
  bool containsNodes() const override { return node_ != nullptr; }
  bool assign(const VrmlField& other) override;

private:
  VrmlNode* node_;
};

#endif

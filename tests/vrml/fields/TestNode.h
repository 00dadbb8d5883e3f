#ifndef LM_TESTS_VRML_FIELDS_TESTNODE_H
#define LM_TESTS_VRML_FIELDS_TESTNODE_H

#include "vrml/core/VrmlNode.h"

#include <ostream>
#include <string>

// A node that prints as "Name { }" and counts its deletions.
class TestNode : public VrmlNode {
public:
  explicit TestNode(std::string name, int* deleted = nullptr) : name_(std::move(name)), deleted_(deleted) {}
  ~TestNode() override {
    if (deleted_) ++*deleted_;
  }
  std::ostream& printNode(std::ostream& os, int indent) const override {
    return os << name_ << " { } #" << indent;
  }
  std::ostream& writeSimpleChain(std::ostream& os) const override { return os << "<" << name_ << ">"; }

private:
  std::string name_;
  int* deleted_;
};

#endif

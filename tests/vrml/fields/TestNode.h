#ifndef LM_TESTS_VRML_FIELDS_TESTNODE_H
#define LM_TESTS_VRML_FIELDS_TESTNODE_H

#include "vrml/core/VrmlNode.h"

#include <ostream>
#include <string>

class VrmlNodeTypeDecl;

// A node that prints as "Name { }" and counts its deletions. It has no type
// descriptor: the field tests need only references and text.
//
// The members below are written without `override` on purpose: typeDecl and
// copyNode are pure in the full node class, and the tests build against it as
// it grows.
class TestNode : public VrmlNode {
public:
  explicit TestNode(std::string name, int* deleted = nullptr) : name_(std::move(name)), deleted_(deleted) {}
  virtual ~TestNode() {
    if (deleted_) ++*deleted_;
  }
  virtual std::ostream& printNode(std::ostream& os, int indent) const {
    return os << name_ << " { } #" << indent;
  }
  virtual std::ostream& writeSimpleChain(std::ostream& os) const { return os << "<" << name_ << ">"; }
  virtual VrmlNodeTypeDecl* typeDecl() const { return nullptr; }
  virtual VrmlNode* copyNode() const { return new TestNode(name_, deleted_); }

private:
  std::string name_;
  int* deleted_;
};

// x = x, written so that compilers do not flag the self-assignment that the
// tests make on purpose.
template <class T>
void selfAssign(T& x) {
  T& alias = x;
  x = alias;
}

#endif

#ifndef LM_TESTS_VRML_CORE_CORETESTSUPPORT_H
#define LM_TESTS_VRML_CORE_CORETESTSUPPORT_H

// Small node classes built on the node core the way the real node classes
// are, engine messages captured, and the core hooks wired to them.

#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlCoreHooks.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlFields.h"
#include "CapturedMessages.h"
#include "vrml/system/System.h"

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// ---- Messages ----


// ---- Events seen by test nodes ----

// "DEF.eventIn=value" for every event a Relay receives, in arrival order.
std::vector<std::string>& eventLog();
std::string valueText(const VrmlField* v);

// ---- Test node classes ----

// Declares itself as "Transform": exposedField SFVec3f translation,
// exposedField MFNode children, field SFNode proxy, field SFBool collide
// (declared FALSE, constructed TRUE), eventIn MFNode addChildren (no field),
// eventOut SFTime touchTime. Fields are reached by name table.
class TestTransform : public VrmlNode {
public:
  explicit TestTransform(VrmlScene* scene = nullptr, int* deleted = nullptr);
  TestTransform(const TestTransform& o);
  ~TestTransform() override;

  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  static VrmlNode* construct(VrmlScene* scene) { return new TestTransform(scene); }

  const VrmlField* fieldByName(const char* name) const override;
  VrmlNodeTypeDecl* typeDecl() const override { return declareType(nullptr); }
  VrmlNode* copyNode() const override { return new TestTransform(*this); }
  void copyChildNodes(VrmlDefScope* scope) override;
  void clearVisited() override;
  void fieldChanged(const char* name, const VrmlField* value) override;

  VrmlSFVec3f translation;
  VrmlMFNode children;
  VrmlSFNode proxy;
  VrmlSFBool collide{true};
  std::vector<std::string> changedFields;

private:
  int* deleted_;
};

// Declares itself as "ScalarInterpolator": eventIn SFFloat set_fraction,
// exposedField MFFloat key, eventOut SFFloat value_changed. Every
// set_fraction is logged and sent on as value_changed.
class TestRelay : public VrmlNode {
public:
  explicit TestRelay(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
  TestRelay(const TestRelay&) = default;

  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  static VrmlNode* construct(VrmlScene* scene) { return new TestRelay(scene); }

  const VrmlField* fieldByName(const char* name) const override;
  VrmlNodeTypeDecl* typeDecl() const override { return declareType(nullptr); }
  VrmlNode* copyNode() const override { return new TestRelay(*this); }
  void eventIn(double time, const char* name, const VrmlField* value) override;

  VrmlMFFloat key;
  // Called after a set_fraction was logged, before it is sent on.
  void (*onFraction)(TestRelay* self, double time) = nullptr;
};

// A PROTO instance as the core sees one: its descriptor, stored values by
// interface name, and the clones it owns (set by the test).
class TestProtoInstance : public VrmlNode {
public:
  explicit TestProtoInstance(VrmlNodeTypeDecl* type, VrmlScene* scene = nullptr);
  ~TestProtoInstance() override;

  VrmlNodeTypeDecl* typeDecl() const override { return type_; }
  VrmlNode* copyNode() const override { return new TestProtoInstance(type_, nullptr); }
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The handle the node core knows instances by.
  VrmlNodeProto* asProto() { return reinterpret_cast<VrmlNodeProto*>(this); }

  std::vector<std::string> assigned;  // names given to assignField, in order

private:
  VrmlNodeTypeDecl* type_;
  std::map<std::string, std::unique_ptr<VrmlField>> values_;
};

// ---- Hooks ----

// Points the core hooks at the test classes (built-ins Transform and
// ScalarInterpolator, TestProtoInstance for PROTO types) and the
// EXTERNPROTO reader at externReader. Idempotent.
void installTestHooks();
// What the EXTERNPROTO hook answers (null: the read fails); calls counted.
extern VrmlNodeTypeDecl* (*externReader)(const VrmlMFString& urls);
extern int externReads;

// ---- Helpers ----

// A node with one counted reference, released when the holder goes.
template <class N>
struct Held {
  N* node;
  explicit Held(N* n) : node(n) { node->retain(); }
  ~Held() { node->release(); }
  Held(const Held&) = delete;
  Held& operator=(const Held&) = delete;
  N* operator->() const { return node; }
  N* get() const { return node; }
};

inline std::string printed(const VrmlNode& n, int indent = 0) {
  std::ostringstream s;
  n.printNode(s, indent);
  return s.str();
}

#endif

/*
 * Gives the VRML core two small built-in node types and an instance type for prototypes, and
 * records what reaches them so that tests can check it. installTestHooks comes first: it hands the
 * core the functions that declare the types, create instances and read external prototypes. Events
 * sent to a relay go into one shared log and on to its output, while transforms and instances note
 * changed fields on themselves. The log, the read counter and the type declarations last for the
 * whole process.
 */
#include "CoreTestSupport.h"

#include <cstdarg>
#include <cstring>

// ---- Events ----

std::vector<std::string>& eventLog() {
  static std::vector<std::string> log;
  return log;
}

std::string valueText(const VrmlField* v) {
  if (!v) return "null";
  std::ostringstream s;
  v->printValue(s, 0);
  return s.str();
}

// ---- TestTransform ----

TestTransform::TestTransform(VrmlScene* scene, int* deleted) : VrmlNode(scene), deleted_(deleted) {}

// The copy lists the same children until copyChildNodes replaces them, and counts its destruction
// in the same counter. The changedFields record is not carried over.
TestTransform::TestTransform(const TestTransform& o)
    : VrmlNode(o),
      translation(o.translation),
      children(o.children),
      proxy(o.proxy),
      collide(o.collide),
      deleted_(o.deleted_) {}

TestTransform::~TestTransform() {
  if (deleted_) ++*deleted_;
}

// Null asks for the one shared declaration, built on the first call and retained for good;
// otherwise the fields are added to the declaration passed in.
VrmlNodeTypeDecl* TestTransform::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* type = nullptr;
  if (!t) {
    if (type) return type;
    type = (new VrmlNodeTypeDecl("Transform", &construct))->retain();
    t = type;
  }
  t->declareEventIn("addChildren", VrmlField::MFNODE);
  t->declareExposedField("translation", VrmlField::SFVEC3F);
  t->declareExposedField("children", VrmlField::MFNODE);
  t->declareField("proxy", VrmlField::SFNODE);
  t->declareField("collide", VrmlField::SFBOOL, VrmlSFBool(false));
  t->declareEventOut("touchTime", VrmlField::SFTIME);
  return t;
}

const VrmlField* TestTransform::fieldByName(const char* name) const {
  if (std::strcmp(name, "translation") == 0) return &translation;
  if (std::strcmp(name, "children") == 0) return &children;
  if (std::strcmp(name, "proxy") == 0) return &proxy;
  if (std::strcmp(name, "collide") == 0) return &collide;
  return VrmlNode::fieldByName(name);
}

// Null children are dropped, so {a, null, b} gives two entries. A child that fails to clone keeps
// its place as null.
void TestTransform::copyChildNodes(VrmlDefScope* scope) {
  VrmlMFNode copies;
  for (int i = 0; i < children.size(); ++i)
    if (VrmlNode* c = children.element(i)) {
      VrmlNode* copy = c->cloneIntoScope(scope);
      // append refuses a node already listed; a shared child must stay twice
      copies.resize(copies.size() + 1);
      // Writing through elementRef bypasses append, so the reference is taken by hand here.
      copies.elementRef(copies.size() - 1) = copy ? copy->retain() : nullptr;
    }
  children = copies;
  if (VrmlNode* p = proxy.get()) proxy.setValue(p->cloneIntoScope(scope));
}

// The base clears this node's own mark; children and proxy are the places where a transform holds
// further nodes.
void TestTransform::clearVisited() {
  VrmlNode::clearVisited();
  for (int i = 0; i < children.size(); ++i)
    if (VrmlNode* c = children.element(i)) c->clearVisited();
  if (proxy.get()) proxy.get()->clearVisited();
}

void TestTransform::fieldChanged(const char* name, const VrmlField*) {
  changedFields.push_back(name);
}

// ---- TestRelay ----

VrmlNodeTypeDecl* TestRelay::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* type = nullptr;
  if (!t) {
    if (type) return type;
    type = (new VrmlNodeTypeDecl("ScalarInterpolator", &construct))->retain();
    t = type;
  }
  t->declareEventIn("set_fraction", VrmlField::SFFLOAT);
  t->declareExposedField("key", VrmlField::MFFLOAT);
  t->declareEventOut("value_changed", VrmlField::SFFLOAT);
  return t;
}

const VrmlField* TestRelay::fieldByName(const char* name) const {
  if (std::strcmp(name, "key") == 0) return &key;
  return VrmlNode::fieldByName(name);
}

// The order is fixed: log, then onFraction, then value_changed. The hook therefore runs before the
// value is passed on.
void TestRelay::eventIn(double time, const char* name, const VrmlField* value) {
  if (std::strcmp(name, "set_fraction") != 0) {
    VrmlNode::eventIn(time, name, value);
    return;
  }
  eventLog().push_back(std::string(defName()) + "." + name + "=" + valueText(value));
  if (onFraction) onFraction(this, time);
  eventOut(time, "value_changed", value);
}

// ---- TestProtoInstance ----

TestProtoInstance::TestProtoInstance(VrmlNodeTypeDecl* type, VrmlScene* scene)
    : VrmlNode(scene), type_(type->retain()) {
  // Fields start as clones of their defaults, so instances never share a value. Event outputs get
  // a new field of their type unless the name already has a value.
  for (const VrmlInterfaceDecl& d : type_->fields())
    if (d.defaultValue()) values_[d.name()] = d.defaultValue()->clone();
  for (const VrmlInterfaceDecl& d : type_->eventOuts())
    if (!values_.count(d.name())) values_[d.name()] = createField(d.type());
}

TestProtoInstance::~TestProtoInstance() { type_->release(); }

const VrmlField* TestProtoInstance::fieldValue(const char* name) const {
  auto it = values_.find(name);
  return it == values_.end() ? nullptr : it->second.get();
}

// Stores a clone, so the caller keeps its value, which must not be null. Pointers got earlier from
// fieldValue for this name end here.
void TestProtoInstance::assignField(const char* name, const VrmlField* value) {
  assigned.push_back(name);
  values_[name] = value->clone();
}

// ---- Hooks ----

VrmlNodeTypeDecl* (*externReader)(const VrmlMFString& urls) = nullptr;
// Counts each read asked for, even when no externReader is set and the answer is null.
int externReads = 0;

namespace {
void declareBuiltIns(VrmlBuiltInTypes& list) {
  list.add(TestTransform::declareType(nullptr));
  list.add(TestRelay::declareType(nullptr));
}

VrmlNode* createInstance(VrmlNodeTypeDecl* type, VrmlScene* scene) {
  return new TestProtoInstance(type, scene);
}

// Valid only for pointers that began as a TestProtoInstance, which is what createInstance makes.
VrmlNode* instanceAsNode(VrmlNodeProto* p) { return reinterpret_cast<TestProtoInstance*>(p); }

VrmlNodeTypeDecl* readExtern(const VrmlMFString& urls, const Doc2*) {
  ++externReads;
  return externReader ? externReader(urls) : nullptr;
}
}  // namespace

void installTestHooks() {
  VrmlCoreHooks hooks;
  hooks.declareBuiltInTypes = &declareBuiltIns;
  hooks.createProtoInstance = &createInstance;
  hooks.protoInstanceAsNode = &instanceAsNode;
  hooks.readExternProto = &readExtern;
  // The hooks go in before the list is filled, because filling relies on declareBuiltIns.
  setVrmlCoreHooks(hooks);
  VrmlDefScope::builtInTypes().fillIfEmpty();
}

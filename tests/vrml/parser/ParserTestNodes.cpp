/*
 * Supplies map-backed nodes that let parser tests run without the engine's node classes. A table
 * of type specs is turned once into type descriptors, which a core hook hands to the list of
 * built-in types; the creators then make a TestNode or TestScript from the descriptor. A node
 * fills its value map from that descriptor, so cloning and tree walks need no code per type.
 * Received events go to one log shared by all nodes. The parse helpers install the types before
 * they parse.
 */
#include "ParserTestNodes.h"

#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlCoreHooks.h"
#include "vrml/fields/VrmlFieldHost.h"
#include "vrml/parser/VrmlExternProto.h"
#include "vrml/parser/VrmlParser.h"
#include "vrml/parser/VrmlScriptInterface.h"

#include <gtest/gtest.h>

#include <cstdarg>
#include <sstream>

// One log serves the whole process, made on first use. It grows until a caller empties it through
// the returned reference.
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

// A missing node reads "no node" and a missing field "null", so a failed comparison shows which of
// the two was absent.
std::string fieldText(const VrmlNode* node, const char* name) {
  return node ? valueText(node->fieldValue(name)) : "no node";
}

// ---- TestNode ----

TestNode::TestNode(VrmlNodeTypeDecl* type) : type_(type) {
  // Each value is a clone of the declared default, or a new field of the declared type when there
  // is none, so changing a node leaves the default in the type untouched.
  for (const VrmlInterfaceDecl& d : type_->fields())
    values_[d.name()] = d.defaultValue() ? d.defaultValue()->clone() : createField(d.type());
}

// The copy shares the type descriptor but owns its own field objects. Nodes held in those fields
// are replaced by copies in copyChildNodes.
TestNode::TestNode(const TestNode& o) : VrmlNode(o), type_(o.type_) {
  for (const auto& v : o.values_) values_[v.first] = v.second ? v.second->clone() : nullptr;
}

const VrmlField* TestNode::fieldByName(const char* name) const {
  // A std::string must not be built from a null pointer, so a null name is looked up as an empty
  // one.
  const auto it = values_.find(name ? name : "");
  return it == values_.end() ? nullptr : it->second.get();
}

const VrmlField* TestNode::field(const std::string& name) const { return fieldByName(name.c_str()); }

VrmlNode* TestNode::child(int i) const {
  // The cast gives null both when there is no children field and when it is not an MFNode; an
  // index past the end also answers null.
  const auto* m = dynamic_cast<const VrmlMFNode*>(field("children"));
  return m && i < m->size() ? m->element(i) : nullptr;
}

void TestNode::copyChildNodes(VrmlDefScope* scope) {
  for (auto& v : values_) {
    if (auto* s = dynamic_cast<VrmlSFNode*>(v.second.get())) {
      if (s->get()) s->setValue(s->get()->cloneIntoScope(scope));
    } else if (auto* m = dynamic_cast<VrmlMFNode*>(v.second.get())) {
      // The copies are gathered first and the list is replaced in one step. Null elements stay, so
      // positions hold: A, null, B becomes copy of A, null, copy of B.
      std::vector<VrmlNode*> copies;
      for (int i = 0; i < m->size(); ++i)
        copies.push_back(m->element(i) ? m->element(i)->cloneIntoScope(scope) : nullptr);
      *m = VrmlMFNode(int(copies.size()), copies.data());
    }
  }
}

namespace {
// Visits direct children only and skips nulls; the walk goes deeper because the callback calls the
// same method on each child.
template <class F>
void eachChild(const std::map<std::string, std::unique_ptr<VrmlField>>& values, F f) {
  for (const auto& v : values) {
    if (auto* s = dynamic_cast<const VrmlSFNode*>(v.second.get())) {
      if (s->get()) f(s->get());
    } else if (auto* m = dynamic_cast<const VrmlMFNode*>(v.second.get())) {
      for (int i = 0; i < m->size(); ++i)
        if (m->element(i)) f(m->element(i));
    }
  }
}
}  // namespace

void TestNode::clearVisited() {
  // A node already cleared ends the walk here. Its own mark must be cleared before the children
  // are visited, or a cycle back to this node would recurse without end.
  if (!isVisited()) return;
  VrmlNode::clearVisited();
  eachChild(values_, [](VrmlNode* n) { n->clearVisited(); });
}

void TestNode::setOwnerProto(VrmlNodeProto* proto) {
  VrmlNode::setOwnerProto(proto);
  eachChild(values_, [proto](VrmlNode* n) { n->setOwnerProto(proto); });
}

void TestNode::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  eachChild(values_, [scene, relativeUrl](VrmlNode* n) { n->addToScene(scene, relativeUrl); });
}

void (*testEventHook)(const std::string& logged) = nullptr;

void TestNode::eventIn(double time, const char* name, const VrmlField* value) {
  eventLog().push_back(std::string(defName()) + "." + name + "=" + valueText(value));
  // The hook runs after the event is logged and before it is handled, so the node's field still
  // has its old value.
  if (testEventHook) testEventHook(eventLog().back());
  // The fraction is sent on unchanged without looking at key: 0.5 in gives 0.5 out. The generic
  // handling is skipped.
  if (std::strcmp(type_->name(), "ScalarInterpolator") == 0 && std::strcmp(name, "set_fraction") == 0) {
    eventOut(time, "value_changed", value);
    return;
  }
  VrmlNode::eventIn(time, name, value);
}

// ---- TestScript ----

namespace {
// Zero stands for "not declared", which is what the callers test before falling back to the type's
// declarations.
VrmlFieldTypeCode lookup(const std::map<std::string, VrmlFieldTypeCode>& m, const char* name) {
  const auto it = m.find(name ? name : "");
  return it == m.end() ? 0 : it->second;
}
}  // namespace

// The node's own declarations come first, so they win over one of the same name in the type.
VrmlFieldTypeCode TestScript::declaredFieldType(const char* name) const {
  const VrmlFieldTypeCode t = lookup(fields, name);
  return t ? t : TestNode::declaredFieldType(name);
}
VrmlFieldTypeCode TestScript::declaredEventInType(const char* name) const {
  const VrmlFieldTypeCode t = lookup(eventIns, name);
  return t ? t : TestNode::declaredEventInType(name);
}
VrmlFieldTypeCode TestScript::declaredEventOutType(const char* name) const {
  const VrmlFieldTypeCode t = lookup(eventOuts, name);
  return t ? t : TestNode::declaredEventOutType(name);
}
// Both maps must change together: fields answers the type, values_ holds the value that
// fieldByName finds. Declaring a name again replaces its value with a new one.
void TestScript::addField(const char* name, VrmlFieldTypeCode t) {
  fields[name] = t;
  values_[name] = createField(t);
}

// ---- Types ----

namespace {

struct TypeSpec {
  const char* name;
  void (*declare)(VrmlNodeTypeDecl* t);
};

// Values of all types are written as doubles, and the list length is passed along: four numbers
// for an SFRotation, or a single 1 for a true SFBool.
std::unique_ptr<VrmlField> numbers(VrmlFieldTypeCode t, std::vector<double> v) {
  return fieldFromDoubles(t, v.size(), v.data());
}

void declareAllTypes(VrmlNodeTypeDecl* t) {
  for (const VrmlFieldTypeName& n : VrmlFieldTypeNames) {
    std::string lower = n.name;
    // The cast is needed because tolower is undefined for negative char values. SFVec3f becomes
    // sfvec3f.
    for (char& c : lower) c = char(std::tolower(static_cast<unsigned char>(c)));
    t->declareField(lower.c_str(), n.code);
  }
  t->declareExposedField("level", VrmlField::SFFLOAT);
}

// A row's index is also its index in gTypes and in the creators, and the count is derived from the
// table, so a new type needs only a new row.
const TypeSpec kTypes[] = {
    {"Group", [](VrmlNodeTypeDecl* t) { t->declareExposedField("children", VrmlField::MFNODE); }},
    {"Transform",
     [](VrmlNodeTypeDecl* t) {
       t->declareExposedField("translation", VrmlField::SFVEC3F);
       t->declareExposedField("rotation", VrmlField::SFROTATION, *numbers(VrmlField::SFROTATION, {0, 0, 1, 0}));
       t->declareExposedField("scale", VrmlField::SFVEC3F, *numbers(VrmlField::SFVEC3F, {1, 1, 1}));
       t->declareExposedField("children", VrmlField::MFNODE);
     }},
    {"Shape",
     [](VrmlNodeTypeDecl* t) {
       t->declareExposedField("appearance", VrmlField::SFNODE);
       t->declareExposedField("geometry", VrmlField::SFNODE);
     }},
    {"Appearance", [](VrmlNodeTypeDecl* t) { t->declareExposedField("material", VrmlField::SFNODE); }},
    {"Material",
     [](VrmlNodeTypeDecl* t) {
       t->declareExposedField("diffuseColor", VrmlField::SFCOLOR,
                              *numbers(VrmlField::SFCOLOR, {0.8, 0.8, 0.8}));
       t->declareExposedField("transparency", VrmlField::SFFLOAT);
     }},
    {"IndexedFaceSet",
     [](VrmlNodeTypeDecl* t) {
       t->declareExposedField("coord", VrmlField::SFNODE);
       t->declareField("coordIndex", VrmlField::MFINT32);
       t->declareField("solid", VrmlField::SFBOOL, *numbers(VrmlField::SFBOOL, {1}));
       t->declareField("creaseAngle", VrmlField::SFFLOAT);
     }},
    {"Coordinate", [](VrmlNodeTypeDecl* t) { t->declareExposedField("point", VrmlField::MFVEC3F); }},
    {"WorldInfo",
     [](VrmlNodeTypeDecl* t) {
       t->declareField("title", VrmlField::SFSTRING);
       t->declareField("info", VrmlField::MFSTRING);
     }},
    {"TimeSensor",
     [](VrmlNodeTypeDecl* t) {
       t->declareExposedField("cycleInterval", VrmlField::SFTIME, *numbers(VrmlField::SFTIME, {1}));
       t->declareExposedField("loop", VrmlField::SFBOOL);
       t->declareEventOut("fraction_changed", VrmlField::SFFLOAT);
     }},
    {"ScalarInterpolator",
     [](VrmlNodeTypeDecl* t) {
       t->declareEventIn("set_fraction", VrmlField::SFFLOAT);
       t->declareExposedField("key", VrmlField::MFFLOAT);
       t->declareEventOut("value_changed", VrmlField::SFFLOAT);
     }},
    {"Background", declareAllTypes},
    {"Script", [](VrmlNodeTypeDecl* t) { t->declareExposedField("url", VrmlField::MFSTRING); }},
};
constexpr int kTypeCount = int(sizeof kTypes / sizeof kTypes[0]);

VrmlNodeTypeDecl* gTypes[kTypeCount];

// A creator receives only a scene and cannot be told which type to make, so the table index is a
// template argument and each type gets its own function.
template <int I>
VrmlNode* create(VrmlScene*) {
  if (std::strcmp(kTypes[I].name, "Script") == 0) return new TestScript(gTypes[I]);
  return new TestNode(gTypes[I]);
}

template <int... I>
void declareWith(VrmlBuiltInTypes& list, std::integer_sequence<int, I...>) {
  const VrmlNodeTypeDecl::Creator creators[] = {&create<I>...};
  for (int i = 0; i < kTypeCount; ++i) {
    // Descriptors are built on the first call only; later calls add the same ones, so types held
    // by existing nodes stay the same objects. The extra reference belongs to gTypes.
    if (!gTypes[i]) {
      gTypes[i] = new VrmlNodeTypeDecl(kTypes[i].name, creators[i]);
      gTypes[i]->retain();
      kTypes[i].declare(gTypes[i]);
    }
    list.add(gTypes[i]);
  }
}

void declareBuiltIns(VrmlBuiltInTypes& list) {
  declareWith(list, std::make_integer_sequence<int, kTypeCount>{});
}

// The member pointer picks the map to write, giving one plain function for eventIns and one for
// eventOuts. A node that is not a TestScript is refused with false.
template <std::map<std::string, VrmlFieldTypeCode> TestScript::*Member>
bool declareIn(VrmlNode* node, const char* name, VrmlFieldTypeCode type) {
  auto* s = dynamic_cast<TestScript*>(node);
  if (!s) return false;
  (s->*Member)[name] = type;
  return true;
}

// Kept apart from declareIn because a field needs a value as well as a type.
bool declareScriptField(VrmlNode* node, const char* name, VrmlFieldTypeCode type) {
  auto* s = dynamic_cast<TestScript*>(node);
  if (!s) return false;
  s->addField(name, type);
  return true;
}

}  // namespace

void installParserTestTypes() {
  VrmlCoreHooks hooks = vrmlCoreHooks();
  // Set before the built-in list is filled below, since declareBuiltIns supplies its types.
  hooks.declareBuiltInTypes = declareBuiltIns;
  setVrmlCoreHooks(hooks);
  installVrmlProtoHooks();
  VrmlDefScope::builtInTypes().fillIfEmpty();
  VrmlScriptInterface script;
  script.declareEventIn = declareIn<&TestScript::eventIns>;
  script.declareEventOut = declareIn<&TestScript::eventOuts>;
  script.declareField = declareScriptField;
  setVrmlScriptInterface(script);
}

// ---- Parsing ----

void parseText(const std::string& text, VrmlMFNode& nodes, VrmlDefScope& scope, const char* url) {
  installParserTestTypes();
  VrmlParser parser(text.data(), text.size(), url);
  parser.parseScene(nodes, &scope);
}

ParsedWorld::ParsedWorld(const std::string& text, const char* url) {
  // If the parse throws, the members already built are destroyed and the exception reaches the
  // test.
  parseText(text, nodes, scope, url);
}

VrmlLoadingError parseError(const std::string& text, const char* url) {
  try {
    // Declared inside the try block, so a failed parse frees its nodes and then its scope before
    // the error is returned.
    VrmlDefScope scope;
    VrmlMFNode nodes;
    parseText(text, nodes, scope, url);
  } catch (const VrmlLoadingError& e) {
    return e;
  }
  // Records the failure without stopping, since an error must still be returned; its line and
  // column are 0, whereas real positions start at 1.
  ADD_FAILURE() << "no error for: " << text;
  return VrmlLoadingError("", nullptr, 0, 0);
}

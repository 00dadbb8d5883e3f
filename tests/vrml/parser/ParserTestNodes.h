#ifndef LM_TESTS_VRML_PARSER_PARSERTESTNODES_H
#define LM_TESTS_VRML_PARSER_PARSERTESTNODES_H

// Small node classes, built on the node core's descriptors the way the real
// node classes are, registered under built-in type names so that the parser
// finds them; a Script stand-in that takes declarations through the
// parser's Script hook; engine messages captured; parse helpers.

#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "CapturedMessages.h"
#include "vrml/system/System.h"

#include <map>
#include <memory>
#include <string>
#include <vector>


// "DEF.eventIn=value" for every event a test node receives, in order.
std::vector<std::string>& eventLog();
// Called by test nodes after logging an event (null: nothing).
extern void (*testEventHook)(const std::string& logged);
std::string valueText(const VrmlField* v);

// A node whose fields are the declared fields of its type, held by name.
// Types (declared by installParserTestTypes):
//   Group: exposedField MFNode children
//   Transform: exposedField SFVec3f translation, SFRotation rotation,
//     SFVec3f scale (1 1 1), MFNode children
//   Shape: exposedField SFNode appearance, SFNode geometry
//   Appearance: exposedField SFNode material
//   Material: exposedField SFColor diffuseColor (.8 .8 .8), SFFloat
//     transparency
//   IndexedFaceSet: exposedField SFNode coord, field MFInt32 coordIndex,
//     field SFBool solid (TRUE), field SFFloat creaseAngle
//   Coordinate: exposedField MFVec3f point
//   WorldInfo: field SFString title, field MFString info
//   TimeSensor: exposedField SFTime cycleInterval (1), SFBool loop,
//     eventOut SFFloat fraction_changed
//   ScalarInterpolator: eventIn SFFloat set_fraction, exposedField MFFloat
//     key, eventOut SFFloat value_changed (every set_fraction is sent on)
//   Background: one field of each of the 20 types, named after the type in
//     lower case (sfbool ... mfvec3f), plus exposedField SFFloat level
//   Script: exposedField MFString url, plus its own declarations
// Every received event is logged, then handled by the generic eventIn.
class TestNode : public VrmlNode {
public:
  explicit TestNode(VrmlNodeTypeDecl* type);
  TestNode(const TestNode& o);

  VrmlNodeTypeDecl* typeDecl() const override { return type_; }
  VrmlNode* copyNode() const override { return new TestNode(*this); }
  const VrmlField* fieldByName(const char* name) const override;
  void copyChildNodes(VrmlDefScope* scope) override;
  void clearVisited() override;
  void setOwnerProto(VrmlNodeProto* proto) override;
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  void eventIn(double time, const char* name, const VrmlField* value) override;

  const VrmlField* field(const std::string& name) const;
  VrmlNode* child(int i) const;  // children[i] (MFNode), or null

protected:
  VrmlNodeTypeDecl* type_;
  std::map<std::string, std::unique_ptr<VrmlField>> values_;
};

// The Script stand-in: fields, eventIns and eventOuts declared per node.
class TestScript : public TestNode {
public:
  explicit TestScript(VrmlNodeTypeDecl* type) : TestNode(type) {}
  TestScript(const TestScript& o) = default;
  VrmlNode* copyNode() const override { return new TestScript(*this); }
  VrmlFieldTypeCode declaredFieldType(const char* name) const override;
  VrmlFieldTypeCode declaredEventInType(const char* name) const override;
  VrmlFieldTypeCode declaredEventOutType(const char* name) const override;

  std::map<std::string, VrmlFieldTypeCode> fields, eventIns, eventOuts;
  void addField(const char* name, VrmlFieldTypeCode t);
};

// Registers the test types as built-ins, the Script hook and the PROTO
// hooks. Idempotent; every test calls it.
void installParserTestTypes();

// Parses text into a fresh list and the given scope; throws as the parser
// does.
void parseText(const std::string& text, VrmlMFNode& nodes, VrmlDefScope& scope,
               const char* url = nullptr);

// The world of one text: its scope and top-level nodes.
struct ParsedWorld {
  explicit ParsedWorld(const std::string& text, const char* url = nullptr);
  VrmlDefScope scope;
  VrmlMFNode nodes;
  VrmlNode* def(const char* name) const { return scope.lookupDefNode(name); }
  TestNode* test(const char* name) const { return dynamic_cast<TestNode*>(def(name)); }
};

// Parses text expecting a VrmlLoadingError; answers it (a failed test when
// none is thrown).
VrmlLoadingError parseError(const std::string& text, const char* url = nullptr);

// A field's text.
std::string fieldText(const VrmlNode* node, const char* name);

#endif

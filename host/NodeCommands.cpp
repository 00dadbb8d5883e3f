// The node commands: read and write the fields of named nodes, send eventIns,
// list nodes and their interfaces, add and remove nodes, and keep the watch
// list.
//
// A host error does not return, so the commands raise only while they hold
// nothing that needs a destructor: names are host texts (the host reclaims
// them at the end of the call, however it ends), and anything of our own is
// gathered and released in helpers that return before the raise.
#include "host/Arguments.h"
#include "host/Commands.h"
#include "host/Messages.h"
#include "host/NodeAccess.h"
#include "host/Registries.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/fields/VrmlSFNode.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/System.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The list arguments of LMX3SetField and LMX3GetField are tested only for
// being cell arrays; a field name element that is no text gets its own
// message, like a node name element.
constexpr const char* kMsgFieldNameNotString = "Field name must be a string.";

// The text of a character array argument (checked by the argument letters),
// as a host text. Free with nxFree; the host reclaims it after an error.
char* hostText(const nxArray* a) {
  char* text = nxArrayToString(a);
  return text ? text : static_cast<char*>(nxCalloc(1, 1));
}

// The text of element i of a cell array; raises "LM:invalidinarg" with
// `message` when the element is unset or no character array.
char* elementText(const nxArray* cell, size_t i, const char* message) {
  const nxArray* e = nxGetCell(cell, i);
  if (!e || !nxIsChar(e)) nuxErrMsgIdAndTxt(lm::kIdInvalidInArg, "%s", message);
  return hostText(e);
}

// ---- The interface listing ----

struct InterfaceRow {
  const char* name;  // owned by the node's declarations
  VrmlFieldTypeCode type;
  const char* kind;
};

bool isFieldOf(const VrmlNode& node, const char* name) { return node.declaredFieldType(name) != 0; }

// The eventIn half of an exposed field, or the eventIn that sets a plain
// field: "set_" + a field name. Only that prefix counts: an eventIn such as
// "gotoX" stays listed beside a field "X".
bool setsField(const VrmlNode& node, const char* name) {
  return isFieldOf(node, name) || (std::strncmp(name, "set_", 4) == 0 && name[4] && isFieldOf(node, name + 4));
}

// The eventOut half of an exposed field: a field name + "_changed".
bool reportsField(const VrmlNode& node, const char* name) {
  if (isFieldOf(node, name)) return true;
  static constexpr char kSuffix[] = "_changed";
  constexpr size_t kSuffixLength = sizeof kSuffix - 1;
  const size_t length = std::strlen(name);
  if (length <= kSuffixLength || std::strcmp(name + length - kSuffixLength, kSuffix) != 0) return false;
  return isFieldOf(node, std::string(name, length - kSuffixLength).c_str());
}

void appendAll(const VrmlInterfaceList* list, const char* kind, std::vector<InterfaceRow>& rows) {
  if (!list) return;
  for (const VrmlInterfaceDecl& d : *list) rows.push_back({d.name(), d.type(), kind});
}

// Every eventIn, exposed field, field and eventOut of the node, in the
// listing's order; the halves of exposed fields are not listed again.
std::vector<InterfaceRow> interfaceRows(const VrmlNode& node) {
  std::vector<InterfaceRow> rows;
  const VrmlNodeTypeDecl* type = node.typeDecl();
  ScriptDeclarations script;
  readScriptDeclarations(node, script);
  if (type)
    for (const VrmlInterfaceDecl& d : type->eventIns())
      if (!setsField(node, d.name())) rows.push_back({d.name(), d.type(), "eventIn"});
  appendAll(script.eventIns, "eventIn", rows);
  if (type) {
    for (const VrmlInterfaceDecl& d : type->fields())
      if (type->exposedFieldType(d.name())) rows.push_back({d.name(), d.type(), "exposedField"});
    for (const VrmlInterfaceDecl& d : type->fields())
      if (!type->exposedFieldType(d.name())) rows.push_back({d.name(), d.type(), "field"});
  }
  appendAll(script.fields, "field", rows);
  if (type)
    for (const VrmlInterfaceDecl& d : type->eventOuts())
      if (!reportsField(node, d.name())) rows.push_back({d.name(), d.type(), "eventOut"});
  appendAll(script.eventOuts, "eventOut", rows);
  return rows;
}

nxArray* interfaceTable(const VrmlNode& node) {
  const std::vector<InterfaceRow> rows = interfaceRows(node);
  const size_t n = rows.size();
  nxArray* table = nxCreateCellMatrix(n, 3);
  for (size_t r = 0; r < n; ++r) {
    const char* typeName = VrmlField::typeNameFromCode(rows[r].type);
    // Column-major: column c of row r is element c × n + r.
    nxSetCell(table, r, nxCreateString(rows[r].name));
    nxSetCell(table, n + r, nxCreateString(typeName ? typeName : ""));
    nxSetCell(table, 2 * n + r, nxCreateString(rows[r].kind));
  }
  return table;
}

// ---- Adding nodes ----

// Engine errors kept while alive instead of reaching the host (the first
// one's text, without its line end); every other message goes where it went.
class ErrorCapture : public System {
public:
  ErrorCapture() : previous_(activeSystem) { activeSystem = this; }
  ~ErrorCapture() { activeSystem = previous_; }
  ErrorCapture(const ErrorCapture&) = delete;
  ErrorCapture& operator=(const ErrorCapture&) = delete;

  void reportError(const char* format, ...) override {
    if (!first_.empty()) return;
    char text[kBufferSize];
    va_list args;
    va_start(args, format);
    vformat(text, sizeof text, format, args);
    va_end(args);
    first_ = text;
    while (!first_.empty() && first_.back() == '\n') first_.pop_back();
  }
  void reportWarning(const char* format, ...) override {
    va_list args;
    va_start(args, format);
    forward(&System::reportWarning, format, args);
    va_end(args);
  }
  void reportInfo(const char* format, ...) override {
    va_list args;
    va_start(args, format);
    forward(&System::reportInfo, format, args);
    va_end(args);
  }
  void reportDebug(const char* format, ...) override {
    va_list args;
    va_start(args, format);
    forward(&System::reportDebug, format, args);
    va_end(args);
  }

  const std::string& firstError() const noexcept { return first_; }

private:
  // The text, formatted once, to the same report of the system before.
  void forward(void (System::*report)(const char*, ...), const char* format, va_list args) {
    char text[kBufferSize];
    vformat(text, sizeof text, format, args);
    (previous_->*report)("%s", text);
  }

  System* previous_;
  std::string first_;
};

// Whether the parent's node field takes a node of the type. Which nodes a
// field takes is the parent class's own rule, learnt by trying it on a new
// node of each type, outside the world: nothing of the world is made or
// changed. On a refusal `why` (of `size` bytes) holds the class's message.
bool parentTakes(const VrmlNode& parent, const char* fieldName, VrmlNodeTypeDecl& type, char* why, size_t size) {
  VrmlNodeTypeDecl* parentType = parent.typeDecl();
  VrmlNode* probe = parentType ? parentType->createNode(nullptr) : nullptr;
  VrmlNode* candidate = type.createNode(nullptr);
  if (probe) probe->retain();
  if (candidate) candidate->retain();
  bool taken = true;
  std::string message;
  const VrmlField* field = probe && candidate ? probe->fieldValue(fieldName) : nullptr;
  if (field && field->typeCode() == VrmlField::SFNODE) {
    ErrorCapture errors;
    const VrmlSFNode value(candidate);
    probe->assignField(fieldName, &value);
    const VrmlField* now = probe->fieldValue(fieldName);
    taken = now && static_cast<const VrmlSFNode*>(now)->get() == candidate;
    message = errors.firstError();
  }
  if (probe) probe->release();
  if (candidate) candidate->release();
  if (!taken) std::snprintf(why, size, "%s", message.empty() ? "Invalid node type for the parent field." : message.c_str());
  return taken;
}

// Puts a new node into the parent's node field and into the world. The
// parent's own assignment takes it, so the parent does what it does for any
// new value (a group's bounds follow its children).
void insertNode(VrmlScene& world, VrmlNode& parent, const char* fieldName, const VrmlField& field, VrmlNode& node) {
  // Held while the field values that carry it come and go.
  node.retain();
  if (field.typeCode() == VrmlField::SFNODE) {
    const VrmlSFNode value(&node);
    parent.assignField(fieldName, &value);
  } else {
    VrmlMFNode value(static_cast<const VrmlMFNode&>(field));
    value.append(&node);
    parent.assignField(fieldName, &value);
  }
  node.addToScene(&world, world.worldUrl());
  // The node learns the transform it lives in, as nodes read from the file
  // did when they were added; a Viewpoint or sensor below a Transform would
  // otherwise work in the wrong frame.
  if (const auto* group = dynamic_cast<const VrmlNodeGroup*>(&parent))
    node.accumTrans(group->childTransform());
  else
    node.accumTrans(parent.enclosingTransform());
  parent.markChanged();
  node.release();
}

}  // namespace

LM_COMMAND(cmdSetField) {
  checkArguments(nlhs, nrhs, prhs, 0, "dSS}");
  const size_t count = nxGetNumberOfElements(prhs[2]);
  if (nxGetNumberOfElements(prhs[3]) != count || nxGetNumberOfElements(prhs[4]) != count)
    nuxErrMsgIdAndTxt(lm::kIdInvalidInArg, "%s", "Number of node names, field names and values must be equal.");
  VrmlScene* world = getWorldArg(prhs[1]);
  // In order; an error stops here and the items before it stay applied.
  for (size_t i = 0; i < count; ++i) {
    char* nodeName = elementText(prhs[2], i, lm::kMsgNodeNameNotString);
    char* fieldName = elementText(prhs[3], i, kMsgFieldNameNotString);
    setNodeFieldFromArray(*world, nodeName, fieldName, nxGetCell(prhs[4], i));
    nxFree(fieldName);
    nxFree(nodeName);
  }
}

LM_COMMAND(cmdGetField) {
  checkArguments(nlhs, nrhs, prhs, 1, "dSS");
  const size_t count = nxGetNumberOfElements(prhs[2]);
  if (nxGetNumberOfElements(prhs[3]) != count)
    nuxErrMsgIdAndTxt(lm::kIdInvalidInArg, "%s", "Number of node names and field names must be equal.");
  nxArray* values = nxCreateCellMatrix(1, count);
  for (size_t i = 0; i < count; ++i) {
    const VrmlNode* node = getNodeArg(prhs[1], nxGetCell(prhs[2], i));
    char* fieldName = elementText(prhs[3], i, kMsgFieldNameNotString);
    const VrmlField* value = node->fieldValueForEventOut(fieldName);
    nxFree(fieldName);
    if (!value) nuxErrMsgIdAndTxt(lm::kIdInvalidField, "%s", "Invalid field.");
    nxSetCell(values, i, getNodeFieldAsArray(*value));
  }
  // Answered even without a requested output: the host shows it.
  plhs[0] = values;
}

LM_COMMAND(cmdNodeExists) {
  checkArguments(nlhs, nrhs, prhs, 1, "ds");
  if (nlhs < 1) return;
  // An id not in use is an answer here, not an error.
  const VrmlScene* world = worldRegistry().find(idFromArray(prhs[1]));
  char* name = hostText(prhs[2]);
  const bool exists = world && world->findNodeByName(name);
  nxFree(name);
  plhs[0] = nxCreateLogicalScalar(exists);
}

LM_COMMAND(cmdNodeType) {
  checkArguments(nlhs, nrhs, prhs, 1, "ds");
  if (nlhs < 1) return;
  const VrmlNode* node = getNodeArg(prhs[1], prhs[2]);
  // A PROTO instance's descriptor is its PROTO, so it answers the PROTO's name.
  const VrmlNodeTypeDecl* type = node->typeDecl();
  plhs[0] = nxCreateString(type ? type->name() : "");
}

LM_COMMAND(cmdListNodeFields) {
  checkArguments(nlhs, nrhs, prhs, 1, "ds");
  if (nlhs < 1) return;
  const VrmlNode* node = getNodeArg(prhs[1], prhs[2]);
  plhs[0] = interfaceTable(*node);
}

LM_COMMAND(cmdListSceneNodes) {
  checkArguments(nlhs, nrhs, prhs, 1, "d");
  if (nlhs < 1) return;
  const VrmlScene* world = getWorldArg(prhs[1]);
  const VrmlDefScope* scope = world->scope();
  const std::vector<VrmlNode*> nodes = scope ? scope->defNodes() : std::vector<VrmlNode*>();
  nxArray* names = nxCreateCellMatrix(nodes.size(), 1);
  for (size_t i = 0; i < nodes.size(); ++i) nxSetCell(names, i, nxCreateString(nodes[i]->defName()));
  plhs[0] = names;
}

LM_COMMAND(cmdAddNode) {
  checkArguments(nlhs, nrhs, prhs, 0, "dssss");
  VrmlScene* world = getWorldArg(prhs[1]);
  // A world that was never opened (or is closed again) has no scope to name
  // the node in, nor contents to put it into.
  VrmlDefScope* scope = world->isOpen() ? world->scope() : nullptr;
  if (!scope) nuxErrMsgIdAndTxt(lm::kIdWorldNotOpen, "%s", "World is not open.");

  char* parentName = hostText(prhs[2]);
  char* parentField = hostText(prhs[3]);
  char* nodeName = hostText(prhs[4]);
  char* typeName = hostText(prhs[5]);

  // An empty parent name is the world's root; its field is always its
  // children, whatever field name was given.
  VrmlNode* parent = world->rootNode();
  const char* fieldName = "children";
  if (parentName[0]) {
    parent = scope->lookupDefNode(parentName);
    fieldName = parentField;
    if (!parent) nuxErrMsgIdAndTxt(lm::kIdNoSuchNode, "%s", "Parent node not found.");
  }
  const VrmlField* field = parent->fieldValue(fieldName);
  if (!field) nuxErrMsgIdAndTxt(lm::kIdNoSuchField, "%s", "Parent field not found.");
  if (field->typeCode() != VrmlField::SFNODE && field->typeCode() != VrmlField::MFNODE)
    nuxErrMsgIdAndTxt(lm::kIdInvalidField, "%s", "Parent field is not of SFNode/MFNode type.");

  VrmlNodeTypeDecl* type = scope->lookupType(typeName);
  if (!type) nuxErrMsgIdAndTxt(lm::kIdInvalidNode, "%s", "Unknown node type.");
  if (scope->lookupDefNode(nodeName)) nuxErrMsgIdAndTxt(lm::kIdInvalidNode, "%s", "Node already exists.");
  // A node the field refuses by its class would be made and thrown away, and
  // the command would report success for nothing done.
  char refusal[System::kBufferSize];
  if (!parentTakes(*parent, fieldName, *type, refusal, sizeof refusal))
    nuxErrMsgIdAndTxt(lm::kIdInvalidNode, "%s", refusal);
  // A type with no way to make nodes answers none; nothing is created then.
  VrmlNode* node = type->createNode(world);
  if (!node) nuxErrMsgIdAndTxt(lm::kIdInvalidNode, "%s", "Unknown node type.");

  node->assignDefName(nodeName, scope);
  insertNode(*world, *parent, fieldName, *field, *node);
  notifyNodeAdded(*world, parentName, parentField, nodeName, typeName);
  nxFree(typeName);
  nxFree(nodeName);
  nxFree(parentField);
  nxFree(parentName);
}

LM_COMMAND(cmdRemoveNode) {
  checkArguments(nlhs, nrhs, prhs, 0, "ds");
  VrmlScene* world = getWorldArg(prhs[1]);
  char* name = hostText(prhs[2]);
  // A name no node bears removes nothing and is no error.
  if (VrmlNode* node = world->findNodeByName(name)) world->removeNode(node);
  nxFree(name);
}

namespace {

// The node and field names of a watch command, checked: the node by
// getNodeArg, the name as a field, eventIn or eventOut of it.
struct WatchTarget {
  VrmlScene* world;
  char* nodeName;
  char* fieldName;
};

WatchTarget watchTarget(const nxArray* const prhs[]) {
  VrmlScene* world = nullptr;
  const VrmlNode* node = getNodeArg(prhs[1], prhs[2], &world);
  char* fieldName = hostText(prhs[3]);
  if (!node->declaredFieldType(fieldName) && !node->declaredEventInType(fieldName) &&
      !node->declaredEventOutType(fieldName))
    nuxErrMsgIdAndTxt(lm::kIdNoSuchField, "%s", "Field not found.");
  return {world, hostText(prhs[2]), fieldName};
}

void freeWatchTarget(const WatchTarget& t) {
  nxFree(t.fieldName);
  nxFree(t.nodeName);
}

}  // namespace

LM_COMMAND(cmdGetWatch) {
  checkArguments(nlhs, nrhs, prhs, 1, "dss");
  const WatchTarget t = watchTarget(prhs);
  const bool watched = watchList().contains(t.nodeName, t.fieldName);
  freeWatchTarget(t);
  // Answered even without a requested output: the host shows it.
  plhs[0] = nxCreateLogicalScalar(watched);
}

LM_COMMAND(cmdSetWatch) {
  checkArguments(nlhs, nrhs, prhs, 0, "dssd");
  const WatchTarget t = watchTarget(prhs);
  // Only 0 switches the watch off: NaN and every other number switch it on.
  // An empty switch reads as 0.
  const bool on = nxGetScalar(prhs[4]) != 0;
  if (on)
    watchList().add(t.nodeName, t.fieldName);
  else
    watchList().remove(t.nodeName, t.fieldName);
  // Clients hear of it even when the list stays as it was.
  notifyWatch(*t.world, t.nodeName, t.fieldName, on);
  freeWatchTarget(t);
}

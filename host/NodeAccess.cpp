#include "host/NodeAccess.h"

#include "host/Arguments.h"
#include "host/Messages.h"
#include "host/Registries.h"
#include "host/Startup.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFieldHostArray.h"
#include "vrml/scene/VrmlScene.h"

#include <memory>

// A host error does not return: every check below that raises is made while
// nothing needing a destructor is alive. Names are host texts, which the host
// reclaims at the end of the call even when it was ended by an error.

VrmlNode* getNodeArg(const nxArray* world, const nxArray* name, VrmlScene** worldOut) {
  if (!world || !nxIsDouble(world)) nuxErrMsgIdAndTxt(lm::kIdInvalidInArg, "%s", lm::kMsgWorldIdNotNumber);
  if (!name || !nxIsChar(name)) nuxErrMsgIdAndTxt(lm::kIdInvalidInArg, "%s", lm::kMsgNodeNameNotString);
  VrmlScene* scene = worldRegistry().find(idFromArray(world));
  char* text = nxArrayToString(name);
  VrmlNode* node = scene && text ? scene->findNodeByName(text) : nullptr;
  nxFree(text);
  if (!node) nuxErrMsgIdAndTxt(lm::kIdInvalidNode, "%s", lm::kMsgInvalidNode);
  if (worldOut) *worldOut = scene;
  return node;
}

namespace {

const char* typeNameOf(const VrmlNode& node) {
  const VrmlNodeTypeDecl* type = node.typeDecl();
  return type ? type->name() : "";
}

// What converting and delivering a host value came to; raised by the caller
// once the field it worked on is gone.
enum class SetOutcome { kDone, kSparse, kInvalid };

SetOutcome convertAndDeliver(VrmlScene& world, VrmlNode& node, const VrmlField* own,
                             VrmlFieldTypeCode eventInType, const char* nodeName, const char* fieldName,
                             const nxArray* value) {
  // A copy even of the node's own field: a refused value must leave the
  // node untouched (a list is resized before its elements are converted),
  // and the node's own assignment must run so that what it derives from the
  // field follows it.
  std::unique_ptr<VrmlField> target = own ? own->clone() : createField(eventInType);
  if (!target) return SetOutcome::kInvalid;
  switch (fieldFromHostArray(*target, value)) {
    case VrmlHostArrayResult::kOk: break;
    case VrmlHostArrayResult::kSparse: return SetOutcome::kSparse;
    case VrmlHostArrayResult::kInvalid: return SetOutcome::kInvalid;
  }

  deliverHostWrite(world, node, nodeName, fieldName, eventInType != 0, *target);
  return SetOutcome::kDone;
}

}  // namespace

void deliverHostWrite(VrmlScene& world, VrmlNode& node, const char* nodeName, const char* fieldName, bool asEventIn,
                      const VrmlField& value) {
  recordHostFieldWrite(world, nodeName, fieldName, value);
  // Routes may drop the node while its event travels.
  node.retain();
  if (asEventIn) {
    node.eventIn(world.now(), fieldName, &value);
  } else {
    node.assignField(fieldName, &value);
    // A value the node reads out but takes from no assignment (an eventOut
    // such as a TimeSensor's isActive) is written into the field itself.
    const VrmlField* now = node.declaredFieldType(fieldName) ? nullptr : node.fieldValue(fieldName);
    if (now && !now->equals(value)) const_cast<VrmlField*>(now)->assign(value);
    node.markChanged();
  }
  node.release();
  notifyFieldChanged(world, nodeName, fieldName, value);
}

void setNodeFieldFromArray(VrmlScene& world, const char* nodeName, const char* fieldName, const nxArray* value) {
  const VrmlDefScope* scope = world.scope();
  VrmlNode* node = scope ? scope->lookupDefNode(nodeName) : nullptr;
  if (!node) nuxErrMsgIdAndTxt(lm::kIdNoSuchNode, "Node '%s' not found.", nodeName);

  const VrmlField* own = node->fieldValue(fieldName);
  const VrmlFieldTypeCode eventInType = node->declaredEventInType(fieldName);
  const VrmlFieldTypeCode targetType = own ? own->typeCode() : eventInType;
  const char* targetTypeName = VrmlField::typeNameFromCode(targetType);
  if (!targetTypeName)
    nuxErrMsgIdAndTxt(lm::kIdNoSuchField, "No field '%s' of type %s found in node '%s'.", fieldName,
                      typeNameOf(*node), nodeName);

  switch (convertAndDeliver(world, *node, own, eventInType, nodeName, fieldName, value)) {
    case SetOutcome::kDone: return;
    case SetOutcome::kSparse: nuxErrMsgIdAndTxt(lm::kIdInvFieldVal, "%s", "Sparse matrices are not supported.");
    case SetOutcome::kInvalid:
      nuxErrMsgIdAndTxt(lm::kIdInvFieldVal, "Invalid value for field '%s' of type %s.", fieldName, targetTypeName);
  }
}

nxArray* getNodeFieldAsArray(const VrmlField& field) {
  const ModuleSettings& settings = moduleSettings();
  VrmlHostDataTypes types;
  types.boolAsText = settings.boolAsText;
  types.int32AsDouble = settings.int32AsDouble;
  types.floatAsDouble = settings.floatAsDouble;
  return fieldToHostArray(field, types);
}

// ---- Where host writes go beyond the node ----

// The notify calls, which reach the remote clients, live with them in
// RemoteClients.cpp.
void recordHostFieldWrite(VrmlScene& world, const char* nodeName, const char* fieldName, const VrmlField& value) {
  world.recordFieldEvent(nodeName, fieldName, value);
}

// ---- A Script node's own interface ----

namespace {
ScriptDeclarationReader gScriptReader = nullptr;
}  // namespace

void setScriptDeclarationReader(ScriptDeclarationReader reader) noexcept { gScriptReader = reader; }

bool readScriptDeclarations(const VrmlNode& node, ScriptDeclarations& out) {
  return gScriptReader && gScriptReader(node, out);
}

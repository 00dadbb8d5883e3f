// Node and field access from the host: the node lookup every node command
// shares, the conversions between host arrays and node fields, and the points
// where a host write reaches the world's recording and the remote clients.
#ifndef LM_HOST_NODEACCESS_H
#define LM_HOST_NODEACCESS_H

#include "kaldor/nux.h"
#include "vrml/core/VrmlNodeTypeDecl.h"

class VrmlField;
class VrmlNode;
class VrmlScene;

// The node a host program names: `world` must be a double array ("World
// identifier must be a number."), then `name` a character array ("Node name
// must be a string."); the node is the one of exactly that DEF name in the
// world's own scope (no PROTO bodies, no parent scopes). An id not in use, a
// world that has no scope (never opened, or closed) and a name no node bears
// all raise "Invalid node.". On success the world is stored in *worldOut
// when given. Raises; holds nothing when it does.
VrmlNode* getNodeArg(const nxArray* world, const nxArray* name, VrmlScene** worldOut = nullptr);

// Sets one field of a named node, or sends one of its eventIns, from a host
// array:
// - the node is looked up by DEF name in the world's scope ("Node '%s' not
//   found.");
// - the target is a copy of the node's own field of that name, or a fresh
//   field of the eventIn's type when the name is only an eventIn ("No field
//   '%s' of type %s found in node '%s'." when it is neither);
// - the host value is converted into the target ("Sparse matrices are not
//   supported.", "Invalid value for field '%s' of type %s."): a refused
//   value leaves the node exactly as it was;
// - the value goes to the world's recording, then, when the node has an
//   eventIn of that name, it is delivered as that eventIn at the world's
//   time (routes fire); otherwise it is assigned to the field (a value the
//   node only reads out, such as a TimeSensor's isActive, is written into
//   its field directly) and the node marked changed;
// - finally the remote clients hear of the change.
// Working on a copy means the node's own assignment runs (so what depends on
// the field, such as bounds, follows it) and nothing changes on a refusal.
void setNodeFieldFromArray(VrmlScene& world, const char* nodeName, const char* fieldName, const nxArray* value);

// What a host write does once its value is converted (the simulation block
// shares it with setNodeFieldFromArray): the value goes to the world's
// recording, then is delivered as the node's eventIn `fieldName` at the
// world's time when `asEventIn`, else assigned to the field (or written
// into a field the node only reads out) and the node marked changed; then
// the remote clients hear of it. The value stays the caller's.
void deliverHostWrite(VrmlScene& world, VrmlNode& node, const char* nodeName, const char* fieldName, bool asEventIn,
                      const VrmlField& value);

// A new host array holding the field's value, of the class the host's data
// type settings ask for (booleans as "on"/"off", integers and floats as
// double). Fields without a host form give a 0-by-0 double array. The array
// belongs to the current host call unless it is handed out.
nxArray* getNodeFieldAsArray(const VrmlField& field);

// ---- Where host writes go beyond the node ----
//
// These are called unconditionally by the commands. The record of host writes
// hands them to the world's recording (VrmlScene::recordFieldEvent), which
// keeps them only while it records to file; the notify calls reach the
// remote clients (RemoteClients.h) when the LMP server runs. None raises:
// a failure to reach a remote client becomes the warning "LM:lmperr" "LMP I/O
// error: %s" and the command goes on.

// A host write, handed over before it is delivered to the node.
void recordHostFieldWrite(VrmlScene& world, const char* nodeName, const char* fieldName, const VrmlField& value);
// A host write after its delivery, for the world's remote clients.
void notifyFieldChanged(VrmlScene& world, const char* nodeName, const char* fieldName, const VrmlField& value);
// A node added by the host, with the names exactly as the host gave them
// (an empty parent name for the world's root).
void notifyNodeAdded(VrmlScene& world, const char* parentName, const char* parentField, const char* nodeName,
                     const char* typeName);
// A watch switched on or off (also when the watch list did not change).
void notifyWatch(VrmlScene& world, const char* nodeName, const char* fieldName, bool on);

// ---- A Script node's own interface ----
//
// A Script node declares eventIns, fields and eventOuts of its own besides
// those of its type; the node listing shows them in their groups. The Script
// node class lives in its own library, which installs a reader here at
// start-up. Until then (and for every node that is not a Script) the reader
// answers no declarations.
struct ScriptDeclarations {
  const VrmlInterfaceList* eventIns = nullptr;
  const VrmlInterfaceList* fields = nullptr;
  const VrmlInterfaceList* eventOuts = nullptr;
};
// Answers false when the node is not a Script it knows. The lists stay valid
// while the node lives and is not changed.
using ScriptDeclarationReader = bool (*)(const VrmlNode& node, ScriptDeclarations& out);
void setScriptDeclarationReader(ScriptDeclarationReader reader) noexcept;
// The installed reader's answer for the node; false without a reader.
bool readScriptDeclarations(const VrmlNode& node, ScriptDeclarations& out);

#endif  // LM_HOST_NODEACCESS_H

#ifndef LM_VRML_NODES_VRMLNODEFIELDACCESS_H
#define LM_VRML_NODES_VRMLNODEFIELDACCESS_H

// The checks behind assignField of the built-in node classes that reach
// their fields by exact name (the field tables of VrmlFieldTable.h).
//
// A refused value leaves the member as it was and is reported through the
// engine's error hook as
//   "Invalid type (value type) for field of Type node (expected what).\n"
// Nothing here marks a node changed or sends events: callers of assignField
// do that (an eventIn marks the node changed after assigning).
//
// A node-valued field never takes the node itself, or a node that holds it:
// the cycle would make every walk over the scene endless. Such a node is
// skipped (an SFNode keeps its value; a list keeps the other nodes) with
//   "%s.%s %s: a node that is or contains the node itself is skipped.\n"
// (type name, DEF name, field name).

class VrmlField;
class VrmlNode;
class VrmlSFNode;

// Reports a refused value; a null value is reported as "NULL".
void vrmlReportFieldType(const VrmlNode& node, const char* fieldName, const VrmlField* value,
                         const char* expected);

// A field of a plain type (numbers, booleans, times, texts, images) or an
// MFNode: the value must have the member's own type. Answers whether the
// member took it; a null value assigns nothing and reports nothing.
bool vrmlAssignField(const VrmlNode& node, const char* fieldName, VrmlField& member,
                     const VrmlField* value);

// Whether a node passes a node-valued field's class demand.
using VrmlNodeDemand = bool (*)(const VrmlNode* node);

// An SFNode field that demands a node class: the value must be an SFNode
// holding null, a node the demand accepts, or a PROTO instance (accepted
// without looking inside: its first node may not exist yet). expectedKind is
// the demand's name in the message ("Material", "Child").
bool vrmlAssignNodeField(const VrmlNode& node, const char* fieldName, VrmlSFNode& member,
                         const VrmlField* value, VrmlNodeDemand accepts, const char* expectedKind);

// The demand of a node class T.
template <class T>
bool vrmlAcceptsNode(const VrmlNode* node) {
  return dynamic_cast<const T*>(node) != nullptr;
}

#endif

#ifndef LM_VRML_PARSER_VRMLSCRIPTINTERFACE_H
#define LM_VRML_PARSER_VRMLSCRIPTINTERFACE_H

#include "vrml/fields/VrmlField.h"

class VrmlNode;

// How the parser declares a Script node's own eventIns, eventOuts and fields
// ("eventIn SFFloat set_x", "field SFNode target USE T" inside a Script
// body). The Script node class lives above the parser, so it hands the
// parser these functions once at start-up. Each answers false when the node
// is not a Script it knows (the parser then refuses the declaration as for
// any other node). A field is declared without a value: the parser assigns
// the value written after it with assignField, so declaredFieldType must
// answer the new field's type at once.
//
// All null until set: Script bodies with declarations are then refused.
struct VrmlScriptInterface {
  bool (*declareEventIn)(VrmlNode* script, const char* name, VrmlFieldTypeCode type) = nullptr;
  bool (*declareEventOut)(VrmlNode* script, const char* name, VrmlFieldTypeCode type) = nullptr;
  bool (*declareField)(VrmlNode* script, const char* name, VrmlFieldTypeCode type) = nullptr;
};

// Replaces the functions (all of them). Single-threaded, like the engine.
void setVrmlScriptInterface(const VrmlScriptInterface& functions) noexcept;
const VrmlScriptInterface& vrmlScriptInterface() noexcept;

#endif

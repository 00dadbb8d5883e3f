/*
 * Connects Script nodes to the parser and passes the host's script controls on to ScriptRuntime.
 * Installing adds the Script type to the built-in list and registers three hooks, through which
 * declarations met while parsing reach the node.
 */
#include "vrml/script/VrmlScripting.h"

#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/nodes/base/VrmlNodeLibrary.h"
#include "vrml/parser/VrmlScriptInterface.h"
#include "vrml/script/ScriptRuntime.h"
#include "vrml/script/VrmlNodeScript.h"

namespace {

// False tells the caller that the node is not a Script node and that nothing was declared.
bool declareEventIn(VrmlNode* node, const char* name, VrmlFieldTypeCode type) {
  VrmlNodeScript* script = VrmlNodeScript::fromNode(node);
  if (script) script->declareEventIn(name, type);
  return script != nullptr;
}

bool declareEventOut(VrmlNode* node, const char* name, VrmlFieldTypeCode type) {
  VrmlNodeScript* script = VrmlNodeScript::fromNode(node);
  if (script) script->declareEventOut(name, type);
  return script != nullptr;
}

bool declareField(VrmlNode* node, const char* name, VrmlFieldTypeCode type) {
  VrmlNodeScript* script = VrmlNodeScript::fromNode(node);
  // No value is passed, so the field starts with its type's default.
  if (script) script->declareField(name, type);
  return script != nullptr;
}

}  // namespace

void vrmlInstallScripting() {
  VrmlBuiltInTypes& types = VrmlDefScope::builtInTypes();
  // Once the list holds anything its filler never runs again, so the node
  // library's types go in first.
  types.fillIfEmpty();
  // Covers a list that is still empty after the filler had its turn.
  if (types.empty()) vrmlDeclareBuiltInNodeTypes(types);
  // This is the same descriptor that fromNode compares against, which is how the hooks recognise
  // Script nodes.
  types.add(VrmlNodeScript::declareType(nullptr));
  VrmlScriptInterface script;
  script.declareEventIn = declareEventIn;
  script.declareEventOut = declareEventOut;
  script.declareField = declareField;
  setVrmlScriptInterface(script);
}

void vrmlShutdownScripting() { ScriptRuntime::shutdown(); }

void vrmlStopScripting() { ScriptRuntime::destroyContext(); }

void vrmlCollectScriptGarbage() { ScriptRuntime::collectGarbage(); }

void vrmlSetScriptTimeBudget(double seconds) { ScriptRuntime::setTimeBudget(seconds); }

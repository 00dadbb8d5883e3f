/*
 * Ties script support to the module's life cycle. The script time budget is read from the module
 * settings, so these must be filled in before installScriptSupport runs.
 */
#include "host/ScriptSupport.h"

#include "host/NodeAccess.h"
#include "host/Registries.h"
#include "host/Startup.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/script/VrmlNodeScript.h"
#include "vrml/script/VrmlScripting.h"

namespace {

// Hands out pointers into the script node, not copies. For a node that is not a script it returns
// false and leaves out untouched.
bool readDeclarations(const VrmlNode& node, ScriptDeclarations& out) {
  const VrmlNodeScript* script = VrmlNodeScript::fromNode(&node);
  if (!script) return false;
  out.eventIns = &script->eventIns().declarations();
  out.fields = &script->fields().declarations();
  out.eventOuts = &script->eventOuts().declarations();
  return true;
}

}  // namespace

void installScriptSupport() {
  vrmlInstallScripting();
  vrmlSetScriptTimeBudget(moduleSettings().scriptTimeout);
  setScriptDeclarationReader(readDeclarations);
}

void shutdownScriptSupport() {
  worldRegistry().deleteAll();
  vrmlStopScripting();
}

#ifndef LM_VRML_SCRIPT_SCRIPTOBJECT_H
#define LM_VRML_SCRIPT_SCRIPTOBJECT_H

#include <memory>

class VrmlField;
class VrmlMFString;
class VrmlNodeScript;

// The script engine of one Script node, as the node sees it. The node owns
// its engine and deletes it through this interface; the one implementation
// runs JavaScript (ScriptJS).
class ScriptObject {
public:
  virtual ~ScriptObject();

  // Runs the script function of that name with the arguments (null entries
  // become null in the script). A name the script does not define does
  // nothing: scripts need not define every eventIn, "initialize",
  // "eventsProcessed" or "shutdown". Failures are reported as engine
  // errors and end the call; nothing is answered.
  virtual void callFunction(double timestamp, const char* functionName, int argc, const VrmlField* argv[]) = 0;

  // An engine for the node from the first url entry whose first 11
  // characters are "javascript:" or "vrmlscript:" (exactly that case; null
  // entries skipped), running the text after the prefix; null when there is
  // no such entry. Nothing is ever fetched.
  static std::unique_ptr<ScriptObject> makeEngine(VrmlNodeScript* node, const VrmlMFString& urls);

protected:
  ScriptObject() = default;
  ScriptObject(const ScriptObject&) = delete;
  ScriptObject& operator=(const ScriptObject&) = delete;
};

#endif

#ifndef LM_VRML_SCRIPT_SCRIPTOBJECT_H
#define LM_VRML_SCRIPT_SCRIPTOBJECT_H

#include <memory>

class Doc2;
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

  // An engine for the node from the first usable url entry, in order (null
  // entries skipped): one whose first 11 characters are "javascript:" or
  // "vrmlscript:" (exactly that case) runs the text after the prefix; one
  // that names a script file (a path ending in ".js", any letter case) runs
  // the file's text, read against base like an Inline's file (local or
  // downloaded). Without a base, file entries are passed over; a file that
  // cannot be read is passed over too, and reported as a warning when no
  // later entry gives a program. Null when no entry gives a program.
  static std::unique_ptr<ScriptObject> makeEngine(VrmlNodeScript* node, const VrmlMFString& urls,
                                                  const Doc2* base = nullptr);

protected:
  ScriptObject() = default;
  ScriptObject(const ScriptObject&) = delete;
  ScriptObject& operator=(const ScriptObject&) = delete;
};

#endif

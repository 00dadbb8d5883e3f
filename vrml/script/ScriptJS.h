#ifndef LM_VRML_SCRIPT_SCRIPTJS_H
#define LM_VRML_SCRIPT_SCRIPTJS_H

#include "vrml/script/ScriptFieldClasses.h"
#include "vrml/script/ScriptObject.h"

#include <jsapi.h>

#include <memory>
#include <string>
#include <unordered_map>

class VrmlNodeScript;

// The JavaScript engine of one Script node, on SpiderMonkey.
//
// Every engine is a global object in a realm of its own inside the process's
// one context (ScriptRuntime). The global holds print, TRUE and FALSE, the
// Browser object, the fourteen field classes, one property per own field
// of the node (its value, which the script may change freely) and one per
// own eventOut (an accessor: an assignment converts the value to the
// eventOut's type and stores it into the node, which sends it after the
// function returns; an object assigned this way, or given as the initial
// value, writes every later change of its components back into the
// eventOut). Natives find their engine through the realm they run in,
// never through anything a script can see or set.
//
// Errors (syntax errors, exceptions, failed conversions) are reported
// through the engine's error channel in pieces, starting with
// "javascript: ", and end the call or evaluation they happened in; the
// engine and the world go on. An engine that could not be set up, that ran
// out of memory, or whose runtime was shut down is inert: its calls return
// at once.
class ScriptJS : public ScriptObject {
public:
  // Sets up the global for the node (not owned: the node owns the engine)
  // and evaluates the program text, 8-bit characters as they are.
  ScriptJS(VrmlNodeScript* node, const char* source);
  ~ScriptJS() override;

  void callFunction(double timestamp, const char* functionName, int argc, const VrmlField* argv[]) override;

  VrmlNodeScript* node() const noexcept { return node_; }
  // The timestamp of the last call that found its function.
  double timestamp() const noexcept { return timestamp_; }
  bool inert() const noexcept { return !global_.initialized() || !global_.get(); }
  // The global object (null when inert), for programs that call script code
  // themselves; enter its realm first.
  JSObject* global() const noexcept { return inert() ? nullptr : global_.get(); }
  // The prototype of a field class (null when its registration failed).
  JSObject* prototype(int cls) const noexcept;

  // The engine whose realm the context runs in; null outside any engine and
  // for an engine that went or stopped.
  static ScriptJS* current(JSContext* cx) noexcept;

  // Lets go of the global and everything it holds; the engine is inert from
  // then on. Safe while the engine's own code is still on the stack.
  void stop();

  // Reports the pending exception of a failed evaluation or call, in the
  // error channel's pieces, and clears it. Nothing is pending after a
  // native stopped the script: nothing is reported then.
  static void reportPendingError(JSContext* cx);
  // The same, with the failed step's own message (may be null) at its end:
  // the whole failure is one report.
  static void reportFailure(JSContext* cx, const char* step);

private:
  void defineGlobals(JSContext* cx, int serial);
  void defineInterface(JSContext* cx);
  void evaluate(JSContext* cx, const char* source);
  // The error channel's text for the pending exception ("" when none is
  // pending), which it clears.
  static std::string pendingErrorText(JSContext* cx);

  // The property key of a function name, made once per name.
  JS::PropertyKey functionId(JSContext* cx, const char* name);

  static bool eventOutGetter(JSContext* cx, JS::CallArgs& args);
  static bool eventOutSetter(JSContext* cx, JS::CallArgs& args);

  VrmlNodeScript* node_;
  double timestamp_ = 0.0;
  JS::PersistentRooted<JSObject*> global_;
  // The values the eventOut properties answer, by eventOut index.
  JS::PersistentRooted<JSObject*> eventOutValues_;
  JS::PersistentRooted<JSObject*> prototypes_[kScriptClassCount];
  std::unordered_map<std::string, JS::PropertyKey> functionIds_;
};

#endif

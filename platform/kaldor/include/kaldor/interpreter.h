// interpreter.h: the stand-in host's language, a small matrix language that
// calls the module as `lmqfunc(...)`.
//
// Programs are statements separated by newlines, ';' or ','; '%' starts a
// comment. A statement not ended by ';' prints `NAME = VALUE` in the one-line
// form of formatValue. Errors print as formatError does ("error(ID): MESSAGE",
// "error: MESSAGE"); a malformed program prints "error: line L, column C: ...".
// Everything goes through kaldor::writeOutput, so a test can capture it.
// pause(seconds) and input(prompt) (which answers the next line of standard
// input as text) dispatch window events while they wait. clear('lmqfunc')
// (also 'functions', 'mex', or 'all', which clears the variables too) runs
// the module's exit hooks and unloads it, as a host clears its functions;
// clear alone clears the variables, clear(NAME, ...) the named ones.
#ifndef KALDOR_INTERPRETER_H
#define KALDOR_INTERPRETER_H

#include "kaldor/host.h"

#include <functional>
#include <memory>
#include <string>

namespace kaldor {

// The one-line VALUE form: `<class> <dims> <data>`, for example
// "double 1x3 [1 2 3]", "char 1x5 'hello'", "cell 1x2 {char 1x1 'a', double 1x1 [2]}",
// "struct 1x1 {name: char 1x1 'x'}". Arrays of more than two dimensions or more
// than 64 elements show "[N values]" after their dims. A null array reads as [].
std::string formatValue(const nxArray* a);

// Dispatches at most one pending event of the window system; answers whether
// it dispatched one.
using EventDispatcher = std::function<bool()>;

// A dispatcher for GLib's default main context (where GTK delivers window
// events and timers), from `g_main_context_iteration` looked up with dlsym in
// `handle` (a dlopen handle, which searches that object's dependencies, or
// RTLD_DEFAULT). Answers an empty function when the symbol is not there.
EventDispatcher glibEventDispatcher(void* handle);

class Interpreter {
public:
  // `module` is what `lmqfunc(...)` calls (through callModule); null leaves
  // lmqfunc undefined.
  explicit Interpreter(EntryPoint module = nullptr);
  ~Interpreter();
  Interpreter(const Interpreter&) = delete;
  Interpreter& operator=(const Interpreter&) = delete;

  void setModule(EntryPoint module);

  // What pause(seconds) runs while it waits: one event at a time, each as
  // module code (runAsModuleCode), sleeping about 1 ms whenever nothing was
  // dispatched. Without a dispatcher pause only sleeps.
  void setEventDispatcher(EventDispatcher dispatcher);

  // What clearing the module runs after its exit hooks: lmhost unloads the
  // module there, and the entry point it gave loads it again on the next
  // call. Without one the module stays loaded and its entry point is called
  // again as it is. Clearing from inside a module call is refused.
  void setModuleUnloader(std::function<void()> unload);

  // Runs a program in the workspace and answers true when no error happened.
  // An error is printed and stops the program, unless keepGoing, which goes on
  // at the next statement (the answer is false all the same). A malformed
  // program runs no statement at all.
  bool run(const std::string& program, bool keepGoing = false);

  // Runs a program in the workspace and throws the first error as a HostError
  // instead of printing it (what "eval" does). A malformed program throws
  // "line L, column C: ..." without an identifier.
  void evaluate(const std::string& program);

  // Registers the host functions "eval" and "lmevalinbase", both running their
  // text argument through evaluate() in this interpreter's workspace. The
  // registration refers to this object: destroy it only after the functions
  // are replaced or no longer called (the destructor removes them if they are
  // still this interpreter's).
  void installHostFunctions();

  // The workspace. variable() answers a borrowed array (null when absent);
  // setVariable takes ownership of `value` (null removes the variable).
  const nxArray* variable(const std::string& name) const;
  void setVariable(const std::string& name, nxArray* value);
  void clearVariables();

  // pause(seconds) of the language; seconds must be finite.
  void pause(double seconds);

  struct Impl;

private:
  std::unique_ptr<Impl> impl_;
};

// Convenience for tests and tools: runs `program` in a fresh interpreter that
// calls `module`, with "eval" and "lmevalinbase" installed for its duration.
bool runProgram(EntryPoint module, const std::string& program, bool keepGoing = false);

// The same, collecting what the program printed instead of writing it out
// (the output sink is restored afterwards).
struct ProgramResult {
  bool ok = false;
  std::string output;
};
ProgramResult runProgramCaptured(EntryPoint module, const std::string& program, bool keepGoing = false);

}  // namespace kaldor

#endif  // KALDOR_INTERPRETER_H

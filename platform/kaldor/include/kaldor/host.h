// host.h: the host side of the KALDOR stand-in.
//
// lmhost and the in-process tests drive a module through this interface: they
// call the module's entry point as the host would (call depth, temporary memory,
// errors), provide the host functions that a module calls by name, collect what
// the module prints and warns, and run the module's exit hooks.
#ifndef KALDOR_HOST_H
#define KALDOR_HOST_H

#include "kaldor/nux.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kaldor {

// What nuxErrMsgIdAndTxt / nuxErrMsgTxt throw to end a module call. It derives
// from nothing, so `catch (const std::exception&)` in module code never sees it.
// The host catches it at the module-call boundary of its own level.
struct HostError {
  std::string id;       // "" when raised without an identifier
  std::string message;  // the formatted text, unchanged
};

// The module's entry point.
using EntryPoint = void (*)(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]);

// A host function callable by name through nuxCallKALDOR. It raises a HostError
// (through raiseError) to fail. Outputs are created by the function.
using HostFunction =
    std::function<void(int nlhs, nxArray* plhs[], int nrhs, nxArray* prhs[])>;

// Registers (or replaces) a host function. An empty function removes it.
void registerFunction(const std::string& name, HostFunction fn);
bool hasFunction(const std::string& name);

// Raises a host error from host code (for host functions); never returns.
[[noreturn]] void raiseError(const std::string& id, const std::string& message);

// Calls a module entry point as the host does and answers normally or throws
// the HostError that the module (or a host function it called) raised. On the
// outermost call, the call's temporary arrays and memory are freed afterwards;
// the arrays left in plhs belong to the caller. The trap flag is reset to 0 at
// the start of every module call.
void callModule(EntryPoint entry, int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]);

// Runs `fn` as module code outside a call of the entry point (the module's
// window and timer callbacks that the host's event dispatch runs, its exit
// hooks): one module call level with its own trap flag, whose temporary
// memory is freed when it is the outermost. Throws the HostError that ended it.
void runAsModuleCode(const std::function<void()>& fn);

// Runs the host function `name` as nuxCallKALDOR does, without its raise:
// answers true on success (outputs in plhs[0..nlhs-1], owned by the caller);
// on failure answers false, leaves the slots null and stores the error in
// *failure (when given). An unknown name fails with "Undefined function 'NAME'.".
bool callHostFunction(const std::string& name, int nlhs, nxArray* plhs[], int nrhs, nxArray* prhs[],
                      HostError* failure);

// The last host error raised (by the module, a host function or raiseError).
const HostError& lastError();

// Depth of module calls in progress (0 outside any call).
int callDepth();

// Where console text, warnings and errors go, in the order they happen. The
// default writes to standard output and flushes.
using OutputSink = std::function<void(const std::string& text)>;
void setOutputSink(OutputSink sink);
OutputSink outputSink();  // the sink set last (empty for the default)
void writeOutput(const std::string& text);

// Formats a warning line as the host prints it: "warning(ID): MESSAGE\n" or
// "warning: MESSAGE\n"; and an error: "error(ID): MESSAGE\n" / "error: MESSAGE\n"
// (a trailing newline of the message is dropped).
std::string formatWarning(const std::string& id, const std::string& message);
std::string formatError(const std::string& id, const std::string& message);

// The last warning shown (identifier and text), for tests.
const HostError& lastWarning();

// Runs the exit hooks registered with nuxAtExit, most recent first, once each.
void runExitHooks();

// The module file path answered by the host function "which".
void setModulePath(const std::string& path);
const std::string& modulePath();

// Preferences answered by the host function "lmgetpref": NAME=VALUE, numbers
// become doubles, other values text. "Verbose" is answered separately. The
// host starts with those of the environment variable KALDOR_PREFERENCES
// (NAME=VALUE items separated by ',').
void setPreference(const std::string& name, const std::string& value);
void clearPreferences();
const std::vector<std::pair<std::string, std::string>>& preferences();  // in the order first set

// Installs the host functions of the stand-in ("lmgetpref", "which",
// "errordlg"); "eval" and "lmevalinbase" are installed by the interpreter.
void installStandardFunctions();

// Counts of live host-managed blocks and arrays, for tests of the clean-up.
size_t liveTemporaryBlocks();
size_t liveArrays();
size_t liveBlocks();            // every host block, persistent ones included
size_t liveTemporaryArrays();   // arrays that the end of the outermost call will destroy

}  // namespace kaldor

#endif  // KALDOR_HOST_H

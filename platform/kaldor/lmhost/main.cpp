// lmhost: runs a host-language program against the module.
//
//   lmhost [-k] [--pref NAME=VALUE]... [--module PATH] (FILE | -e TEXT)
//
// The module is loaded with dlopen (by default lmqfunc.so beside this
// executable) and called through its entry point nuxFunction. Output, warnings
// and errors go to standard output in the order they happen. Exit status: 0,
// or 1 after an error (with -k the program goes on at the next statement and
// the status is 1 at the end); 2 for a wrong command line. Besides the
// language's own functions, programs can run a simulation of an lmqfunc block
// with simulate(...) (trevanto/simulator.h). clear('lmqfunc') runs the
// module's exit hooks and unloads it; the next call loads it again.
#include "kaldor/blocks.h"
#include "kaldor/host.h"
#include "kaldor/interpreter.h"
#include "trevanto/simulator.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

const char kUsage[] = "usage: lmhost [-k] [--pref NAME=VALUE]... [--module PATH] (FILE | -e TEXT)\n";

int usage(const std::string& why) {
  std::cerr << "lmhost: " << why << "\n" << kUsage;
  return 2;
}

std::string realPath(const std::string& path) {
  char buf[PATH_MAX];
  return realpath(path.c_str(), buf) ? std::string(buf) : path;
}

std::string defaultModulePath() {
  const std::string exe = realPath("/proc/self/exe");
  const size_t slash = exe.rfind('/');
  return (slash == std::string::npos ? std::string(".") : exe.substr(0, slash)) + "/lmqfunc.so";
}

bool readProgram(const std::string& file, std::string* text) {
  std::stringstream buf;
  if (file == "-") {
    buf << std::cin.rdbuf();
  } else {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    buf << in.rdbuf();
    if (in.bad()) return false;
  }
  *text = buf.str();
  return true;
}

// The module as the host holds it. A clear unloads it; the next call of
// any kind loads it again from the same file.
struct LoadedModule {
  std::string path;
  void* handle = nullptr;
  kaldor::EntryPoint entry = nullptr;
};
LoadedModule gModule;

// Answers the reason when the module cannot be loaded or has no entry point.
std::string loadModule() {
  // Never really unmapped: the window-system libraries the module brings in
  // register types and callbacks that outlive an unload. A module loaded
  // again therefore finds its own static objects as its exit hooks left them.
  void* handle = dlopen(gModule.path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) return "Cannot load module '" + gModule.path + "': " + dlerror();
  auto entry = reinterpret_cast<kaldor::EntryPoint>(dlsym(handle, "nuxFunction"));
  if (!entry) {
    dlclose(handle);
    return "The module '" + gModule.path + "' has no entry point nuxFunction.";
  }
  gModule.handle = handle;
  gModule.entry = entry;
  return "";
}

void unloadModule() {
  if (gModule.handle) dlclose(gModule.handle);
  gModule.handle = nullptr;
  gModule.entry = nullptr;
}

// The entry point the host's functions call: the module's own, once it is
// loaded again after a clear.
void callLoadedModule(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]) {
  if (!gModule.entry) {
    const std::string failure = loadModule();
    if (!failure.empty()) kaldor::raiseError("", failure);
  }
  gModule.entry(nlhs, plhs, nrhs, prhs);
}

}  // namespace

int main(int argc, char** argv) {
  bool keepGoing = false;
  std::string modulePath;
  std::string file;
  std::string program;
  bool haveProgram = false;

  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto value = [&](const std::string& option, std::string* out) {
      if (arg.size() > option.size() && arg.compare(0, option.size() + 1, option + "=") == 0) {
        *out = arg.substr(option.size() + 1);
        return true;
      }
      if (arg != option) return false;
      if (i + 1 >= argc) return false;
      *out = argv[++i];
      return true;
    };
    std::string v;
    if (haveProgram) return usage("unexpected argument '" + arg + "' after the program");
    if (arg == "-k") {
      keepGoing = true;
    } else if (arg.rfind("--pref", 0) == 0) {
      if (!value("--pref", &v)) return usage("--pref needs NAME=VALUE");
      const size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) return usage("--pref needs NAME=VALUE, not '" + v + "'");
      kaldor::setPreference(v.substr(0, eq), v.substr(eq + 1));
    } else if (arg.rfind("--module", 0) == 0) {
      if (!value("--module", &modulePath)) return usage("--module needs a path");
    } else if (arg == "-e") {
      if (i + 1 >= argc) return usage("-e needs a program text");
      program = argv[++i];
      haveProgram = true;
    } else if (arg == "-h" || arg == "--help") {
      std::cout << kUsage;
      return 0;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return usage("unknown option '" + arg + "'");
    } else {
      file = arg;
      haveProgram = true;
    }
  }
  if (!haveProgram) return usage("no program given");
  if (!file.empty() && !readProgram(file, &program)) {
    kaldor::writeOutput(kaldor::formatError("", "Cannot read '" + file + "'."));
    return 1;
  }

  if (modulePath.empty()) modulePath = defaultModulePath();
  // A bare file name would send dlopen searching the library path instead.
  if (modulePath.find('/') == std::string::npos) modulePath = "./" + modulePath;
  gModule.path = modulePath;
  if (const std::string failure = loadModule(); !failure.empty()) {
    kaldor::writeOutput(kaldor::formatError("", failure));
    return 1;
  }
  // Loaded again after a clear from wherever the program is then.
  gModule.path = realPath(modulePath);
  kaldor::setModulePath(gModule.path);
  kaldor::installStandardFunctions();
  kaldor::installBlockFunctions(callLoadedModule);
  trevanto::installSimulateFunction(callLoadedModule);

  bool ok;
  {
    kaldor::Interpreter interpreter(callLoadedModule);
    interpreter.installHostFunctions();
    // GTK's timers and window events live in GLib's default main context,
    // which the module's libraries bring in (and which stays loaded when the
    // module is cleared).
    interpreter.setEventDispatcher(kaldor::glibEventDispatcher(gModule.handle));
    interpreter.setModuleUnloader(unloadModule);
    ok = interpreter.run(program, keepGoing);
    kaldor::runExitHooks();
  }
  unloadModule();
  return ok ? 0 : 1;
}

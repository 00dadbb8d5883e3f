// Host.cpp: the call machinery of the stand-in host: module calls and their
// levels, host errors and warnings, host functions by name, temporary memory,
// console output, exit hooks, preferences.
#include "kaldor/host.h"

#include "Array.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <map>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace kaldor {

namespace {

// Module code and host code alternate on the call stack: the host calls the
// module (a module frame), the module calls a host function (a host frame),
// which may call the module again. Only what module code creates is
// temporary; arrays the host creates for itself (its workspace, the outputs
// of a host function before they are handed over) are the host's own.
enum class FrameKind { Module, Host };

struct Frame {
  FrameKind kind;
  int trapFlag;
};

struct HostState {
  std::vector<Frame> frames;
  int moduleDepth = 0;
  int trapFlagOutside = 0;  // nuxSetTrapFlag outside any module call

  std::unordered_set<const nxArray*> live;
  std::unordered_set<nxArray*> temporaries;   // root arrays created by module code
  std::unordered_map<void*, bool> blocks;     // every host block; true while temporary

  std::map<std::string, HostFunction> functions;
  std::vector<void (*)()> exitHooks;
  OutputSink sink;
  HostError lastWarning;
  HostError lastError;
  std::string modulePath;
  std::vector<std::pair<std::string, std::string>> preferences;  // in the order first set
};

// The preferences the host starts with: KALDOR_PREFERENCES, NAME=VALUE
// items separated by ','. Test runs use it to give every module they start
// ports of its own.
void seedPreferences(std::vector<std::pair<std::string, std::string>>& prefs) {
  const char* text = std::getenv("KALDOR_PREFERENCES");
  if (!text) return;
  std::string items = text;
  std::size_t start = 0;
  while (start <= items.size()) {
    std::size_t end = items.find(',', start);
    if (end == std::string::npos) end = items.size();
    const std::string item = items.substr(start, end - start);
    const std::size_t eq = item.find('=');
    if (eq != std::string::npos && eq > 0) prefs.emplace_back(item.substr(0, eq), item.substr(eq + 1));
    start = end + 1;
  }
}

// Never destroyed: a module's static destructors may still free host memory
// while the process ends, and what stays persistent until then stays
// reachable rather than leaked.
HostState& state() {
  static HostState* s = [] {
    auto* fresh = new HostState;
    seedPreferences(fresh->preferences);
    return fresh;
  }();
  return *s;
}

bool inModuleCode() {
  const HostState& s = state();
  return !s.frames.empty() && s.frames.back().kind == FrameKind::Module;
}

std::string vformat(const char* format, va_list args) {
  if (!format) return std::string();
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (n <= 0) return std::string();
  std::string text(static_cast<size_t>(n) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, args);
  text.resize(static_cast<size_t>(n));
  return text;
}

struct FrameScope {
  explicit FrameScope(FrameKind kind) {
    HostState& s = state();
    s.frames.push_back({kind, 0});
    if (kind == FrameKind::Module) ++s.moduleDepth;
  }
  ~FrameScope() {
    HostState& s = state();
    if (s.frames.back().kind == FrameKind::Module) --s.moduleDepth;
    s.frames.pop_back();
  }
  FrameScope(const FrameScope&) = delete;
  FrameScope& operator=(const FrameScope&) = delete;
};

// Frees what module code left behind, once the outermost module call is over.
void releaseTemporaries() {
  HostState& s = state();
  std::vector<nxArray*> arrays(s.temporaries.begin(), s.temporaries.end());
  s.temporaries.clear();
  for (nxArray* a : arrays) detail::destroyArray(a);
  for (auto it = s.blocks.begin(); it != s.blocks.end();) {
    if (it->second) {
      std::free(it->first);
      it = s.blocks.erase(it);
    } else {
      ++it;
    }
  }
}

HostError errorFromException(const std::exception& e) {
  return HostError{"KALDOR:unhandledException", std::string("Unhandled exception: ") + e.what()};
}

// Runs `fn` as one level of module or host code; answers the host error that
// ended it, if any. Nothing else may escape a level: an exception of the
// module's own becomes a host error too.
template <typename Fn>
std::optional<HostError> runLevel(FrameKind kind, Fn&& fn) {
  std::optional<HostError> failure;
  {
    FrameScope frame(kind);
    try {
      fn();
    } catch (HostError& e) {
      failure = std::move(e);
    } catch (const std::exception& e) {
      failure = errorFromException(e);
    } catch (...) {
      failure = HostError{"KALDOR:unhandledException", "Unhandled exception."};
    }
  }
  return failure;
}

void defaultSink(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace

namespace detail {

void noteCreated(nxArray* a) {
  HostState& s = state();
  s.live.insert(a);
  if (inModuleCode()) s.temporaries.insert(a);
}

void noteAdopted(nxArray* a) { state().temporaries.erase(a); }

void noteDestroyed(nxArray* a) {
  HostState& s = state();
  s.live.erase(a);
  s.temporaries.erase(a);
}

bool isLive(const nxArray* a) { return a && state().live.count(a) != 0; }

}  // namespace detail

// ---- Host functions ----

void registerFunction(const std::string& name, HostFunction fn) {
  if (fn)
    state().functions[name] = std::move(fn);
  else
    state().functions.erase(name);
}

bool hasFunction(const std::string& name) { return state().functions.count(name) != 0; }

void raiseError(const std::string& id, const std::string& message) {
  HostError e{id, message};
  state().lastError = e;
  throw e;
}

const HostError& lastError() { return state().lastError; }

bool callHostFunction(const std::string& name, int nlhs, nxArray* plhs[], int nrhs, nxArray* prhs[],
                      HostError* failure) {
  HostState& s = state();
  const size_t slots = static_cast<size_t>(std::max(nlhs, 1));
  std::vector<nxArray*> outs(slots, nullptr);
  std::optional<HostError> error;
  const auto it = s.functions.find(name);
  if (it == s.functions.end()) {
    error = HostError{"KALDOR:undefinedFunction", "Undefined function '" + name + "'."};
  } else {
    // A copy: the function may replace itself in the table while it runs.
    const HostFunction fn = it->second;
    error = runLevel(FrameKind::Host, [&] { fn(nlhs, outs.data(), nrhs, prhs); });
  }
  if (error) {
    for (nxArray* a : outs) detail::destroyArray(a);
    for (int i = 0; i < nlhs; ++i) plhs[i] = nullptr;
    s.lastError = *error;
    if (failure) *failure = std::move(*error);
    return false;
  }
  const bool temporary = inModuleCode();
  for (size_t i = 0; i < slots; ++i) {
    nxArray* a = outs[i];
    if (static_cast<int>(i) < nlhs) {
      plhs[i] = a;
      if (a && temporary && detail::isLive(a) && !a->parent) s.temporaries.insert(a);
    } else {
      detail::destroyArray(a);  // slot 1 of a call that asked for nothing
    }
  }
  return true;
}

// ---- Module calls ----

void callModule(EntryPoint entry, int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]) {
  HostState& s = state();
  if (!entry) raiseError("KALDOR:noModule", "No module is loaded.");
  // On the block road (nlhs < 0) the slots are the block host's business.
  const int slots = nlhs < 0 ? 0 : std::max(nlhs, 1);
  std::optional<HostError> failure = runLevel(FrameKind::Module, [&] { entry(nlhs, plhs, nrhs, prhs); });
  if (!failure) {
    // The outputs now belong to the caller.
    for (int i = 0; i < slots; ++i)
      if (plhs[i]) detail::noteAdopted(plhs[i]);
  } else {
    // A failed call hands back nothing; what it made is freed with the rest.
    for (int i = 0; i < slots; ++i) plhs[i] = nullptr;
    s.lastError = *failure;
  }
  if (s.moduleDepth == 0) releaseTemporaries();
  if (failure) throw *failure;
}

void runAsModuleCode(const std::function<void()>& fn) {
  HostState& s = state();
  std::optional<HostError> failure = runLevel(FrameKind::Module, fn);
  if (failure) s.lastError = *failure;
  if (s.moduleDepth == 0) releaseTemporaries();
  if (failure) throw *failure;
}

int callDepth() { return state().moduleDepth; }

// ---- Output ----

void setOutputSink(OutputSink sink) { state().sink = std::move(sink); }
OutputSink outputSink() { return state().sink; }

void writeOutput(const std::string& text) {
  HostState& s = state();
  if (s.sink)
    s.sink(text);
  else
    defaultSink(text);
}

std::string formatWarning(const std::string& id, const std::string& message) {
  return (id.empty() ? "warning: " : "warning(" + id + "): ") + message + "\n";
}

std::string formatError(const std::string& id, const std::string& message) {
  std::string text = message;
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return (id.empty() ? "error: " : "error(" + id + "): ") + text + "\n";
}

const HostError& lastWarning() { return state().lastWarning; }

// ---- Exit hooks ----

void runExitHooks() {
  HostState& s = state();
  while (!s.exitHooks.empty()) {
    void (*hook)() = s.exitHooks.back();
    s.exitHooks.pop_back();
    try {
      runAsModuleCode([hook] { hook(); });
    } catch (const HostError& e) {
      writeOutput(formatError(e.id, e.message));
    }
  }
}

// ---- Module path and preferences ----

void setModulePath(const std::string& path) { state().modulePath = path; }
const std::string& modulePath() { return state().modulePath; }

void setPreference(const std::string& name, const std::string& value) {
  auto& prefs = state().preferences;
  for (auto& p : prefs) {
    if (p.first == name) {
      p.second = value;
      return;
    }
  }
  prefs.emplace_back(name, value);
}

void clearPreferences() { state().preferences.clear(); }

const std::vector<std::pair<std::string, std::string>>& preferences() { return state().preferences; }

// ---- Counters ----

size_t liveTemporaryBlocks() {
  size_t n = 0;
  for (const auto& b : state().blocks) n += b.second ? 1 : 0;
  return n;
}

size_t liveBlocks() { return state().blocks.size(); }
size_t liveArrays() { return state().live.size(); }
size_t liveTemporaryArrays() { return state().temporaries.size(); }

}  // namespace kaldor

using kaldor::HostError;
using kaldor::state;

extern "C" {

// ---- Plug-in interface ----

void nuxErrMsgIdAndTxt(const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::string message = kaldor::vformat(format, args);
  va_end(args);
  kaldor::raiseError(id ? id : "", message);
}

void nuxErrMsgTxt(const char* text) { kaldor::raiseError("", text ? text : ""); }

void nuxWarnMsgIdAndTxt(const char* id, const char* format, ...) {
  va_list args;
  va_start(args, format);
  HostError w{id ? id : "", kaldor::vformat(format, args)};
  va_end(args);
  state().lastWarning = w;
  kaldor::writeOutput(kaldor::formatWarning(w.id, w.message));
}

void nuxWarnMsgTxt(const char* text) { nuxWarnMsgIdAndTxt(nullptr, "%s", text ? text : ""); }

int nuxPrintf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = kaldor::vformat(format, args);
  va_end(args);
  kaldor::writeOutput(text);
  return static_cast<int>(text.size());
}

int nuxCallKALDOR(int nlhs, nxArray* plhs[], int nrhs, nxArray* prhs[], const char* name) {
  auto& s = state();
  const int trap = !s.frames.empty() && s.frames.back().kind == kaldor::FrameKind::Module
                       ? s.frames.back().trapFlag
                       : s.trapFlagOutside;
  HostError failure;
  if (kaldor::callHostFunction(name ? name : "", nlhs, plhs, nrhs, prhs, &failure)) return 0;
  if (trap) {
    // The caller asked to handle the failure; the user still sees why.
    kaldor::writeOutput(kaldor::formatError(failure.id, failure.message));
    return 1;
  }
  throw failure;
}

void nuxSetTrapFlag(int flag) {
  auto& s = state();
  if (!s.frames.empty() && s.frames.back().kind == kaldor::FrameKind::Module)
    s.frames.back().trapFlag = flag ? 1 : 0;
  else
    s.trapFlagOutside = flag ? 1 : 0;
}

int nuxAtExit(void (*fn)(void)) {
  if (fn) state().exitHooks.push_back(fn);
  return 0;
}

void nuxMakeMemoryPersistent(void* block) {
  auto it = state().blocks.find(block);
  if (it != state().blocks.end()) it->second = false;
}

void nuxMakeArrayPersistent(nxArray* array) {
  if (!kaldor::detail::isLive(array)) return;
  array->persistent = true;
  kaldor::detail::noteAdopted(array);
}

// ---- Memory ----

void* nxCalloc(size_t n, size_t size) {
  if (size != 0 && n > SIZE_MAX / size) kaldor::raiseError("KALDOR:nomem", "Out of memory.");
  const size_t bytes = n * size;
  void* p = std::calloc(bytes ? bytes : 1, 1);
  if (!p) kaldor::raiseError("KALDOR:nomem", "Out of memory.");
  state().blocks[p] = kaldor::inModuleCode();
  return p;
}

void* nxMalloc(size_t size) {
  void* p = std::malloc(size ? size : 1);
  if (!p) kaldor::raiseError("KALDOR:nomem", "Out of memory.");
  state().blocks[p] = kaldor::inModuleCode();
  return p;
}

void* nxRealloc(void* block, size_t size) {
  if (!block) return nxMalloc(size);
  auto& blocks = state().blocks;
  auto it = blocks.find(block);
  if (it == blocks.end()) return nullptr;  // not ours: never hand it to realloc
  const bool temporary = it->second;
  void* p = std::realloc(block, size ? size : 1);
  if (!p) kaldor::raiseError("KALDOR:nomem", "Out of memory.");  // the old block stays valid
  blocks.erase(it);
  blocks[p] = temporary;
  return p;
}

void nxFree(void* block) {
  if (!block) return;
  auto& blocks = state().blocks;
  auto it = blocks.find(block);
  if (it == blocks.end()) return;  // unknown or already freed
  blocks.erase(it);
  std::free(block);
}

}  // extern "C"

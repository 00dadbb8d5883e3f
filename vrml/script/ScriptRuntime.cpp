#include "vrml/script/ScriptRuntime.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/fields/VrmlField.h"
#include "vrml/script/ScriptJS.h"
#include "vrml/script/jsapi/ScriptJobQueue.h"
#include "vrml/system/System.h"

#include <jsfriendapi.h>
#include <js/Context.h>
#include <js/GCAPI.h>
#include <js/Initialization.h>
#include <js/Interrupt.h>
#include <js/MemoryCallbacks.h>
#include <js/Stack.h>

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define LM_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define LM_ADDRESS_SANITIZER 1
#endif
#endif

#ifdef LM_ADDRESS_SANITIZER
// The sanitizer runtime's allocator statistics.
extern "C" std::size_t __sanitizer_get_heap_size();
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

namespace {

// Seconds on the clock that times script calls. Every call reads it: the
// coarse monotonic clock costs a fraction of the precise one, and its few
// milliseconds of resolution are nothing beside a budget of seconds.
double budgetClockSeconds() noexcept {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Stack the library may not use, for our own frames around script calls and
// their error paths (sanitizer builds have large frames).
constexpr std::size_t kStackMargin = std::size_t(1) << 20;
constexpr std::size_t kDefaultStackQuota = std::size_t(1) << 20;
constexpr double kDefaultTimeBudget = 10.0;

// Ticks while a script call runs: it only requests an interrupt, and the
// interrupt callback, on the host's thread, decides whether the call has
// run past its budget or grown memory past its bounds.
class Watchdog {
public:
  void start(JSContext* cx) {
    cx_ = cx;
    stopping_ = false;
    thread_ = std::thread([this] { run(); });
  }
  void stop() {
    if (!thread_.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  void setCallRunning(bool running) noexcept { running_.store(running, std::memory_order_relaxed); }

private:
  void run() {
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stopping_) {
      const bool running = running_.load(std::memory_order_relaxed);
      wake_.wait_for(lock, running ? std::chrono::milliseconds(10) : std::chrono::milliseconds(50));
      if (!stopping_ && running_.load(std::memory_order_relaxed)) JS_RequestInterruptCallback(cx_);
    }
  }

  JSContext* cx_ = nullptr;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::atomic<bool> running_{false};
};

// The process's resident memory in bytes (0 when unknown).
std::size_t residentBytes() {
  static const int fd = open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  char text[128];
  const ssize_t n = fd < 0 ? -1 : pread(fd, text, sizeof text - 1, 0);
  if (n <= 0) return 0;
  text[n] = '\0';
  unsigned long size = 0, resident = 0;
  if (std::sscanf(text, "%lu %lu", &size, &resident) != 2) return 0;
  return std::size_t(resident) * std::size_t(sysconf(_SC_PAGESIZE));
}

// Resident memory that an address-checking build's allocator keeps for
// itself: freed blocks wait in its quarantine, to catch late uses, instead
// of going back to be used again. A script that drops what it allocates
// grows that, not what it holds. 0 in other builds.
std::size_t allocatorKeptBytes() {
#ifdef LM_ADDRESS_SANITIZER
  const std::size_t mapped = __sanitizer_get_heap_size();
  const std::size_t live = __sanitizer_get_current_allocated_bytes();
  return mapped > live ? mapped - live : 0;
#else
  return 0;
#endif
}

// The memory the process holds, in bytes (0 when unknown). Element storage
// of arrays and typed arrays lives outside the library's heap ceiling; a
// call that grows it by kCallMemoryBytes is stopped as out of memory.
std::size_t heldBytes() {
  const std::size_t resident = residentBytes();
  const std::size_t kept = allocatorKeptBytes();
  return resident > kept ? resident - kept : 0;
}

struct RuntimeState {
  JSContext* cx = nullptr;
  std::uint64_t contextSerial = 0;
  ScriptJobQueue* jobs = nullptr;
  bool libraryStarted = false;
  bool finished = false;
  bool exitHookRegistered = false;
  Watchdog watchdog;
  double timeBudget = kDefaultTimeBudget;
  std::vector<ScriptJS*> engines;
  int callDepth = 0;
  double callStart = 0.0;
  // Memory held when the running call was first interrupted (0: not yet).
  std::size_t callHeldBase = 0;
  // Set once the running outermost call was stopped for its budget: every
  // script code it still reaches (an outer script whose inner call was
  // stopped) stops too, without a second message.
  bool budgetSpent = false;
  // The engine whose code ran when memory ran out; switched off when the
  // call it ran in ends.
  ScriptJS* outOfMemory = nullptr;
  bool collectAfterEachCall = false;
  double eventTime = 0.0;
  std::vector<VrmlField*> releases;
  bool draining = false;
  std::vector<std::unique_ptr<VrmlDefScope>> scopes;
  std::size_t scopesAtLastPrune = 0;
  std::size_t valueBytes = 0;
};

RuntimeState& state() {
  // Never destroyed: engines and finalizers may still reach it while other
  // static objects are destroyed at exit.
  static RuntimeState* s = new RuntimeState;
  return *s;
}

std::size_t stackQuota() {
  pthread_attr_t attr;
  std::size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    void* base = nullptr;
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
  }
  return size > 2 * kStackMargin ? size - kStackMargin : kDefaultStackQuota;
}

bool interruptCallback(JSContext* cx) {
  RuntimeState& s = state();
  if (s.callDepth == 0) return true;
  if (s.budgetSpent) return false;
  const std::size_t held = heldBytes();
  if (s.callHeldBase == 0) s.callHeldBase = held;
  // A call that grew the process this much is out of memory: array
  // elements and typed arrays live outside the library's heap ceiling.
  if (held > s.callHeldBase + ScriptRuntime::kCallMemoryBytes) {
    s.budgetSpent = true;
    s.outOfMemory = ScriptJS::current(cx);
    return false;
  }
  if (s.timeBudget > 0 && budgetClockSeconds() - s.callStart > s.timeBudget) {
    s.budgetSpent = true;
    activeSystem->reportError("javascript: script stopped: it ran longer than %g seconds\n", s.timeBudget);
    return false;
  }
  return true;
}

void outOfMemoryCallback(JSContext* cx, void*) { state().outOfMemory = ScriptJS::current(cx); }

// Switches off the engine that ran out of memory, if it still exists, and
// collects what it held.
void switchOffOutOfMemory(JSContext* cx) {
  RuntimeState& s = state();
  ScriptJS* engine = s.outOfMemory;
  s.outOfMemory = nullptr;
  if (!engine) return;
  activeSystem->reportError("%s", "javascript: out of memory: the script is switched off\n");
  engine->stop();
  JS_GC(cx);
}

void shutdownAtExit() { ScriptRuntime::shutdown(); }

// Scopes whose named nodes have all gone hold nothing a script can reach.
void pruneScopes() {
  RuntimeState& s = state();
  auto& scopes = s.scopes;
  scopes.erase(std::remove_if(scopes.begin(), scopes.end(),
                              [](const std::unique_ptr<VrmlDefScope>& scope) { return scope->defNodes().empty(); }),
               scopes.end());
  s.scopesAtLastPrune = scopes.size();
}

}  // namespace

JSContext* ScriptRuntime::context() {
  RuntimeState& s = state();
  if (s.cx || s.finished) return s.cx;
  if (!s.libraryStarted) {
    if (!JS_Init()) {
      s.finished = true;
      return nullptr;
    }
    s.libraryStarted = true;
  }
  if (!s.exitHookRegistered) {
    s.exitHookRegistered = true;
    std::atexit(shutdownAtExit);
  }
  JSContext* cx = JS_NewContext(kHeapLimitBytes);
  if (!cx) return nullptr;
  if (!JS::InitSelfHostedCode(cx)) {
    JS_DestroyContext(cx);
    return nullptr;
  }
  // Promise reactions run when the outermost call ends.
  s.jobs = installScriptJobQueue(cx, ScriptJS::reportPendingError);
  JS_SetNativeStackQuota(cx, stackQuota());
  JS_AddInterruptCallback(cx, interruptCallback);
  JS::SetOutOfMemoryCallback(cx, outOfMemoryCallback, nullptr);
  s.cx = cx;
  ++s.contextSerial;
  s.watchdog.start(cx);
  return cx;
}

void ScriptRuntime::destroyContext() {
  RuntimeState& s = state();
  if (s.cx) {
    s.watchdog.stop();
    // Engines first: each lets go of its global, so no root outlives the
    // context. The nodes keep their (now inert) engines.
    for (ScriptJS* engine : std::vector<ScriptJS*>(s.engines)) engine->stop();
    s.scopes.clear();
    clearScriptJobs(s.jobs);
    JS_DestroyContext(s.cx);
    s.cx = nullptr;
    deleteScriptJobQueue(s.jobs);
    s.jobs = nullptr;
  }
  // The finalizers ran while the context went; what they gave up goes now,
  // with no script left to run.
  drainReleases();
}

void ScriptRuntime::shutdown() {
  RuntimeState& s = state();
  // A library never started has nothing to tear down, and stays ready.
  if (s.finished || !s.libraryStarted) return;
  s.finished = true;
  destroyContext();
  JS_ShutDown();
}

std::uint64_t ScriptRuntime::contextSerial() noexcept { return state().contextSerial; }

void ScriptRuntime::addEngine(ScriptJS* engine) { state().engines.push_back(engine); }

void ScriptRuntime::removeEngine(ScriptJS* engine) {
  RuntimeState& s = state();
  s.engines.erase(std::remove(s.engines.begin(), s.engines.end(), engine), s.engines.end());
  if (s.outOfMemory == engine) s.outOfMemory = nullptr;
}

double ScriptRuntime::eventTime() noexcept { return state().eventTime; }
void ScriptRuntime::setEventTime(double time) noexcept { state().eventTime = time; }
void ScriptRuntime::setTimeBudget(double seconds) noexcept { state().timeBudget = seconds; }
void ScriptRuntime::setCollectAfterEachCall(bool on) noexcept { state().collectAfterEachCall = on; }

ScriptRuntime::Call::Call(JSContext* cx) : cx_(cx) {
  RuntimeState& s = state();
  if (s.callDepth++ > 0) return;
  s.budgetSpent = false;
  s.callStart = budgetClockSeconds();
  s.callHeldBase = 0;
  s.watchdog.setCallRunning(true);
}

ScriptRuntime::Call::~Call() {
  RuntimeState& s = state();
  switchOffOutOfMemory(cx_);
  if (s.callDepth > 1) {
    --s.callDepth;
    return;
  }
  // Still counted as inside a call while the jobs run: they share its
  // budget.
  if (scriptJobsPending(s.jobs)) runScriptJobs(cx_, s.jobs);
  s.callDepth = 0;
  s.budgetSpent = false;
  s.watchdog.setCallRunning(false);
  switchOffOutOfMemory(cx_);
  if (s.collectAfterEachCall) JS_GC(cx_);
  drainReleases();
  if (s.scopes.size() >= std::max<std::size_t>(16, 2 * s.scopesAtLastPrune)) pruneScopes();
}

void ScriptRuntime::deferRelease(VrmlField* value) { state().releases.push_back(value); }

void ScriptRuntime::drainReleases() {
  RuntimeState& s = state();
  // A release can destroy a Script node whose "shutdown" call ends with
  // another drain: that one finds the list taken.
  if (s.draining) return;
  s.draining = true;
  while (!s.releases.empty()) {
    std::vector<VrmlField*> batch;
    batch.swap(s.releases);
    for (VrmlField* value : batch) delete value;
  }
  s.draining = false;
}

void ScriptRuntime::collectGarbage() {
  RuntimeState& s = state();
  if (s.cx) JS_GC(s.cx);
  drainReleases();
}

void ScriptRuntime::collectZoneOf(JSObject* global) {
  RuntimeState& s = state();
  if (!s.cx || !global) return;
  JS::PrepareZoneForGC(s.cx, JS::GetObjectZone(global));
  JS::NonIncrementalGC(s.cx, JS::GCOptions::Normal, JS::GCReason::API);
  drainReleases();
}

void ScriptRuntime::keepScope(std::unique_ptr<VrmlDefScope> scope) {
  if (scope) state().scopes.push_back(std::move(scope));
}

bool ScriptRuntime::reserveValueBytes(JSContext* cx, std::size_t bytes) {
  RuntimeState& s = state();
  if (bytes > kMaxValueBytes) return false;
  if (s.valueBytes + bytes > kMaxValueBytes && cx) JS_GC(cx);
  if (s.valueBytes + bytes > kMaxValueBytes) return false;
  s.valueBytes += bytes;
  return true;
}

void ScriptRuntime::releaseValueBytes(std::size_t bytes) noexcept {
  RuntimeState& s = state();
  s.valueBytes -= std::min(bytes, s.valueBytes);
}

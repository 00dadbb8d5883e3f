#ifndef LM_VRML_SCRIPT_SCRIPTRUNTIME_H
#define LM_VRML_SCRIPT_SCRIPTRUNTIME_H

#include <jsapi.h>

#include <cstddef>
#include <cstdint>
#include <memory>

class ScriptJS;
class VrmlDefScope;
class VrmlField;

// The process's one JavaScript context and what every script engine shares.
//
// SpiderMonkey allows one context per thread, so all engines run in it, each
// in a realm (global object) of its own. The context is made by the first
// engine and kept until destroyContext() or shutdown(): making it again costs
// tens of milliseconds, and the library cannot be started again once shut
// down.
//
// Teardown order, in the module and in every program that ran a script:
// engines (made inert), context, library. shutdown() does all three; it also
// runs at process exit when nobody called it, so an early exit does not crash
// in the library's own clean-up. destroyContext() does the first two only:
// a module whose exit hook runs while the process goes on may be loaded
// again, and its scripts then run in a new context.
//
// Bounds every script runs under:
//  - a heap ceiling shared by all scripts (kHeapLimitBytes), and a bound on
//    how much one outermost call may grow the memory the process holds
//    (kCallMemoryBytes: array elements and typed arrays live outside the
//    library's heap): a script that allocates without end fails with "out
//    of memory" and is switched off, so the memory it held goes. What the
//    call allocated and dropped again does not count, also where an
//    address-checking allocator keeps freed memory resident for a while;
//  - a time budget per outermost script call (setTimeBudget, 10 seconds by
//    default): the call fails with a script error;
//  - a native stack quota: runaway recursion fails with "too much
//    recursion" before the host's stack runs out;
//  - a ceiling on the bytes that field values held by script objects use
//    (kMaxValueBytes), checked where scripts grow them.
//
// A watchdog thread interrupts running calls every few milliseconds; the
// interrupt callback checks the bounds on the host's thread. Everything else
// is single-threaded like the whole engine.
class ScriptRuntime {
public:
  static constexpr std::size_t kHeapLimitBytes = std::size_t(256) << 20;
  static constexpr std::size_t kCallMemoryBytes = std::size_t(256) << 20;
  static constexpr std::size_t kMaxValueBytes = std::size_t(256) << 20;

  // The context, made on the first call (and the first after
  // destroyContext); null when it cannot be made and after shutdown.
  static JSContext* context();
  // Engines made inert and the context destroyed; the library stays, and
  // the next context() makes a new context. Engines made inert stay so.
  static void destroyContext();
  // Engines made inert, the context destroyed, the library shut down. Later
  // engines are inert from the start. Safe to call more than once.
  static void shutdown();
  // Numbers the contexts made, from 1: what a program keeps of a context
  // (pinned names) belongs to the context of the serial it was made under.
  static std::uint64_t contextSerial() noexcept;

  // Every engine registers while it lives, so that shutdown can make the
  // live ones inert.
  static void addEngine(ScriptJS* engine);
  static void removeEngine(ScriptJS* engine);

  // The timestamp of the most recent script function call of any engine:
  // the time of events that scripts send through nodes and the Browser.
  static double eventTime() noexcept;
  static void setEventTime(double time) noexcept;

  // Seconds an outermost script call may run (0 or less: no limit).
  static void setTimeBudget(double seconds) noexcept;
  // A full garbage collection after every outermost call (for tests that
  // prove values survive collections).
  static void setCollectAfterEachCall(bool on) noexcept;

  // Brackets every entry into script code (evaluation, function calls). The
  // outermost one starts the time budget. Each one's end switches off an
  // engine that ran out of memory meanwhile (with an error message); the
  // outermost one's end then runs pending promise jobs, and drops the
  // releases that finalizers deferred and the scopes whose nodes are gone.
  class Call {
  public:
    explicit Call(JSContext* cx);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

  private:
    JSContext* cx_;
  };

  // A field value that held nodes, given up by a finalizer: releasing a node
  // may destroy a Script node, which runs script code, and finalizers run
  // inside the garbage collector where no script may run. The value is
  // deleted at the end of the next outermost call (or at shutdown).
  static void deferRelease(VrmlField* value);
  // Deletes the deferred values now (never from inside a collection).
  static void drainReleases();
  // A full collection, then the deferred releases.
  static void collectGarbage();
  // Collects the zone of a global that no engine uses any more, then drains
  // the releases, so that the nodes its objects held go while their world
  // still exists.
  static void collectZoneOf(JSObject* global);

  // The scope of a text read for a script (createVrmlFromString and its
  // kin): kept while a node named in it lives, so the routes of the text
  // keep working after the script's call.
  static void keepScope(std::unique_ptr<VrmlDefScope> scope);

  // Bytes of field values held by script objects: a request that would pass
  // kMaxValueBytes answers false (after one collection to free what
  // garbage holds).
  static bool reserveValueBytes(JSContext* cx, std::size_t bytes);
  static void releaseValueBytes(std::size_t bytes) noexcept;
};

#endif

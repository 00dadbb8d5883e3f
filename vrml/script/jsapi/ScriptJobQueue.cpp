/*
 * Keeps promise reactions in order of arrival until the host drains them. The engine adds work
 * through enqueuePromiseJob; runScriptJobs then calls each job in that job's own realm and gives
 * failures to the hook. Since waiting jobs are rooted in the context, clearScriptJobs belongs
 * before the context's destruction and deleteScriptJobQueue after it.
 */
#include "vrml/script/jsapi/ScriptJobQueue.h"

#include <js/CallAndConstruct.h>
#include <js/Promise.h>
#include <js/Realm.h>

#include <deque>
#include <memory>

struct ScriptJobQueue final : public JS::JobQueue {
  explicit ScriptJobQueue(ScriptJobFailureHook onFailure) : onFailure_(onFailure) {}

  void clear() { jobs_.clear(); }
  bool pending() const { return !jobs_.empty(); }
  void run(JSContext* cx) {
    if (jobs_.empty()) return;
    // Tested afresh each round because a job may queue more: if A is waiting and queues B, the
    // loop runs A, then B, and ends.
    while (!jobs_.empty()) {
      // The stack root takes over before pop_front destroys the persistent one; without it the
      // collector could reclaim or move the job before the call.
      JS::RootedObject job(cx, *jobs_.front());
      jobs_.pop_front();
      const JSAutoRealm realm(cx, job);
      JS::RootedValue result(cx);
      if (!JS::Call(cx, JS::UndefinedHandleValue, job, JS::HandleValueArray::empty(), &result)) onFailure_(cx);
    }
    // WeakRef targets kept alive for the jobs may go now.
    JS::ClearKeptObjects(cx);
  }

  // ---- JS::JobQueue ----
  JSObject* getIncumbentGlobal(JSContext* cx) override { return JS::CurrentGlobalOrNull(cx); }
  bool enqueuePromiseJob(JSContext* cx, JS::HandleObject, JS::HandleObject job, JS::HandleObject,
                         JS::HandleObject) override {
    // Each root is a heap object of its own, so handing the deque to Saved moves pointers and
    // leaves the registered roots in place.
    jobs_.push_back(std::make_unique<JS::PersistentRooted<JSObject*>>(cx, job));
    return true;
  }
  void runJobs(JSContext* cx) override { run(cx); }
  bool empty() const override { return jobs_.empty(); }

private:
  // The debugger asks to set the waiting jobs aside while it runs its own;
  // they come back when it is done.
  class Saved final : public SavedJobQueue {
  public:
    explicit Saved(ScriptJobQueue& q) : queue_(q), jobs_(std::move(q.jobs_)) {}
    // Writes back through the reference, so the queue must outlive this object.
    ~Saved() override { queue_.jobs_ = std::move(jobs_); }

  private:
    ScriptJobQueue& queue_;
    std::deque<std::unique_ptr<JS::PersistentRooted<JSObject*>>> jobs_;
  };

  js::UniquePtr<SavedJobQueue> saveJobQueue(JSContext*) override { return js::MakeUnique<Saved>(*this); }

  ScriptJobFailureHook onFailure_;
  std::deque<std::unique_ptr<JS::PersistentRooted<JSObject*>>> jobs_;
};

ScriptJobQueue* installScriptJobQueue(JSContext* cx, ScriptJobFailureHook onFailure) {
  auto* queue = new ScriptJobQueue(onFailure);
  JS::SetJobQueue(cx, queue);
  return queue;
}

bool scriptJobsPending(const ScriptJobQueue* queue) noexcept { return queue && queue->pending(); }

void runScriptJobs(JSContext* cx, ScriptJobQueue* queue) {
  if (queue) queue->run(cx);
}

void clearScriptJobs(ScriptJobQueue* queue) noexcept {
  if (queue) queue->clear();
}

void deleteScriptJobQueue(ScriptJobQueue* queue) noexcept { delete queue; }

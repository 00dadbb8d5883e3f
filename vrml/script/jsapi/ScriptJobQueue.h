#ifndef LM_VRML_SCRIPT_JSAPI_SCRIPTJOBQUEUE_H
#define LM_VRML_SCRIPT_JSAPI_SCRIPTJOBQUEUE_H

#include <jsapi.h>

// The queue of promise reaction jobs of the process's context. Scripts may
// use promises (and async functions); their reactions run when the
// outermost script call ends, and telling whether any are waiting costs
// nothing, so calls that made none pay nothing for them.
//
// The queue is a class derived from the library's own, built without RTTI
// like the library: code built with RTTI reaches it only through these
// functions, never through its virtual operations.
struct ScriptJobQueue;

// A job that fails is handed to the hook with its exception pending (the
// hook reports and clears it); the other jobs still run.
using ScriptJobFailureHook = void (*)(JSContext* cx);

// A new queue, installed on the context.
ScriptJobQueue* installScriptJobQueue(JSContext* cx, ScriptJobFailureHook onFailure);
bool scriptJobsPending(const ScriptJobQueue* queue) noexcept;
// Runs the jobs, and the ones they queue, until none is left.
void runScriptJobs(JSContext* cx, ScriptJobQueue* queue);
// Drops the waiting jobs without running them: before the context goes.
void clearScriptJobs(ScriptJobQueue* queue) noexcept;
// Once the context has gone.
void deleteScriptJobQueue(ScriptJobQueue* queue) noexcept;

#endif

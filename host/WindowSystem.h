// The window system inside the module: its application object, started
// with no main loop, the event pump and the poll timer.
//
// The host owns the process and its main loop; the module only starts the
// window-system library for itself. With no main loop of its own, the
// module pumps the window messages itself (pumpEvents, from the poll), and
// the host's own message loop fires the timer between calls.
#ifndef LM_HOST_WINDOWSYSTEM_H
#define LM_HOST_WINDOWSYSTEM_H

// Starts the window-system library for the module, creates the application
// object and makes an event loop active so that messages can be pumped.
// Answers false when the library cannot start (no display); true at once
// when it already runs, so a start-up that failed after this step can run
// again.
bool startWx();

// Undoes startWx: the application object's exit, the library's clean-up.
// The poll timer must be stopped first. Does nothing when not started.
void cleanupWx();

// Whether startWx succeeded and cleanupWx has not run since.
bool wxRunning();

// Dispatches every pending window message of the thread, paints the windows
// waiting for a paint, then runs idle processing (deferred window deletions,
// queued calls) until it asks for no more. Either loop is bounded, so a
// window that keeps asking cannot hold the host's thread. Does nothing
// before startWx.
void pumpEvents();

// What the poll timer runs. It must not throw: it runs from inside the
// window system's C code.
using PollCallback = void (*)();

// Milliseconds from the end of one poll to the start of the next.
constexpr int kPollIntervalMs = 20;

// Stores the callback and starts the timer as a one-shot of kPollIntervalMs;
// each firing runs the callback and then starts the timer again, so polls
// are that far apart measured from the end of the previous one and never
// overlap a firing of their own. Needs startWx.
void startPollTimer(PollCallback callback);
// Stops the timer; a firing under way does not re-arm it.
void stopPollTimer();
bool pollTimerRunning();

#endif  // LM_HOST_WINDOWSYSTEM_H

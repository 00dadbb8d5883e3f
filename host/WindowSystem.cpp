#include "host/WindowSystem.h"

#include "vrml/system/System.h"

#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/timer.h>
#include <wx/toplevel.h>

#include <cstdlib>
#include <memory>

namespace {

// The module's application object. It never runs a main loop: the host's
// loop and the module's pump deliver its messages.
class LMNuxApp : public wxApp {
public:
  bool OnInit() override { return true; }
};

// The poll timer: a one-shot that re-arms itself after its callback, so the
// interval is measured from the end of a poll.
class LMAppTimer : public wxTimer {
public:
  void start(PollCallback callback) {
    callback_ = callback;
    armed_ = true;
    StartOnce(kPollIntervalMs);
  }
  void stop() {
    armed_ = false;
    Stop();
  }
  bool armed() const { return armed_; }

  void Notify() override {
    if (callback_) callback_();
    // The callback may have stopped the timer (or a nested poll may have
    // re-armed it): only a timer still wanted and not yet running starts.
    if (armed_ && !IsRunning()) StartOnce(kPollIntervalMs);
  }

private:
  PollCallback callback_ = nullptr;
  bool armed_ = false;
};

// A window that asks for messages or idle time without end must not hold
// the host's thread: past these counts the pump gives the thread back, and
// the next poll goes on where this one stopped.
constexpr int kMaxDispatchesPerPump = 10000;
constexpr int kMaxIdleRoundsPerPump = 100;

struct WindowSystemState {
  bool started = false;
  std::unique_ptr<wxEventLoopBase> loop;
  std::unique_ptr<LMAppTimer> timer;  // made after start-up: timers need the library
};

WindowSystemState& state() {
  static WindowSystemState s;
  return s;
}

// The library's own consistency checks would open a modal dialog on the
// host's thread and wait there for a user; they become debug messages.
void reportAssertion(const wxString& file, int line, const wxString& function, const wxString& condition,
                     const wxString& message) {
  activeSystem->reportDebug("Window system check \"%s\" failed in %s (%s:%d): %s\n",
                            condition.utf8_str().data(), function.utf8_str().data(), file.utf8_str().data(), line,
                            message.utf8_str().data());
}

}  // namespace

// Installs the application factory at load; the factory checks that the
// library's build options match the module's before it makes the object.
wxIMPLEMENT_APP_NO_MAIN(LMNuxApp);

bool startWx() {
  WindowSystemState& s = state();
  if (s.started) return true;
  // The GL canvas needs X11 (its contexts are GLX ones); on a Wayland
  // desktop GTK would otherwise pick the Wayland back end. Pixel sizes of
  // the views must be screen pixels, so no scaling either, unless the user
  // chose otherwise.
  setenv("GDK_BACKEND", "x11", 0);
  setenv("GDK_SCALE", "1", 0);
  wxSetAssertHandler(reportAssertion);
  int argc = 0;
  wxChar* argv[] = {nullptr};
  {
    // A failure reaches the host as the module's own error; the library's
    // log line on the standard error stream would only repeat it.
    const wxLogNull quiet;
    if (!wxEntryStart(argc, argv)) return false;
  }
  if (!wxTheApp || !wxTheApp->CallOnInit()) {
    wxEntryCleanup();
    return false;
  }
  // Without a running main loop no event loop is active, and the
  // application then reports no pending messages at all: one loop object,
  // made active and never run, lets the pump dispatch them.
  s.loop = std::make_unique<wxEventLoop>();
  wxEventLoopBase::SetActive(s.loop.get());
  s.started = true;
  return true;
}

void cleanupWx() {
  WindowSystemState& s = state();
  if (!s.started) return;
  s.timer.reset();
  wxEventLoopBase::SetActive(nullptr);
  s.loop.reset();
  if (wxTheApp) wxTheApp->OnExit();
  wxEntryCleanup();
  s.started = false;
}

bool wxRunning() { return state().started; }

void pumpEvents() {
  if (!state().started || !wxTheApp) return;
  for (int i = 0; i < kMaxDispatchesPerPump && wxTheApp->Pending(); ++i) wxTheApp->Dispatch();
  // GTK paints an invalidated window at its next frame-clock tick, not as a
  // pending message: the paints the pump promises are delivered here, so
  // that a poll draws what it asked to draw (a recorded frame per clock
  // step, a figure redrawn by DrawNow).
  for (wxWindow* w : wxTopLevelWindows)
    if (w->IsShown()) w->Update();
  for (int i = 0; i < kMaxIdleRoundsPerPump && wxTheApp->ProcessIdle(); ++i) {
  }
}

void startPollTimer(PollCallback callback) {
  WindowSystemState& s = state();
  if (!s.started) return;
  if (!s.timer) s.timer = std::make_unique<LMAppTimer>();
  s.timer->start(callback);
}

void stopPollTimer() {
  if (state().timer) state().timer->stop();
}

bool pollTimerRunning() { return state().timer && state().timer->armed(); }

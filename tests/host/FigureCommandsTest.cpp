// Figures as the host sees them, where an lmhost program cannot reach: the
// window manager's close request while the host waits, DeleteFcn and the
// callback figure, a figure that removes itself from its own callback, the
// figure's commands running their callbacks in the host's language, and a
// 2-D recording made through the figure's recording commands.
// Start-up runs once per process (CTest runs every test in its own).
#include "HostCall.h"

#include "kaldor/interpreter.h"
#include "host/Registries.h"
#include "host/WindowSystem.h"
#include "viewer/wx/ViewerWX.h"
#include "viewer/wx/ViewerWXIds.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

const std::string kWorld = std::string(LM_SOURCE_DIR) + "/tests/host/data/figures.wrl";

// What "lmevalinbase" received, with the trap flag and the callback figure
// seen at the time.
struct Evaluated {
  std::string text;
  double callbackFigure;
};
std::vector<Evaluated> gEvaluated;

double answer(const HostCallResult& r) { return r.outputs[0] ? nxGetScalar(r.outputs[0]) : -1; }

// A host whose "lmevalinbase" records the text and asks the module for the
// callback figure, as a callback text would.
void startModule() {
  kaldor::installStandardFunctions();
  kaldor::setModulePath(std::string(LM_BINARY_DIR) + "/bin/lmqfunc.so");
  kaldor::registerFunction("lmevalinbase", [](int, nxArray*[], int, nxArray* prhs[]) {
    char* text = nxArrayToString(prhs[0]);
    const HostCallResult figure = callLm(1, {nxCreateString("GetCallbackFigure")});
    gEvaluated.push_back({text, answer(figure)});
    const std::string removeSelf = "remove self";
    if (text == removeSelf) callLm(0, {nxCreateString("LMX3RemoveView"), nxCreateDoubleScalar(answer(figure))});
    nxFree(text);
  });
  ASSERT_FALSE(callLm(0, {text("DrawNow")}).raised);
}

double openWorldInFigure() {
  const HostCallResult world = callLm(1, {text("LMX3LoadScene"), text(kWorld.c_str())});
  EXPECT_FALSE(callLm(0, {text("LMX3SceneOpen"), number(answer(world))}).raised);
  nxArray* position = nxCreateDoubleMatrix(1, 4, nxREAL);
  const double rect[4] = {30, 40, 600, 200};
  std::copy(rect, rect + 4, nxGetPr(position));
  const HostCallResult figure = callLm(1, {text("LMX3ViewScene"), number(answer(world)), position});
  EXPECT_FALSE(figure.raised) << figure.message;
  return answer(figure);
}

ViewerWX* figureById(double id) { return dynamic_cast<ViewerWX*>(figureRegistry().find(uint32_t(id))); }

// The top-level X window titled title (without a window manager the frames
// are children of the root window), or 0.
Window windowTitled(Display* display, const char* title) {
  Window root, parent, *children = nullptr;
  unsigned int n = 0;
  Window found = 0;
  if (!XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &n)) return 0;
  for (unsigned int i = 0; i < n && !found; ++i) {
    char* name = nullptr;
    if (XFetchName(display, children[i], &name) && name) {
      if (std::strcmp(name, title) == 0) found = children[i];
      XFree(name);
    }
  }
  if (children) XFree(children);
  return found;
}

// The request a window manager sends when the user clicks the close box,
// sent through the X server to the figure's window.
void sendWindowManagerClose(const char* title) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = windowTitled(display, title);
  ASSERT_NE(e.xclient.window, 0u);
  e.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(display, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(display, e.xclient.window, False, NoEventMask, &e);
  XCloseDisplay(display);
}

// The host waiting in pause, as lmhost does: its message loop turns, the
// module's timer polls.
void hostWaits(double seconds) {
  kaldor::Interpreter host(nuxFunction);
  host.setEventDispatcher(kaldor::glibEventDispatcher(RTLD_DEFAULT));
  host.pause(seconds);
}

TEST(FigureCommands, AFigureClosedByTheWindowManagerWhileTheHostWaitsIsGone) {
  startModule();
  const double id = openWorldInFigure();
  ViewerWX* figure = figureById(id);
  ASSERT_NE(figure, nullptr);
  figure->SetTitle("closing figure");
  figure->setPropertyText("DeleteFcn", "disp('closing')");

  pumpEvents();  // the new title reaches the X server
  sendWindowManagerClose("closing figure");
  hostWaits(0.3);
  const HostCallResult all = callLm(1, {text("GetAllFigures")});
  EXPECT_EQ(nxGetNumberOfElements(all.outputs[0]), 0u);
  ASSERT_EQ(gEvaluated.size(), 1u);
  EXPECT_EQ(gEvaluated[0].text, "disp('closing')");
  EXPECT_EQ(gEvaluated[0].callbackFigure, id);  // set while DeleteFcn runs
  EXPECT_EQ(answer(callLm(1, {text("GetCallbackFigure")})), 0);
  EXPECT_TRUE(wxTopLevelWindows.IsEmpty());  // destroyed once the window system was idle
  kaldor::runExitHooks();
}

TEST(FigureCommands, AFigureRemovingItselfFromItsOwnCallbackIsSafe) {
  startModule();
  const double id = openWorldInFigure();
  ViewerWX* figure = figureById(id);
  ASSERT_NE(figure, nullptr);
  figure->setPropertyText("SimStartFcn", "remove self");
  figure->setSimulationStatus(ViewerWX::kSimStopped);

  // The start command runs the callback from the figure's own handler; the
  // handler goes on with a figure that is already out of the registry.
  wxCommandEvent start(wxEVT_MENU, 13021);
  figure->GetEventHandler()->ProcessEvent(start);
  EXPECT_EQ(figureById(id), nullptr);
  EXPECT_TRUE(figure->disposed());
  pumpEvents();
  EXPECT_TRUE(wxTopLevelWindows.IsEmpty());
  EXPECT_EQ(gEvaluated.size(), 1u);
  kaldor::runExitHooks();
}

TEST(FigureCommands, ArgumentErrorsAndShutDownWithFiguresLeft) {
  startModule();
  const HostCallResult two = callLm(2, {text("GetAllFigures")});
  EXPECT_EQ(two.message, "Too many output arguments.");
  EXPECT_EQ(two.id, "");
  const HostCallResult world = callLm(1, {text("LMX3LoadScene"), text(kWorld.c_str())});
  const HostCallResult badPosition = callLm(1, {text("LMX3ViewScene"), number(99), number(1)});
  EXPECT_EQ(badPosition.message, "Position must be a 4-element vector.");  // before the world
  EXPECT_EQ(callLm(1, {text("LMX3SceneFromView"), number(7)}).message, "Invalid figure.");
  EXPECT_EQ(callLm(1, {text("CaptureFigure"), number(7)}).id, "LM:invalidfigure");

  // A figure of a world that is not open shows nothing, and the exit hook
  // takes it down.
  nxArray* position = nxCreateDoubleMatrix(1, 4, nxREAL);
  const double rect[4] = {0, 0, 600, 100};
  std::copy(rect, rect + 4, nxGetPr(position));
  const HostCallResult figure = callLm(1, {text("LMX3ViewScene"), number(answer(world)), position});
  ASSERT_FALSE(figure.raised) << figure.message;
  EXPECT_EQ(answer(callLm(1, {text("GetCurrentFigure")})), answer(figure));
  kaldor::runExitHooks();
  EXPECT_TRUE(figureRegistry().empty());
  EXPECT_FALSE(wxRunning());
}

nxArray* rowOf(std::initializer_list<double> values) {
  nxArray* a = nxCreateDoubleMatrix(1, values.size(), nxREAL);
  std::copy(values.begin(), values.end(), nxGetPr(a));
  return a;
}

void setProperty(double figure, const char* name, nxArray* value) {
  const HostCallResult r = callLm(0, {text("SetFigureProperty"), number(figure), text(name), value});
  EXPECT_FALSE(r.raised) << name << ": " << r.message;
}

std::string property(double figure, const char* name) {
  const HostCallResult r = callLm(1, {text("GetFigureProperty"), number(figure), text(name)});
  if (r.raised || !r.outputs[0]) return "error: " + r.message;
  char* value = nxArrayToString(r.outputs[0]);
  const std::string out = value ? value : "";
  nxFree(value);
  return out;
}

void menuCommand(double figure, int item) {
  wxCommandEvent e(wxEVT_MENU, item);
  figureById(figure)->GetEventHandler()->ProcessEvent(e);
}

// Host functions of a test, removed again when it ends.
struct HostFunctions {
  explicit HostFunctions(std::initializer_list<std::pair<std::string, kaldor::HostFunction>> functions) {
    for (const auto& [name, fn] : functions) {
      kaldor::registerFunction(name, fn);
      names.push_back(name);
    }
  }
  ~HostFunctions() {
    for (const std::string& name : names) kaldor::registerFunction(name, nullptr);
  }
  std::vector<std::string> names;
};

TEST(FigureCommands, SimulationCommandsRunTheirCallbacksInTheHostLanguage) {
  startModule();
  kaldor::Interpreter host(nuxFunction);
  host.installHostFunctions();  // "lmevalinbase" runs in this workspace
  const double id = openWorldInFigure();
  setProperty(id, "SimStatus", text("paused"));
  setProperty(id, "SimContinueFcn", text("continued = lmqfunc('GetCallbackFigure');"));
  setProperty(id, "SimPauseFcn", text("nosuchfunction(1)"));

  menuCommand(id, viewer_id::kSimStartPause);
  ASSERT_NE(host.variable("continued"), nullptr);
  EXPECT_EQ(nxGetScalar(host.variable("continued")), id);  // the callback's own figure
  EXPECT_EQ(property(id, "SimStatus"), "running");
  EXPECT_EQ(figureById(id)->menuBar()->GetLabel(viewer_id::kSimStartPause), "Pause\tCtrl+T");

  // A failing callback comes back to the figure, which goes on.
  menuCommand(id, viewer_id::kSimStartPause);
  EXPECT_EQ(property(id, "SimStatus"), "paused");
  EXPECT_EQ(answer(callLm(1, {text("GetCallbackFigure")})), 0);
  kaldor::runExitHooks();
}

TEST(FigureCommands, ATwoDimensionalRecordingOfFiftyFramesCapturesEachViewInOrder) {
  startModule();
  kaldor::Interpreter host(nuxFunction);
  host.installHostFunctions();
  // What the default recording callbacks call: the callback figure, and a
  // recorder that captures every frame.
  std::vector<std::string> phases;
  std::vector<HostCallResult> frames;
  HostFunctions recorder({
      {"lmgcbf", [](int, nxArray* plhs[], int, nxArray*[]) {
         plhs[0] = nxDuplicateArray(callLm(1, {text("GetCallbackFigure")}).outputs[0]);
       }},
      {"lmrecordcallback", [&](int, nxArray*[], int, nxArray* prhs[]) {
         char* phase = nxArrayToString(prhs[1]);
         phases.push_back(phase);
         if (phases.back() == "Frame")
           frames.push_back(callLm(1, {text("CaptureFigure"), nxDuplicateArray(prhs[0])}));
         nxFree(phase);
       }},
  });

  const HostCallResult world = callLm(1, {text("LMX3LoadScene"), text(kWorld.c_str())});
  const double w = answer(world);
  ASSERT_FALSE(callLm(0, {text("LMX3SceneOpen"), number(w)}).raised);
  const HostCallResult figure = callLm(1, {text("LMX3ViewScene"), number(w), rowOf({20, 30, 600, 100})});
  const double id = answer(figure);
  setProperty(id, "Record2D", text("on"));
  const auto showStep = [&](int step) {
    nxArray* colour = rowOf({step * 5 / 255.0, 0, 0});
    callLm(0, {text("LMX3SetField"), number(w), cellOf({text("Mat")}), cellOf({text("emissiveColor")}),
               cellOf({colour})});
    callLm(0, {text("SetSceneProperty"), number(w), text("Time"), number(step)});
    callLm(0, {text("DrawNow")});
  };

  showStep(0);
  menuCommand(id, viewer_id::kStartRecording);  // asks for the first frame
  callLm(0, {text("DrawNow")});
  EXPECT_TRUE(figureById(id)->sizeLocked());
  for (int step = 1; step < 50; ++step) showStep(step);  // every clock change asks for one
  menuCommand(id, viewer_id::kStopRecording);
  callLm(0, {text("DrawNow")});

  ASSERT_EQ(frames.size(), 50u);
  EXPECT_EQ(phases.front(), "Start");
  EXPECT_EQ(phases.back(), "Stop");
  EXPECT_EQ(phases.size(), 52u);
  for (size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(frames[i].raised) << frames[i].message;
    const nxArray* image = frames[i].outputs[0];
    ASSERT_EQ(nxGetNumberOfDimensions(image), 3u);
    EXPECT_EQ(nxGetDimensions(image)[0], 3u);
    EXPECT_EQ(nxGetDimensions(image)[1], 600u);
    EXPECT_EQ(nxGetDimensions(image)[2], 100u);
    // The red of the view's centre pixel is the step's colour.
    const auto* pixels = static_cast<const unsigned char*>(nxGetData(image));
    const int red = pixels[(50 * 600 + 300) * 3];
    EXPECT_NEAR(red, int(i) * 5, 1);
  }
  EXPECT_FALSE(figureById(id)->sizeLocked());
  EXPECT_FALSE(figureById(id)->record2DActive());
  kaldor::runExitHooks();
}

}  // namespace

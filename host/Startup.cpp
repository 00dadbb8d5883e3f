#include "host/Startup.h"

#include "host/Commands.h"
#include "host/Figures.h"
#include "host/Messages.h"
#include "host/Registries.h"
#include "host/ScriptSupport.h"
#include "host/Servers.h"
#include "host/SystemNux.h"
#include "host/WindowSystem.h"
#include "viewer/wx/ViewerWX.h"
#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/scene/VrmlScene.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>
#include <strings.h>

namespace {

ModuleSettings gSettings;

// Set once start-up has returned, cleared by the exit hook. Hosts load the
// module again after its exit hook ran, and this system's libraries are never
// really unmapped: the next call then finds the static objects as the exit
// hook left them, and runs start-up on top of them.
bool gStarted = false;

// Where engine messages went before start-up pointed them at the host; the
// exit hook points them back, since the host is letting the module go.
System* gSystemBeforeStartup = nullptr;

// Text preferences longer than this are ignored.
constexpr size_t kMaxPreferenceText = 7;

// Reads a short text field of the preference struct; false when it is absent,
// not a text or too long (the setting then stays as it was).
bool preferenceText(const nxArray* prefs, const char* name, char (&text)[kMaxPreferenceText + 1]) {
  const nxArray* field = nxIsStruct(prefs) ? nxGetField(prefs, 0, name) : nullptr;
  return field && nxIsChar(field) && nxGetString(field, text, sizeof text) == 0;
}

void readTextSwitch(const nxArray* prefs, const char* name, const char* onValue, bool* setting) {
  char text[kMaxPreferenceText + 1];
  if (preferenceText(prefs, name, text)) *setting = strcasecmp(text, onValue) == 0;
}

void readNumber(const nxArray* prefs, const char* name, int* setting) {
  const nxArray* field = nxIsStruct(prefs) ? nxGetField(prefs, 0, name) : nullptr;
  if (!field || !nxIsNumeric(field) || nxIsEmpty(field)) return;
  const double v = nxGetScalar(field);
  if (v > -2147483649.0 && v < 2147483648.0) *setting = static_cast<int>(std::trunc(v));
}

void readPreferences() {
  nxArray* out[1] = {nullptr};
  nuxCallKALDOR(1, out, 0, nullptr, "lmgetpref");
  const nxArray* prefs = out[0];
  readTextSwitch(prefs, "DataTypeBool", "char", &gSettings.boolAsText);
  readTextSwitch(prefs, "DataTypeInt32", "double", &gSettings.int32AsDouble);
  readTextSwitch(prefs, "DataTypeFloat", "double", &gSettings.floatAsDouble);
  readNumber(prefs, "HttpPort", &gSettings.httpPort);
  readNumber(prefs, "LmPort", &gSettings.lmPort);
  readNumber(prefs, "TransportTimeout", &gSettings.transportTimeout);
  readNumber(prefs, "ScriptTimeout", &gSettings.scriptTimeout);
  if (out[0]) nxDestroyArray(out[0]);
}

void readVerbose() {
  nxArray* out[1] = {nullptr};
  nxArray* in[1] = {nxCreateString("Verbose")};
  nuxCallKALDOR(1, out, 1, in, "lmgetpref");
  char text[kMaxPreferenceText + 1];
  if (out[0] && nxIsChar(out[0]) && nxGetString(out[0], text, sizeof text) == 0)
    gSettings.verbose = strcasecmp(text, "on") == 0;
  nxDestroyArray(in[0]);
  if (out[0]) nxDestroyArray(out[0]);
}

// The module's directory from the host's answer for "which": backslashes
// become slashes and the text is cut at its last slash. An answer without any
// slash names a file in the current directory.
void findModuleDirectory() {
  nxArray* out[1] = {nullptr};
  nxArray* in[1] = {nxCreateString("lmqfunc")};
  nuxCallKALDOR(1, out, 1, in, "which");
  char* path = out[0] ? nxArrayToString(out[0]) : nullptr;
  std::string dir = path ? path : "";
  nxFree(path);
  nxDestroyArray(in[0]);
  if (out[0]) nxDestroyArray(out[0]);

  for (char& c : dir)
    if (c == '\\') c = '/';
  const size_t slash = dir.rfind('/');
  dir = slash == std::string::npos ? "." : dir.substr(0, slash);

  // Both directories are texts of at most 1023 characters.
  char buffer[1024];
  std::snprintf(buffer, sizeof buffer, "%s/../resource/", dir.c_str());
  gSettings.resourceDirectory = buffer;
  std::snprintf(buffer, sizeof buffer, "%s/../mainpage/", dir.c_str());
  gSettings.pageDirectory = buffer;
  gSettings.moduleDirectory = dir;
}

// The timer's callback. It runs from inside the window system's C code, so
// nothing may leave it: a failure ends this poll only.
void onPollTimer() {
  try {
    pollAndRedraw();
  } catch (const std::exception& e) {
    activeSystem->reportError("%s\n", e.what());
  } catch (...) {
    activeSystem->reportError("%s\n", "A poll of the module's worlds ended with an error.");
  }
}

// Asks every figure that shows the world to draw it again, in figure id
// order. Only the canvases are invalidated: drawing happens when the window
// system paints them.
void redrawFiguresOf(const VrmlScene* world) {
  FigureRegistry& figures = figureRegistry();
  for (const FigureRegistry::Id id : figures.ids())
    if (Viewer* figure = figures.find(id); figure && figure->scene() == world) figure->requestRedraw();
}

}  // namespace

const ModuleSettings& moduleSettings() { return gSettings; }

void initializeModule() {
  if (!startWx()) nuxErrMsgIdAndTxt(lm::kIdCantInitialize, "%s", lm::kMsgCantInitialize);
  readPreferences();
  readVerbose();
  findModuleDirectory();
  startPollTimer(onPollTimer);
  nuxAtExit(shutdownModule);
  systemNux().setVerbose(gSettings.verbose);
  gSystemBeforeStartup = activeSystem;
  activeSystem = &systemNux();
  installScriptSupport();
  installFigureHost();
  startServers();
  gStarted = true;
}

bool moduleStarted() { return gStarted; }

void shutdownModule() {
  // Figures go first (their windows hold plain pointers to worlds); then one
  // last poll lets the window system finish what their deletion queued.
  figureRegistry().deleteAll();
  pollAndRedraw();
  stopPollTimer();
  stopServers();
  // The worlds go before the window system: their scripts may still run.
  shutdownScriptSupport();
  // Then the node types, which no node may outlive: hosts that load the
  // module again would otherwise find them left behind by each load.
  VrmlDefScope::builtInTypes().release();
  cleanupWx();
  // What is left is as a new load finds it: hosts load the module again
  // after its exit hook ran, and the next call then starts it afresh.
  resetModuleTables();
  gSettings = ModuleSettings();
  if (gSystemBeforeStartup) activeSystem = gSystemBeforeStartup;
  gStarted = false;
}

void pollAndRedraw(int, nxArray*[], int, const nxArray*[]) {
  pollServers();

  // Copies of the ids: a nested poll, or a figure callback run while the
  // window messages are pumped, may delete worlds and figures, and neither
  // may be used after that. Each id is looked up again when its turn comes.
  WorldRegistry& worlds = worldRegistry();
  for (const WorldRegistry::Id id : worlds.ids()) {
    VrmlScene* world = worlds.find(id);
    if (!world) continue;
    if (world->tick()) redrawFiguresOf(world);
    // Lowered whether or not the world ticked true: a closed world's changes
    // must not redraw it later.
    if ((world = worlds.find(id))) world->setModified(false);
  }

  FigureRegistry& figures = figureRegistry();
  for (const FigureRegistry::Id id : figures.ids())
    if (auto* figure = dynamic_cast<ViewerWX*>(figures.find(id))) figure->repeatPanelButtons();

  pumpEvents();
}

// DrawNow runs the poll without any argument check: extra arguments are fine.
LM_COMMAND(cmdDrawNow) { pollAndRedraw(nlhs, plhs, nrhs, prhs); }

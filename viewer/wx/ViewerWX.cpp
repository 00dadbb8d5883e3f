/*
 * Builds a figure window around an OpenGL canvas and keeps its menus, toolbar, status bar and
 * navigation panel in step with the renderer's state. Commands from menus, tools and accelerators
 * meet in onCommand, which calls the setters; those change the renderer, tick the matching menu
 * item and ask for a redraw. Drawing also drives 2D recording: the recording events only set
 * flags, and the next redraw takes the frame and runs the host's callbacks. Callbacks and yielded
 * events may dispose of the figure, so HandlerScope counts the running handlers and the window is
 * destroyed when the last one returns.
 */
#include "viewer/wx/ViewerWX.h"

#include "viewer/core/ViewerInputEvent.h"
#include "viewer/wx/CreateViewpointDialog.h"
#include "viewer/wx/RecordSettingsDialog.h"
#include "viewer/wx/ViewerUserDialogs.h"
#include "viewer/wx/ViewerGLCanvas.h"
#include "viewer/wx/ViewerWXArt.h"
#include "viewer/wx/ViewerWXIds.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/Quatd.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/bindable/VrmlNodeNavigationInfo.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/System.h"

#include <wx/accel.h>
#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/control.h>
#include <wx/cursor.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/menu.h>
#include <wx/spinctrl.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <strings.h>

namespace id = viewer_id;

namespace {

// Shared by the figures of the program and not owned. It may be null, so each use tests it first.
ViewerWXHost* gHost = nullptr;

// A name's position here is the index findToggle returns and setToggle takes. kToggleItems is read
// with the same index, so a new switch needs an entry at the same place in both tables.
constexpr const char* kToggleNames[ViewerWX::kToggleCount] = {
    "Antialiasing", "Headlight", "Lighting", "Textures", "Transparency",
    "Wireframe", "NavZones", "Statusbar", "Toolbar"};
// The menu item of each switch.
constexpr int kToggleItems[ViewerWX::kToggleCount] = {13014, 13015, 13016, 13017, 13018,
                                                      13019, id::kNavZones, id::kShowStatusBar, id::kShowToolbar};
// Speed factors of the steps very slow .. very fast.
constexpr double kSpeedFactors[5] = {0.04, 0.2, 1.0, 5.0, 25.0};
// About pi/4, that is 45 degrees in radians. It serves when no viewpoint is bound, or when a
// viewpoint's own angle lies outside 0 to pi.
constexpr double kDefaultFieldOfView = 0.785398;
constexpr double kTurnStep = 0.05;  // radians, for panel buttons
// The zoom factor stays within these bounds.
constexpr double kMinZoom = 0.001;
constexpr double kMaxZoom = 1000.0;
// Navigation panel buttons that show a state.
constexpr int kButtonWalk = 15, kButtonExamine = 16, kButtonFly = 17, kButtonWireframe = 18,
              kButtonHeadlight = 19;
constexpr double kPi = 3.14159265358979323846;
// The filter of the world file dialogs.
constexpr const char* kVrmlFilter = "VRML Files (*.wrl)|*.wrl|All files (*.*)|*.*";
// setCanvasScreenRect's attempts: a window manager may adjust each request.
constexpr int kPlacementAttempts = 4;
// How long (in rounds of about a millisecond) a relayout waits for the
// window system to apply a new frame size or position.
constexpr int kSettleRounds = 250;

// World text as the window system's text: UTF-8 as files declare it, or
// 8-bit text taken byte for byte when it is not valid UTF-8.
wxString toWx(const std::string& text) {
  wxString s = wxString::FromUTF8(text.c_str());
  // FromUTF8 answers an empty string for bytes that are not valid UTF-8, so an empty result from
  // text that was not empty means the decoding failed.
  if (s.empty() && !text.empty()) s = wxString::From8BitData(text.c_str());
  return s;
}

// The window system's text as world text (UTF-8).
std::string fromWx(const wxString& text) { return std::string(text.utf8_str()); }

// The attribute lets the compiler check the arguments against the format, which a plain variadic
// function would leave unchecked.
wxString printfText(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
wxString printfText(const char* fmt, ...) {
  char buffer[256];
  va_list args;
  va_start(args, fmt);
  // vsnprintf cuts longer output to 255 characters and still ends it with a zero, so a huge
  // coordinate shortens the text and does not overrun the buffer.
  std::vsnprintf(buffer, sizeof buffer, fmt, args);
  va_end(args);
  return wxString::FromUTF8(buffer);
}

}  // namespace

void ViewerWX::setHost(ViewerWXHost* host) noexcept { gHost = host; }
ViewerWXHost* ViewerWX::host() noexcept { return gHost; }

// ===== Construction =====

ViewerWX::ViewerWX(VrmlScene* world, const wxPoint& position, const wxSize& size, int featureFlags)
    : wxFrame(nullptr, wxID_ANY, "Lumora", position, wxDefaultSize, wxDEFAULT_FRAME_STYLE | wxCLIP_CHILDREN,
              "frame"),
      ViewerOpenGL(world),
      featureFlags_(featureFlags) {
  // The order of the steps below matters: the sizer stacks the toolbar, canvas and status bar in
  // the order they are built, and the setters further down need the widgets they update.
  SetIcons(figureIcons());
  // Entry 0 stays empty: the window's standard cursor.
  cursors_[1] = std::make_unique<wxCursor>(wxCURSOR_QUESTION_ARROW);
  // The position in cursors_ is the shape number that setCursorShape receives, so these entries
  // cannot be reordered on their own.
  cursors_[2] = std::make_unique<wxCursor>(wxCURSOR_BULLSEYE);
  cursors_[3] = std::make_unique<wxCursor>(wxCURSOR_SIZENS);
  cursors_[4] = std::make_unique<wxCursor>(wxCURSOR_CROSS);
  cursors_[5] = std::make_unique<wxCursor>(wxCURSOR_HAND);
  // The frame is painted over entirely by its children.
  SetBackgroundStyle(wxBG_STYLE_PAINT);

  SetSizer(new wxBoxSizer(wxVERTICAL));
  buildToolbar(size);

  // Figures of one world share the display lists and textures its nodes
  // keep: they were made in the first figure's context.
  const ViewerGLCanvas* shared = nullptr;
  // The cast gives null when the world's other viewer is of another kind. The canvas then starts
  // with a context that shares nothing.
  if (world)
    if (auto* other = dynamic_cast<ViewerWX*>(world->firstViewerExcept(this))) {
      shared = other->canvas_;
      shareObjectsWith(*other);
    }
  canvas_ = new ViewerGLCanvas(this, shared, wxDefaultPosition, wxDefaultSize);
  GetSizer()->Add(canvas_, 1, wxEXPAND, 0);

  buildStatusBar();
  if (world) sceneLink().setActiveViewer(*world, this);
  // The menus must exist before the switches are set below: checkMenuItem silently ignores an item
  // it cannot find, and the first check marks would be lost.
  buildMenuBar();
  buildAccelerators();

  navPanels_.add(&navPanel_);
  loadNavPanel();
  navPanel_.setCallback(&ViewerWX::onNavPanelButton, this);
  const wxSize client = canvas_->GetClientSize();
  canvasResized(client.x, client.y);

  setNavPanelMode(kPanelHalfbar);
  panelDirty_ = true;

  // The starting values go through the same setters as later changes, so the renderer, the menu
  // marks and the panel's lit buttons agree from the first frame.
  setToggle(kAntialiasing, false);
  setToggle(kHeadlight, world ? world->headlightRequested() : true);
  setToggle(kLighting, true);
  setToggle(kTextures, true);
  setToggle(kTransparency, true);
  setToggle(kWireframe, false);
  setToggle(kNavZones, false);
  setToggle(kStatusbar, true);
  setToggle(kToolbar, true);
  // Step 2 is the middle one with factor 1.0, so the world's own speed applies unchanged.
  setNavigationSpeed(2);
  setSimulationStatus(kSimDisabled);
  setCameraBound(true);

  setNavigationMode(kNavFly);
  // Fly is the fallback; a world whose navigation info names a mode replaces it here.
  followNavigationType();

  setCurrentViewpoint(world ? world->boundViewpoint() : nullptr);
  rebuildViewpointMenu();

  // The handlers are bound after the setup, so events raised while the widgets are being filled do
  // not reach a half-built figure.
  bindEvents();
  // A first guess at the frame's size. Once the window is shown, setCanvasScreenRect measures
  // where the canvas really is and corrects for borders, bars and menus.
  SetSize(size.x, size.y + stripHeight());
  Show();
  setCanvasScreenRect(position.x, position.y, size.x, size.y);
  canvas_->SetFocus();
}

// Takes the window apart while it is still a complete ViewerWX: the recording ends first, since
// its callback receives this figure, then the panel texture goes while its context exists, and the
// canvas goes last.
ViewerWX::~ViewerWX() {
  if (record2DActive_) {
    record2DActive_ = false;
    runCallback("Record2DStopFcn");
  }
  propertyTexts_.clear();
  releasePanelTexture();
  // The frame's own destruction comes after the viewer's: no event may
  // reach this window's handlers or its canvas once this part is gone.
  Unbind(wxEVT_MENU, &ViewerWX::onCommand, this);
  // Each Unbind must repeat the arguments of its Bind in bindEvents, or it finds nothing to
  // remove. A handler added there needs its line here too.
  Unbind(wxEVT_COMBOBOX, &ViewerWX::onViewpointCombo, this, id::kViewpointCombo);
  Unbind(wxEVT_COMBOBOX, &ViewerWX::onNavModeCombo, this, id::kNavModeCombo);
  Unbind(wxEVT_ACTIVATE, &ViewerWX::onActivate, this);
  Unbind(wxEVT_SET_FOCUS, &ViewerWX::onSetFocus, this);
  Unbind(wxEVT_CLOSE_WINDOW, &ViewerWX::onClose, this);
  // The canvas calls back into the viewer: it goes now, the other children
  // with the frame.
  if (canvas_) canvas_->Destroy();
  canvas_ = nullptr;
}

// Only the outermost scope destroys the window. If Close is chosen in the menu and the host
// answers with dispose, the scopes of onCommand, onClose and dispose are nested three deep: the
// inner two leave a count above zero, and the window goes when onCommand returns.
ViewerWX::HandlerScope::~HandlerScope() {
  if (--figure_.handlerDepth_ > 0 || !figure_.destroyDue_) return;
  figure_.destroyDue_ = false;
  figure_.Destroy();
}

// Ends the figure's work at once but puts off its destruction. A second call does nothing. The
// scope is opened first, so its destructor runs after destroyDue_ is set below and destroys the
// window itself when no other handler is running.
void ViewerWX::dispose() {
  if (disposed_) return;
  const HandlerScope scope(*this);
  if (record2DActive_) {
    // Cleared before the callback runs, so that a callback which closes the figure again does not
    // stop the same recording twice.
    record2DActive_ = false;
    runCallback("Record2DStopFcn");
  }
  // Set before the scene is detached: redraw requests that detaching may cause are dropped from
  // here on.
  disposed_ = true;
  ViewerOpenGL::attachScene(nullptr);
  // While the canvas can still make its context current.
  releasePanelTexture();
  Hide();
  // Not deleted here: the caller may be one of this window's own handlers.
  destroyDue_ = true;
}

void ViewerWX::buildToolbar(const wxSize& size) {
  toolbar_ = new wxToolBar(this, wxID_ANY, wxDefaultPosition, wxSize(size.x, -1), wxTB_HORIZONTAL | wxTB_FLAT);
  toolbar_->SetToolBitmapSize(wxSize(16, 17));
  viewpointCombo_ = new wxComboBox(toolbar_, id::kViewpointCombo, wxEmptyString, wxDefaultPosition,
                                   wxDefaultSize, 0, nullptr, wxCB_READONLY);
  toolbar_->AddControl(viewpointCombo_);
  toolbar_->AddTool(id::kReturnToViewpoint, "Return", toolPicture(ToolPicture::kReturn), "Return to viewpoint");
  toolbar_->AddTool(id::kCreateViewpoint, "Create Viewpoint", toolPicture(ToolPicture::kCreateViewpoint),
                    "Create viewpoint");
  toolbar_->AddSeparator();
  toolbar_->AddTool(id::kStraightenUp, "Straighten Up", toolPicture(ToolPicture::kStraightenUp), "Straighten up");
  const wxString modes[] = {"Walk", "Examine", "Fly"};
  navModeCombo_ = new wxComboBox(toolbar_, id::kNavModeCombo, "Fly", wxDefaultPosition, wxDefaultSize, 3, modes,
                                 wxCB_READONLY);
  // The entries stand in the order of the navigation modes, which start at 1, so index 2 is Fly.
  // setNavigationMode and onNavModeCombo convert by one in either direction.
  navModeCombo_->SetSelection(2);
  navModeCombo_->SetToolTip("Navigation mode");
  toolbar_->AddControl(navModeCombo_);
  toolbar_->AddTool(id::kUndoMove, "Undo Move", toolPicture(ToolPicture::kUndoMove), "Undo move");
  toolbar_->AddSeparator();
  toolbar_->AddTool(id::kZoomIn, "Zoom In", toolPicture(ToolPicture::kZoomIn), "Zoom In");
  toolbar_->AddTool(id::kZoomOut, "Zoom Out", toolPicture(ToolPicture::kZoomOut), "Zoom Out");
  toolbar_->AddSeparator();
  if (featureFlags_ & kFeatureRecording) {
    toolbar_->AddCheckTool(id::kRecordToggle, "Recording", toolPicture(ToolPicture::kRecord), wxNullBitmap,
                           "Start/stop recording");
    toolbar_->AddSeparator();
  }
  // The start and stop tools are not added here. setSimulationStatus appends them, because it has
  // to remake them whenever the status changes.
  if (featureFlags_ & kFeatureSimulation)
    toolbar_->AddTool(id::kBlockParameters, "Block Parameters", toolPicture(ToolPicture::kBlockParameters),
                      "Block parameters");
  toolbar_->SetMargins(2, 2);
  toolbar_->Realize();
  // The toolbar's own size is not its height on every platform (GTK reports
  // a few pixels after Realize); its best size is. Its width follows the
  // canvas, so that the tools never make the view wider than asked.
  wxSizerItem* item = GetSizer()->Add(toolbar_, 0, wxEXPAND);
  // A minimum width of 1 keeps the toolbar from widening the frame when relayout fits it to its
  // children, while the height stays fixed at what the tools need.
  item->SetMinSize(wxSize(1, toolbar_->GetBestSize().y));
}

void ViewerWX::buildStatusBar() {
  statusBar_ = new wxStatusBar(this, wxID_ANY, wxSTB_SIZEGRIP);
  // Negative widths are shares of the free space: of 700 pixels the fields get about 200, 100, 100
  // and 300. They show the viewpoint, the time, the navigation mode and the camera, in that order.
  const int widths[4] = {-2, -1, -1, -3};
  statusBar_->SetFieldsCount(4, widths);
  wxSizerItem* item = GetSizer()->Add(statusBar_, 0, wxEXPAND);
  // Hidden until the constructor switches the status bar on through setToggle, which shows it and
  // makes room for it.
  GetSizer()->Show(statusBar_, false);
  item->SetMinSize(wxSize(1, statusBar_->GetBestSize().y));
}

// Builds the menus that the feature flags allow. Items left out need no special care in
// checkMenuItem and enableMenuItem, which look an item up first; code that calls the menu bar
// directly must test the flag itself.
void ViewerWX::buildMenuBar() {
  menuBar_ = new wxMenuBar;

  fileMenu_ = new wxMenu;
  if (featureFlags_ & kFeatureNewWindow) {
    fileMenu_->Append(id::kNewWindow, "New &Window");
    fileMenu_->AppendSeparator();
  }
  if (featureFlags_ & kFeatureOpen) fileMenu_->Append(id::kOpen, "&Open...");
  if (featureFlags_ & kFeatureOpenInEditor) fileMenu_->Append(id::kOpenInEditor, "Open in &Editor");
  if (featureFlags_ & kFeatureConnectToServer) fileMenu_->Append(id::kConnectToServer, "Connect to Server...");
  // The separator appears when at least one of the three items above it does, so the menu never
  // opens with a stray line before Reload.
  if (featureFlags_ & (kFeatureOpen | kFeatureConnectToServer | kFeatureOpenInEditor)) fileMenu_->AppendSeparator();
  fileMenu_->Append(id::kReload, "&Reload");
  fileMenu_->Append(id::kSaveAs, "Save &As...");
  fileMenu_->AppendSeparator();
  fileMenu_->Append(id::kClose, "&Close");
  menuBar_->Append(fileMenu_, "&File");

  viewMenu_ = new wxMenu;
  viewMenu_->AppendCheckItem(id::kShowToolbar, "&Toolbar");
  viewMenu_->AppendCheckItem(id::kShowStatusBar, "&Status Bar");
  viewMenu_->AppendCheckItem(id::kNavZones, "Navigation &Zones\tF7");
  viewMenu_->AppendSeparator();
  navPanelMenu_ = new wxMenu;
  // The offset from kPanelFirst is the panel mode itself: onCommand subtracts it and
  // setNavPanelMode adds it again. The order here therefore has to follow the mode values.
  navPanelMenu_->AppendRadioItem(id::kPanelFirst + 0, "&Off");
  navPanelMenu_->AppendRadioItem(id::kPanelFirst + 1, "Opa&que");
  navPanelMenu_->AppendRadioItem(id::kPanelFirst + 2, "&Translucent");
  navPanelMenu_->AppendRadioItem(id::kPanelFirst + 3, "&Halfbar");
  navPanelMenu_->AppendRadioItem(id::kPanelFirst + 4, "&Bar");
  viewMenu_->Append(id::kNavPanelMenu, "Navigation &Panel", navPanelMenu_);
  viewMenu_->AppendSeparator();
  viewMenu_->Append(id::kZoomIn, "Zoom &In\t+");
  viewMenu_->Append(id::kZoomOut, "Zoom &Out\t-");
  viewMenu_->Append(id::kZoomNormal, "&Normal (100%)");
  menuBar_->Append(viewMenu_, "&View");

  viewpointsMenu_ = new wxMenu;
  viewpointsMenu_->Append(id::kPreviousViewpoint, "&Previous Viewpoint\tPgUp");
  viewpointsMenu_->Append(id::kNextViewpoint, "&Next Viewpoint\tPgDn");
  viewpointsMenu_->Append(id::kReturnToViewpoint, "&Return to Viewpoint\tHome");
  viewpointsMenu_->Append(id::kDefaultViewpoint, "Go to &Default Viewpoint\tEsc");
  viewpointsMenu_->AppendSeparator();
  viewpointsMenu_->Append(id::kCreateViewpoint, "&Create Viewpoint...");
  viewpointsMenu_->Append(id::kRemoveViewpoint, "Remove Current Viewpoint");
  // The viewpoints of the world follow this separator. rebuildViewpointMenu appends them at the
  // end of the menu as one radio group, so fixed items belong above it.
  viewpointsMenu_->AppendSeparator();
  menuBar_->Append(viewpointsMenu_, "View&points");

  navigationMenu_ = new wxMenu;
  methodMenu_ = new wxMenu;
  // These ids are kMethodMenu plus the mode number, and onCommand gets the mode back by
  // subtraction.
  methodMenu_->AppendRadioItem(id::kWalk, "&Walk\tShift+W");
  methodMenu_->AppendRadioItem(id::kExamine, "&Examine\tShift+E");
  methodMenu_->AppendRadioItem(id::kFly, "&Fly\tShift+F");
  navigationMenu_->Append(id::kMethodMenu, "&Method", methodMenu_);
  speedMenu_ = new wxMenu;
  speedMenu_->AppendRadioItem(id::kSpeedFirst + 0, "Very S&low");
  speedMenu_->AppendRadioItem(id::kSpeedFirst + 1, "&Slow");
  speedMenu_->AppendRadioItem(id::kSpeedFirst + 2, "&Normal");
  speedMenu_->AppendRadioItem(id::kSpeedFirst + 3, "&Fast");
  speedMenu_->AppendRadioItem(id::kSpeedFirst + 4, "Very F&ast");
  navigationMenu_->Append(id::kSpeedMenu, "&Speed", speedMenu_);
  navigationMenu_->AppendSeparator();
  navigationMenu_->Append(id::kStraightenUp, "Straighten &Up\tF9");
  navigationMenu_->Append(id::kUndoMove, "Undo &Move\tBackspace");
  navigationMenu_->AppendSeparator();
  navigationMenu_->AppendCheckItem(id::kCameraBound, "Camera &Bound to Viewpoint\tF10");
  menuBar_->Append(navigationMenu_, "&Navigation");

  renderingMenu_ = new wxMenu;
  // The numbers repeat those in kToggleItems. They must match, or setToggle would leave the check
  // mark of the switch untouched.
  renderingMenu_->AppendCheckItem(13014, "&Antialiasing\tF8");
  renderingMenu_->AppendCheckItem(13015, "&Headlight\tF6");
  renderingMenu_->AppendCheckItem(13016, "&Lighting");
  renderingMenu_->AppendCheckItem(13017, "&Textures");
  renderingMenu_->AppendCheckItem(13018, "T&ransparency");
  renderingMenu_->AppendCheckItem(13019, "&Wireframe\tF5");
  menuBar_->Append(renderingMenu_, "&Rendering");

  if (featureFlags_ & kFeatureSimulation) {
    simulationMenu_ = new wxMenu;
    simulationMenu_->Append(id::kSimStartPause, "&Start\tCtrl+T");
    simulationMenu_->Append(id::kSimStop, "Sto&p");
    simulationMenu_->AppendSeparator();
    simulationMenu_->Append(id::kBlockParameters, "&Block Parameters...");
    menuBar_->Append(simulationMenu_, "&Simulation");
  }
  if (featureFlags_ & kFeatureRecording) {
    recordingMenu_ = new wxMenu;
    recordingMenu_->Append(id::kStartRecording, "&Start Recording\tCtrl+R");
    recordingMenu_->Append(id::kStopRecording, "Sto&p Recording\tCtrl+R");
    // There is nothing to stop at first. recordingStarted and recordingStopped then swap which of
    // the two items is enabled.
    recordingMenu_->Enable(id::kStopRecording, false);
    recordingMenu_->AppendSeparator();
    recordingMenu_->Append(id::kRecordingParameters, "Recording Parameters...");
    menuBar_->Append(recordingMenu_, "Re&cording");
  }

  helpMenu_ = new wxMenu;
  helpMenu_->Append(id::kBrowseHelp, "&Browse Help");
  menuBar_->Append(helpMenu_, "&Help");
  SetMenuBar(menuBar_);
}

void ViewerWX::buildAccelerators() {
  // There is one slot for each feature that brings an accelerator, and n counts those in use. With
  // neither feature no table is set.
  wxAcceleratorEntry entries[2];
  int n = 0;
  if (featureFlags_ & kFeatureSimulation) entries[n++].Set(wxACCEL_CTRL, 'T', id::kSimStartPause);
  // The record toggle, so Ctrl+R starts and stops whichever item shows it.
  if (featureFlags_ & kFeatureRecording) entries[n++].Set(wxACCEL_CTRL, 'R', id::kRecordToggle);
  if (n > 0) SetAcceleratorTable(wxAcceleratorTable(n, entries));
}

void ViewerWX::bindEvents() {
  // Bound without an id: wxWidgets sends toolbar clicks and accelerators as the same event type as
  // menu choices, so one handler serves them all.
  Bind(wxEVT_MENU, &ViewerWX::onCommand, this);
  Bind(wxEVT_COMBOBOX, &ViewerWX::onViewpointCombo, this, id::kViewpointCombo);
  Bind(wxEVT_COMBOBOX, &ViewerWX::onNavModeCombo, this, id::kNavModeCombo);
  Bind(wxEVT_ACTIVATE, &ViewerWX::onActivate, this);
  Bind(wxEVT_SET_FOCUS, &ViewerWX::onSetFocus, this);
  Bind(wxEVT_CLOSE_WINDOW, &ViewerWX::onClose, this);
}

// ===== Viewer and ViewerOpenGL =====

void ViewerWX::attachScene(VrmlScene* world) {
  // The base class takes the world first, because the steps below read its viewpoints and
  // navigation info through the viewer. Detaching with null ends here and leaves the menus as they
  // are.
  ViewerOpenGL::attachScene(world);
  if (!world) return;
  rebuildViewpointMenu();
  const bool headlight = world->headlightRequested();
  setHeadlightOn(headlight);
  navPanel_.setLit(kButtonHeadlight, headlight);
  checkMenuItem(13015, headlight);
  panelDirty_ = true;
  requestRedraw();
  followNavigationType();
  resetCamera();
}

// Takes the mode from the first entry of the navigation info's type list and ignores the rest:
// EXAMINE followed by ANY selects Examine. With no info, an empty list or a null entry, the
// current mode stays.
void ViewerWX::followNavigationType() {
  const VrmlNodeNavigationInfo* info = currentNavigationInfo();
  if (!info || info->type().size() == 0 || !info->type().element(0)) return;
  // Exact names: "ANY" and names in other cases leave the mode as it is.
  const char* first = info->type().element(0);
  if (std::strcmp(first, "WALK") == 0) setNavigationMode(kNavWalk);
  if (std::strcmp(first, "EXAMINE") == 0) setNavigationMode(kNavExamine);
  if (std::strcmp(first, "FLY") == 0) setNavigationMode(kNavFly);
}

void ViewerWX::viewpointsChanged(bool removedWasCurrent) {
  ViewerOpenGL::viewpointsChanged(removedWasCurrent);
  rebuildViewpointMenu();
}

void ViewerWX::restoreStateAfterReload() {
  ViewerOpenGL::restoreStateAfterReload();
  rebuildViewpointMenu();
}

void ViewerWX::recordingStarted() {
  requestRecordedFrame();
  if (featureFlags_ & kFeatureRecording) {
    toolbar_->ToggleTool(id::kRecordToggle, true);
    enableMenuItem(id::kStartRecording, false);
    enableMenuItem(id::kStopRecording, true);
  }
}

void ViewerWX::recordingStopped() {
  // The stop callback is not run here. The next redraw first takes a frame that is still due and
  // then ends the recording, so a stop does not lose the last frame.
  record2DStopDue_ = true;
  requestRedraw();
  if (featureFlags_ & kFeatureRecording) {
    toolbar_->ToggleTool(id::kRecordToggle, false);
    enableMenuItem(id::kStartRecording, true);
    enableMenuItem(id::kStopRecording, false);
  }
}

void ViewerWX::recordingTick() { requestRecordedFrame(); }

// Marks a frame as due and leaves the work to redraw. Several ticks before the next paint set the
// same flag and so yield one frame. With 2D recording switched off nothing is marked.
void ViewerWX::requestRecordedFrame() {
  if (!record2D_) return;
  record2DFrameDue_ = true;
  // Frames are taken by the redraws: a world that did not change would not
  // draw, and its recording would lose the frames of its still moments.
  requestRedraw();
}

void ViewerWX::timeChanged() { updateTimeField(); }

void ViewerWX::resetCamera() {
  // Setting the same step again is not idle: the translation and rotation speeds are computed from
  // the bound viewpoint and navigation info, which may have changed since.
  setNavigationSpeed(navSpeed_);
  rebuildViewpointMenu();
  ViewerOpenGL::resetCamera();
}

double ViewerWX::navigationSpeed() const {
  // Keeps the table access below within its five entries. A step outside them gives speed 0, so
  // the panel's move buttons would not move the camera.
  if (navSpeed_ < 0 || navSpeed_ > 4) return 0.0;
  return Viewer::navigationSpeed() * kSpeedFactors[navSpeed_];
}

void ViewerWX::requestRedraw() {
  // Refresh only marks the canvas for painting, so several requests in a row usually end in one
  // paint. The argument false leaves the background unerased, since the renderer covers it.
  if (canvas_ && !disposed_) canvas_->Refresh(false);
}

void ViewerWX::canvasSize(int* width, int* height) const {
  const wxSize s = canvas_ ? canvas_->GetClientSize() : wxSize(0, 0);
  if (width) *width = s.x;
  if (height) *height = s.y;
}

// Draws one frame and then does the recording work that is due, in a fixed order: start callback,
// frame callback, stop callback. If the recording starts and stops between two paints, one redraw
// runs all three.
void ViewerWX::redraw() {
  // Returning here leaves the recording flags set, so the frame and the stop wait for a redraw
  // that can really draw.
  if (disposed_ || !canvas_->makeCurrent()) return;
  const HandlerScope handler(*this);
  if (cameraChangedFlag()) updateCameraField();
  ViewerOpenGL::redraw();
  // A recording callback may draw the figure again (to capture it): that
  // redraw only draws.
  if (inRecordingCallback_) return;
  // Clears the flag on each way out, including the early return after the start callback. A flag
  // left set would end the recording work of later redraws.
  struct CallbackScope {
    explicit CallbackScope(bool& flag) : flag(flag) { flag = true; }
    ~CallbackScope() { flag = false; }
    bool& flag;
  };

  const double now = scene() ? scene()->now() : 0.0;
  if (record2DFrameDue_ && record2D_) {
    // Both flags change before any callback runs, so that a callback that
    // comes back here finds the recording started and the frame taken.
    record2DFrameDue_ = false;
    const CallbackScope scope(inRecordingCallback_);
    if (!record2DActive_) {
      activeSystem->reportDebug("Starting recording in time %g\n", now);
      record2DActive_ = true;
      runCallback("Record2DStartFcn");
      // The start callback may have removed the figure, which stopped
      // the recording: no frame follows its stop.
      if (disposed_) return;
      // The frames of one recording all have the size of the first.
      lockWindowSize();
    }
    activeSystem->reportDebug("Recording frame for time %g\n", now);
    runCallback("Record2DFcn");
  }
  // Cleared even when 2D recording is off, so that an old request does not produce a frame once it
  // is switched on again.
  record2DFrameDue_ = false;
  // Comes after the frame above, so that the last frame is delivered before the recording is
  // closed. If no frame was ever taken, the recording never became active and no stop callback
  // runs.
  if (record2DStopDue_) {
    activeSystem->reportDebug("Finalizing recording in time %g\n", now);
    record2DStopDue_ = false;
    if (record2DActive_) {
      record2DActive_ = false;
      const CallbackScope scope(inRecordingCallback_);
      runCallback("Record2DStopFcn");
    }
    // Undoes the lock taken with the first frame; the user can resize the window again.
    unlockWindowSize();
  }
}

void ViewerWX::setCursorShape(int shape) {
  // Unknown shapes leave the cursor as it is. The bound comes from the array itself, so a cursor
  // added there is accepted here at once.
  if (shape < 0 || shape >= static_cast<int>(cursors_.size())) return;
  SetCursor(cursors_[shape] ? *cursors_[shape] : wxNullCursor);
}

void ViewerWX::swapBuffers() {
  // A capture reads the frame it drew from the back buffer: after a swap
  // that buffer's contents are undefined.
  if (!capturing_) canvas_->SwapBuffers();
}

void ViewerWX::handleKeyCommand(int code) { ViewerOpenGL::handleKeyCommand(code); }

// ===== Switches, modes and placement =====

int ViewerWX::findToggle(const char* name) {
  if (!name) return -1;
  for (int i = 0; i < kToggleCount; ++i)
    if (strcasecmp(name, kToggleNames[i]) == 0) return i;
  return -1;
}

bool ViewerWX::getToggle(int index) const {
  switch (index) {
    case kAntialiasing: return antialiasing();
    case kHeadlight: return headlightOn();
    case kLighting: return lightingSwitch();
    case kTextures: return textures();
    case kTransparency: return transparency();
    case kWireframe: return wireframe();
    case kNavZones: return showNavZones_;
    case kStatusbar: return showStatusBar_;
    case kToolbar: return showToolbar_;
    default: return false;
  }
}

// Each case changes the state where it lives, in the renderer or in this figure, and the lines
// after the switch bring the menu mark, the panel and the picture up to date. A new case needs
// only its own state and, if it has one, its panel button.
void ViewerWX::setToggle(int index, bool on) {
  switch (index) {
    case kAntialiasing:
      setAntialiasing(on);
      // The texture nodes remake their textures with the new filter.
      if (VrmlScene* world = scene()) {
        world->setModified(true);
        world->setForceRefresh(true);
      }
      break;
    case kHeadlight:
      setHeadlightOn(on);
      navPanel_.setLit(kButtonHeadlight, on);
      break;
    case kLighting: setLightingSwitch(on); break;
    case kTextures: setTextures(on); break;
    case kTransparency: setTransparency(on); break;
    case kWireframe:
      setWireframe(on);
      navPanel_.setLit(kButtonWireframe, on);
      break;
    case kNavZones: showNavZones_ = on; break;
    case kStatusbar:
      showStatusBar_ = on;
      showBar(statusBar_, on);
      // updateStatusBar does nothing while the bar is hidden, so the fields are filled again as
      // soon as it is shown.
      if (on) updateStatusBar();
      break;
    case kToolbar:
      showToolbar_ = on;
      showBar(toolbar_, on);
      break;
    default: break;
  }
  if (index >= 0 && index < kToggleCount) checkMenuItem(kToggleItems[index], on);
  panelDirty_ = true;
  requestRedraw();
}

// Shows or hides a bar without changing the size of the view: the frame grows or shrinks by the
// bar's height instead.
void ViewerWX::showBar(wxWindow* bar, bool show) {
  const bool wasLocked = sizeLocked_;
  // A locked frame could not change its size. The lock is taken again at the end and then holds
  // the new frame size, so a running recording keeps its frame size.
  unlockWindowSize();
  GetSizer()->Show(bar, show);
  // Pins the canvas at its present size. Without this the sizer would take the room for the bar
  // out of the canvas.
  canvas_->SetMinSize(canvas_->GetClientSize());
  relayout();
  if (wasLocked) lockWindowSize();
  cameraChanged();
}

// Fits the frame to the minimum sizes of its children. Callers therefore set the canvas's minimum
// size first; that is the size they will get.
void ViewerWX::relayout() {
  GetSizer()->Layout();
  Fit();
  Layout();
  // The canvas takes its new size once the window system has resized the
  // frame, which on X comes back later: every later relayout measures it.
  settle([this] {
    // The height must match exactly, but a wider canvas is accepted: the frame cannot always
    // become as narrow as the canvas asks, for instance because of its menu bar.
    const wxSize client = canvas_->GetClientSize(), wanted = canvas_->GetMinSize();
    return client.y == wanted.y && client.x >= wanted.x;
  });
}

// Waits until done answers true, for at most 250 rounds of about a millisecond, roughly a quarter
// of a second. It gives no sign of a timeout, so a caller that needs the result has to measure
// again, as setCanvasScreenRect does. Removing the figure ends the wait.
void ViewerWX::settle(const std::function<bool()>& done) {
  // What the window system delivers meanwhile may run another figure's
  // callback, which may remove this one.
  const HandlerScope handler(*this);
  wxEventLoopBase* loop = wxEventLoopBase::GetActive();
  for (int round = 0; round < kSettleRounds && !disposed_; ++round) {
    // Only user interface events are handled, which include the size changes awaited here. Without
    // an active event loop the method just sleeps and asks again.
    if (loop) loop->YieldFor(wxEVT_CATEGORY_UI);
    if (done()) return;
    wxMilliSleep(1);
  }
}

// Sets the mode in the renderer and shows it in each place that displays it: panel buttons, menu,
// combo box and status bar. A mode outside Walk to Fly lights none of the three buttons and leaves
// the combo box as it was.
void ViewerWX::setNavigationMode(int mode) {
  ViewerOpenGL::setNavigationMode(mode);
  navPanel_.setLit(kButtonWalk, mode == kNavWalk);
  navPanel_.setLit(kButtonExamine, mode == kNavExamine);
  navPanel_.setLit(kButtonFly, mode == kNavFly);
  panelDirty_ = true;
  for (int item = id::kWalk; item <= id::kFly; ++item) checkMenuItem(item, false);
  if (mode >= kNavWalk && mode <= kNavFly) {
    // Modes count from 1 and combo entries from 0, so Walk, mode 1, is entry 0.
    navModeCombo_->SetSelection(mode - 1);
    checkMenuItem(id::kMethodMenu + mode, true);
  }
  updateStatusBar();
  requestRedraw();
}

// Derives both camera speeds from a step of 0 to 4; other steps change nothing. A world speed of 2
// at step 3 gives 2 * 5.0 = 10. Turning does not depend on the step: it is twice the field of
// view, about 1.57 for the default angle.
void ViewerWX::setNavigationSpeed(int step) {
  if (step < 0 || step > 4) return;
  navSpeed_ = step;
  // These values stand when there is no world or it has no bound viewpoint or navigation info.
  double fieldOfView = kDefaultFieldOfView;
  double speed = 1.0;
  if (const VrmlScene* world = scene()) {
    if (const VrmlNodeViewpoint* vp = world->boundViewpoint()) fieldOfView = vp->fieldOfView().get();
    if (const VrmlNodeNavigationInfo* info = world->boundNavigationInfo()) speed = info->speed().get();
  }
  checkMenuItem(id::kSpeedFirst + step, true);
  setTranslationSpeed(speed * kSpeedFactors[step]);
  setRotationSpeed(2.0 * fieldOfView);
}

void ViewerWX::setNavPanelMode(int mode) {
  if (mode == navPanelMode_) return;
  navPanelMode_ = mode;
  // The old height must be read before setStripHeight replaces it, as the canvas's new size is
  // worked out from the difference.
  const int old = stripHeight();
  setStripHeight(mode == kPanelBar ? kBarHeight : mode == kPanelHalfbar ? kHalfbarHeight : 0);
  if (mode >= kPanelNone && mode <= kPanelBar) checkMenuItem(id::kPanelFirst + mode, true);
  const bool wasLocked = sizeLocked_;
  unlockWindowSize();
  const wxSize client = canvas_->GetClientSize();
  // The strip is part of the canvas, so the canvas changes by the difference and the view above it
  // keeps its height. With a canvas 330 high and a strip of 30, switching the panel off asks for
  // 330 - 30 + 0 = 300.
  canvas_->SetMinSize(wxSize(client.x, std::max(0, client.y - old + stripHeight())));
  relayout();
  cameraChanged();
  if (wasLocked) lockWindowSize();
  panelDirty_ = true;
  requestRedraw();
}

void ViewerWX::setSimulationStatus(int status) {
  if (status == simStatus_) return;
  // Stored before the feature test, so the status is kept even in a figure without simulation
  // menus or tools. An unchanged status returned above and spares the toolbar a rebuild.
  simStatus_ = status;
  if (!(featureFlags_ & kFeatureSimulation)) return;
  menuBar_->EnableTop(menuBar_->FindMenu("Simulation"), status != kSimDisabled);
  enableMenuItem(id::kSimStartPause, status != kSimDisabled);
  enableMenuItem(id::kSimStop, status == kSimPaused || status == kSimRunning);
  // SetLabel replaces the whole label, so each text has to carry the shortcut again after its tab.
  menuBar_->SetLabel(id::kSimStartPause, status == kSimPaused    ? "Continue\tCtrl+T"
                                         : status == kSimRunning ? "Pause\tCtrl+T"
                                                                 : "Start\tCtrl+T");
  toolbar_->EnableTool(id::kBlockParameters, status != kSimDisabled);
  // The start tool changes its picture with the status, so both tools are
  // made again at the end of the toolbar.
  toolbar_->DeleteTool(id::kSimStartPause);
  // On the first call neither tool exists yet; DeleteTool then returns false and changes nothing.
  toolbar_->DeleteTool(id::kSimStop);
  const char* startLabel = status == kSimPaused    ? "Continue Simulation"
                           : status == kSimRunning ? "Pause Simulation"
                                                   : "Start Simulation";
  toolbar_->AddTool(id::kSimStartPause, startLabel,
                    toolPicture(status == kSimRunning ? ToolPicture::kPause : ToolPicture::kStart),
                    "Start/pause/continue simulation");
  toolbar_->AddTool(id::kSimStop, "Stop Simulation", toolPicture(ToolPicture::kStop), "Stop simulation");
  toolbar_->EnableTool(id::kSimStartPause, status != kSimDisabled);
  toolbar_->EnableTool(id::kSimStop, status == kSimPaused || status == kSimRunning);
  // Tools added or removed take effect in the toolbar only after Realize.
  toolbar_->Realize();
}

void ViewerWX::setCameraBound(bool bound) {
  Viewer::setCameraBound(bound);
  checkMenuItem(id::kCameraBound, bound);
  updateStatusBar();
}

// Moves and sizes the frame until the view, without the panel's strip, covers the given screen
// rectangle. The frame's borders and bars are not known in advance, so each attempt measures the
// result and corrects it. After four attempts, or when one changes nothing, the place reached is
// accepted.
void ViewerWX::setCanvasScreenRect(int x, int y, int width, int height) {
  wxRect now;
  getCanvasScreenRect(&now.x, &now.y, &now.width, &now.height);
  const wxRect wanted(x, y, width, height);
  for (int attempt = 0; attempt < kPlacementAttempts && now != wanted; ++attempt) {
    const wxPoint canvasOrigin = canvas_->ClientToScreen(wxPoint(0, 0));
    const wxPoint frame = GetPosition();
    // Shifts the frame by the distance the canvas is off. With the frame at (100, 100), the canvas
    // at (104, 150) and (200, 200) wanted, it moves to (196, 150).
    Move(frame.x - canvasOrigin.x + x, frame.y - canvasOrigin.y + y);
    canvas_->SetMinSize(wxSize(width, height + stripHeight()));
    relayout();
    // A window manager may answer a move later, or adjust it: the next
    // attempt starts from where the window really is.
    settle([&] { return canvas_->ClientToScreen(wxPoint(0, 0)) == wxPoint(x, y); });
    const wxRect before = now;
    getCanvasScreenRect(&now.x, &now.y, &now.width, &now.height);
    // Nothing moved: the window system keeps the frame where it is (a
    // screen edge, a frame no narrower than its menu bar).
    if (now == before) break;
  }
}

// Gives the view's rectangle in screen coordinates. The strip lies at the bottom of the canvas, so
// it shortens the height but leaves the origin alone. Each pointer may be null.
void ViewerWX::getCanvasScreenRect(int* x, int* y, int* width, int* height) const {
  const wxPoint origin = canvas_->ClientToScreen(wxPoint(0, 0));
  const wxSize client = canvas_->GetClientSize();
  if (x) *x = origin.x;
  if (y) *y = origin.y;
  if (width) *width = client.x;
  if (height) *height = client.y - stripHeight();
}

// On entry *size holds the buffer's capacity in bytes. With a null or too small buffer the method
// returns null and puts the needed size in *size, so a caller may ask first and allocate
// afterwards: 640 by 480 needs 921600 bytes, or 1228800 with alpha. A size of 0 means that no
// image can be had. On success the rows run from bottom to top, as OpenGL delivers them.
unsigned char* ViewerWX::captureImage(unsigned char* buffer, int* size, bool withAlpha) {
  int width = 0, height = 0;
  canvasSize(&width, &height);
  height -= stripHeight();
  if (width <= 0 || height <= 0 || !canvas_->makeCurrent()) {
    *size = 0;
    return nullptr;
  }
  // Computed in 64 bits: the product of two ints could overflow before it is compared with the
  // limit of the int behind size.
  const uint64_t needed = uint64_t(width) * uint64_t(height) * (withAlpha ? 4u : 3u);
  if (needed > uint64_t(INT32_MAX) || !buffer || uint64_t(*size) < needed) {
    *size = needed > uint64_t(INT32_MAX) ? 0 : static_cast<int>(needed);
    return nullptr;
  }
  // Drawn afresh and read before the swap: the back buffer of an earlier
  // swap holds nothing defined.
  capturing_ = true;
  ViewerOpenGL::redraw();
  capturing_ = false;
  // Rows are packed without padding, which the size computed above relies on. With OpenGL's
  // default alignment of 4, a row of 3-byte pixels could be padded and run past the buffer.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glPixelStorei(GL_PACK_ROW_LENGTH, 0);
  glPixelStorei(GL_PACK_SKIP_ROWS, 0);
  glPixelStorei(GL_PACK_SKIP_PIXELS, 0);
  glReadBuffer(GL_BACK);
  // OpenGL counts rows from the bottom, so starting at the strip's height leaves the navigation
  // panel's strip out of the image.
  glReadPixels(0, stripHeight(), width, height, withAlpha ? GL_RGBA : GL_RGB, GL_UNSIGNED_BYTE, buffer);
  // The window shows the frame that was captured.
  canvas_->SwapBuffers();
  return buffer;
}

// Equal minimum and maximum sizes keep the user from resizing the frame. sizeLocked_ records this
// for the methods that must lift the lock for a moment.
void ViewerWX::lockWindowSize() {
  const wxSize s = GetSize();
  SetMinSize(s);
  SetMaxSize(s);
  sizeLocked_ = true;
}

void ViewerWX::unlockWindowSize() {
  SetSizeHints(wxDefaultSize, wxDefaultSize);
  sizeLocked_ = false;
}

// ===== Menus and the status bar =====

void ViewerWX::checkMenuItem(int item, bool checked) {
  // The lookup lets callers name items that the feature flags left out, or call before the menu
  // bar exists; in both cases nothing happens.
  if (menuBar_ && menuBar_->FindItem(item)) menuBar_->Check(item, checked);
}

void ViewerWX::enableMenuItem(int item, bool enabled) {
  if (menuBar_ && menuBar_->FindItem(item)) menuBar_->Enable(item, enabled);
}

wxString ViewerWX::menuLabel(const std::string& text) {
  // A world file must not install shortcuts: text after a tab would become
  // an accelerator and '&' a mnemonic.
  std::string plain = text;
  // Control characters become spaces, byte by byte; bytes of multi-byte UTF-8 characters are 0x80
  // and above and stay intact. The cast matters where char is signed, since those bytes would
  // otherwise be negative and pass as below 0x20. A description "Top", tab, "Ctrl+Q" comes out as
  // "Top Ctrl+Q".
  for (char& c : plain)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = ' ';
  return wxControl::EscapeMnemonics(toWx(plain));
}

// Without a description the label is made from the viewpoint's position in the world, counted from
// 1: the third one is "_untitled_3". Such a label can change when viewpoints are added or removed,
// which is why the menu is rebuilt then.
std::string ViewerWX::viewpointLabel(const VrmlNodeViewpoint* viewpoint) const {
  const char* description = viewpoint->description().get();
  if (description && description[0]) return description;
  char untitled[32];
  std::snprintf(untitled, sizeof untitled, "_untitled_%d", scene() ? scene()->indexOfViewpoint(viewpoint) + 1 : 0);
  return untitled;
}

// Fills the menu and the combo box afresh from the world's list, in the same order. An entry's
// position is the index goToViewpointIndex receives from either of them.
void ViewerWX::rebuildViewpointMenu() {
  if (!viewpointsMenu_) return;
  // Destroy removes the item from the menu and deletes it, so the stored pointers are dropped
  // right afterwards.
  for (wxMenuItem* item : viewpointItems_) viewpointsMenu_->Destroy(item);
  viewpointItems_.clear();
  viewpointCombo_->Clear();
  if (const VrmlScene* world = scene()) {
    int i = 0;
    for (VrmlNode* node : world->viewpoints()) {
      const VrmlNodeViewpoint* vp = nodeAsViewpoint(node);
      // A node that is not a viewpoint still gets an entry, with an empty label. Skipping it would
      // shift the positions of those after it.
      const std::string label = vp ? viewpointLabel(vp) : std::string();
      // Ids past the last one routed to a viewpoint would be other
      // commands' ids: those items get ids of their own and do nothing.
      const int item = id::kViewpointFirst + i <= id::kViewpointLast ? id::kViewpointFirst + i : wxID_ANY;
      viewpointItems_.push_back(viewpointsMenu_->AppendRadioItem(item, menuLabel(label)));
      viewpointCombo_->Append(toWx(label));
      if (vp && vp == currentViewpoint()) {
        viewpointCombo_->SetSelection(i);
        viewpointItems_.back()->Check(true);
      }
      ++i;
    }
  }
  // The status bar shows the same label, which may have changed with the numbering.
  updateViewpointField();
}

void ViewerWX::setStatusText(int field, const wxString& text) {
  if (statusBar_) statusBar_->SetStatusText(text, field);
}

void ViewerWX::updateViewpointField() {
  std::string text = currentViewpoint() ? viewpointLabel(currentViewpoint()) : std::string("No viewpoint");
  // A viewpoint labelled "Front" reads "Front [unbound]" while the camera is not bound to it.
  if (!cameraBound()) text += " [unbound]";
  setStatusText(0, toWx(text));
}

void ViewerWX::updateTimeField() { setStatusText(1, printfText("T=%.2f", scene() ? scene()->now() : 0.0)); }

void ViewerWX::updateCameraField() {
  const CameraState c = getWorldCamera();
  setStatusText(3, printfText("Pos:[%.2f %.2f %.2f] Dir:[%.2f %.2f %.2f]", c.position().x(), c.position().y(),
                          c.position().z(), c.direction().x(), c.direction().y(), c.direction().z()));
}

void ViewerWX::updateStatusBar() {
  // Spares the work while the bar is hidden; setToggle calls this again when it is shown.
  if (!showStatusBar_) return;
  updateViewpointField();
  updateTimeField();
  const int mode = navigationMode();
  setStatusText(2, mode == kNavWalk      ? "Walk"
                   : mode == kNavExamine ? "Examine"
                   : mode == kNavFly     ? "Fly"
                                         : "Unknown");
  updateCameraField();
}

// ===== Properties and callbacks =====

std::string ViewerWX::propertyText(const std::string& name) const {
  // Looks the name up without creating an entry, as the index operator would. A property that was
  // never set reads as empty text.
  const auto it = propertyTexts_.find(name);
  return it == propertyTexts_.end() ? std::string() : it->second;
}

void ViewerWX::setPropertyText(const std::string& name, const std::string& text) { propertyTexts_[name] = text; }

// Hands the figure and the property's name to the host; without a host nothing runs. The callback
// may dispose of the figure, so code that still touches members after this call needs a
// HandlerScope around it and, where it matters, a test of disposed_.
void ViewerWX::runCallback(const char* property) {
  if (gHost) gHost->runFigureCallback(*this, property);
}

// ===== Events =====

void ViewerWX::zoomBy(double factor) {
  CameraState c = camera();
  // Works on the present factor and holds the result within the bounds: 800 times 1.5 would be
  // 1200 and becomes 1000.
  c.setZoomFactor(std::clamp(c.zoomFactor() * factor, kMinZoom, kMaxZoom));
  setLocalCamera(c);
}

// Serves menu items, tools and accelerators alike. Ids that stand for an index come first, as
// ranges: subtracting the first id gives the index. The single commands follow in the switch, so a
// new id must not fall into one of the ranges.
void ViewerWX::onCommand(wxCommandEvent& event) {
  const HandlerScope handler(*this);
  const int item = event.GetId();
  const bool checked = event.IsChecked();
  if (item >= id::kViewpointFirst && item <= id::kViewpointLast) return goToViewpointIndex(item - id::kViewpointFirst);
  if (item >= id::kWalk && item <= id::kFly) return setNavigationMode(item - id::kMethodMenu);
  if (item >= id::kSpeedFirst && item <= id::kSpeedLast) return setNavigationSpeed(item - id::kSpeedFirst);
  if (item >= id::kToggleFirst && item <= id::kToggleLast) return setToggle(item - id::kToggleFirst, checked);
  if (item >= id::kPanelFirst && item <= id::kPanelLast) return setNavPanelMode(item - id::kPanelFirst);
  VrmlScene* world = scene();
  switch (item) {
    // Close calls onClose before it returns, and the figure may be disposed of there. The scope at
    // the top keeps the window alive until this handler is done.
    case id::kClose: Close(); break;
    case id::kNewWindow: runCallback("CreateFigureFcn"); break;
    case id::kConnectToServer: break;
    case id::kOpenInEditor: runCallback("StartEditorFcn"); break;
    case id::kPreviousViewpoint: goToPreviousViewpoint(); break;
    case id::kNextViewpoint: goToNextViewpoint(); break;
    case id::kReturnToViewpoint: resetCamera(); break;
    case id::kDefaultViewpoint: goToViewpointIndex(0); break;
    case id::kStraightenUp: handleKeyCommand('0'); break;
    case id::kUndoMove: undoMove(); break;
    case id::kCameraBound: setCameraBound(checked); break;
    case id::kSimStartPause:
      // One command starts, pauses or continues, depending on the status. The callback runs first
      // and the status is set after it, so a status set inside the callback is overwritten. While
      // the simulation is disabled the command does nothing.
      if (simStatus_ == kSimStopped) {
        runCallback("SimStartFcn");
        setSimulationStatus(kSimRunning);
      } else if (simStatus_ == kSimPaused) {
        runCallback("SimContinueFcn");
        setSimulationStatus(kSimRunning);
      } else if (simStatus_ == kSimRunning) {
        runCallback("SimPauseFcn");
        setSimulationStatus(kSimPaused);
      }
      break;
    // Unlike start and pause, this leaves the status alone; menu and tools change when
    // setSimulationStatus is called.
    case id::kSimStop: runCallback("SimStopFcn"); break;
    case id::kBlockParameters: runCallback("BlockParametersFcn"); break;
    case id::kStartRecording:
      if (world) world->startRecording();
      break;
    case id::kStopRecording:
      if (world) world->stopRecording();
      break;
    case id::kRecordToggle:
      // The world's own state decides, not the tool's: a click has already flipped the check tool,
      // while Ctrl+R has not touched it.
      if (world && world->recording())
        world->stopRecording();
      else if (world)
        world->startRecording();
      break;
    case id::kBrowseHelp:
      if (gHost) gHost->showHelp("lm_viewer");
      break;
    case id::kShowToolbar: setToggle(kToolbar, checked); break;
    case id::kShowStatusBar: setToggle(kStatusbar, checked); break;
    case id::kNavZones:
      showNavZones_ = checked;
      checkMenuItem(id::kNavZones, checked);
      panelDirty_ = true;
      requestRedraw();
      break;
    // The two factors are inverse to each other, so zooming in and then out returns to the same
    // view, unless a bound was reached between.
    case id::kZoomIn: zoomBy(1.5); break;
    case id::kZoomOut: zoomBy(0.6666666666666666); break;
    case id::kZoomNormal: {
      CameraState c = camera();
      c.setZoomFactor(1.0);
      setLocalCamera(c);
      break;
    }
    case id::kOpen: openFile(); break;
    case id::kReload: reloadWorld(); break;
    case id::kSaveAs: saveWorldAs(); break;
    case id::kCreateViewpoint: createViewpoint(); break;
    case id::kRemoveViewpoint: removeViewpoint(); break;
    case id::kRecordingParameters: editRecordingParameters(); break;
    // Passes commands not handled here on to other handlers.
    default: event.Skip(); break;
  }
}

void ViewerWX::onViewpointCombo(wxCommandEvent& event) {
  goToViewpointIndex(event.GetSelection());
  // The combo box would otherwise keep the focus, and the keys that move the camera would change
  // its selection instead.
  canvas_->SetFocus();
}

void ViewerWX::onNavModeCombo(wxCommandEvent& event) {
  setNavigationMode(event.GetSelection() + 1);
  canvas_->SetFocus();
}

void ViewerWX::onActivate(wxActivateEvent& event) {
  if (event.GetActive() && !disposed_) activate();
  // Skip lets the frame's own activation handling run as well.
  event.Skip();
}

void ViewerWX::onSetFocus(wxFocusEvent& event) {
  if (!disposed_) activate();
  event.Skip();
}

// Takes over the closing entirely: the event is not skipped, so the window goes by way of dispose.
// A recording is stopped first, while the figure is still whole, and dispose then finds it
// inactive. With a host, the host decides how the figure is closed.
void ViewerWX::onClose(wxCloseEvent&) {
  if (disposed_) return;
  const HandlerScope handler(*this);
  if (record2DActive_) {
    record2DActive_ = false;
    runCallback("Record2DStopFcn");
  }
  if (gHost)
    gHost->closeFigure(*this);
  else
    dispose();
}

// A static function, since the panel keeps a plain function pointer. The data is the figure given
// to setCallback in the constructor.
void ViewerWX::onNavPanelButton(int buttonId, void* data) { static_cast<ViewerWX*>(data)->panelButton(buttonId); }

// Buttons 1 to 8 go round in a circle of moves and turns. Each even one does what its two
// neighbours do: 2 moves forward like 1 and turns like 3, and 8 combines 7 and 1. One press moves
// by the current navigation speed, or turns by 0.05 radians.
void ViewerWX::panelButton(int button) {
  const HandlerScope handler(*this);
  panelDirty_ = true;
  const double d = navigationSpeed();
  switch (button) {
    case 1: moveForward(d); break;
    case 2: moveForward(d); turn(kTurnStep); break;
    case 3: turn(kTurnStep); break;
    case 4: moveForward(-d); turn(kTurnStep); break;
    case 5: moveForward(-d); break;
    case 6: moveForward(-d); turn(-kTurnStep); break;
    case 7: turn(-kTurnStep); break;
    case 8: moveForward(d); turn(-kTurnStep); break;
    case 9: setNavPanelMode(kPanelNone); break;
    case 10: goToPreviousViewpoint(); break;
    case 11: goToViewpointIndex(0); break;
    case 12: goToNextViewpoint(); break;
    case 13: moveSideways(-d); break;
    case 14: moveSideways(d); break;
    case 15: setNavigationMode(kNavWalk); break;
    case 16: setNavigationMode(kNavExamine); break;
    case 17: setNavigationMode(kNavFly); break;
    case 18: flipToggle(kWireframe); break;
    case 19: flipToggle(kHeadlight); break;
    case 20:
      if (gHost) gHost->showHelp("lm_viewer");
      break;
    default: break;
  }
}

// ===== Commands that ask the user =====

void ViewerWX::reportError(const char* message, const char* caption) {
  ViewerUserDialogs::current().messageBox(message, caption, wxOK | wxICON_ERROR, this);
}

void ViewerWX::openFile() {
  // Figures the host makes have no Open item: the file is chosen and left.
  ViewerUserDialogs::current().chooseFile(this, "Open VRML file...", kVrmlFilter, wxFD_OPEN | wxFD_FILE_MUST_EXIST);
}

void ViewerWX::reloadWorld() {
  // A world that is not open has nothing to read again; reading it would
  // fill a world the host counts as empty.
  VrmlScene* world = scene();
  if (world && world->isOpen() && !world->reload())
    reportError("Could not re-read the world file.", "Error reading file");
  // Done after a failed reload too, so the entries match whatever viewpoints the world then has.
  rebuildViewpointMenu();
}

void ViewerWX::saveWorldAs() {
  VrmlScene* world = scene();
  if (!world) return;
  const wxString path = ViewerUserDialogs::current().chooseFile(this, "Save VRML World As...", kVrmlFilter,
                                                                wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
  // The user cancelled; nothing is written and no error is shown.
  if (path.empty()) return;
  if (!world->save(path.fn_str())) reportError("Error writing VRML file.", "Error writing file");
}

// Asks for a name and a place, turns the present camera into a viewpoint node and adds it to the
// current viewpoint's transform or to the world's root. Cancelling leaves the world unchanged.
void ViewerWX::createViewpoint() {
  // A world that is not open has no contents to add to: its first open
  // reads them afresh.
  VrmlScene* world = scene();
  if (!world || !world->isOpen()) return;
  VrmlNodeViewpoint* current = currentViewpoint();
  CreateViewpointDialog dialog(this, !current || !current->enclosingTransform());
  if (ViewerUserDialogs::current().showModal(dialog) != wxID_OK) return;

  // The new viewpoint reproduces the present view, zoom included, as seen
  // from where it is placed: beside the current one, the camera goes into
  // the frame of that transform's children.
  auto* transform =
      dialog.isSiblingPlacement() && current ? dynamic_cast<VrmlNodeTransform*>(current->enclosingTransform()) : nullptr;
  CameraState c = getWorldCamera();
  if (transform) {
    Mat4d worldToLocal;
    transform->worldToLocalMatrix(worldToLocal);
    c.transform(worldToLocal);
  }
  Quatd rotation;
  // A viewpoint stores its orientation as an axis and an angle, so the camera's matrix is
  // converted by way of a quaternion.
  rotation.setFromMatrix(c.lookAtMatrix());
  Vec3d axis;
  double angle = 0.0;
  rotation.toAxisAngle(axis, angle);
  // The renderer's field of view under a zoom, as a zoom-free one.
  double f = current ? current->fieldOfView().get() : kDefaultFieldOfView;
  // Written as a negated range so that a NaN, for which each comparison is false, also falls back
  // to the default.
  if (!(f > 0.0 && f < kPi)) f = kDefaultFieldOfView;
  // Divides the tangent of the angle by the zoom. At zoom 1 the angle comes back unchanged; pi/4
  // at zoom 2 gives atan2(0.707, 1.414), about 0.464. atan2 also handles angles above pi/2, where
  // the cosine is negative and a plain arctangent would give a negative angle.
  const double fieldOfView = std::atan2(std::sin(f), c.zoomFactor() * std::cos(f));

  VrmlNodeViewpoint* viewpoint = new VrmlNodeViewpoint(nullptr);
  // Matched by the release at the end of the method, so the node stays valid for as long as it is
  // used here.
  viewpoint->retain();
  const std::string name = dialog.getNameText();
  const VrmlSFString description(name.c_str());
  const VrmlSFVec3f position(float(c.position().x()), float(c.position().y()), float(c.position().z()));
  const VrmlSFRotation orientation(float(axis.x()), float(axis.y()), float(axis.z()), float(angle));
  const VrmlSFFloat fov(static_cast<float>(fieldOfView));
  // The fields and the name are set before the node joins the scene, so nothing there meets a
  // half-filled viewpoint.
  viewpoint->assignField("description", &description);
  viewpoint->assignField("position", &position);
  viewpoint->assignField("orientation", &orientation);
  viewpoint->assignField("fieldOfView", &fov);
  viewpoint->assignDefName(dialog.getDefName().c_str(), world->scope());
  // The group gives the viewpoint the world and its enclosing transform.
  VrmlNode* const added[1] = {viewpoint};
  (transform ? static_cast<VrmlNodeGroup&>(*transform) : world->root()).addChildren(VrmlMFNode(1, added));
  // Comes after the node was added, since going to it needs its world and its enclosing transform.
  if (dialog.jumpImmediately()) goToViewpoint(viewpoint);
  world->root().markChanged();
  rebuildViewpointMenu();
  viewpoint->release();
}

void ViewerWX::removeViewpoint() {
  VrmlNodeViewpoint* current = currentViewpoint();
  VrmlScene* world = scene();
  ViewerUserDialogs& ask = ViewerUserDialogs::current();
  if (!current || !world) {
    ask.messageBox("No viewpoint is currently selected.", "No viewpoint", wxOK | wxICON_INFORMATION, this);
    return;
  }
  // A message box answers with wxOK, whereas the modal dialogs above are compared with wxID_OK.
  // The two constants differ and cannot be exchanged.
  if (ask.messageBox("Do you want to remove the current viewpoint?", "Confirm viewpoint removal",
                     wxOK | wxCANCEL | wxICON_QUESTION, this) != wxOK)
    return;
  // The viewer leaves the viewpoint while the node still exists; removing the node may be the end
  // of it.
  leaveViewpoint();
  world->removeNode(current);
  rebuildViewpointMenu();
}

// Fills the dialog from the current settings and writes them back only when it ends with OK. The
// schedule, the interval and the VRML file settings belong to the world; those of the 2D recording
// belong to this figure.
void ViewerWX::editRecordingParameters() {
  VrmlScene* world = scene();
  if (!world) return;
  RecordSettingsDialog dialog(this, world->recordStart(), world->recordStop(), toWx(world->recordPattern()),
                              toWx(record2DFileName_));
  dialog.setScheduled(world->recordScheduled());
  dialog.vrmlCheckBox()->SetValue(world->recordToFile());
  dialog.aviCheckBox()->SetValue(record2D_);
  dialog.qualityControl()->SetValue(record2DCompressQuality_);
  // The stored method names the three fixed choices; any other text is a
  // codec of the user's.
  static const char* const kMethods[] = {"none", "auto", "auto_lossless"};
  // "auto" is found at position 1 and selects choice 1. A text that is not in the table selects
  // the user-defined choice and appears as the codec's name.
  const auto method = std::find(std::begin(kMethods), std::end(kMethods), record2DCompressMethod_);
  if (method != std::end(kMethods)) {
    dialog.setCompressionIndex(int(method - std::begin(kMethods)));
  } else {
    dialog.setCompressionIndex(RecordSettingsDialog::kUserDefined);
    dialog.setCodecName(toWx(record2DCompressMethod_));
  }
  if (ViewerUserDialogs::current().showModal(dialog) != wxID_OK) return;

  world->setRecordScheduled(dialog.isScheduled());
  world->setRecordInterval(dialog.startTime(), dialog.stopTime());
  world->setRecordToFile(dialog.vrmlCheckBox()->IsChecked());
  world->setRecordFilePattern(fromWx(dialog.getVrmlFileName()).c_str());
  record2D_ = dialog.aviCheckBox()->IsChecked();
  record2DFileName_ = fromWx(dialog.getAviFileName());
  record2DCompressQuality_ = dialog.qualityControl()->GetValue();
  const int choice = dialog.compressionIndex();
  // The choices below kUserDefined index the table above, so its length and order must match the
  // dialog's choices.
  record2DCompressMethod_ = choice < RecordSettingsDialog::kUserDefined ? kMethods[choice]
                                                                        : fromWx(dialog.getCodecName());
}

// ===== What the canvas asks =====

void ViewerWX::sendInputEvent(const ViewerInputEvent& event) {
  // Input that still arrives between dispose and the window's destruction is dropped here.
  if (!disposed_) handleInputEvent(event);
}

bool ViewerWX::sensorActive() const { return activePickTarget() != 0; }

// Picking needs this canvas's context to be current. When it cannot be made current, or the figure
// is disposed of, the answer is the origin.
Vec3d ViewerWX::pickWorldPoint(int x, int y) {
  if (disposed_ || !canvas_->makeCurrent()) return Vec3d(0.0, 0.0, 0.0);
  return pickPoint(x, y);
}

// Centres the panel image horizontally and places it by its height plus one pixel from the
// canvas's height: a 200 by 50 image on an 800 by 600 canvas gets the origin (300, 549).
void ViewerWX::canvasResized(int width, int height) {
  const int imageWidth = int(navPanel_.imageWidth()), imageHeight = int(navPanel_.imageHeight());
  navPanel_.setOrigin((width - imageWidth) / 2, height - imageHeight - 1);
  panelDirty_ = true;
  // Setting the viewport needs a current context. During construction the window is not yet shown,
  // so that call only places the panel.
  if (canvas_ && canvas_->makeCurrent()) setViewportSize(width, height);
}

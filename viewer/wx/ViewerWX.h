// ViewerWX: a figure, one top-level window that shows one world.
//
// The window is at the same time a window-system frame and the OpenGL viewer
// of its world: its menu bar, toolbar and status bar drive the viewer, and
// the GL canvas in the middle (ViewerGLCanvas) paints it. The frame is one
// column of toolbar, canvas and status bar; the canvas takes the extra
// space, and the bottom rows of the canvas may be a strip for the
// navigation panel (stripHeight: 30 pixels in halfbar mode, 64 in bar mode)
// that lies below the 3-D view. Whatever is shown or hidden, the 3-D view
// keeps its size and the frame grows or shrinks around it. (A frame is never
// narrower than its menu bar: a view asked narrower than that gets the menu
// bar's width.)
//
// The host makes figures (feature flags kHostFeatures) and keeps them in its
// figure registry; it deletes them through the Viewer destructor, or, from
// inside an event handler or a callback, with dispose(). The window reaches
// the host only through the ViewerWXHost it is given (setHost): figure
// callbacks, help and the figure's own closing. What its commands ask of the
// user (files, its dialogs, message boxes) goes through ViewerUserDialogs.
//
// Figures of one world share one GL context's display lists and textures:
// the objects the world's nodes keep serve every figure that shows it, and
// live as long as one of those figures does.
#ifndef LM_VIEWER_WX_VIEWERWX_H
#define LM_VIEWER_WX_VIEWERWX_H

#include "viewer/opengl/ViewerOpenGL.h"
#include "viewer/wx/xiPanel.h"

#include <wx/frame.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class ViewerGLCanvas;
class ViewerWX;
class wxComboBox;
class wxCursor;
class wxMenu;
class wxMenuBar;
class wxMenuItem;
class wxStatusBar;
class wxToolBar;
struct ViewerInputEvent;

// What a figure asks of the module that hosts it. Without a host, callbacks
// and help do nothing and a closed figure destroys itself.
class ViewerWXHost {
public:
  // Runs the figure's callback text stored under the property name (for
  // example "Record2DFcn"); nothing when it is empty.
  virtual void runFigureCallback(ViewerWX& figure, const char* property) = 0;
  // Shows a help topic ("lm_viewer").
  virtual void showHelp(const char* topic) = 0;
  // The user closed the figure: the host runs its DeleteFcn, forgets it and
  // disposes of it.
  virtual void closeFigure(ViewerWX& figure) = 0;
  // The module's resource directory, ending in a slash.
  virtual std::string resourceDirectory() const = 0;
  // A plain warning for the user (the panel file could not be read); the
  // engine's warning channel unless the host has its own.
  virtual void printWarning(const char* text);

protected:
  ~ViewerWXHost() = default;
};

class ViewerWX : public wxFrame, public ViewerOpenGL {
public:
  // Feature flags: which parts of the user interface a figure shows.
  enum Feature {
    kFeatureNewWindow = 0x01,        // File > New Window and its separator
    kFeatureOpen = 0x02,             // File > Open...
    kFeatureConnectToServer = 0x04,  // File > Connect to Server...
    kFeatureOpenInEditor = 0x08,     // File > Open in Editor
    kFeatureSimulation = 0x10,       // the Simulation menu, its tools, Ctrl+T
    kFeatureRecording = 0x20,        // the Recording menu, the record tool, Ctrl+R
  };
  static constexpr int kHostFeatures = 0x39;

  // The nine switches, by index; findToggle gives the index of a name.
  enum Toggle {
    kAntialiasing = 0,
    kHeadlight,
    kLighting,
    kTextures,
    kTransparency,
    kWireframe,
    kNavZones,
    kStatusbar,
    kToolbar,
    kToggleCount
  };
  enum NavPanelMode { kPanelNone = 0, kPanelOpaque, kPanelTranslucent, kPanelHalfbar, kPanelBar };
  enum SimStatus { kSimDisabled = 0, kSimStopped, kSimPaused, kSimRunning };

  // Heights of the strip below the view in the two strip modes.
  static constexpr int kHalfbarHeight = 30;
  static constexpr int kBarHeight = 64;

  // The host of every figure; null: none. Not owned.
  static void setHost(ViewerWXHost* host) noexcept;
  static ViewerWXHost* host() noexcept;

  // A figure of world (which it attaches to and shows) whose 3-D view has
  // the screen rectangle position, size; featureFlags: Feature bits. The
  // window is shown and the canvas has the keyboard focus.
  ViewerWX(VrmlScene* world, const wxPoint& position, const wxSize& size, int featureFlags);
  // Runs the Record2DStopFcn callback when a 2-D recording runs.
  ~ViewerWX() override;

  // Takes the figure off the screen from anywhere, its own event handlers
  // and callbacks included: a running 2-D recording is stopped (its stop
  // callback runs), the figure detaches from its world and hides, and the
  // window is destroyed once the window system is idle again after the
  // figure's handlers that run host callbacks have returned. The figure
  // must not be used afterwards; the caller has taken it out of the
  // registry.
  void dispose();
  bool disposed() const noexcept { return disposed_; }

  // ===== Viewer and ViewerOpenGL =====

  // Rebuilds the viewpoint menu, the headlight and the navigation mode from
  // the new world, then resets the camera.
  void attachScene(VrmlScene* world) override;
  void viewpointsChanged(bool removedWasCurrent) override;
  void restoreStateAfterReload() override;
  void recordingStarted() override;
  void recordingStopped() override;
  void recordingTick() override;
  // Writes the world time into the status bar.
  void timeChanged() override;
  // Speeds from the bound NavigationInfo and Viewpoint, the viewpoint menu,
  // then the renderer's reset.
  void resetCamera() override;
  // The NavigationInfo speed times the factor of the speed step.
  double navigationSpeed() const override;
  // Invalidates the canvas (without erasing it); the paint that follows
  // draws the frame.
  void requestRedraw() override;
  // The canvas's client size, the strip included.
  void canvasSize(int* width, int* height) const override;
  // Draws a frame: the renderer's frame, then the 2-D recording steps.
  void redraw() override;
  // 0 the window's standard cursor, 4 crosshair, 5 hand (and 1 to 3).
  void setCursorShape(int shape) override;
  void swapBuffers() override;
  void handleKeyCommand(int code) override;
  // The navigation zones and the navigation panel over the finished frame,
  // the strip below the view included; the panel's texture is made again
  // only when its look changed.
  void drawOverlay() override;

  // ===== Operations for the host and the window's parts =====

  // 0..8 for a switch name (any case), -1 for none.
  static int findToggle(const char* name);
  bool getToggle(int index) const;
  void setToggle(int index, bool on);
  void flipToggle(int index) { setToggle(index, !getToggle(index)); }
  // 1 walk, 2 examine, 3 fly.
  void setNavigationMode(int mode);
  // 0 very slow .. 4 very fast; other steps change nothing.
  void setNavigationSpeed(int step);
  void setNavPanelMode(int mode);
  void setSimulationStatus(int status);
  void setCameraBound(bool bound);
  // Moves and resizes the frame until the 3-D view (the canvas without the
  // strip) covers this screen rectangle, following a window manager that
  // adjusts the requests.
  void setCanvasScreenRect(int x, int y, int width, int height);
  void getCanvasScreenRect(int* x, int* y, int* width, int* height) const;
  // Draws the view and reads it into buffer: rows bottom-up, 3 bytes per
  // pixel (4 withAlpha), no padding. When *size is too small (or the view has
  // no pixels) *size becomes the bytes needed (0 for no pixels) and the
  // answer is null; otherwise the answer is buffer.
  unsigned char* captureImage(unsigned char* buffer, int* size, bool withAlpha);
  void rebuildViewpointMenu();
  void updateStatusBar();
  // How menus, the status bar and the host name a viewpoint: its
  // description, or "_untitled_N" with its 1-based place in the world.
  std::string viewpointLabel(const VrmlNodeViewpoint* viewpoint) const;
  void lockWindowSize();
  void unlockWindowSize();

  // ===== State the host reads and writes =====

  int featureFlags() const noexcept { return featureFlags_; }
  bool record2D() const noexcept { return record2D_; }
  void setRecord2D(bool on) noexcept { record2D_ = on; }
  bool record2DActive() const noexcept { return record2DActive_; }
  const std::string& record2DFileName() const noexcept { return record2DFileName_; }
  void setRecord2DFileName(const std::string& name) { record2DFileName_ = name; }
  const std::string& record2DCompressMethod() const noexcept { return record2DCompressMethod_; }
  void setRecord2DCompressMethod(const std::string& method) { record2DCompressMethod_ = method; }
  int record2DCompressQuality() const noexcept { return record2DCompressQuality_; }
  void setRecord2DCompressQuality(int quality) noexcept { record2DCompressQuality_ = quality; }
  int simStatus() const noexcept { return simStatus_; }
  int navPanelMode() const noexcept { return navPanelMode_; }
  int navSpeed() const noexcept { return navSpeed_; }
  bool sizeLocked() const noexcept { return sizeLocked_; }
  // The property text map: callback texts and other texts by property name;
  // a name never set reads as "".
  std::string propertyText(const std::string& name) const;
  void setPropertyText(const std::string& name, const std::string& text);
  const std::map<std::string, std::string>& propertyTexts() const noexcept { return propertyTexts_; }

  ViewerGLCanvas* canvas() const noexcept { return canvas_; }
  wxStatusBar* statusBar() const noexcept { return statusBar_; }
  wxToolBar* toolBar() const noexcept { return toolbar_; }
  wxComboBox* viewpointCombo() const noexcept { return viewpointCombo_; }
  wxComboBox* navModeCombo() const noexcept { return navModeCombo_; }
  wxMenuBar* menuBar() const noexcept { return menuBar_; }

  // ===== What the canvas asks (ViewerGLCanvas) =====

  // The pointer input the renderer's picking and navigation take.
  void sendInputEvent(const ViewerInputEvent& event);
  // Whether a pointer sensor under the pointer holds the button.
  bool sensorActive() const;
  // The world point under a canvas position (the centre of examine orbits).
  Vec3d pickWorldPoint(int x, int y);
  // The canvas changed size: the panel's place and the viewport follow.
  void canvasResized(int width, int height);
  xiPanel& navPanel() noexcept { return navPanel_; }
  xiPanelList& navPanels() noexcept { return navPanels_; }
  bool panelCapture() const noexcept { return panelCapture_; }
  void setPanelCapture(bool on) noexcept { panelCapture_ = on; }
  void setPanelDirty() noexcept { panelDirty_ = true; }
  // Calls back for the held auto-repeat panel buttons, at most once per
  // 25 ms of engine time (every poll runs it).
  void repeatPanelButtons();
  bool panelDirty() const noexcept { return panelDirty_; }

private:
  // Held by the handlers that run host callbacks, and while the window
  // system delivers events to a relayout: a callback may remove the figure
  // and run the host's poll, whose idle time would delete the window under
  // the handler. The window's destruction waits for the last one.
  class HandlerScope {
  public:
    explicit HandlerScope(ViewerWX& figure) noexcept : figure_(figure) { ++figure_.handlerDepth_; }
    ~HandlerScope();
    HandlerScope(const HandlerScope&) = delete;
    HandlerScope& operator=(const HandlerScope&) = delete;

  private:
    ViewerWX& figure_;
  };

  void buildToolbar(const wxSize& size);
  void buildStatusBar();
  void buildMenuBar();
  void buildAccelerators();
  // Fits the frame around its column after the canvas's minimum size
  // changed, keeping the size lock.
  void relayout();
  // Lets the window system deliver its moves and resizes until done answers
  // true, or for a bounded while.
  void settle(const std::function<bool()>& done);
  void showBar(wxWindow* bar, bool show);
  void setStatusText(int field, const wxString& text);
  void updateTimeField();
  void updateCameraField();
  void updateViewpointField();
  void checkMenuItem(int id, bool checked);
  void enableMenuItem(int id, bool enabled);
  // The label of a world's text in a menu: no mnemonics, no accelerator.
  static wxString menuLabel(const std::string& text);

  // The mode the current NavigationInfo's first type names, if any.
  void followNavigationType();
  void bindEvents();
  void onCommand(wxCommandEvent& event);
  void onViewpointCombo(wxCommandEvent& event);
  void onNavModeCombo(wxCommandEvent& event);
  void onActivate(wxActivateEvent& event);
  void onSetFocus(wxFocusEvent& event);
  void onClose(wxCloseEvent& event);
  // Reads the panel file of the host's resource directory.
  void loadNavPanel();
  // The panel's texture would live on in the contexts this one shares
  // with: it goes with the figure.
  void releasePanelTexture();
  void drawNavZones(int width, int height);
  void drawNavPanel(int width, int height);
  static void onNavPanelButton(int id, void* data);
  void panelButton(int id);
  void zoomBy(double factor);
  void runCallback(const char* property);
  // With 2-D recording on: the next redraw takes a frame, and one comes.
  void requestRecordedFrame();
  // The commands that ask the user (through ViewerUserDialogs).
  void openFile();
  void reloadWorld();
  void saveWorldAs();
  void createViewpoint();
  void removeViewpoint();
  void editRecordingParameters();
  // A message box on this window with OK and an error icon.
  void reportError(const char* message, const char* caption);

  int featureFlags_;
  bool showNavZones_ = false;
  bool showStatusBar_ = false;
  bool showToolbar_ = false;
  bool record2D_ = false;
  bool record2DActive_ = false;
  bool record2DFrameDue_ = false;
  bool record2DStopDue_ = false;
  std::string record2DFileName_ = "%f_anim_%n.avi";
  std::string record2DCompressMethod_ = "auto";
  int record2DCompressQuality_ = 75;
  int navSpeed_ = 2;
  bool sizeLocked_ = false;
  bool panelCapture_ = false;
  double lastRepeatTime_ = 0.0;
  bool panelDirty_ = true;
  xiPanel navPanel_;
  xiPanelList navPanels_;
  unsigned int panelTexture_ = 0;
  int navPanelMode_ = kPanelNone;
  std::map<std::string, std::string> propertyTexts_;
  int simStatus_ = kSimStopped;

  ViewerGLCanvas* canvas_ = nullptr;
  wxStatusBar* statusBar_ = nullptr;
  std::array<std::unique_ptr<wxCursor>, 6> cursors_;
  wxToolBar* toolbar_ = nullptr;
  wxComboBox* viewpointCombo_ = nullptr;
  wxComboBox* navModeCombo_ = nullptr;
  wxMenuBar* menuBar_ = nullptr;
  wxMenu* fileMenu_ = nullptr;
  wxMenu* viewpointsMenu_ = nullptr;
  wxMenu* viewMenu_ = nullptr;
  wxMenu* navPanelMenu_ = nullptr;
  wxMenu* navigationMenu_ = nullptr;
  wxMenu* methodMenu_ = nullptr;
  wxMenu* speedMenu_ = nullptr;
  wxMenu* renderingMenu_ = nullptr;
  wxMenu* simulationMenu_ = nullptr;
  wxMenu* recordingMenu_ = nullptr;
  wxMenu* helpMenu_ = nullptr;

  // A swap is held back while a capture reads the frame it drew.
  bool capturing_ = false;
  // A 2-D recording callback is running: redraws meanwhile only draw.
  bool inRecordingCallback_ = false;
  bool disposed_ = false;
  int handlerDepth_ = 0;
  bool destroyDue_ = false;
  // The viewpoint items of the Viewpoints menu, in order (owned by the menu).
  std::vector<wxMenuItem*> viewpointItems_;
};

#endif  // LM_VIEWER_WX_VIEWERWX_H

#include "viewer/wx/ViewerGLCanvas.h"

#include "viewer/core/ViewerInputEvent.h"
#include "viewer/wx/ViewerWX.h"

#include <wx/dcclient.h>

#include <algorithm>

namespace {

// The turn of one arrow key press, in radians (not scaled by the rotation
// speed).
constexpr double kKeyAngle = 0.05;
constexpr double kZoomInFactor = 1.5;
constexpr double kZoomOutFactor = 0.6666666666666666;

// A double-buffered RGBA surface with a depth buffer: without the explicit
// depth size the window system may give a visual with none.
wxGLAttributes canvasAttributes() {
  wxGLAttributes attributes;
  attributes.PlatformDefaults().RGBA().MinRGBA(8, 8, 8, 8).DoubleBuffer().Depth(24).EndList();
  return attributes;
}

// The modifier mask of the key tables: Shift 4, Alt or Meta 2, Control 1.
int modifierMask(const wxKeyEvent& event) {
  return (event.ShiftDown() ? 4 : 0) | (event.AltDown() || event.MetaDown() ? 2 : 0) | (event.ControlDown() ? 1 : 0);
}

bool isArrow(int key) { return key == WXK_LEFT || key == WXK_RIGHT || key == WXK_UP || key == WXK_DOWN; }

// '+' and '-' by the character they give: on most layouts '+' is Shift with
// '=', which the key code reports as '='; the raw key value is the symbol
// the key produced.
bool isPlus(const wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  return key == '+' || event.GetRawKeyCode() == '+' || key == WXK_NUMPAD_ADD || key == WXK_ADD;
}

bool isMinus(const wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  return key == '-' || event.GetRawKeyCode() == '-' || key == WXK_NUMPAD_SUBTRACT || key == WXK_SUBTRACT;
}

}  // namespace

ViewerGLCanvas::ViewerGLCanvas(ViewerWX* owner, const ViewerGLCanvas* shared, const wxPoint& pos,
                               const wxSize& size)
    : wxGLCanvas(owner, canvasAttributes(), wxID_ANY, pos, size, 0, "GLCanvas"), owner_(owner) {
  context_ = std::make_unique<wxGLContext>(this, shared ? shared->context() : nullptr);
  // Painted whole by GL: no erase, no flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  Bind(wxEVT_PAINT, &ViewerGLCanvas::OnPaint, this);
  Bind(wxEVT_SIZE, &ViewerGLCanvas::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &ViewerGLCanvas::OnMouseButton, this);
  Bind(wxEVT_LEFT_UP, &ViewerGLCanvas::OnMouseButton, this);
  // The window system reports the second press of a double click as a
  // double click alone: it is a press all the same.
  Bind(wxEVT_LEFT_DCLICK, &ViewerGLCanvas::OnMouseButton, this);
  Bind(wxEVT_MOTION, &ViewerGLCanvas::OnMouseMotion, this);
  Bind(wxEVT_LEAVE_WINDOW, &ViewerGLCanvas::OnMouseMotion, this);
  Bind(wxEVT_KEY_DOWN, &ViewerGLCanvas::OnKeyDown, this);
  Bind(wxEVT_KEY_UP, &ViewerGLCanvas::OnKeyUp, this);
  // The frame itself seldom gets the focus event on GTK: the canvas, which
  // takes the focus, activates its figure.
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    if (!owner_->disposed()) owner_->activate();
    event.Skip();
  });
}

ViewerGLCanvas::~ViewerGLCanvas() = default;

bool ViewerGLCanvas::makeCurrent() { return IsShownOnScreen() && context_->SetCurrent(*this); }

void ViewerGLCanvas::OnPaint(wxPaintEvent&) {
  // The window system wants its paint context for every paint event, even
  // one that GL draws alone.
  const wxPaintDC dc(this);
  if (makeCurrent()) owner_->redraw();
}

void ViewerGLCanvas::OnSize(wxSizeEvent& event) {
  event.Skip();
  const wxSize client = GetClientSize();
  owner_->canvasResized(client.x, client.y);
}

void ViewerGLCanvas::OnMouseButton(wxMouseEvent& event) {
  makeCurrent();
  const bool press = event.ButtonDown() || event.ButtonDClick();
  const int x = event.GetX(), y = event.GetY();
  const int height = GetClientSize().y;

  if (press && !owner_->sensorActive() && owner_->navPanelMode() != ViewerWX::kPanelNone &&
      owner_->navPanel().hitTest(x, y))
    owner_->setPanelCapture(true);
  // The strip below the view belongs to the panel, except for the release
  // of a drag or a sensor activation that began above it.
  if (y > height - owner_->stripHeight() && !(!press && rendererHoldsButton_)) owner_->setPanelCapture(true);

  if (owner_->panelCapture()) {
    bool changed;
    if (press) {
      changed = owner_->navPanel().press(x, y);
    } else {
      changed = owner_->navPanel().release(x, y);
      owner_->setPanelCapture(false);
    }
    if (changed) {
      owner_->setPanelDirty();
      owner_->requestRedraw();
    }
    return;
  }
  ViewerInputEvent input;
  input.type = press ? ViewerInputEvent::kButtonPress : ViewerInputEvent::kButtonRelease;
  input.keyOrButton = event.GetButton();
  input.x = x;
  input.y = y;
  rendererHoldsButton_ = press;
  owner_->sendInputEvent(input);
}

void ViewerGLCanvas::OnMouseMotion(wxMouseEvent& event) {
  if (static_cast<Viewer*>(owner_) != Viewer::currentViewer()) return;
  makeCurrent();
  const int x = event.GetX(), y = event.GetY();
  const bool dragging = event.Dragging();
  const bool leaving = event.Leaving();
  bool changed = false;
  ViewerInputEvent input;
  input.x = x;
  input.y = y;
  if (owner_->panelCapture()) {
    if (dragging) {
      // Sliding onto another button presses it and lets the held one go.
      changed = owner_->navPanels().press(x, y);
    } else if (leaving) {
      changed = owner_->navPanels().release(x, y);
    } else {
      owner_->sendInputEvent(input);
    }
  } else {
    input.type = dragging ? ViewerInputEvent::kDrag : ViewerInputEvent::kMotion;
    const int button = event.GetButton();
    input.keyOrButton = button > 0 ? button : -1;
    owner_->sendInputEvent(input);
  }
  if (!dragging) changed = owner_->navPanels().hover(x, y, leaving) || changed;
  if (changed) {
    owner_->setPanelDirty();
    owner_->requestRedraw();
  }
}

void ViewerGLCanvas::OnKeyDown(wxKeyEvent& event) {
  const int key = event.GetKeyCode();
  const int m = modifierMask(event);
  if (!arrowUndoSaved_ && isArrow(key) && (m == 0 || m == 1 || m == 2 || m == 6)) {
    // One undo step for a whole series of arrow presses (Shift moves save
    // none).
    owner_->saveViewState();
    arrowUndoSaved_ = true;
  }
  if (key == WXK_CONTROL || key == WXK_RAW_CONTROL) {
    const wxSize s = GetClientSize();
    examineCentre_ = owner_->pickWorldPoint(s.x / 2, s.y / 2);
    return;
  }
  // Unhandled keys go on to the frame, whose menu shortcuts and
  // accelerators then act.
  if (!handleKey(event)) event.Skip();
}

void ViewerGLCanvas::OnKeyUp(wxKeyEvent& event) {
  if (isArrow(event.GetKeyCode())) arrowUndoSaved_ = false;
}

bool ViewerGLCanvas::handleKey(const wxKeyEvent& event) {
  ViewerWX& v = *owner_;
  const int key = event.GetKeyCode();
  const int m = modifierMask(event);
  const double d = v.navigationSpeed();

  auto zoom = [&v](double factor) {
    CameraState c = v.camera();
    c.setZoomFactor(std::clamp(c.zoomFactor() * factor, 0.001, 1000.0));
    v.setLocalCamera(c);
  };

  // '+' with Shift counts as the plain key: Shift is how it is typed.
  if ((m == 0 || m == 4) && isPlus(event)) {
    zoom(kZoomInFactor);
    return true;
  }
  switch (m) {
    case 0:
      if (isMinus(event)) {
        zoom(kZoomOutFactor);
        return true;
      }
      switch (key) {
        case WXK_BACK: v.undoMove(); return true;
        case WXK_ESCAPE: v.goToViewpointIndex(0); return true;
        case WXK_PAGEUP: v.goToPreviousViewpoint(); return true;
        case WXK_PAGEDOWN: v.goToNextViewpoint(); return true;
        case WXK_HOME: v.resetCamera(); return true;
        case WXK_LEFT: v.turn(kKeyAngle); return true;
        case WXK_RIGHT: v.turn(-kKeyAngle); return true;
        case WXK_UP: v.pitch(kKeyAngle); return true;
        case WXK_DOWN: v.pitch(-kKeyAngle); return true;
        case WXK_F5: v.flipToggle(ViewerWX::kWireframe); return true;
        case WXK_F6: v.flipToggle(ViewerWX::kHeadlight); return true;
        case WXK_F7: v.flipToggle(ViewerWX::kNavZones); return true;
        case WXK_F8: v.flipToggle(ViewerWX::kAntialiasing); return true;
        case WXK_F9: {
          CameraState c = v.camera();
          c.straightenUp();
          v.setLocalCamera(c);
          return true;
        }
        case WXK_F10: v.setCameraBound(!v.cameraBound()); return true;
        default: return false;
      }
    case 4:
      switch (key) {
        case 'W': v.setNavigationMode(ViewerOpenGL::kNavWalk); return true;
        case 'E': v.setNavigationMode(ViewerOpenGL::kNavExamine); return true;
        case 'F': v.setNavigationMode(ViewerOpenGL::kNavFly); return true;
        case WXK_LEFT: v.turn(kKeyAngle); return true;
        case WXK_RIGHT: v.turn(-kKeyAngle); return true;
        case WXK_UP: v.moveForward(d); return true;
        case WXK_DOWN: v.moveForward(-d); return true;
        default: return false;
      }
    case 1: {
      // Orbits about the examine centre, in world coordinates.
      const bool horizontal = key == WXK_LEFT || key == WXK_RIGHT;
      if (!isArrow(key)) return false;
      CameraState c = v.getWorldCamera();
      const double a = (key == WXK_LEFT || key == WXK_UP) ? -kKeyAngle : kKeyAngle;
      if (horizontal)
        c.orbitAroundUp(examineCentre_, a);
      else
        c.orbitAroundRight(examineCentre_, a);
      v.setWorldCamera(c);
      return true;
    }
    case 2:
      switch (key) {
        case WXK_LEFT: v.moveSideways(-d); return true;
        case WXK_RIGHT: v.moveSideways(d); return true;
        case WXK_UP: v.moveUp(d); return true;
        case WXK_DOWN: v.moveUp(-d); return true;
        default: return false;
      }
    case 6:
      switch (key) {
        case WXK_LEFT: v.roll(-kKeyAngle); return true;
        case WXK_RIGHT: v.roll(kKeyAngle); return true;
        default: return false;
      }
    default: return false;
  }
}

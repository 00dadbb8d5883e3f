// ViewerGLCanvas: the OpenGL drawing surface inside a figure window.
//
// It turns the window system's events into calls on its figure: paints
// become frame redraws, size changes place the navigation panel and the
// viewport, left-button presses and releases and pointer motion go to the
// navigation panel or, as ViewerInputEvent records, to the renderer, and
// keys move the camera directly (no key event reaches the renderer's key
// handling). Keys that move nothing are passed on, so the frame's menu
// shortcuts and accelerators still act.
//
// Pointer motion counts only over the program-wide current viewer (the
// figure activated or focused last): moving over another figure neither
// picks nor navigates.
//
// The canvas has its own GL context with a depth buffer, made current
// before every paint and every pointer event; it may share display lists
// and textures with another canvas's context. The window system destroys
// the canvas with its frame.
#ifndef LM_VIEWER_WX_VIEWERGLCANVAS_H
#define LM_VIEWER_WX_VIEWERGLCANVAS_H

#include "vrml/math/Vec3d.h"

#include <wx/glcanvas.h>

#include <memory>

class ViewerWX;

class ViewerGLCanvas : public wxGLCanvas {
public:
  // A child of owner; shared: a canvas whose context's display lists and
  // textures this one's context shares (null: none).
  ViewerGLCanvas(ViewerWX* owner, const ViewerGLCanvas* shared, const wxPoint& pos, const wxSize& size);
  ~ViewerGLCanvas() override;

  wxGLContext* context() const noexcept { return context_.get(); }
  // Makes the context current; false while the canvas is not on screen
  // (a context cannot be made current on a window that was never shown).
  bool makeCurrent();

  // The handlers, reachable for tests that build events themselves.
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnMouseButton(wxMouseEvent& event);
  void OnMouseMotion(wxMouseEvent& event);
  void OnKeyDown(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);

  const Vec3d& examineCentre() const noexcept { return examineCentre_; }

private:
  // Keys that move the camera; false for a key no table handles.
  bool handleKey(const wxKeyEvent& event);

  ViewerWX* owner_;
  Vec3d examineCentre_;
  bool arrowUndoSaved_ = false;
  // The renderer took the last press (a drag or an active sensor): its
  // release goes there too, wherever it happens.
  bool rendererHoldsButton_ = false;
  std::unique_ptr<wxGLContext> context_;
};

#endif  // LM_VIEWER_WX_VIEWERGLCANVAS_H

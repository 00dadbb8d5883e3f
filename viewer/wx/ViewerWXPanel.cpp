// The figure's navigation panel: its file, its repeats and its drawing over
// the finished frame, with the navigation zones.
#include "viewer/wx/ViewerWX.h"

#include "viewer/wx/ViewerGLCanvas.h"
#include "vrml/system/System.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

// Held auto-repeat buttons call back at most this often (seconds).
constexpr double kRepeatInterval = 0.025;

}  // namespace

void ViewerWXHost::printWarning(const char* text) { activeSystem->reportWarning("%s\n", text); }

void ViewerWX::loadNavPanel() {
  // Without a host there is no resource directory: the panel stays empty.
  if (!host()) return;
  const char* warning = nullptr;
  navPanel_.loadImageFile(host()->resourceDirectory() + "navpanel.dat", &warning);
  if (warning) host()->printWarning(warning);
  panelDirty_ = true;
}

void ViewerWX::releasePanelTexture() {
  if (panelTexture_ && canvas_ && canvas_->makeCurrent()) glDeleteTextures(1, &panelTexture_);
  panelTexture_ = 0;
}

void ViewerWX::repeatPanelButtons() {
  if (disposed_) return;
  const double now = activeSystem->currentTime();
  if (now - lastRepeatTime_ <= kRepeatInterval) return;
  navPanels_.fireRepeatCallbacks();
  lastRepeatTime_ = now;
}

void ViewerWX::drawOverlay() {
  int width = 0, height = 0;
  canvasSize(&width, &height);
  const bool zones = showNavZones_ && height > stripHeight();
  const bool panel = navPanelMode_ != kPanelNone;
  if (!zones && !panel) return;

  glMatrixMode(GL_PROJECTION);
  glPushMatrix();
  glLoadIdentity();
  glOrtho(0, width, 0, height, -1, 1);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glPushAttrib(GL_ENABLE_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
  glDisable(GL_LIGHTING);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_TEXTURE_2D);
  // The scene's fog and scissor must not reach the overlay.
  glDisable(GL_FOG);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_BLEND);
  glViewport(0, 0, width, height);

  if (zones) drawNavZones(width, height);
  if (panel) drawNavPanel(width, height);

  glPopAttrib();
  glMatrixMode(GL_PROJECTION);
  glPopMatrix();
  glMatrixMode(GL_MODELVIEW);
  glPopMatrix();
  glPolygonMode(GL_FRONT_AND_BACK, wireframe() ? GL_LINE : GL_FILL);
}

void ViewerWX::drawNavZones(int width, int height) {
  // Lines through pixel centres, so each lands on one row or column.
  const int strip = stripHeight();
  const int third = (height - strip) / 3, twelfth = width / 12;
  const double top = height;
  glColor4f(1, 1, 1, 0.8f);
  const int mode = navigationMode();
  if (mode == kNavFly) {
    // The centre ninth, where a drag flies straight ahead.
    const double x0 = width / 3 + 0.5, x1 = 2 * (width / 3) + 0.5;
    const double y0 = strip + third + 0.5, y1 = strip + 2 * third + 0.5;
    glBegin(GL_LINE_LOOP);
    glVertex2d(x0, y0);
    glVertex2d(x1, y0);
    glVertex2d(x1, y1);
    glVertex2d(x0, y1);
    glEnd();
  }
  if (mode == kNavWalk || mode == kNavExamine || mode == kNavFly) {
    // The side zones, where a drag turns in place.
    glBegin(GL_LINES);
    glVertex2d(twelfth + 0.5, strip);
    glVertex2d(twelfth + 0.5, top);
    glVertex2d(11 * twelfth + 0.5, strip);
    glVertex2d(11 * twelfth + 0.5, top);
    glEnd();
  }
}

void ViewerWX::drawNavPanel(int width, int height) {
  glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
  glShadeModel(GL_SMOOTH);
  if (navPanelMode_ == kPanelHalfbar || navPanelMode_ == kPanelBar) {
    // The strip is drawn in every frame: after a swap the back buffer holds
    // nothing defined, and the scene passes never clear the strip.
    const int s = std::min(height, stripHeight());
    glBegin(GL_QUADS);
    glColor3f(1, 1, 1);
    glVertex2i(0, 0);
    glVertex2i(width, 0);
    glColor3f(0.6f, 0.6f, 0.6f);
    glVertex2i(width, s);
    glVertex2i(0, s);
    glEnd();
    glColor3f(0.8f, 0.8f, 0.8f);
    glBegin(GL_LINES);
    glVertex2d(0, s - 0.5);
    glVertex2d(width, s - 0.5);
    glEnd();
  }
  for (xiPanel* p : navPanels_.panels()) {
    // A panel without a picture shows nothing.
    if (p->empty()) continue;
    if (panelTexture_ == 0) {
      glGenTextures(1, &panelTexture_);
      panelDirty_ = true;
    }
    glBindTexture(GL_TEXTURE_2D, panelTexture_);
    if (panelDirty_) {
      const std::vector<uint8_t>& look = p->composeImage();
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, GLsizei(p->textureWidth()), GLsizei(p->textureHeight()), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, look.data());
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
      panelDirty_ = false;
    }
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glEnable(GL_TEXTURE_2D);
    if (navPanelMode_ == kPanelTranslucent)
      glColor4f(1, 1, 1, 0.5f);
    else
      glColor3f(1, 1, 1);
    // The picture's bottom row on the canvas's bottom row (with the origin
    // where a resize puts it).
    const int x0 = p->originX(), y0 = height - int(p->imageHeight()) - p->originY() - 1;
    const int x1 = x0 + int(p->textureWidth()), y1 = y0 + int(p->textureHeight());
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex2i(x0, y0);
    glTexCoord2f(1, 0);
    glVertex2i(x1, y0);
    glTexCoord2f(1, 1);
    glVertex2i(x1, y1);
    glTexCoord2f(0, 1);
    glVertex2i(x0, y1);
    glEnd();
    glDisable(GL_TEXTURE_2D);
  }
  glBindTexture(GL_TEXTURE_2D, 0);
  panelDirty_ = false;
}

// Navigation in a figure window on the suite's display, driven by pointer
// and key events sent through the canvas's event table (not through the X
// server's pointer, which the suite's other windows share): the camera step
// of each mode, the pick of a sensor's shape with what the sensor then
// tells, the viewpoints after the page keys, and a camera that follows its
// Viewpoint's frame inside a Transform.
#include "viewer/wx/ViewerWX.h"

#include "host/WindowSystem.h"
#include "viewer/wx/ViewerGLCanvas.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// The view of each figure: 600 × 300 pixels at (100, 100), its centre at
// (300, 150); the left edge zone is x < 50.
constexpr int kLeft = 100, kTop = 100, kWidth = 600, kHeight = 300, kCentreX = 300, kCentreY = 150;

class Navigation : public ::testing::Test {
protected:
  static void SetUpTestSuite() { ASSERT_TRUE(startWx()) << "needs a display"; }

  void TearDown() override {
    figure_.reset();
    world_.reset();
    if (!path_.empty()) std::remove(path_.c_str());
    pumpEvents();
  }

  // A figure of a world made of the VRML text, made current as the host's
  // current-figure command makes it.
  ViewerWX& show(const std::string& body) {
    char name[] = "/tmp/lmnavigationXXXXXX.wrl";
    close(mkstemps(name, 4));
    path_ = name;
    std::ofstream(path_) << "#VRML V2.0 utf8\n" << body;
    world_ = std::make_unique<VrmlScene>(path_.c_str());
    world_->open();
    figure_.reset(new ViewerWX(world_.get(), wxPoint(kLeft, kTop), wxSize(kWidth, kHeight), ViewerWX::kHostFeatures));
    figure_->activate();
    settle(100);
    int x, y, w, h;
    figure_->getCanvasScreenRect(&x, &y, &w, &h);
    EXPECT_EQ(wxRect(x, y, w, h), wxRect(kLeft, kTop, kWidth, kHeight));
    return *figure_;
  }

  // Lets the window system deliver what is under way.
  static void settle(int milliseconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    do {
      pumpEvents();
      wxMilliSleep(5);
    } while (std::chrono::steady_clock::now() < end);
  }

  // Pointer events at view coordinates (x, y), as the window system sends
  // them: motion (a drag while the left button is held), presses and
  // releases of the left button. A press within the double-click time of
  // the last one comes as a double click.
  void mouse(wxEventType type, int x, int y) {
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK) leftHeld_ = true;
    if (type == wxEVT_LEFT_UP) leftHeld_ = false;
    wxMouseEvent e(type);
    e.m_x = x;
    e.m_y = y;
    e.m_leftDown = leftHeld_;
    e.SetEventObject(figure_->canvas());
    figure_->canvas()->GetEventHandler()->ProcessEvent(e);
    pointer_ = {x, y};
    settle(10);
  }
  void moveTo(int x, int y) { mouse(wxEVT_MOTION, x, y); }
  void press(wxEventType type = wxEVT_LEFT_DOWN) { mouse(type, pointer_.x, pointer_.y); }
  void release() { mouse(wxEVT_LEFT_UP, pointer_.x, pointer_.y); }

  // A key through the canvas's own event table.
  void key(int code, bool shift = false) {
    for (const wxEventType type : {wxEVT_KEY_DOWN, wxEVT_KEY_UP}) {
      wxKeyEvent e(type);
      e.m_keyCode = code;
      e.m_shiftDown = shift;
      e.SetEventObject(figure_->canvas());
      figure_->canvas()->GetEventHandler()->ProcessEvent(e);
    }
    settle(20);
  }

  VrmlNode* node(const char* name) const { return world_->findNodeByName(name); }
  bool boolField(const char* nodeName, const char* field) const {
    return static_cast<const VrmlSFBool*>(node(nodeName)->fieldValue(field))->get();
  }

  bool leftHeld_ = false;
  wxPoint pointer_;
  std::unique_ptr<VrmlScene> world_;
  std::unique_ptr<ViewerWX> figure_;
  std::string path_;
};

TEST_F(Navigation, EachModeMovesTheCameraOneStepPerPointerMotion) {
  // The default view from (0, 0, 10); steps of 0.02 × 2 × 0.785398 radians
  // (twice the default field of view) and of 1 (the NavigationInfo's speed
  // at the normal speed step), one per drag event whatever its length.
  const double a = 0.02 * 2 * 0.785398;
  const struct {
    const char* what;
    int mode, x, y, dx, dy;
    double px, pz, dirX, dirZ;
  } kCases[] = {
      // An orbit about the world's origin: -0.3141 0 9.9951, looking at it.
      {"examine, right from the centre", ViewerOpenGL::kNavExamine, kCentreX, kCentreY, 5, 0, -10 * std::sin(a),
       10 * std::cos(a), std::sin(a), -std::cos(a)},
      {"examine, far right from the centre", ViewerOpenGL::kNavExamine, kCentreX, kCentreY, 200, 3,
       -10 * std::sin(a), 10 * std::cos(a), std::sin(a), -std::cos(a)},
      {"examine, down from the left edge", ViewerOpenGL::kNavExamine, 10, kCentreY, 0, 10, 0, 11, 0, -1},
      {"walk, up from the centre", ViewerOpenGL::kNavWalk, kCentreX, kCentreY, 0, -10, 0, 9, 0, -1},
      {"walk, right from the centre", ViewerOpenGL::kNavWalk, kCentreX, kCentreY, 8, 1, 0, 10, std::sin(a),
       -std::cos(a)},
      {"fly, up and left from the centre", ViewerOpenGL::kNavFly, kCentreX, kCentreY, -3, -4, 0, 9, -std::sin(a),
       -std::cos(a)},
  };
  ViewerWX& f = show("Shape { geometry Box { } }");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    f.resetCamera();
    f.setNavigationMode(c.mode);
    moveTo(c.x, c.y);
    press();
    moveTo(c.x + c.dx, c.y + c.dy);
    release();
    const CameraState cam = f.getWorldCamera();
    EXPECT_NEAR(cam.position().x(), c.px, 1e-9);
    EXPECT_NEAR(cam.position().y(), 0.0, 1e-9);
    EXPECT_NEAR(cam.position().z(), c.pz, 1e-9);
    EXPECT_NEAR(cam.direction().x(), c.dirX, 1e-9);
    EXPECT_NEAR(cam.direction().z(), c.dirZ, 1e-9);
    // The drag saved the view it started from.
    EXPECT_TRUE(f.undoMove());
    EXPECT_EQ(f.getWorldCamera().position().z(), 10.0);
  }

  // The second press of a double click comes as a double click alone: it
  // starts a drag all the same.
  f.resetCamera();
  f.setNavigationMode(ViewerOpenGL::kNavWalk);
  moveTo(kCentreX, kCentreY);
  press();
  release();
  press(wxEVT_LEFT_DCLICK);
  moveTo(kCentreX, kCentreY - 10);
  release();
  EXPECT_NEAR(f.getWorldCamera().position().z(), 9.0, 1e-9);
}

TEST_F(Navigation, ThePointerOverASensorsShapePicksItsGroup) {
  ViewerWX& f = show("DEF G Group { children [ DEF TS TouchSensor { } Shape { geometry Box { } } ] } "
                     "DEF OTHER Group { children [ TouchSensor { } "
                     "  Transform { translation 0 5 0 children Shape { geometry Box { } } } ] }");
  moveTo(kCentreX, kCentreY);
  ASSERT_EQ(f.pickTarget(f.hoveredPickTarget() - 1), node("G"));
  EXPECT_TRUE(boolField("TS", "isOver"));

  press();
  EXPECT_TRUE(boolField("TS", "isActive"));
  const auto* hit = static_cast<const VrmlSFVec3f*>(node("TS")->fieldValue("hitPoint"));
  EXPECT_NEAR(hit->x(), 0.0, 0.05);
  EXPECT_NEAR(hit->y(), 0.0, 0.05);
  EXPECT_NEAR(hit->z(), 1.0, 0.05);
  // The sensor holds the pointer: the camera does not move.
  moveTo(kCentreX - 2, kCentreY);
  EXPECT_EQ(f.getWorldCamera().position().x(), 0.0);
  release();
  EXPECT_FALSE(boolField("TS", "isActive"));
  EXPECT_GT(static_cast<const VrmlSFTime*>(node("TS")->fieldValue("touchTime"))->get(), 0.0);

  // Away from the box, once the motion pick may come again.
  wxMilliSleep(150);
  moveTo(20, 20);
  EXPECT_FALSE(boolField("TS", "isOver"));
  EXPECT_EQ(f.hoveredPickTarget(), 0);
}

TEST_F(Navigation, TheControlKeyCentresItsOrbitsOnWhatLiesInTheMiddle) {
  ViewerWX& f = show("Shape { geometry Box { } }");
  key(WXK_CONTROL);
  const Vec3d centre = f.canvas()->examineCentre();
  EXPECT_NEAR(centre.z(), 1.0, 0.01);  // on the box's front face
  EXPECT_NEAR(centre.x(), 0.0, 0.05);
  // Ctrl+Left orbits about it: the distance to it stays.
  const double before = (f.getWorldCamera().position() - centre).length();
  wxKeyEvent e(wxEVT_KEY_DOWN);
  e.m_keyCode = WXK_LEFT;
  e.m_controlDown = true;
  f.canvas()->GetEventHandler()->ProcessEvent(e);
  const CameraState after = f.getWorldCamera();
  EXPECT_NE(after.position().x(), 0.0);
  EXPECT_NEAR((after.position() - centre).length(), before, 1e-9);
}

TEST_F(Navigation, ThePageKeysGoToTheNextAndPreviousViewpointAroundTheList) {
  ViewerWX& f = show("DEF V1 Viewpoint { description \"A\" } DEF V2 Viewpoint { position 3 0 0 } "
                     "DEF V3 Viewpoint { description \"C\" }");
  const struct {
    int key;
    const char* bound;
  } kSteps[] = {{WXK_PAGEDOWN, "V2"}, {WXK_PAGEDOWN, "V3"}, {WXK_PAGEDOWN, "V1"},
                {WXK_PAGEUP, "V3"},   {WXK_PAGEUP, "V2"},   {WXK_ESCAPE, "V1"}};
  for (const auto& s : kSteps) {
    key(s.key);
    SCOPED_TRACE(s.bound);
    EXPECT_EQ(static_cast<VrmlNode*>(f.currentViewpoint()), node(s.bound));
    EXPECT_EQ(static_cast<VrmlNode*>(world_->boundViewpoint()), node(s.bound));
    EXPECT_TRUE(boolField(s.bound, "isBound"));
    // Each one shown as authored.
    const VrmlSFVec3f& p = nodeAsViewpoint(node(s.bound))->position();
    EXPECT_EQ(f.getWorldCamera().position().x(), p.x());
    EXPECT_EQ(f.getWorldCamera().position().z(), p.z());
  }
}

TEST_F(Navigation, TheCameraStaysInTheFrameOfAViewpointInsideATransform) {
  ViewerWX& f = show("DEF T Transform { translation 5 0 0 children "
                     "  DEF VP Viewpoint { orientation 0 1 0 1.5708 description \"side\" } } "
                     "DEF FR Viewpoint { description \"front\" }");
  ASSERT_EQ(static_cast<VrmlNode*>(f.currentViewpoint()), node("VP"));
  auto expectWorld = [&f](double x, double y, double z, double dx, double dz) {
    const CameraState c = f.getWorldCamera();
    EXPECT_NEAR(c.position().x(), x, 1e-4);
    EXPECT_NEAR(c.position().y(), y, 1e-4);
    EXPECT_NEAR(c.position().z(), z, 1e-4);
    EXPECT_NEAR(c.direction().x(), dx, 1e-4);
    EXPECT_NEAR(c.direction().z(), dz, 1e-4);
  };
  EXPECT_EQ(f.camera().position().z(), 0.0);  // at the Viewpoint's own origin
  expectWorld(5, 0, 10, -1, 0);

  // F10 unbinds the camera without moving the view, and binds it again.
  key(WXK_F10);
  EXPECT_FALSE(f.cameraBound());
  EXPECT_NEAR(f.camera().position().x(), 5.0, 1e-4);
  expectWorld(5, 0, 10, -1, 0);
  key(WXK_F10);
  EXPECT_NEAR(f.camera().position().x(), 0.0, 1e-9);

  // Forward by Shift+Up goes along the Viewpoint's view, and the camera
  // follows the Transform when it moves.
  key(WXK_UP, true);
  expectWorld(4, 0, 10, -1, 0);
  const VrmlSFVec3f lifted(5, 3, 0);
  node("T")->eventIn(0, "set_translation", &lifted);
  expectWorld(4, 3, 10, -1, 0);

  // The other Viewpoint from the viewpoint menu's order.
  key(WXK_PAGEDOWN);
  EXPECT_EQ(static_cast<VrmlNode*>(f.currentViewpoint()), node("FR"));
  expectWorld(0, 0, 10, 0, -1);
}

}  // namespace

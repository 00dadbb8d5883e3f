// Sensors in a figure the host made, on the suite's display: pointer events
// sent through the figure's canvas (not through the X server's pointer,
// which the suite's other windows share) drive the pointer sensors and the
// Anchors, the camera taken into a ProximitySensor's box makes it report,
// and the host reads what the sensors sent along their routes.
// Start-up runs once per process (CTest runs every test in its own).
#include "HostCall.h"

#include "host/Registries.h"
#include "host/WindowSystem.h"
#include "viewer/wx/ViewerGLCanvas.h"
#include "viewer/wx/ViewerWX.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <wx/utils.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

const std::string kData = std::string(LM_SOURCE_DIR) + "/tests/host/data/";

double answer(const HostCallResult& r) { return r.outputs[0] ? nxGetScalar(r.outputs[0]) : -1; }

class SensorFigure : public testing::Test {
protected:
  void SetUp() override {
    kaldor::installStandardFunctions();
    kaldor::setModulePath(std::string(LM_BINARY_DIR) + "/bin/lmqfunc.so");
  }
  void TearDown() override { kaldor::runExitHooks(); }

  // The world of the data file, open, at time 7, in a figure 800 × 400
  // pixels that is the current one.
  void show(const char* file) {
    const HostCallResult w = callLm(1, {text("LMX3LoadScene"), text((kData + file).c_str())});
    ASSERT_FALSE(w.raised) << w.message;
    world_ = answer(w);
    ASSERT_FALSE(callLm(0, {text("LMX3SceneOpen"), number(world_)}).raised);
    ASSERT_FALSE(callLm(0, {text("SetSceneProperty"), number(world_), text("Time"), number(7)}).raised);
    nxArray* position = nxCreateDoubleMatrix(1, 4, nxREAL);
    const double rect[4] = {20, 20, 800, 400};
    std::copy(rect, rect + 4, nxGetPr(position));
    const HostCallResult f = callLm(1, {text("LMX3ViewScene"), number(world_), position});
    ASSERT_FALSE(f.raised) << f.message;
    figure_ = dynamic_cast<ViewerWX*>(figureRegistry().find(uint32_t(answer(f))));
    ASSERT_NE(figure_, nullptr);
    figure_->activate();
    drawNow();
  }

  // One poll of the module: the world ticks and its figures redraw.
  void drawNow() {
    ASSERT_FALSE(callLm(0, {text("DrawNow")}).raised);
    pumpEvents();
  }

  // The view's size: the canvas above the navigation panel's strip.
  void viewSize(int* w, int* h) const {
    figure_->canvasSize(w, h);
    *h -= figure_->stripHeight();
  }
  // The canvas pixel of the world point (x, y, z) seen from the front
  // Viewpoint (at 0 0 10, looking down -z, a vertical field of view of
  // 45 degrees).
  wxPoint pixelOf(double x, double y, double z) const {
    int w = 0, h = 0;
    viewSize(&w, &h);
    const double halfHeight = std::tan(0.785398 / 2) * (10 - z);
    return wxPoint(int(std::lround(w / 2.0 + x / halfHeight * h / 2.0)),
                   int(std::lround(h / 2.0 - y / halfHeight * h / 2.0)));
  }
  // The world length of one pixel at depth z.
  double unitsPerPixel(double z) const {
    int w = 0, h = 0;
    viewSize(&w, &h);
    return 2 * std::tan(0.785398 / 2) * (10 - z) / h;
  }

  // A pointer event at canvas pixel p, as the window system sends it.
  void mouse(wxEventType type, const wxPoint& p) {
    if (type == wxEVT_LEFT_DOWN) leftHeld_ = true;
    if (type == wxEVT_LEFT_UP) leftHeld_ = false;
    wxMouseEvent e(type);
    e.m_x = p.x;
    e.m_y = p.y;
    e.m_leftDown = leftHeld_;
    e.SetEventObject(figure_->canvas());
    figure_->canvas()->GetEventHandler()->ProcessEvent(e);
    pumpEvents();
  }
  // Over p (motion picks come at most ten times a second), pressed, dragged
  // by (dx, dy) pixels in steps, released.
  void hover(const wxPoint& p) {
    wxMilliSleep(110);
    mouse(wxEVT_MOTION, p);
  }
  void drag(const wxPoint& from, int dx, int dy) {
    hover(from);
    mouse(wxEVT_LEFT_DOWN, from);
    for (int step = 1; step <= 4; ++step)
      mouse(wxEVT_MOTION, wxPoint(from.x + dx * step / 4, from.y + dy * step / 4));
    mouse(wxEVT_LEFT_UP, wxPoint(from.x + dx, from.y + dy));
  }
  void click(const wxPoint& p) { drag(p, 0, 0); }

  // A field's value as the host reads it, as doubles.
  std::vector<double> field(const char* node, const char* name) {
    const HostCallResult r =
        callLm(1, {text("LMX3GetField"), number(world_), cellOf({text(node)}), cellOf({text(name)})});
    EXPECT_FALSE(r.raised) << node << "." << name << ": " << r.message;
    std::vector<double> values;
    const nxArray* v = r.raised ? nullptr : nxGetCell(r.outputs[0], 0);
    if (!v) return values;
    const size_t n = nxGetNumberOfElements(v);
    for (size_t i = 0; i < n; ++i) {
      switch (nxGetClassID(v)) {
        case nxSINGLE_CLASS: values.push_back(static_cast<const float*>(nxGetData(v))[i]); break;
        case nxDOUBLE_CLASS: values.push_back(static_cast<const double*>(nxGetData(v))[i]); break;
        case nxLOGICAL_CLASS: values.push_back(static_cast<const nxLogical*>(nxGetData(v))[i]); break;
        default: break;
      }
    }
    return values;
  }
  double scalar(const char* node, const char* name) {
    const std::vector<double> v = field(node, name);
    return v.empty() ? std::nan("") : v[0];
  }
  bool exists(const char* node) {
    return answer(callLm(1, {text("LMX3NodeExists"), number(world_), text(node)})) != 0;
  }

  double world_ = 0;
  ViewerWX* figure_ = nullptr;
  bool leftHeld_ = false;
};

void expectNear(const std::vector<double>& actual, const std::vector<double>& expected, double tolerance) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < actual.size(); ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << "element " << i;
}

TEST_F(SensorFigure, PointerEventsOverShapesDriveEachPointerSensor) {
  show("sensors.wrl");

  // TouchSensor: over, pressed and released on its box; the touch and the
  // point hit on the box's front face arrive along the routes.
  hover(pixelOf(-6, 0, 1));
  EXPECT_EQ(scalar("TS", "isOver"), 1);
  click(pixelOf(-6, 0, 1));
  EXPECT_GT(scalar("TOUCHED", "startTime"), 0);
  expectNear(field("HIT", "translation"), {-6, 0, 1}, 0.05);

  // PlaneSensor: its box follows a drag of 40 pixels to the right in the
  // plane of the front face.
  drag(pixelOf(-2, 0, 1), 40, 0);
  expectNear(field("PT", "translation"), {40 * unitsPerPixel(1), 0, 0}, 0.05);
  EXPECT_EQ(scalar("PS", "isActive"), 0);

  // SphereSensor: dragged upwards, the sphere turns about -x (leaning a
  // little towards -z: seen from the camera the point pressed lies left of
  // the sphere's front).
  drag(pixelOf(2, 0, 0), 0, -30);
  const std::vector<double> sphere = field("ST", "rotation");
  ASSERT_EQ(sphere.size(), 4u);
  EXPECT_LT(sphere[0], 0);
  EXPECT_NEAR(sphere[1], 0, 1e-3);
  EXPECT_GT(std::fabs(sphere[0]), 2 * std::fabs(sphere[2]));
  EXPECT_GT(sphere[3], 0.1);

  // CylinderSensor: seen from the side, a drag to the right turns it about
  // its y axis, its near side following the pointer.
  drag(pixelOf(6, 0, 0), 30, 0);
  const std::vector<double> cylinder = field("CT", "rotation");
  ASSERT_EQ(cylinder.size(), 4u);
  EXPECT_NEAR(cylinder[1], 1, 1e-6);
  EXPECT_GT(cylinder[3], 0.1);
}

TEST_F(SensorFigure, AnAnchorToAViewpointTakesTheCameraIntoAProximitySensorsBox) {
  show("sensors.wrl");
  EXPECT_EQ(scalar("PX", "isActive"), 0);
  EXPECT_EQ(scalar("VS", "isActive"), 0);  // behind the front Viewpoint

  click(pixelOf(0, 3, 0.5));
  EXPECT_EQ(scalar("HALL", "isBound"), 1);
  drawNow();
  // Entered at the world's time; the position comes with the next pass of
  // the same frame, in the sensor's coordinates.
  EXPECT_EQ(scalar("PX", "isActive"), 1);
  EXPECT_EQ(scalar("ENTERED", "startTime"), 7);
  expectNear(field("WHERE", "translation"), {0, 0, 30}, 1e-4);
  EXPECT_EQ(scalar("VS", "isActive"), 1);  // ahead of the hall Viewpoint
}

TEST_F(SensorFigure, AnAnchorToAWorldFileLoadsItIntoTheFigure) {
  show("anchor_a.wrl");
  click(pixelOf(0, 0, 0.5));
  drawNow();
  EXPECT_FALSE(exists("A"));
  expectNear(field("FROM_B", "translation"), {1, 2, 3}, 0);
  // The figure goes on showing the world, now the new one.
  ASSERT_NE(figure_->scene(), nullptr);
  EXPECT_NE(figure_->scene()->findNodeByName("FROM_B"), nullptr);
  // Clicking where the Anchor was finds nothing to follow.
  click(pixelOf(0, 0, 0.5));
  drawNow();
  EXPECT_TRUE(exists("FROM_B"));
}

}  // namespace

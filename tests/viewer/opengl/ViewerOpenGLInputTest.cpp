// Pointer and key input of the renderer, driven with the events a canvas
// hands it: the zones of a drag, the camera step of each mode and zone, the
// key commands, and the picking of pointer sensors with what reaches them.
#include "GlTestSupport.h"

#include "CapturedMessages.h"
#include "tests/vrml/nodes/EventLogNode.h"
#include "tests/vrml/nodes/NodeTestSupport.h"
#include "viewer/core/CameraState.h"
#include "viewer/core/ViewerInputEvent.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 200;
using Log = std::vector<std::string>;

// The engine's clock, set by the test.
class TestClock : public CapturedMessages {
public:
  double currentTime() override { return now; }
  double now = 100.0;
};

ViewerInputEvent pointer(int type, int x, int y, int button = ViewerInputEvent::kLeftButton) {
  ViewerInputEvent e;
  e.type = type;
  e.keyOrButton = button;
  e.x = x;
  e.y = y;
  return e;
}

// The default view from (0, 0, 10) looking down -Z, moved by f.
template <class F>
CameraState defaultViewAfter(F f) {
  CameraState c;
  c.setPosition(Vec3d(0, 0, 10));
  f(c);
  return c;
}

::testing::AssertionResult sameCamera(const CameraState& a, const CameraState& b) {
  auto near = [](const Vec3d& u, const Vec3d& v) {
    return std::fabs(u.x() - v.x()) < 1e-9 && std::fabs(u.y() - v.y()) < 1e-9 && std::fabs(u.z() - v.z()) < 1e-9;
  };
  auto text = [](const Vec3d& v) {
    return "(" + std::to_string(v.x()) + " " + std::to_string(v.y()) + " " + std::to_string(v.z()) + ")";
  };
  if (near(a.position(), b.position()) && near(a.direction(), b.direction()) && near(a.upVector(), b.upVector()) &&
      std::fabs(a.zoomFactor() - b.zoomFactor()) < 1e-12)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "position " << text(a.position()) << " direction " << text(a.direction())
                                       << " up " << text(a.upVector()) << " zoom " << a.zoomFactor()
                                       << ", expected " << text(b.position()) << " " << text(b.direction()) << " "
                                       << text(b.upVector()) << " " << b.zoomFactor();
}

class Input : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(gl.ok()) << gl.error(); }
  void TearDown() override {
    for (const std::string& w : clock.warnings) EXPECT_EQ(w.find("OpenGL error"), std::string::npos) << w;
  }

  // A press at (x, y), drag events through the points, the release at the
  // last one.
  static void drag(ViewerOpenGL& v, int x, int y, std::initializer_list<std::array<int, 2>> points) {
    v.handleInputEvent(pointer(ViewerInputEvent::kButtonPress, x, y));
    for (const auto& p : points) v.handleInputEvent(pointer(ViewerInputEvent::kDrag, p[0], p[1]));
    const auto& last = points.size() ? *(points.end() - 1) : std::array<int, 2>{x, y};
    v.handleInputEvent(pointer(ViewerInputEvent::kButtonRelease, last[0], last[1]));
  }

  TestClock clock;
  GlTestContext gl{kSize, kSize};
};

TEST_F(Input, ADragsZoneIsChosenByIntegerThirdsAndTwelfths) {
  const struct {
    int x, y, zone;
  } kCases[] = {
      {300, 200, ViewerOpenGL::kZoneCentre}, {20, 200, ViewerOpenGL::kZoneLeft},
      {590, 200, ViewerOpenGL::kZoneRight},  {551, 200, ViewerOpenGL::kZoneRight},
      {550, 200, ViewerOpenGL::kZoneRest},   {300, 133, ViewerOpenGL::kZoneRest},
      {201, 134, ViewerOpenGL::kZoneCentre}, {200, 200, ViewerOpenGL::kZoneRest},
  };
  for (const auto& c : kCases)
    EXPECT_EQ(ViewerOpenGL::navigationZone(c.x, c.y, 600, 400), c.zone) << c.x << ", " << c.y;

  VrmlScene world;
  TestGLViewer v(&world, 600, 400);
  v.redraw();
  v.handleInputEvent(pointer(ViewerInputEvent::kButtonPress, 20, 200));
  EXPECT_TRUE(v.dragging());
  EXPECT_EQ(v.dragZone(), ViewerOpenGL::kZoneLeft);
  EXPECT_EQ(v.cursor, ViewerOpenGL::kCursorDrag);
  EXPECT_EQ(v.undoDepth(), 1u);  // the press saved the view
  v.handleInputEvent(pointer(ViewerInputEvent::kButtonRelease, 20, 200));
  EXPECT_FALSE(v.dragging());
  EXPECT_EQ(v.dragZone(), ViewerOpenGL::kZoneNone);
  EXPECT_EQ(v.cursor, ViewerOpenGL::kCursorNormal);
}

TEST_F(Input, EachDragEventMovesTheCameraOneStepOfItsModeAndZone) {
  // Canvas 240 × 240: centre zone around (120, 120), left edge x < 20,
  // right edge x > 220, the rest elsewhere. Steps: 0.02 × 1.5 radians, 2
  // units.
  const double a = 0.03, d = 2.0;
  const Vec3d origin(0, 0, 0);
  using Move = std::function<void(CameraState&)>;
  const struct {
    const char* what;
    int mode, x, y, dx, dy;
    Move move;
  } kCases[] = {
      {"walk, centre, right: turn right", ViewerOpenGL::kNavWalk, 120, 120, 7, 2, [&](CameraState& c) { c.turn(-a); }},
      {"walk, rest, up: forward", ViewerOpenGL::kNavWalk, 120, 30, 1, -40, [&](CameraState& c) { c.moveForward(d); }},
      {"walk, edge, down: down", ViewerOpenGL::kNavWalk, 10, 120, 0, 3, [&](CameraState& c) { c.moveUp(-d); }},
      {"walk, edge, right: right", ViewerOpenGL::kNavWalk, 230, 120, 3, 0, [&](CameraState& c) { c.moveSideways(d); }},
      {"walk, equal: nothing", ViewerOpenGL::kNavWalk, 120, 120, 3, -3, [&](CameraState&) {}},
      {"examine, centre, right: orbit up", ViewerOpenGL::kNavExamine, 120, 120, 5, 0,
       [&](CameraState& c) { c.orbitAroundUp(origin, -a); }},
      {"examine, rest, down: orbit right", ViewerOpenGL::kNavExamine, 120, 30, 0, 5,
       [&](CameraState& c) { c.orbitAroundRight(origin, -a); }},
      {"examine, no motion: orbit right back", ViewerOpenGL::kNavExamine, 120, 120, 0, 0,
       [&](CameraState& c) { c.orbitAroundRight(origin, a); }},
      {"examine, edge, down: back", ViewerOpenGL::kNavExamine, 10, 120, 1, 4,
       [&](CameraState& c) { c.moveForward(-d); }},
      {"examine, edge, left: left", ViewerOpenGL::kNavExamine, 10, 120, -4, 1,
       [&](CameraState& c) { c.moveSideways(-d); }},
      {"fly, centre, up and right: forward and turn", ViewerOpenGL::kNavFly, 120, 120, 2, -9,
       [&](CameraState& c) { c.moveForward(d).turn(-a); }},
      {"fly, left edge, down: roll", ViewerOpenGL::kNavFly, 10, 120, 0, 6, [&](CameraState& c) { c.roll(a); }},
      {"fly, right edge, down: roll back", ViewerOpenGL::kNavFly, 230, 120, 1, 6, [&](CameraState& c) { c.roll(-a); }},
      {"fly, edge, sideways: nothing", ViewerOpenGL::kNavFly, 10, 120, 6, 1, [&](CameraState&) {}},
      {"fly, rest, right and down: turn and pitch", ViewerOpenGL::kNavFly, 120, 30, 1, 1,
       [&](CameraState& c) { c.turn(-a).pitch(-a); }},
      {"none", ViewerOpenGL::kNavNone, 120, 120, 5, 5, [&](CameraState&) {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    VrmlScene world;
    TestGLViewer v(&world, 240, 240);
    v.redraw();
    v.setNavigationMode(c.mode);
    v.setRotationSpeed(1.5);
    v.setTranslationSpeed(2.0);
    drag(v, c.x, c.y, {{c.x + c.dx, c.y + c.dy}});
    EXPECT_TRUE(sameCamera(v.getWorldCamera(), defaultViewAfter(c.move)));
  }
}

TEST_F(Input, AnExamineOrbitStepIsTheSameHoweverFarThePointerWent) {
  // One event to the right orbits the default view about the origin by
  // 0.02 × 1.570796: the camera stays 10 from it, looking at it.
  VrmlScene world;
  TestGLViewer v(&world, 200, 200);
  v.redraw();
  v.setRotationSpeed(1.570796);
  drag(v, 100, 100, {{105, 100}});
  const CameraState one = v.getWorldCamera();
  EXPECT_NEAR(one.position().x(), -0.31411, 1e-4);
  EXPECT_NEAR(one.position().z(), 9.99507, 1e-4);
  EXPECT_NEAR(one.direction().x(), 0.031411, 1e-5);
  EXPECT_NEAR(one.direction().z(), -0.999507, 1e-5);

  v.resetCamera();
  drag(v, 100, 100, {{190, 100}});
  EXPECT_TRUE(sameCamera(v.getWorldCamera(), one));
  // Three events, three steps; the release undoes nothing and Backspace's
  // undo returns to the press.
  v.resetCamera();
  drag(v, 100, 100, {{101, 100}, {102, 100}, {103, 100}});
  EXPECT_NEAR(v.getWorldCamera().position().x(), -10 * std::sin(3 * 0.02 * 1.570796), 1e-9);
  EXPECT_TRUE(v.undoMove());
  EXPECT_TRUE(sameCamera(v.getWorldCamera(), defaultViewAfter([](CameraState&) {})));
}

TEST_F(Input, KeyCommandsMoveByTheKeyStepsAndTheTranslationSpeed) {
  const double a = 0.05 * 2.0, d = 3.0;
  const Vec3d origin(0, 0, 0);
  using Move = std::function<void(CameraState&)>;
  const struct {
    int key;
    Move move;
  } kCases[] = {
      {2, [&](CameraState& c) { c.turn(a); }},          {'o', [&](CameraState& c) { c.turn(a); }},
      {4, [&](CameraState& c) { c.turn(-a); }},         {'p', [&](CameraState& c) { c.turn(-a); }},
      {3, [&](CameraState& c) { c.moveForward(d); }},   {5, [&](CameraState& c) { c.moveForward(-d); }},
      {',', [&](CameraState& c) { c.orbitAroundUp(origin, a); }},
      {'.', [&](CameraState& c) { c.orbitAroundUp(origin, -a); }},
      {'s', [&](CameraState& c) { c.orbitAroundRight(origin, a); }},
      {'x', [&](CameraState& c) { c.orbitAroundRight(origin, -a); }},
      {'A', [&](CameraState& c) { c.moveUp(d); }},      {'Z', [&](CameraState& c) { c.moveUp(-d); }},
      {'P', [&](CameraState& c) { c.moveSideways(d); }}, {'O', [&](CameraState& c) { c.moveSideways(-d); }},
      {'a', [&](CameraState& c) { c.pitch(a); }},       {'z', [&](CameraState& c) { c.pitch(-a); }},
      {'n', [&](CameraState& c) { c.roll(a); }},        {'m', [&](CameraState& c) { c.roll(-a); }},
      {'f', [&](CameraState& c) { c.setZoomFactor(1.1); }},
      {'g', [&](CameraState& c) { c.setZoomFactor(0.9090909090909091); }},
      {'q', [&](CameraState&) {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    VrmlScene world;
    TestGLViewer v(&world, kSize, kSize);
    v.redraw();
    v.setRotationSpeed(2.0);
    v.setTranslationSpeed(3.0);
    ViewerInputEvent key;
    key.type = ViewerInputEvent::kKey;
    key.keyOrButton = c.key;
    v.handleInputEvent(key);
    EXPECT_TRUE(sameCamera(v.getWorldCamera(), defaultViewAfter(c.move)));
  }
}

TEST_F(Input, KeyCommandsGoToTheFirstViewpointAndStraightenUp) {
  TextWorld world("DEF V1 Viewpoint { position 0 0 4 } DEF V2 Viewpoint { position 7 0 0 }");
  TestGLViewer v(&world.scene(), kSize, kSize);
  v.activate();
  v.redraw();
  v.goToNextViewpoint();
  ASSERT_EQ(static_cast<VrmlNode*>(v.currentViewpoint()), world.node("V2"));
  for (const int key : {8, 27}) {
    v.goToNextViewpoint();
    v.handleKeyCommand(key);
    EXPECT_EQ(static_cast<VrmlNode*>(v.currentViewpoint()), world.node("V1"));
  }
  CameraState tilted;
  tilted.setDirection(Vec3d(0, 0.6, -0.8)).setUpVector(Vec3d(0, 0.8, 0.6));
  v.setLocalCamera(tilted);
  v.handleKeyCommand('0');
  EXPECT_TRUE(sameCamera(v.camera(), CameraState(Vec3d(0, 0, 0), Vec3d(0, 0, -0.8), Vec3d(0, 1, 0))));
}

// A world of two pointer-sensor groups: a box at the origin under TS (its
// front face at z = 1, under the centre of the view), a smaller one far to
// the right under FAR, and an outer group whose sensor holds both.
const char kSensors[] =
    "DEF OUTER Group { children [ DEF OUT TouchSensor { } "
    "  DEF NEAR Group { children [ DEF TS TouchSensor { } Shape { geometry Box { } } ] } "
    "  Transform { translation 3 0 0 children DEF FAR Group { children [ DEF FS TouchSensor { } "
    "    Shape { geometry Box { size 0.5 0.5 0.5 } } ] } } ] }";

struct SensorWorld {
  SensorWorld() : world(kSensors), v(&world.scene(), kSize, kSize) {
    v.activate();
    v.redraw();
    for (const char* name : {"TS", "FS", "OUT"})
      for (const char* e : {"isOver", "isActive", "touchTime", "hitPoint_changed"})
        world.scene().scope()->appendRoute(world.node(name), e, log.get(), (std::string(name) + "." + e).c_str());
  }
  Log events(int type, int x, int y) {
    v.handleInputEvent(pointer(type, x, y));
    return log->take();
  }
  VrmlNode* picked() const { return v.pickTarget(v.hoveredPickTarget() - 1); }

  TextWorld world;
  TestGLViewer v;
  Held<EventLogNode> log{new EventLogNode};
};

bool has(const Log& log, const std::string& prefix) {
  for (const std::string& e : log)
    if (e.rfind(prefix, 0) == 0) return true;
  return false;
}

TEST_F(Input, ThePickUnderThePointerNamesTheInnermostSensorGroupOfTheNearestHit) {
  SensorWorld s;
  EXPECT_EQ(s.v.pickTargetCount(), 3);
  Log events = s.events(ViewerInputEvent::kMotion, 100, 100);
  EXPECT_EQ(s.picked(), s.world.node("NEAR"));
  EXPECT_EQ(s.v.cursor, ViewerOpenGL::kCursorSensor);
  EXPECT_TRUE(has(events, "TS.isOver TRUE"));
  EXPECT_FALSE(has(events, "OUT."));  // the nested target wins over its ancestor
  // The hit point lies on the box's front face.
  const auto* hit = static_cast<const VrmlSFVec3f*>(s.world.node("TS")->fieldValue("hitPoint"));
  EXPECT_NEAR(hit->x(), 0.0, 0.05);
  EXPECT_NEAR(hit->y(), 0.0, 0.05);
  EXPECT_NEAR(hit->z(), 1.0, 0.01);

  // The far box, to the right of the view's centre: 3 units at distance
  // 10 - 0.25 project 3 / (9.75 tan 22.5°) of the half width.
  const int farX = 100 + int(std::lround(100 * 3 / (9.75 * std::tan(M_PI / 8))));
  clock.now += 0.2;
  events = s.events(ViewerInputEvent::kMotion, farX, 100);
  EXPECT_EQ(s.picked(), s.world.node("FAR"));
  EXPECT_TRUE(has(events, "TS.isOver FALSE"));
  EXPECT_TRUE(has(events, "FS.isOver TRUE"));

  // Nothing there: no pick, the normal cursor, the last one left.
  clock.now += 0.2;
  events = s.events(ViewerInputEvent::kMotion, 20, 20);
  EXPECT_EQ(s.v.hoveredPickTarget(), 0);
  EXPECT_EQ(s.v.cursor, ViewerOpenGL::kCursorNormal);
  EXPECT_TRUE(has(events, "FS.isOver FALSE @100.4"));
}

TEST_F(Input, MotionPicksComeAtMostTenTimesASecond) {
  SensorWorld s;
  EXPECT_FALSE(s.events(ViewerInputEvent::kMotion, 100, 100).empty());
  clock.now += 0.05;
  EXPECT_TRUE(s.events(ViewerInputEvent::kMotion, 20, 20).empty());
  EXPECT_EQ(s.picked(), s.world.node("NEAR"));
  clock.now += 0.1;
  EXPECT_TRUE(has(s.events(ViewerInputEvent::kMotion, 20, 20), "TS.isOver FALSE @100.15"));
}

TEST_F(Input, APressOnASensorHoldsThePointerUntilTheRelease) {
  SensorWorld s;
  const CameraState view = s.v.getWorldCamera();
  Log events = s.events(ViewerInputEvent::kButtonPress, 100, 100);
  EXPECT_TRUE(has(events, "TS.isOver TRUE @100"));
  EXPECT_TRUE(has(events, "TS.isActive TRUE @100"));
  EXPECT_EQ(s.v.activePickTarget(), 1 + 1);  // OUTER is name 1, NEAR name 2
  EXPECT_FALSE(s.v.dragging());

  // Dragged off the box: no longer over it, still active, the hit point
  // at the depth of the press.
  clock.now += 1;
  events = s.events(ViewerInputEvent::kDrag, 20, 100);
  EXPECT_TRUE(has(events, "TS.isOver FALSE @101"));
  EXPECT_FALSE(has(events, "TS.isActive"));
  const auto* hit = static_cast<const VrmlSFVec3f*>(s.world.node("TS")->fieldValue("hitPoint"));
  EXPECT_NEAR(hit->z(), 1.0, 0.01);
  EXPECT_LT(hit->x(), -2.5);

  // Released over empty space: isActive goes, and no touch.
  events = s.events(ViewerInputEvent::kButtonRelease, 20, 100);
  EXPECT_EQ(s.v.activePickTarget(), 0);
  EXPECT_TRUE(has(events, "TS.isActive FALSE @101"));
  EXPECT_FALSE(has(events, "TS.touchTime"));
  // The camera never moved.
  EXPECT_TRUE(sameCamera(s.v.getWorldCamera(), view));

  // A press and release over it: a touch.
  clock.now += 1;
  s.events(ViewerInputEvent::kButtonPress, 100, 100);
  events = s.events(ViewerInputEvent::kButtonRelease, 100, 100);
  EXPECT_TRUE(has(events, "TS.touchTime 102 @102"));

  // Other buttons never pick: a right press starts a drag.
  s.v.handleInputEvent(pointer(ViewerInputEvent::kButtonPress, 100, 100, 3));
  EXPECT_EQ(s.v.activePickTarget(), 0);
  EXPECT_TRUE(s.v.dragging());
}

TEST_F(Input, WithoutSensorsMotionRunsNoSelectionPass) {
  TextWorld world("Shape { geometry Box { } }");
  int pickPasses = 0;
  addToRoot(world.scene(), new DrawNode([&pickPasses](Viewer& v) {
    if (v.renderPass() == Viewer::kPassPick) ++pickPasses;
  }));
  TestGLViewer v(&world.scene(), kSize, kSize);
  v.redraw();
  const int afterFrame = pickPasses;  // the near and far guess's
  v.handleInputEvent(pointer(ViewerInputEvent::kMotion, 100, 100));
  v.handleInputEvent(pointer(ViewerInputEvent::kButtonPress, 100, 100));
  EXPECT_EQ(pickPasses, afterFrame);
  EXPECT_TRUE(v.dragging());
}

TEST_F(Input, TheWorldPointUnderThePointerIsTheNearestSurfaceOrTheFarPlane) {
  TextWorld world("Shape { geometry Box { } }");
  TestGLViewer v(&world.scene(), kSize, kSize);
  v.redraw();
  const Vec3d onFace = v.pickPoint(100, 100);
  EXPECT_NEAR(onFace.z(), 1.0, 0.01);
  EXPECT_NEAR(onFace.x(), 0.0, 0.05);
  const Vec3d beyond = v.pickPoint(5, 5);
  EXPECT_LT(beyond.z(), 10.0 - v.farDistance() * 0.9);
}

TEST_F(Input, ShapesOfSeveralPrimitiveKindsArePickedFromTheirDisplayLists) {
  // Each keeps a list that mixes primitive modes: a side strip and cap
  // fans, strips and cap polygons, quads around a polygon.
  const char* const kGeometries[] = {
      "Cylinder { }",
      "Cone { }",
      "Extrusion { beginCap TRUE endCap TRUE crossSection [1 1, 1 -1, -1 -1, -1 1, 1 1] spine [0 -1 0, 0 1 0] }",
      "IndexedFaceSet { coord Coordinate { point [-1 -1 0, 0 -1 0, 0 1 0, -1 1 0, 1 -1 0, 1.5 0 0, 1 1 0, 2 -1 0,"
      " 2 1 0] } coordIndex [0 1 2 3 -1, 1 4 5 6 2 -1, 4 7 8 6 -1] }",
  };
  for (const char* geometry : kGeometries) {
    SCOPED_TRACE(geometry);
    TextWorld world(std::string("DEF G Group { children [ DEF TS TouchSensor { } Shape { geometry ") + geometry +
                    " } ] }");
    TestGLViewer v(&world.scene(), kSize, kSize);
    v.redraw();  // the lists are made here, and replayed by the pick
    v.handleInputEvent(pointer(ViewerInputEvent::kMotion, 100, 100));
    EXPECT_EQ(v.pickTarget(v.hoveredPickTarget() - 1), world.node("G"));
  }
}

TEST_F(Input, TargetsRefusedAtTheLimitCloseWithoutTakingTheirGroupsName) {
  // The first target stays open while 999 more open and close and a last
  // one is refused inside it: what it draws after that is still picked as
  // the first.
  VrmlScene world;
  Held<VrmlNodeGroup> first(new VrmlNodeGroup), other(new VrmlNodeGroup), refused(new VrmlNodeGroup);
  addToRoot(world, new DrawNode([&](Viewer& v) {
    v.registerPickTarget(first.get());
    for (int i = 0; i < ViewerOpenGL::kMaxPickTargets - 1; ++i) {
      v.registerPickTarget(other.get());
      v.registerPickTarget(nullptr);
    }
    v.registerPickTarget(refused.get());
    v.registerPickTarget(nullptr);
    v.makeBox(2, 2, 2);
    v.registerPickTarget(nullptr);
  }));
  TestGLViewer v(&world, kSize, kSize);
  v.redraw();
  EXPECT_EQ(v.pickTargetCount(), ViewerOpenGL::kMaxPickTargets);
  ASSERT_FALSE(clock.errors.empty());
  EXPECT_EQ(clock.errors.back(), "Internal Error: too many sensitive objects.\n");
  v.handleInputEvent(pointer(ViewerInputEvent::kMotion, 100, 100));
  EXPECT_EQ(v.hoveredPickTarget(), 1);
}

}  // namespace

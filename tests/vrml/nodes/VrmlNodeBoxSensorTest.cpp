// ProximitySensor and VisibilitySensor: what they send while a world
// renders into the recording viewer, with the camera placed by the test.
#include "CapturedMessages.h"
#include "EventLogNode.h"
#include "tests/viewer/core/RecordingViewer.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/sensors/VrmlNodeProximitySensor.h"
#include "vrml/nodes/sensors/VrmlNodeVisibilitySensor.h"
#include "vrml/scene/VrmlScene.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// A world of VRML text whose sensor S reports every eventOut to a log; the
// world's clock stands at 7.
struct SensorWorld {
  explicit SensorWorld(const std::string& text) {
    auto scope = std::make_unique<VrmlDefScope>();
    std::unique_ptr<VrmlMFNode> nodes = VrmlScene::readText(text.c_str(), scope.get());
    scene.replaceWorld(*nodes, scope.release(), nullptr, nullptr);
    scene.setTime(7.0);
    log->retain();
    VrmlNode* sensor = scene.findNodeByName("S");
    for (const VrmlInterfaceDecl& d : sensor->typeDecl()->eventOuts()) log->listenTo(*sensor, {d.name()});
  }
  ~SensorWorld() { log->release(); }

  // One frame's worth of passes, as the renderer runs them.
  std::vector<std::string> renderPasses(std::initializer_list<int> passes) {
    for (int pass : passes) {
      viewer.setRenderPass(pass);
      viewer.setPicking(pass == Viewer::kPassPick);
      viewer.setEyeMatrix(viewer.getWorldCamera().lookAtMatrix());
      scene.render(&viewer);
    }
    return log->take();
  }
  std::vector<std::string> render() { return renderPasses({Viewer::kPassOpaque}); }

  // The camera at p looking along d (up +Y).
  void placeCamera(double x, double y, double z, const Vec3d& d = Vec3d(0, 0, -1)) {
    viewer.setLocalCamera(CameraState(Vec3d(x, y, z), d, Vec3d(0, 1, 0)));
  }

  VrmlScene scene;
  EventLogNode* log = new EventLogNode;
  RecordingViewer viewer{&scene};
};

TEST(ProximitySensor, EntersMovesAndLeavesWithTheCamera) {
  SensorWorld w("DEF S ProximitySensor { size 10 10 10 }");
  w.placeCamera(0, 0, 10);
  EXPECT_THAT(w.render(), IsEmpty());

  w.placeCamera(0, 0, 4);
  EXPECT_THAT(w.render(), ElementsAre("isActive TRUE @7", "enterTime 7 @7"));
  // The position and orientation come with the next pass in the box, and
  // only when they change.
  EXPECT_THAT(w.render(), ElementsAre("position_changed 0 0 4 @7", "orientation_changed 0 1 0 0 @7"));
  EXPECT_THAT(w.render(), IsEmpty());
  w.placeCamera(0, 0, 4.00000001);
  EXPECT_THAT(w.render(), IsEmpty());

  // The faces of the box belong to it.
  w.placeCamera(0, 0, 5);
  EXPECT_THAT(w.render(), ElementsAre("position_changed 0 0 5 @7"));
  w.scene.setTime(8.0);
  w.placeCamera(0, 0, 5.01);
  EXPECT_THAT(w.render(), ElementsAre("isActive FALSE @8", "exitTime 8 @8"));
}

TEST(ProximitySensor, ReportsTheCameraInItsOwnCoordinates) {
  const struct {
    const char* transform;  // fields of the Transform around the sensor
    Vec3d camera, direction;
    Vec3d position, localDirection;  // what the sensor reports
  } kCases[] = {
      // Twice as large: the camera at 8 is at 4 in the sensor's units.
      {"scale 2 2 2", {0, 0, 8}, {0, 0, -1}, {0, 0, 4}, {0, 0, -1}},
      {"translation 0 0 5", {1, 1, 5}, {0, 0, -1}, {1, 1, 0}, {0, 0, -1}},
      {"", {0, 0, 4}, {-1, 0, 0}, {0, 0, 4}, {-1, 0, 0}},
      // A camera turned with the sensor looks down the sensor's own -Z.
      {"rotation 0 1 0 1.5707963", {4, 0, 0}, {-1, 0, 0}, {0, 0, 4}, {0, 0, -1}},
      // Turned by 45 degrees the box keeps its extent: the camera at 4.9
      // along the world's z is inside it.
      {"rotation 0 1 0 0.7853982", {0, 0, 4.9}, {0, 0, -1}, {-3.4648232, 0, 3.4648232}, {0.7071068, 0, -0.7071068}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.transform);
    SensorWorld w(std::string("Transform { ") + c.transform + " children DEF S ProximitySensor { size 10 10 10 } }");
    w.placeCamera(c.camera.x(), c.camera.y(), c.camera.z(), c.direction);
    EXPECT_THAT(w.render(), ElementsAre("isActive TRUE @7", "enterTime 7 @7"));
    EXPECT_EQ(w.render().size(), 2u);  // position_changed, orientation_changed
    const auto* s = static_cast<VrmlNodeProximitySensor*>(w.scene.findNodeByName("S"));
    const VrmlSFVec3f& p = s->position();
    EXPECT_NEAR(p.x(), c.position.x(), 1e-5);
    EXPECT_NEAR(p.y(), c.position.y(), 1e-5);
    EXPECT_NEAR(p.z(), c.position.z(), 1e-5);
    // The orientation turns the default view (-Z) into the camera's view in
    // the sensor's coordinates.
    const VrmlSFRotation& o = s->orientation();
    const Vec3d d = Mat4d().setRotation(o.angle(), Vec3d(o.x(), o.y(), o.z())).transformVector(Vec3d(0, 0, -1));
    EXPECT_NEAR(d.x(), c.localDirection.x(), 1e-5);
    EXPECT_NEAR(d.y(), c.localDirection.y(), 1e-5);
    EXPECT_NEAR(d.z(), c.localDirection.z(), 1e-5);
  }
}

TEST(ProximitySensor, SilentWhenDisabledEmptyOrPicking) {
  const char* const kWorlds[] = {
      "DEF S ProximitySensor { size 0 0 0 }",
      "DEF S ProximitySensor { size 10 10 10 enabled FALSE }",
  };
  for (const char* text : kWorlds) {
    SCOPED_TRACE(text);
    SensorWorld w(text);
    w.placeCamera(0, 0, 0);
    EXPECT_THAT(w.renderPasses({Viewer::kPassPick, Viewer::kPassOpaque, Viewer::kPassTransparent}), IsEmpty());
  }
  // A pick pass places the camera's view near the pointer: it never counts.
  SensorWorld w("DEF S ProximitySensor { size 10 10 10 }");
  w.placeCamera(1, 0, 0);
  EXPECT_THAT(w.renderPasses({Viewer::kPassPick}), IsEmpty());
  EXPECT_THAT(w.renderPasses({Viewer::kPassOpaque, Viewer::kPassTransparent}),
              ElementsAre("isActive TRUE @7", "enterTime 7 @7", "position_changed 1 0 0 @7",
                          "orientation_changed 0 1 0 0 @7"));
}

TEST(VisibilitySensor, ComesIntoSightWhenTheCameraTurnsTowardsIt) {
  CapturedMessages messages;
  SensorWorld w("DEF S VisibilitySensor { center 0 0 -20 size 1 1 1 }");
  // Behind the camera: out of sight, in every pass.
  w.placeCamera(0, 0, 0, Vec3d(0, 0, 1));
  EXPECT_THAT(w.renderPasses({Viewer::kPassPick, Viewer::kPassOpaque}), IsEmpty());
  // Turned towards it, the centre lies in the cone; a picking pass counts.
  w.placeCamera(0, 0, 0, Vec3d(0, 0, -1));
  EXPECT_THAT(w.renderPasses({Viewer::kPassPick}), ElementsAre("isActive TRUE @7", "enterTime 7 @7"));
  EXPECT_TRUE(messages.debugged("VS enter 0, 0, -20"));
  EXPECT_THAT(w.render(), IsEmpty());
  // Off to the side, beyond half the depth plus the box: out again.
  w.placeCamera(12, 0, 0);
  EXPECT_THAT(w.render(), ElementsAre("isActive FALSE @7", "exitTime 7 @7"));
  EXPECT_TRUE(messages.debugged("VS exit -12, 0, -20"));
  w.placeCamera(11, 0, 0);
  EXPECT_THAT(w.render(), ElementsAre("isActive TRUE @7", "enterTime 7 @7"));
}

TEST(VisibilitySensor, TheBoundVisibilityLimitEndsTheSight) {
  const struct {
    const char* limit;
    bool visible;
  } kCases[] = {{"50", false}, {"70", true}, {"0", true}, {"-50", true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.limit);
    SensorWorld w(std::string("DEF N NavigationInfo { visibilityLimit ") + c.limit +
                  " } DEF S VisibilitySensor { center 0 0 -60 size 1 1 1 }");
    w.scene.navigationInfoStack().bindNode(w.scene.findNodeByName("N"));
    w.placeCamera(0, 0, 0);
    EXPECT_EQ(w.render().size(), c.visible ? 2u : 0u);
  }
}

TEST(VisibilitySensor, DisablingAnActiveSensorSendsNoExit) {
  SensorWorld w("DEF S VisibilitySensor { center 0 0 -5 size 1 1 1 }");
  w.placeCamera(0, 0, 0);
  EXPECT_EQ(w.render().size(), 2u);
  const VrmlSFBool off(false);
  w.scene.findNodeByName("S")->eventIn(7.0, "set_enabled", &off);
  w.log->take();
  w.placeCamera(0, 0, 0, Vec3d(0, 0, 1));
  EXPECT_THAT(w.render(), IsEmpty());
  EXPECT_TRUE(static_cast<VrmlNodeVisibilitySensor*>(w.scene.findNodeByName("S"))->isActive().get());
}

}  // namespace

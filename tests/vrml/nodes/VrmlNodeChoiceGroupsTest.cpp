// The grouping nodes with a twist: the level a LOD shows for the camera's
// distance, the child a Switch shows, the turn a Billboard asks the viewer
// for, and the proxy a Collision never draws.
#include "DrawTestSupport.h"
#include "viewer/core/CameraState.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/VrmlBSphere.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The three levels or choices: a box, a sphere and a cone.
const std::string kThree =
    "[ DEF A Shape { geometry Box { } } DEF B Shape { geometry DEF BALL Sphere { } } "
    "DEF C Shape { geometry Cone { } } ]";

// Which of the three a render drew: "box", "sphere", "cone" or "".
std::string shown(const Calls& calls) {
  std::string out;
  for (const std::string& c : calls) {
    if (c.rfind("makeBox", 0) == 0) out += "box";
    if (c.rfind("makeSphere", 0) == 0) out += "sphere";
    if (c.rfind("makeCone", 0) == 0) out += "cone";
  }
  return out;
}

void placeCamera(RecordingViewer& viewer, double z) {
  viewer.setWorldCamera(CameraState(Vec3d(0, 0, z), Vec3d(0, 0, -1), Vec3d(0, 1, 0)));
}

TEST(LOD, ShowsTheLevelForTheCameraDistanceInItsOwnCoordinates) {
  const struct {
    const char* lod;  // the LOD's fields before its levels
    double z;         // the camera's place on the z axis
    const char* level;
  } kCases[] = {
      {"range [ 10 20 ]", 5, "box"},
      {"range [ 10 20 ]", 10, "sphere"},  // a range's own distance is past it
      {"range [ 10 20 ]", -15, "sphere"},
      {"range [ 10 20 ]", 25, "cone"},
      {"range [ 10 ]", 25, "sphere"},
      {"", 1, "cone"},
      {"range [ 10 20 30 ]", 25, "cone"},
      {"center 0 0 20 range [ 10 20 ]", 25, "box"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.lod) + " at " + std::to_string(c.z));
    World w(std::string("DEF L LOD { ") + c.lod + " level " + kThree + " }");
    RecordingViewer viewer(&w.scene);
    placeCamera(viewer, c.z);
    EXPECT_EQ(shown(renderIn(viewer, w["L"])), c.level);
  }
  // Under a transform that doubles its size the LOD switches at twice the
  // world distance.
  World w("Transform { scale 2 2 2 children DEF L LOD { range [ 10 20 ] level " + kThree + " } }");
  RecordingViewer viewer(&w.scene);
  for (const auto& [z, level] : {std::pair{15.0, "box"}, std::pair{25.0, "sphere"}, std::pair{45.0, "cone"}}) {
    placeCamera(viewer, z);
    EXPECT_EQ(shown(renderIn(viewer, w["L"])), level) << z;
  }
}

TEST(LOD, ARenderClearsTheLevelsButKeepsChangesBelowThemForLater) {
  World w("DEF L LOD { range [ 10 ] level " + kThree + " }");
  RecordingViewer viewer(&w.scene);
  w.scene.setViewerObjectsExist(true);
  placeCamera(viewer, 20);
  EXPECT_EQ(shown(renderIn(viewer, w["L"])), "sphere");
  placeCamera(viewer, 0);
  EXPECT_EQ(shown(renderIn(viewer, w["L"])), "box");
  for (const char* n : {"A", "B", "C"}) w[n]->markChanged();
  w["BALL"]->markChanged();
  renderIn(viewer, w["L"]);
  for (const char* n : {"A", "C"}) EXPECT_FALSE(w[n]->isChanged()) << n;
  // The hidden sphere is built again when it shows.
  EXPECT_TRUE(w["BALL"]->isChanged());
  placeCamera(viewer, 20);
  EXPECT_THAT(viewer.callsNamed("deleteObject"), IsEmpty());
  renderIn(viewer, w["L"]);
  EXPECT_EQ(viewer.count("deleteObject"), 1u);
  EXPECT_EQ(viewer.count("makeSphere"), 1u);
  EXPECT_FALSE(w["L"]->isChanged());
}

TEST(LOD, BoundsCoverEveryLevel) {
  World w("DEF L LOD { level [ Shape { geometry Sphere { radius 1 } } "
          "Transform { translation 10 0 0 children Shape { geometry Sphere { radius 1 } } } ] }");
  const auto* sphere = dynamic_cast<const VrmlBSphere*>(w["L"]->getBVolume());
  ASSERT_NE(sphere, nullptr);
  EXPECT_FLOAT_EQ(sphere->center()[0], 5.0f);
  EXPECT_FLOAT_EQ(sphere->radius(), 6.0f);
}

TEST(Switch, ShowsTheChosenChildOnlyAndFollowsItsEventIn) {
  const struct {
    int which;
    const char* shows;
  } kCases[] = {{1, "sphere"}, {0, "box"}, {2, "cone"}, {3, ""}, {-1, ""}, {-7, ""}};
  World w("DEF S Switch { choice " + kThree + " }");
  RecordingViewer viewer(&w.scene);
  EXPECT_EQ(shown(renderIn(viewer, w["S"])), "");
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.which);
    const VrmlSFInt32 which(c.which);
    w["S"]->eventIn(1.0, "set_whichChoice", &which);
    EXPECT_TRUE(w["S"]->isChanged());
    EXPECT_EQ(shown(renderIn(viewer, w["S"])), c.shows);
    EXPECT_FALSE(w["S"]->isChanged());
    // The bounds are the chosen child's alone.
    const auto* sphere = dynamic_cast<const VrmlBSphere*>(w["S"]->getBVolume());
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->isEmpty(), std::string(c.shows).empty());
    EXPECT_EQ(sphere->isUnbounded(), std::string(c.shows) == "cone");
  }
}

TEST(Billboard, RendersItsChildrenInsideTheViewersTurn) {
  World w("DEF B Billboard { axisOfRotation 0 0 0 children Shape { geometry Box { } } } DEF E Billboard { }");
  RecordingViewer viewer(&w.scene);
  EXPECT_THAT(renderIn(viewer, w["B"]),
              ElementsAre("beginGroup \"B\" 1", "pushBillboardTransform [0 0 0]", "beginGroup \"B\" 1",
                          "beginGroup \"\" 0", "applyColor 1 1 1 1", "setLighting false", "applyTextureMode 0 false",
                          "makeBox 2 2 2", "endGroup", "endGroup", "popBillboardTransform [0 0 0]", "endGroup"));
  EXPECT_FALSE(w["B"]->isChanged());
  EXPECT_THAT(renderIn(viewer, w["E"]), IsEmpty());
}

TEST(Collision, NeverDrawsItsProxyNorCountsItInItsBounds) {
  World w("DEF C Collision { proxy Shape { geometry Box { size 100 100 100 } } "
          "children Shape { geometry Sphere { radius 2 } } }");
  RecordingViewer viewer(&w.scene);
  EXPECT_EQ(shown(renderIn(viewer, w["C"])), "sphere");
  EXPECT_FLOAT_EQ(dynamic_cast<const VrmlBSphere*>(w["C"]->getBVolume())->radius(), 2.0f);
}

}  // namespace

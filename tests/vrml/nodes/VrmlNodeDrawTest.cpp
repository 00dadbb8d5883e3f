// What the nodes that draw ask of the viewer: Shape and its passes,
// Appearance, Material and TextureTransform, the primitives' kept objects
// and bounds, and the lights.
#include "CapturedMessages.h"
#include "DrawTestSupport.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/VrmlBSphere.h"
#include "vrml/nodes/lights/VrmlNodeLight.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using ::testing::ElementsAre;

bool drew(const Calls& calls) {
  return std::any_of(calls.begin(), calls.end(),
                     [](const std::string& c) { return c.rfind("makeBox", 0) == 0 || c.rfind("drawObject", 0) == 0; });
}

TEST(NodeDraw, AShapeDrawsInThePassItsMaterialChooses) {
  const struct {
    const char* material;
    bool opaque, transparent, picking;
  } kCases[] = {
      {"Material { transparency 0.5 }", false, true, true},
      {"Material { }", true, false, true},
      {"", true, false, true},  // no Material: opaque
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.material);
    World w(std::string("DEF S Shape { appearance Appearance { material ") + (*c.material ? c.material : "NULL") +
            " } geometry Box { } }");
    RecordingViewer viewer(&w.scene);
    EXPECT_EQ(drew(renderIn(viewer, w["S"], Viewer::kPassTransparent)), c.transparent);
    EXPECT_EQ(drew(renderIn(viewer, w["S"], Viewer::kPassOpaque)), c.opaque);
    EXPECT_EQ(drew(renderIn(viewer, w["S"], Viewer::kPassPick)), c.picking);
  }
}

TEST(NodeDraw, TheAppearanceSetsMaterialTextureModeAndMatrixInOrder) {
  World w(
      "DEF S Shape { appearance Appearance { material Material { diffuseColor 1 0 0 transparency 0.5 } "
      "texture PixelTexture { image 1 1 4 0xFF0000FF } "
      "textureTransform TextureTransform { rotation 1 } } geometry DEF B Box { size 1 2 3 } }");
  RecordingViewer viewer(&w.scene);
  // A texture with alpha brings its own transparency and colours; the pass
  // is still the Material's.
  EXPECT_FALSE(drew(renderIn(viewer, w["S"], Viewer::kPassOpaque)));
  EXPECT_THAT(renderIn(viewer, w["S"], Viewer::kPassTransparent),
              ElementsAre("beginGroup \"S\" 0", "setLighting true",
                          "applyMaterial 0.2 [1 1 1] [0 0 0] 0.2 [0 0 0] 0",
                          "applyTextureTransform [0 0] 1 [1 1] [0 0]", "makeTexture 1 1 4 true true set true",
                          "applyTextureMode 4 false",
                          "makeBox 1 2 3", "endGroup"));
  EXPECT_FALSE(w["S"]->isChanged());
}

TEST(NodeDraw, GreyTexturesKeepTheMaterialAndNoTransformIsTheIdentity) {
  World w(
      "DEF S Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } "
      "texture PixelTexture { image 1 1 1 0xFF } } geometry Box { } }");
  RecordingViewer viewer(&w.scene);
  EXPECT_THAT(renderIn(viewer, w["S"]),
              ElementsAre("beginGroup \"S\" 0", "setLighting true",
                          "applyMaterial 0.2 [1 0 0] [0 0 0] 0.2 [0 0 0] 0", "applyTextureTransform null 0 null null",
                          "makeTexture 1 1 1 true true set true", "applyTextureMode 1 false", "makeBox 2 2 2",
                          "endGroup"));
}

TEST(NodeDraw, WithoutAMaterialOrAnAppearanceShapesAreUnlitWhite) {
  for (const char* text : {"DEF S Shape { appearance Appearance { } geometry Sphere { } }",
                           "DEF S Shape { geometry Sphere { } }"}) {
    SCOPED_TRACE(text);
    World w(text);
    RecordingViewer viewer(&w.scene);
    // No texture: the texture matrix is left as it is.
    EXPECT_THAT(renderIn(viewer, w["S"]),
                ElementsAre("beginGroup \"S\" 0", "applyColor 1 1 1 1", "setLighting false",
                            "applyTextureMode 0 false", "makeSphere 1", "endGroup"));
  }
  // Without geometry nothing is drawn, and the appearance counts as seen.
  World w("DEF S Shape { appearance DEF A Appearance { material Material { } } }");
  RecordingViewer viewer(&w.scene);
  EXPECT_TRUE(renderIn(viewer, w["S"]).empty());
  EXPECT_FALSE(w["A"]->isChanged());
}

TEST(NodeDraw, AGeometryKeepsItsObjectUntilItChanges) {
  World w("DEF S Shape { geometry DEF G Sphere { } }");
  RecordingViewer viewer(&w.scene);
  w.scene.setViewerObjectsExist(true);
  auto geometryCalls = [&]() {
    Calls out;
    for (const std::string& c : renderIn(viewer, w["S"]))
      if (c.rfind("make", 0) == 0 || c.rfind("drawObject", 0) == 0 || c.rfind("deleteObject", 0) == 0)
        out.push_back(c);
    return out;
  };
  EXPECT_THAT(geometryCalls(), ElementsAre("makeSphere 1"));
  EXPECT_FALSE(w["G"]->isChanged());
  EXPECT_THAT(geometryCalls(), ElementsAre("drawObject 1"));

  // A plain field write from the host: the field in place, the node marked.
  const VrmlSFFloat two(2.0f);
  w["G"]->assignField("radius", &two);
  w["G"]->markChanged();
  EXPECT_THAT(geometryCalls(), ElementsAre("deleteObject 1", "makeSphere 2"));

  // The viewers went away: the old id named their objects; build anew.
  w.scene.setViewerObjectsExist(false);
  EXPECT_THAT(geometryCalls(), ElementsAre("makeSphere 2"));

  // A pick pass replays what there is, but what it builds it does not
  // keep, so the next frame builds again.
  w.scene.setViewerObjectsExist(true);
  EXPECT_THAT(renderIn(viewer, w["G"], Viewer::kPassPick), ElementsAre("drawObject 3"));
  w["G"]->markChanged();
  EXPECT_THAT(renderIn(viewer, w["G"], Viewer::kPassPick), ElementsAre("deleteObject 3", "makeSphere 2"));
  EXPECT_THAT(geometryCalls(), ElementsAre("makeSphere 2"));
}

TEST(NodeDraw, AGeometryReachedTwiceInItsWorldsFirstFrameMakesOneObject) {
  // The world's first render has not ended, so its objects do not count as
  // existing yet; the one made earlier in this frame is valid all the same.
  World w("DEF S Group { children [ Shape { geometry DEF G Box { } } Shape { geometry USE G } ] }");
  RecordingViewer viewer(&w.scene);
  Calls made;
  for (const std::string& c : renderIn(viewer, w["S"]))
    if (c.rfind("make", 0) == 0 || c.rfind("drawObject", 0) == 0) made.push_back(c);
  EXPECT_THAT(made, ElementsAre("makeBox 2 2 2", "drawObject " + std::to_string(viewer.lastObjectId())));
}

TEST(NodeDraw, PrimitivesHandTheirFieldsToOneMakeOperation) {
  World w(
      "DEF A Cone { bottomRadius 2 height 3 bottom FALSE } "
      "DEF B Cylinder { height 4 radius 0.5 top FALSE } "
      "DEF C Box { size 1 2 3 } DEF D Sphere { radius 0.25 }");
  RecordingViewer viewer(&w.scene);
  EXPECT_THAT(renderIn(viewer, w["A"]), ElementsAre("makeCone 3 2 false true"));
  EXPECT_THAT(renderIn(viewer, w["B"]), ElementsAre("makeCylinder 4 0.5 true true false"));
  EXPECT_THAT(renderIn(viewer, w["C"]), ElementsAre("makeBox 1 2 3"));
  EXPECT_THAT(renderIn(viewer, w["D"]), ElementsAre("makeSphere 0.25"));
}

TEST(NodeDraw, BoxAndSphereBoundsAroundTheOrigin) {
  const struct {
    const char* text;
    bool bounded;
    float radius;
  } kCases[] = {
      {"Box { size 2 4 4 }", true, 3.0f}, {"Box { size 0 0 0 }", true, 0.0f}, {"Sphere { radius 2.5 }", true, 2.5f},
      {"Cone { }", false, 0.0f},          {"Cylinder { }", false, 0.0f},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    World w(std::string("DEF S Shape { geometry ") + c.text + " }");
    const auto* sphere = dynamic_cast<const VrmlBSphere*>(w["S"]->getBVolume());
    ASSERT_NE(sphere, nullptr);
    EXPECT_EQ(sphere->isUnbounded(), !c.bounded);
    if (c.bounded) {
      EXPECT_FLOAT_EQ(sphere->radius(), c.radius);
      EXPECT_EQ(sphere->center()[0], 0.0f);
    }
  }
  // A size written in place by the host still counts.
  World w("DEF B Box { }");
  const VrmlSFVec3f size(0, 6, 8);
  w["B"]->assignField("size", &size);
  EXPECT_FLOAT_EQ(dynamic_cast<const VrmlBSphere*>(w["B"]->getBVolume())->radius(), 5.0f);
  World empty("DEF S Shape { }");
  EXPECT_EQ(empty["S"]->getBVolume(), nullptr);
}

TEST(NodeDraw, LightsAddThemselvesWhenOn) {
  World w(
      "DEF D DirectionalLight { on FALSE } DEF E DirectionalLight { ambientIntensity 0.5 color 1 0 0 direction 0 -1 0 } "
      "DEF P PointLight { radius 0 intensity 5 } DEF Q PointLight { location 1 2 3 attenuation 0 0 1 } "
      "DEF R SpotLight { beamWidth 0.5 cutOffAngle 0.75 location 1 2 3 direction 0 -1 0 }");
  RecordingViewer viewer(&w.scene);
  EXPECT_TRUE(renderIn(viewer, w["D"]).empty());
  EXPECT_FALSE(w["D"]->isChanged());
  EXPECT_THAT(renderIn(viewer, w["E"]), ElementsAre("addDirectionalLight 0.5 1 [1 0 0] [0 -1 0]"));

  // Point and spot lights are switched on by the world, not by their group.
  EXPECT_TRUE(renderIn(viewer, w["Q"]).empty());
  viewer.clearCalls();
  for (const char* name : {"P", "Q", "R"}) dynamic_cast<VrmlNodeLight*>(w[name])->insertScopedLight(&viewer);
  EXPECT_THAT(viewer.calls(),
              ElementsAre("addPointLight 0 [0 0 1] [1 1 1] 1 [1 2 3] 100",
                          "addSpotLight 0 [1 0 0] 0.5 [1 1 1] 0.75 [0 -1 0] 1 [1 2 3] 100"));
  EXPECT_FALSE(w["P"]->isChanged());
}

TEST(NodeDraw, PointAndSpotLightsJoinTheirWorldOnce) {
  World w("Transform { children [ DEF P PointLight { } DEF S SpotLight { } DirectionalLight { } ] }");
  auto listed = [&](VrmlScene& s, const char* name) {
    const auto& l = s.scopedLights();
    return int(std::count(l.begin(), l.end(), dynamic_cast<VrmlNodeLight*>(w[name])));
  };
  EXPECT_EQ(w.scene.scopedLights().size(), 2u);
  EXPECT_EQ(listed(w.scene, "P"), 1);
  EXPECT_EQ(listed(w.scene, "S"), 1);
  w["P"]->addToScene(&w.scene, nullptr);
  EXPECT_EQ(listed(w.scene, "P"), 1);

  // Moved to another world, it leaves the first; a copy joins only when placed.
  World other("Group { }");
  w["P"]->addToScene(&other.scene, nullptr);
  EXPECT_EQ(listed(w.scene, "P"), 0);
  EXPECT_EQ(listed(other.scene, "P"), 1);
  VrmlNode* copy = w["S"]->copyNode();
  copy->retain();
  EXPECT_EQ(w.scene.scopedLights().size(), 1u);
  copy->addToScene(&w.scene, nullptr);
  EXPECT_EQ(w.scene.scopedLights().size(), 2u);
  copy->release();
  EXPECT_EQ(w.scene.scopedLights().size(), 1u);

  // A light that goes away leaves the list.
  w.scene.removeNode(w["S"]);
  EXPECT_TRUE(w.scene.scopedLights().empty());
  w["P"]->addToScene(nullptr, nullptr);
  EXPECT_TRUE(other.scene.scopedLights().empty());
}

}  // namespace

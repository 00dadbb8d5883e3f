/*
 * Calls the recording viewer's drawing operations directly and compares the text lines, ids, pick
 * targets and matrices they leave behind. The tests build their own viewer on a null scene, so no
 * world is needed, the log starts empty and ids count from 1. Most of them issue a short run of
 * calls and then match the whole log in order, which catches a missing, extra or reordered line as
 * well as a wrong argument.
 */
#include "tests/viewer/core/RecordingViewer.h"

#include "vrml/math/VrmlBSphere.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;

// What a Transform holding a Shape with a Box asks for, as the node tests
// will check it.
TEST(RecordingViewer, WritesOneLinePerDrawingCall) {
  RecordingViewer v(nullptr);
  const float centre[3] = {0, 0, 0}, rotation[4] = {0, 1, 0, 1.5f}, scale[3] = {1, 1, 1},
              orientation[4] = {0, 0, 1, 0}, translation[3] = {1, 2, 3};
  // 0.8f and 0.2f are not exact in binary, but %g rounds to six significant digits, so they come
  // out as 0.8 and 0.2 in the expected lines.
  const float diffuse[3] = {0.8f, 0.8f, 0.8f}, black[3] = {0, 0, 0};
  v.beginGroup("T", 0);
  v.pushTransform(centre, rotation, scale, orientation, translation);
  v.beginGroup("", 0);
  v.setLighting(true);
  v.applyMaterial(0.2f, diffuse, black, 0.2f, black, 0);
  // The two beginGroup calls answered 0 and used up no id, so the box gets 1 and the log shows
  // "drawObject 1".
  const int box = v.makeBox(2, 2, 2);
  v.drawObject(box);
  v.endGroup();
  v.popTransform(centre, rotation, scale, orientation, translation);
  v.endGroup();

  EXPECT_THAT(v.calls(),
              ElementsAre("beginGroup \"T\" 0", "pushTransform [0 0 0] [0 1 0 1.5] [1 1 1] [0 0 1 0] [1 2 3]",
                          "beginGroup \"\" 0", "setLighting true", "applyMaterial 0.2 [0.8 0.8 0.8] [0 0 0] 0.2 [0 0 0] 0",
                          "makeBox 2 2 2", "drawObject 1", "endGroup",
                          "popTransform [0 0 0] [0 1 0 1.5] [1 1 1] [0 0 1 0] [1 2 3]", "endGroup"));
  EXPECT_EQ(v.count("endGroup"), 2u);
  EXPECT_THAT(v.callsNamed("beginGroup"), ElementsAre("beginGroup \"T\" 0", "beginGroup \"\" 0"));
  EXPECT_EQ(v.callNames().front(), "beginGroup");
  v.clearCalls();
  EXPECT_TRUE(v.calls().empty());
}

TEST(RecordingViewer, ArraysAppearWithTheLengthsTheCallGives) {
  RecordingViewer v(nullptr);
  const float coords[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  const int index[4] = {0, 1, 2, -1};
  // The two flags together print as 5. Three coordinates give nine floats, and the single colour
  // borrows the first three floats of coords, hence [0 0 0] near the end of the line.
  v.makeFaceSet(Viewer::kCcw | Viewer::kSolid, 3, coords, 4, index, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                nullptr, 1, coords, 0, nullptr);
  const float heights[4] = {0, 1, 2, 3};
  v.makeElevationGrid(4, 2, 2, 4, heights, 1, 0.5f, 0, nullptr, 0, nullptr, 0, nullptr);
  const int justify[2] = {1, -1};
  const char* strings[2] = {"Hello", nullptr};
  v.makeText(1, 2, justify, 1, 1, 2, strings);
  const float angles[1] = {1.5f}, colours[6] = {0, 0, 1, 1, 1, 1};
  // Width, height and components for six faces in turn. The first face is 2 x 2 x 3, which needs
  // the 12 bytes of pixels; the other five have null pixels and are written as "-".
  const int whc[18] = {2, 2, 3};
  const unsigned char pixels[12] = {};
  const unsigned char* faces[6] = {pixels, nullptr, nullptr, nullptr, nullptr, nullptr};
  // One sky angle goes with two sky colours, so the colour array has 2 * 3 = 6 floats while the
  // angle array has one.
  v.makeBackground(0, nullptr, 0, nullptr, 1, angles, 2, colours, whc, faces);
  v.makePointSet(1, coords, 0, nullptr);

  EXPECT_THAT(v.calls(),
              ElementsAre("makeFaceSet 5 [0 0 0 1 0 0 0 1 0] [0 1 2 -1] null null null null [0 0 0] null",
                          "makeElevationGrid 4 2 2 [0 1 2 3] 1 0.5 null null null",
                          "makeText 1 2 [1 -1] 1 1 [\"Hello\" null]",
                          "makeBackground ground null null sky [1.5] [0 0 1 1 1 1] faces 2x2x3 - - - - -",
                          "makePointSet [0 0 0] null"));
}

TEST(RecordingViewer, MakeIdsAreFreshExceptWhilePicking) {
  RecordingViewer v(nullptr);
  EXPECT_EQ(v.makeSphere(1), 1);
  EXPECT_EQ(v.makeCone(1, 1, true, false), 2);
  EXPECT_EQ(v.lastObjectId(), 2);
  // An answer of 0 must not advance the counter: the next group, with group objects on, gets 3,
  // straight after the cone's 2.
  EXPECT_EQ(v.beginGroup(nullptr, 0), 0);
  v.setGroupObjects(true);
  EXPECT_EQ(v.beginGroup("G", 0), 3);
  const unsigned char pixel[3] = {};
  EXPECT_EQ(v.makeTexture(1, 1, 3, true, true, pixel, true), 4);
  // A texture without pixels and one without a new name both answer 0, even though ids are being
  // handed out.
  EXPECT_EQ(v.makeTexture(1, 1, 3, true, true, nullptr, true), 0);
  EXPECT_EQ(v.makeTexture(1, 1, 3, true, true, pixel, false), 0);
  v.setPicking(true);
  EXPECT_TRUE(v.isPicking());
  EXPECT_EQ(v.makeCylinder(1, 1, true, true, true), 0);
  // Picking answers 0 without touching the last id, which is still the 4 of the first texture.
  EXPECT_EQ(v.lastObjectId(), 4);
}

TEST(RecordingViewer, TransformsReachThePointsCarriedToTheEye) {
  RecordingViewer v(nullptr);
  v.setEyeMatrix(Mat4d().setTranslation(Vec3d(0, 0, -10)));
  const float centre[3] = {0, 0, 0}, none[4] = {0, 0, 1, 0}, twice[3] = {2, 2, 2}, move[3] = {1, 0, 0};
  const float quarter[4] = {0, 0, 1, 1.5707963f};
  v.pushTransform(centre, quarter, twice, none, move);
  // The first point goes (1, 0, 0) to (2, 0, 0) to (0, 2, 0) to (1, 2, 0) and ends at (1, 2, -10).
  // The second is the origin, which scale and turn leave in place, so it shows the two
  // translations alone: (1, 0, -10).
  float points[6] = {1, 0, 0, 0, 0, 0};
  v.transformPointsToEye(2, points);
  // Scaled, turned a quarter about Z, moved by (1, 0, 0), then the eye.
  EXPECT_NEAR(points[0], 1, 1e-6);
  EXPECT_NEAR(points[1], 2, 1e-6);
  EXPECT_NEAR(points[2], -10, 1e-6);
  EXPECT_NEAR(points[3], 1, 1e-6);
  EXPECT_NEAR(points[5], -10, 1e-6);
  EXPECT_EQ(v.transformDepth(), 1u);
  v.popTransform(centre, quarter, twice, none, move);
  EXPECT_EQ(v.transformDepth(), 0u);
  // Row 2, column 3 holds the Z translation, so -10 means the pop brought back the eye matrix and
  // not the identity.
  EXPECT_NEAR(v.modelview().at(2, 3), -10, 1e-12);
  // An extra pop is recorded and leaves the matrix alone.
  v.popBillboardTransform(move);
  EXPECT_NEAR(v.modelview().at(2, 3), -10, 1e-12);
}

TEST(RecordingViewer, PickTargetsAndCullTestsAreRecorded) {
  RecordingViewer v(nullptr);
  auto* group = reinterpret_cast<VrmlNode*>(&v);  // any address stands for a node
  v.registerPickTarget(group);
  v.registerPickTarget(nullptr);
  EXPECT_THAT(v.pickTargets(), ElementsAre(group, nullptr));

  VrmlBSphere s;
  const float p[3] = {0, 0, 0};
  // One point gives an empty sphere that point as centre and radius 0, which is the "[0 0 0] 0" in
  // the drawBoundingSphere line below.
  s.extend(p);
  v.forceCullResult(-1);
  EXPECT_EQ(v.cullTest(&s), -1);
  // Back to classifying, where a null volume gives 0. The forced -1 would show here if it were
  // still in effect.
  v.forceCullResult(std::nullopt);
  EXPECT_EQ(v.cullTest(nullptr), 0);
  v.drawBoundingSphere(&s, 1);
  EXPECT_THAT(v.calls(), ElementsAre("registerPickTarget node", "registerPickTarget null", "cullTest -1",
                                     "cullTest 0", "drawBoundingSphere [0 0 0] 0 1"));
  v.setRenderPass(Viewer::kPassTransparent);
  EXPECT_EQ(v.renderPass(), Viewer::kPassTransparent);
}

}  // namespace

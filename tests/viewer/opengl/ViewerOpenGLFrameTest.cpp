// One frame of the renderer: projection, near and far, background, fog,
// the two passes, the headlight and the frame's own steps.
#include "GlTestSupport.h"

#include "CapturedMessages.h"
#include "viewer/core/CameraState.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"

#include <GL/gl.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using ::testing::ElementsAre;

constexpr int kSize = 200;
const std::array<int, 3> kRed = {255, 0, 0}, kBlue = {0, 0, 255}, kBlack = {0, 0, 0};

const float kNone[3] = {0, 0, 0};

// A material that shows colour c unlit.
void emissive(Viewer& v, const float* c, float transparency = 0.0f) {
  v.applyMaterial(0.0f, kNone, c, 0.0f, kNone, transparency);
}

// Draws a box of the given size in the world, kept as a display list as a
// geometry node keeps it, in the pass its transparency belongs to.
struct BoxDrawer {
  float size = 2.0f;
  float colour[3] = {1, 0, 0};
  float transparency = 0.0f;
  float z = 0.0f;
  int list = 0;
  std::vector<int> passes;

  void operator()(Viewer& v) {
    passes.push_back(v.renderPass());
    const bool transparent = transparency > 0.0f;
    if ((v.renderPass() == Viewer::kPassOpaque && transparent) ||
        (v.renderPass() == Viewer::kPassTransparent && !transparent))
      return;
    const float at[3] = {0, 0, z};
    v.pushTransform(nullptr, nullptr, nullptr, nullptr, at);
    emissive(v, colour, transparency);
    if (list)
      v.drawObject(list);
    else
      list = v.makeBox(size, size, size);
    v.popTransform(nullptr, nullptr, nullptr, nullptr, at);
  }
};

class Frame : public ::testing::Test {
protected:
  void TearDown() override {
    for (const std::string& w : messages.warnings) EXPECT_EQ(w.find("OpenGL error"), std::string::npos) << w;
  }

  // Puts drawer into the world (it must outlive the world's renders).
  template <class D>
  void draw(VrmlScene& scene, D& drawer) {
    addToRoot(scene, new DrawNode([&drawer](Viewer& v) { drawer(v); }));
  }

  CapturedMessages messages;
  GlTestContext gl{kSize, kSize};
};

TEST_F(Frame, AnUnlitBoxCoversTheSquareTheProjectionPredicts) {
  ASSERT_TRUE(gl.ok()) << gl.error();
  // Camera at (0, 0, 10), fovy 45 degrees: the front face at distance
  // (10 - size / 2) spans size / 2 / (distance tan 22.5°) of the half view.
  const struct {
    float size;
    double zoom;
    int first, last;
  } kCases[] = {{2, 1, 73, 126}, {4, 1, 40, 159}, {2, 2, 53, 146}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << "size " << c.size << " zoom " << c.zoom);
    VrmlScene world;
    BoxDrawer box;
    box.size = c.size;
    draw(world, box);
    TestGLViewer v(&world, kSize, kSize);
    v.redraw();
    CameraState camera = v.camera();
    camera.setZoomFactor(c.zoom);
    v.setLocalCamera(camera);
    v.redraw();
    EXPECT_EQ(runAlongColumn(gl, 100, kRed), (std::array<int, 2>{c.first, c.last}));
    EXPECT_EQ(runAlongRow(gl, 100, kRed), (std::array<int, 2>{c.first, c.last}));
    EXPECT_TRUE(colourNear(gl.pixel(100, c.first - 1), kBlack));
  }
}

TEST_F(Frame, TheFieldOfViewComesFromTheCurrentViewpoint) {
  ASSERT_TRUE(gl.ok()) << gl.error();
  TextWorld world("DEF V Viewpoint { position 0 0 0 fieldOfView 0.4 }");
  BoxDrawer box;
  draw(world.scene(), box);
  TestGLViewer v(&world.scene(), kSize, kSize);
  // Bound at load, so the viewer shows it from the start.
  ASSERT_EQ(v.currentViewpoint(), nodeAsViewpoint(world.node("V")));
  v.redraw();
  CameraState camera = v.camera();
  camera.setPosition(Vec3d(0, 0, 10));
  v.setLocalCamera(camera);
  v.redraw();
  EXPECT_EQ(runAlongColumn(gl, 100, kRed), (std::array<int, 2>{45, 154}));
}

TEST_F(Frame, TheWindowClearsToTheLastSkyColourAndTheBandsShadeTheSky) {
  ASSERT_TRUE(gl.ok()) << gl.error();
  {
    VrmlScene world;
    TestGLViewer v(&world, kSize, kSize);
    v.redraw();
    EXPECT_TRUE(colourNear(gl.pixel(0, 0), kBlack));
  }
  {
    TextWorld world("DEF B Background { skyColor [ 0 0 1 ] }");
    TestGLViewer v(&world.scene(), kSize, kSize);
    v.activate();
    world.bind("B");
    v.redraw();
    EXPECT_TRUE(colourNear(gl.pixel(0, 0), kBlue));
    EXPECT_TRUE(colourNear(gl.pixel(199, 199), kBlue));
  }
  {
    // Red at the zenith fading to green at the horizon, blue ground below;
    // looking at the horizon the upper half is green-red, the lower blue.
    TextWorld world(
        "DEF B Background { skyColor [ 1 0 0, 0 1 0 ] skyAngle [ 1.5708 ] "
        "groundColor [ 0 0 1, 0 0 1 ] groundAngle [ 1.5708 ] }");
    TestGLViewer v(&world.scene(), kSize, kSize);
    v.activate();
    world.bind("B");
    v.redraw();
    const std::array<int, 3> up = gl.pixel(100, 190), low = gl.pixel(100, 10);
    EXPECT_GT(up[1], 128);
    EXPECT_GT(up[0], 0);
    EXPECT_EQ(up[2], 0);
    EXPECT_TRUE(colourNear(low, kBlue));
  }
}

TEST_F(Frame, FramesWithoutHeightAndWhileTheWorldChanges) {
  ASSERT_TRUE(gl.ok()) << gl.error();
  VrmlScene world;
  int renders = 0;
  addToRoot(world, new DrawNode([&renders](Viewer&) { ++renders; }));
  TestGLViewer v(&world, kSize, kSize);

  v.setCanvasSize(kSize, 0);
  v.redraw();
  EXPECT_EQ(v.swaps, 0);

  // Only the strip: the overlay and the swap, no world.
  v.setStripHeight(30);
  v.setCanvasSize(kSize, 30);
  v.redraw();
  EXPECT_EQ(v.swaps, 1);
  EXPECT_EQ(v.overlays, 1);
  EXPECT_EQ(renders, 0);

  v.setCanvasSize(kSize, kSize);
  v.redraw();
  EXPECT_EQ(renders, 2);  // opaque and transparent pass

  glClearColor(1, 1, 1, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  v.prepareWorldChange();
  v.redraw();
  EXPECT_EQ(renders, 2);
  EXPECT_EQ(v.swaps, 3);
  EXPECT_TRUE(colourNear(gl.pixel(100, 100), kBlack));
  v.finishWorldChange();
}

TEST_F(Frame, TheViewLiesAboveTheStrip) {
  ASSERT_TRUE(gl.ok()) << gl.error();
  VrmlScene world;
  BoxDrawer box;
  draw(world, box);
  TestGLViewer v(&world, kSize, kSize);
  v.setStripHeight(64);
  v.redraw();
  // The view is 200 × 136 from row 64 up; the box is centred in it.
  EXPECT_TRUE(colourNear(gl.pixel(100, 64 + 68), kRed));
  const std::array<int, 2> rows = runAlongColumn(gl, 100, kRed);
  EXPECT_EQ(rows[0] + rows[1], 2 * 64 + 135);
}

TEST_F(Frame, NearAndFarAreGuessedWhenTheirRatioIsTooLarge) {
  ASSERT_TRUE(gl.ok()) << gl.error();
  // The defaults: avatar 0.25 gives near 0.125, no visibility limit far
  // 10000; a ratio of 80000 calls for the guess.
  {
    VrmlScene world;
    BoxDrawer box;
    draw(world, box);
    TestGLViewer v(&world, kSize, kSize);
    v.redraw();
    // The selection pass culls as the frame does: it finds the front face
    // at distance 9 alone, and the pair is spread around it to a ratio of
    // 100.
    EXPECT_NEAR(v.nearDistance(), 0.9, 1e-4);
    EXPECT_NEAR(v.farDistance(), 90.0, 1e-2);
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), kRed));
  }
  {
    // Nothing drawn: nothing to measure, the pair stays.
    VrmlScene world;
    TestGLViewer v(&world, kSize, kSize);
    v.redraw();
    EXPECT_DOUBLE_EQ(v.nearDistance(), 0.125);
    EXPECT_DOUBLE_EQ(v.farDistance(), 10000.0);
  }
  // A ratio of exactly 10000 is kept; so is a bounded visibility.
  const struct {
    const char* info;
    double near, far;
  } kKept[] = {{"avatarSize [ 0.25 ] visibilityLimit 1250", 0.125, 1250.0},
               {"avatarSize [ 1 ] visibilityLimit 50", 0.5, 50.0},
               // An empty or negative avatar size is the default, a negative
               // limit none.
               {"avatarSize [ ] visibilityLimit 12.5", 0.125, 12.5},
               {"avatarSize [ -2 ] visibilityLimit 12.5", 0.125, 12.5}};
  for (const auto& c : kKept) {
    SCOPED_TRACE(c.info);
    TextWorld world(std::string("DEF N NavigationInfo { ") + c.info + " }");
    BoxDrawer box;
    draw(world.scene(), box);
    TestGLViewer v(&world.scene(), kSize, kSize);
    v.activate();
    world.bind("N");
    v.redraw();
    EXPECT_DOUBLE_EQ(v.nearDistance(), c.near);
    EXPECT_DOUBLE_EQ(v.farDistance(), c.far);
  }
}

TEST_F(Frame, ASelectionPassLeavesTheFrameAlone) {
  ASSERT_TRUE(gl.ok()) << gl.error();
  VrmlScene world;
  BoxDrawer box;
  draw(world, box);
  TestGLViewer v(&world, kSize, kSize);
  v.redraw();
  const int swaps = v.swaps;
  // A capture after a pick must still find the frame: the guess's pass
  // neither clears nor swaps.
  double near = 0.001, far = 1000.0;
  EXPECT_TRUE(v.guessNearFar(&near, &far));
  EXPECT_EQ(v.swaps, swaps);
  EXPECT_TRUE(colourNear(gl.pixel(100, 100), kRed));
  EXPECT_NEAR(far / near, 100.0, 1e-6);
}

TEST_F(Frame, TransparentShapesBlendOverOpaqueOnesInTheSecondPass) {
  ASSERT_TRUE(gl.ok()) << gl.error();
  for (const bool blending : {true, false}) {
    SCOPED_TRACE(blending ? "transparency on" : "transparency off");
    VrmlScene world;
    // The transparent box is drawn first and nearer: only the pass order
    // puts the opaque one beneath it.
    BoxDrawer glass, box;
    glass.size = 1.0f;
    glass.z = 2.0f;
    glass.colour[0] = 0, glass.colour[2] = 1;
    glass.transparency = 0.5f;
    draw(world, glass);
    draw(world, box);
    TestGLViewer v(&world, kSize, kSize);
    v.setTransparency(blending);
    v.redraw();
    EXPECT_THAT(glass.passes, ElementsAre(Viewer::kPassPick, Viewer::kPassOpaque, Viewer::kPassTransparent));
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), blending ? std::array<int, 3>{128, 0, 128} : kBlue, 2));
    EXPECT_TRUE(colourNear(gl.pixel(80, 100), kRed));
  }
}

TEST_F(Frame, FogTintsByDistance) {
  ASSERT_TRUE(gl.ok()) << gl.error();
  // The box's front face is 9 away: linear fog of range 20 leaves 55 % of
  // its red, exponential fog exp(-9 / 20).
  const struct {
    const char* fog;
    std::array<int, 3> seen;
  } kCases[] = {{"color 1 1 1 visibilityRange 20", {255, 115, 115}},
                {"color 1 1 1 visibilityRange 20 fogType \"EXPONENTIAL\"", {255, 92, 92}},
                {"color 1 1 1 visibilityRange 20 fogType \"exponential\"", {255, 115, 115}},
                {"color 1 1 1 visibilityRange 0", {255, 0, 0}},
                {"color 1 1 1 visibilityRange -3", {255, 0, 0}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fog);
    TextWorld world(std::string("DEF F Fog { ") + c.fog + " }");
    BoxDrawer box;
    draw(world.scene(), box);
    TestGLViewer v(&world.scene(), kSize, kSize);
    v.activate();
    world.bind("F");
    v.redraw();
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), c.seen, 2));
  }
}

TEST_F(Frame, TheHeadlightFollowsTheEye) {
  ASSERT_TRUE(gl.ok()) << gl.error();
  VrmlScene world;
  int sphere = 0;
  addToRoot(world, new DrawNode([&sphere](Viewer& v) {
              if (v.renderPass() != Viewer::kPassOpaque) return;
              const float grey[3] = {0.8f, 0.8f, 0.8f};
              v.setLighting(true);
              v.applyMaterial(0.0f, grey, kNone, 0.0f, kNone, 0.0f);
              if (sphere)
                v.drawObject(sphere);
              else
                sphere = v.makeSphere(1.0f);
            }));
  TestGLViewer v(&world, kSize, kSize);
  v.redraw();
  // Facing the eye the diffuse 0.8 shows in full; towards the rim it fades.
  const std::array<int, 3> centre = gl.pixel(100, 100), rim = gl.pixel(100, 122);
  EXPECT_TRUE(colourNear(centre, {204, 204, 204}, 2));
  EXPECT_LT(rim[0], centre[0] - 40);
  EXPECT_GT(rim[0], 0);

  v.setHeadlightOn(false);
  v.redraw();
  EXPECT_TRUE(colourNear(gl.pixel(100, 100), kBlack));
}

TEST_F(Frame, GlErrorsAreReportedWithTheirCheckpoint) {
  ASSERT_TRUE(gl.ok()) << gl.error();
  VrmlScene world;
  TestGLViewer v(&world, kSize, kSize);
  glEnable(0x1234);  // an invalid enum, pending when the frame starts
  v.redraw();
  ASSERT_EQ(messages.warnings.size(), 1u);
  EXPECT_EQ(messages.warnings[0], "ViewerOpenGL::redraw(): at start: OpenGL error: Invalid enum\n");
  messages.warnings.clear();
  const struct {
    unsigned int code;
    const char* name;
  } kNames[] = {{0, "No error"},          {1280, "Invalid enum"},    {1281, "Invalid value"},
                {1282, "Invalid operation"}, {1283, "Stack overflow"}, {1284, "Stack underflow"},
                {1285, "Out of memory"},     {7, "Unknown error"}};
  for (const auto& n : kNames) EXPECT_STREQ(ViewerOpenGL::glErrorName(n.code), n.name);
}

}  // namespace

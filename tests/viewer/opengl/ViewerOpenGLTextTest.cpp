// Text rasterised by the window system and drawn as textured quads.
#include "GlTestSupport.h"

#include "CapturedMessages.h"
#include "viewer/opengl/ViewerTextRaster.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int kSize = 200;

// The columns and rows of the frame where something other than black
// shows: {left, right, bottom, top}, or all -1.
std::array<int, 4> inkBox(const GlTestContext& gl) {
  const std::vector<unsigned char> f = gl.frame();
  std::array<int, 4> box = {-1, -1, -1, -1};
  for (int y = 0; y < gl.height(); ++y) {
    for (int x = 0; x < gl.width(); ++x) {
      const unsigned char* p = &f[(std::size_t(y) * gl.width() + x) * 3];
      if (p[0] + p[1] + p[2] < 96) continue;
      if (box[0] < 0 || x < box[0]) box[0] = x;
      box[1] = std::max(box[1], x);
      if (box[2] < 0) box[2] = y;
      box[3] = y;
    }
  }
  return box;
}

class Text : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(gl.ok()) << gl.error();
    ASSERT_TRUE(ViewerTextRaster::available()) << "the window system did not start";
  }
  void TearDown() override {
    for (const std::string& w : messages.warnings) EXPECT_EQ(w.find("OpenGL error"), std::string::npos) << w;
  }

  // Draws the strings in green, unlit, justified by major, size 1.
  std::array<int, 4> show(std::vector<const char*> strings, int major = 1, int limit = 0) {
    VrmlScene world;
    int list = 0;
    addToRoot(world, new DrawNode([&](Viewer& v) {
                if (v.renderPass() != Viewer::kPassOpaque) return;
                v.applyColor(0, 1, 0, 1);
                v.setLighting(false);
                const int justify[2] = {major, 0};
                if (list)
                  v.drawObject(list);
                else
                  list = v.makeText(1, 0, justify, 1.0f, 1.0f, int(strings.size()), strings.data());
              }));
    TestGLViewer v(&world, kSize, kSize);
    if (limit) v.setMaxTextureSize(limit);
    v.redraw();
    v.redraw();
    return inkBox(gl);
  }

  CapturedMessages messages;
  GlTestContext gl{kSize, kSize};
};

TEST_F(Text, ALineIsOneUnitHighAndStartsAtTheOrigin) {
  // One unit at distance 10 is 100 / (10 tan 22.5°) = 24.1 pixels.
  const std::array<int, 4> box = show({"Hello"});
  ASSERT_GE(box[0], 0) << "nothing drawn";
  EXPECT_NEAR(box[0], 100, 2);
  EXPECT_GT(box[1], 130);
  EXPECT_LE(box[3] - box[2], 25);
  EXPECT_GE(box[3] - box[2], 10);
  // Green as the current colour was, blended by coverage.
  const std::vector<unsigned char> f = gl.frame();
  int green = 0;
  for (std::size_t i = 0; i < f.size(); i += 3) green += f[i] == 0 && f[i + 1] > 200 && f[i + 2] == 0;
  EXPECT_GT(green, 20);
}

TEST_F(Text, JustificationMovesTheLineAroundTheOrigin) {
  const std::array<int, 4> begin = show({"Middle"}, 1), middle = show({"Middle"}, 0), end = show({"Middle"}, -1);
  EXPECT_NEAR(begin[0], 100, 2);
  EXPECT_NEAR(end[1], 100, 3);
  EXPECT_NEAR((middle[0] + middle[1]) / 2.0, 100, 3);
  EXPECT_NEAR(middle[1] - middle[0], begin[1] - begin[0], 2);
}

TEST_F(Text, LinesStepDownBySpacingAndNullLinesAreSkipped) {
  const std::array<int, 4> one = show({"Ab"}), two = show({"Ab", nullptr, "Ab"});
  // The second line lies one unit (24 pixels) lower.
  EXPECT_NEAR(one[2] - two[2], 24, 2);
  EXPECT_EQ(one[3], two[3]);
}

TEST_F(Text, LinesWiderThanATextureAreDrawnInTiles) {
  const std::array<int, 4> whole = show({"A wide line of text"});
  const std::array<int, 4> tiled = show({"A wide line of text"}, 1, 64);
  EXPECT_EQ(whole, tiled);
}

TEST_F(Text, CoverageMasksRunFromTheBottomRow) {
  ViewerTextRaster raster(2, 1, 30);
  int w = 0, h = 0, descent = 0;
  raster.measure("Mg", &w, &h, &descent);
  ASSERT_GT(w, 0);
  ASSERT_LT(h, ViewerTextRaster::kRowHeight - 2);
  const std::vector<unsigned char> mask = raster.paint("Mg", 4, 128);
  ASSERT_EQ(mask.size(), 128u * ViewerTextRaster::kRowHeight);
  // Painted from the top of the bitmap down h rows: in a mask whose first
  // row is the bottom one, the rows below 64 - h stay empty.
  auto rowInk = [&](int row) {
    int ink = 0;
    for (int x = 0; x < 128; ++x) ink += mask[row * 128 + x] > 128;
    return ink;
  };
  for (int row = 0; row < ViewerTextRaster::kRowHeight - h; ++row) EXPECT_EQ(rowInk(row), 0) << row;
  int total = 0;
  for (int row = 0; row < ViewerTextRaster::kRowHeight; ++row) total += rowInk(row);
  EXPECT_GT(total, 100);
  // Nothing left of the padding.
  for (int row = 0; row < ViewerTextRaster::kRowHeight; ++row) EXPECT_EQ(mask[row * 128], 0);
}

}  // namespace

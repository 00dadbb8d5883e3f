// Textures as a figure shows them: image files and pixel textures on a box,
// a movie following the world's time, panorama faces around the sky, fog
// over a textured shape, and shapes whose image does not read.
#include "GlTestSupport.h"

#include "CapturedMessages.h"
#include "viewer/core/CameraState.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

constexpr int kSize = 200;
using Colour = std::array<int, 3>;
const Colour kRed = {255, 0, 0}, kLime = {0, 255, 0}, kBlue = {0, 0, 255}, kYellow = {255, 255, 0},
             kCyan = {0, 255, 255}, kMagenta = {255, 0, 255}, kWhite = {255, 255, 255};

// The test images: quad.* are 16 x 16, red above blue on the left, lime
// above yellow on the right; the movie's frames are red, red, green, blue
// and white.
std::string image(const char* name) { return "\"" LM_SOURCE_DIR "/tests/vrml/nodes/data/" + std::string(name) + "\""; }

// An unlit white box (nothing tints its texture) in front of a black sky.
std::string texturedBox(const std::string& texture) {
  return "DEF SKY Background { } Shape { appearance Appearance { texture " + texture + " } geometry Box { } }";
}

class Textures : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(gl.ok()) << gl.error(); }
  void TearDown() override {
    for (const std::string& w : messages.warnings) EXPECT_EQ(w.find("OpenGL error"), std::string::npos) << w;
  }

  // A viewer on the world, the named bindable nodes bound.
  std::unique_ptr<TestGLViewer> show(TextWorld& world, std::initializer_list<const char*> bound = {"SKY"}) {
    auto v = std::make_unique<TestGLViewer>(&world.scene(), kSize, kSize);
    v->activate();
    for (const char* name : bound)
      if (world.node(name)) world.bind(name);
    v->redraw();
    return v;
  }
  // The camera at the origin looking along direction.
  static void look(Viewer& v, const Vec3d& direction, const Vec3d& up) {
    v.setLocalCamera(CameraState(Vec3d(0, 0, 0), direction, up, 1.0));
  }

  CapturedMessages messages;
  GlTestContext gl{kSize, kSize};
};

TEST_F(Textures, ImageFilesAndPixelTexturesShowUprightOnABox) {
  const struct {
    std::string texture;
    int tolerance;
  } kCases[] = {
      {"ImageTexture { url " + image("quad.png") + " }", 0},
      {"ImageTexture { url " + image("quad.jpg") + " }", 3},
      {"ImageTexture { url " + image("quad.gif") + " }", 0},
      // Rows bottom-up.
      {"PixelTexture { image 2 2 3 0x0000FF 0xFFFF00 0xFF0000 0x00FF00 }", 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.texture);
    TextWorld world(texturedBox(c.texture));
    auto v = show(world);
    // The box's front face covers 73 ... 126 across and up.
    EXPECT_TRUE(colourNear(gl.pixel(86, 113), kRed, c.tolerance));
    EXPECT_TRUE(colourNear(gl.pixel(113, 113), kLime, c.tolerance));
    EXPECT_TRUE(colourNear(gl.pixel(86, 86), kBlue, c.tolerance));
    EXPECT_TRUE(colourNear(gl.pixel(113, 86), kYellow, c.tolerance));
    EXPECT_TRUE(colourNear(gl.pixel(20, 20), {0, 0, 0}));
  }
  EXPECT_TRUE(messages.errors.empty());
}

TEST_F(Textures, AMovieShowsTheFrameOfTheWorldsTimeAndKeepsItsLastOne) {
  TextWorld world(texturedBox("MovieTexture { url " + image("movie.mpg") + " loop TRUE }"));
  auto v = show(world);
  const struct {
    double time;
    Colour seen;
  } kFrames[] = {{0, {238, 14, 13}}, {0.5, {238, 14, 13}}, {1, {238, 14, 13}}, {2, {13, 237, 13}},
                 {3, {15, 15, 239}}, {4, kWhite},          {5, kWhite},          {6, kWhite}};
  for (const auto& f : kFrames) {
    SCOPED_TRACE(f.time);
    world.scene().setTime(f.time);
    world.scene().tick();
    v->redraw();
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), f.seen, 3));
  }
}

TEST_F(Textures, PanoramaFacesSurroundTheViewerOverTheSkyColour) {
  CaptureStderr();
  TextWorld world("DEF SKY Background { skyColor [ 0 0 1 ] frontUrl " + image("quad.png") + " backUrl " +
                  image("cyan.png") + " topUrl " + image("magenta.png") + " bottomUrl \"missing.png\" }");
  auto v = show(world);
  EXPECT_THAT(GetCapturedStderr(), HasSubstr("Error: couldn't read Background texture from URL \"missing.png\""));
  // The front face fills the view, its quarters meeting in the middle.
  EXPECT_TRUE(colourNear(gl.pixel(60, 140), kRed));
  EXPECT_TRUE(colourNear(gl.pixel(140, 140), kLime));
  EXPECT_TRUE(colourNear(gl.pixel(60, 60), kBlue));
  EXPECT_TRUE(colourNear(gl.pixel(140, 60), kYellow));

  const struct {
    Vec3d direction, up;
    Colour seen;
  } kViews[] = {{Vec3d(0, 0, 1), Vec3d(0, 1, 0), kCyan},
                {Vec3d(0, 1, 0), Vec3d(0, 0, 1), kMagenta},
                {Vec3d(0, -1, 0), Vec3d(0, 0, 1), kBlue}};  // no bottom face: the sky
  for (const auto& view : kViews) {
    look(*v, view.direction, view.up);
    v->redraw();
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), view.seen));
  }
}

TEST_F(Textures, APanoramaFaceIsLoadedOnceAndDrawnFromItsTextureUntilGivenBack) {
  // A 2 x 2 front face, red, and the object made of it, drawn by a node of
  // the world as the Background node would.
  std::vector<unsigned char> face(2 * 2 * 3, 0);
  for (std::size_t i = 0; i < face.size(); i += 3) face[i] = 255;
  const float blue[3] = {0, 0, 1};
  int id = 0, makes = 0;
  TextWorld world("");
  addToRoot(world.scene(), new DrawNode([&](Viewer& v) {
    if (id) {
      v.drawObject(id);
      return;
    }
    const int whc[18] = {0, 0, 0, 0, 0, 0, 2, 2, 3};
    const unsigned char* pixels[6] = {nullptr, nullptr, face.data(), nullptr, nullptr, nullptr};
    id = v.makeBackground(0, nullptr, 0, nullptr, 0, nullptr, 1, blue, whc, pixels);
    makes += id != 0;
  }));
  TestGLViewer v(&world.scene(), kSize, kSize);
  v.activate();
  v.redraw();
  ASSERT_NE(id, 0);
  EXPECT_TRUE(colourNear(gl.pixel(100, 100), kRed));

  // The pixels the face was made of are not read again.
  std::fill(face.begin(), face.end(), 0);
  look(v, Vec3d(0, 0, 1), Vec3d(0, 1, 0));  // the back: no face, the sky
  v.redraw();
  EXPECT_TRUE(colourNear(gl.pixel(100, 100), kBlue));
  look(v, Vec3d(0, 0, -1), Vec3d(0, 1, 0));
  v.redraw();
  EXPECT_TRUE(colourNear(gl.pixel(100, 100), kRed));
  EXPECT_EQ(makes, 1);

  // The world's viewer objects were lost (its last viewer went, as far as
  // its nodes know): the next background made frees the one kept for them.
  const auto liveTextures = [] {
    int n = 0;
    for (GLuint name = 1; name < 64; ++name) n += glIsTexture(name) == GL_TRUE;
    return n;
  };
  EXPECT_EQ(liveTextures(), 1);
  world.scene().setViewerObjectsExist(false);
  id = 0;
  v.redraw();
  EXPECT_EQ(makes, 2);
  EXPECT_EQ(liveTextures(), 1);

  v.deleteObject(id);
  EXPECT_FALSE(glIsList(GLuint(id)));
  EXPECT_EQ(liveTextures(), 0);
}

TEST_F(Textures, FogFadesATexturedShapeByItsDistance) {
  // The box's front face is 9 away: linear fog of range 20 keeps 55 % of
  // the texture.
  TextWorld world(texturedBox("ImageTexture { url " + image("cyan.png") + " }") +
                  " DEF F Fog { color 1 1 1 visibilityRange 20 }");
  show(world, {"SKY", "F"});
  EXPECT_TRUE(colourNear(gl.pixel(100, 100), {115, 255, 255}, 2));
}

TEST_F(Textures, AShapeWhoseImageDoesNotReadDrawsWithoutIt) {
  for (const char* file : {"missing.png", "corrupt.png"}) {
    SCOPED_TRACE(file);
    messages.errors.clear();
    CaptureStderr();  // libpng's own words
    TextWorld world(
        "DEF SKY Background { } Shape { appearance Appearance { material Material { diffuseColor 0 0 0 "
        "emissiveColor 1 0 0 } texture ImageTexture { url " +
        image(file) + " } } geometry Box { } }");
    auto v = show(world);
    GetCapturedStderr();
    EXPECT_THAT(messages.errors, Contains(HasSubstr("Couldn't read ImageTexture from URL ")));
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), kRed));
  }
}

}  // namespace

// GL state from the nodes: light scope and slots, light values, materials,
// texture modes, texture objects and transforms, modelview transforms,
// billboards and pick targets.
#include "GlTestSupport.h"

#include "CapturedMessages.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

// Drives a viewer on a live GL context and reads the outcome back, either by querying GL state or
// by sampling pixels of the finished frame. Some tests call the viewer directly, relying on the
// frame that SetUp has already drawn; others put a callback node into a scene and redraw. GL state
// carries over from one call to the next within a test, so light slots, bindings and switches
// depend on the order of the steps. TearDown turns a GL error left behind by a test into a
// failure.
constexpr int kSize = 200;
constexpr double kPi = 3.14159265358979323846;
const float kNone[3] = {0, 0, 0};
const float kWhite[3] = {1, 1, 1};

// Scalar parameters such as the spot cutoff fill just the first element, so callers read [0] for
// those; the zero initialisation keeps the rest defined.
std::array<float, 4> light(GLenum which, GLenum what) {
  std::array<float, 4> v{};
  glGetLightfv(which, what, v.data());
  return v;
}

// A fresh context, world and viewer are built for each test, so light slots and switches changed
// by one test do not reach the next.
class State : public ::testing::Test {
protected:
  void SetUp() override {
    // A fatal failure here leaves SetUp at once and the test body is skipped, so no viewer call is
    // made on a context that did not come up.
    ASSERT_TRUE(gl.ok()) << gl.error();
    // The first frame sets up GL and queries its limits; without the
    // headlight every light slot is free after it.
    viewer.setHeadlightOn(false);
    // Tests that call the viewer without drawing need this frame: the texture size limit, for one,
    // stays 0 until a first redraw.
    viewer.redraw();
  }
  void TearDown() override {
    // Errors can show up in two ways: as a warning the viewer has logged, or still pending in GL.
    // Both are checked, since an error already fetched for a warning no longer appears in
    // glGetError.
    for (const std::string& w : messages.warnings) EXPECT_EQ(w.find("OpenGL error"), std::string::npos) << w;
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  }

  // The order of these members matters. They are destroyed in reverse, so the viewer goes before
  // the world it points to and before the GL context, and messages still captures while the others
  // are built and torn down.
  CapturedMessages messages;
  GlTestContext gl{kSize, kSize};
  VrmlScene world;
  TestGLViewer viewer{&world, kSize, kSize};
};

// Checks light scope by pixels. A black pixel alone could also be background, so the second half
// turns lighting off and expects white at the same two places, which shows that both spheres are
// there.
TEST_F(State, ADirectionalLightLightsOnlyItsOwnGroup) {
  // Two white spheres side by side, the left one in a group with a light;
  // no headlight.
  int sphere = 0;
  // The lambda holds a reference to a local of the test while its node stays in the fixture's
  // world, so no frame may be drawn once the test body has returned.
  addToRoot(world, new DrawNode([&sphere](Viewer& v) {
              // The callback can run in more than one render pass; without this guard the light
              // and the balls would be issued again in the others.
              if (v.renderPass() != Viewer::kPassOpaque) return;
              const float down[3] = {0, 0, -1};
              auto ball = [&](float x) {
                const float at[3] = {x, 0, 0};
                v.pushTransform(nullptr, nullptr, nullptr, nullptr, at);
                v.setLighting(true);
                // With no ambient, emissive or specular part, diffuse light is the sole source of
                // brightness, so a ball that no light reaches comes out black.
                v.applyMaterial(0.0f, kWhite, kNone, 0.0f, kNone, 0.0f);
                // Zero means not built yet. The first ball creates the sphere, and later balls and
                // frames replay it under whatever lights are on at that moment.
                if (sphere)
                  v.drawObject(sphere);
                else
                  sphere = v.makeSphere(1.0f);
                v.popTransform(nullptr, nullptr, nullptr, nullptr, at);
              };
              v.beginGroup("lit", 0);
              v.addDirectionalLight(0.0f, 1.0f, kWhite, down);
              v.beginGroup("inner", 0);  // nested groups keep it on
              ball(-1.5f);
              v.endGroup();
              v.endGroup();
              ball(1.5f);
            }));
  viewer.redraw();
  // One unit at distance 10 covers about 24.1 pixels, so the centres at x = -1.5 and 1.5 fall at
  // 100 - 36 = 64 and 100 + 36 = 136. There the surface faces the viewer and the light, giving
  // nearly full brightness.
  EXPECT_GE(gl.pixel(64, 100)[0], 230);
  EXPECT_TRUE(colourNear(gl.pixel(136, 100), {0, 0, 0}));

  viewer.setLightingSwitch(false);
  viewer.redraw();
  EXPECT_TRUE(colourNear(gl.pixel(64, 100), {255, 255, 255}));
  EXPECT_TRUE(colourNear(gl.pixel(136, 100), {255, 255, 255}));
}

TEST_F(State, EightLightsAtMostAndTheHeadlightForTheWholePass) {
  const float down[3] = {0, 0, -1};
  viewer.beginGroup(nullptr, 0);
  // The ninth light finds no free slot and has to be dropped quietly; an attempt to use a light
  // number GL does not have would leave an error for TearDown to find.
  for (int i = 0; i < 9; ++i) viewer.addDirectionalLight(0.0f, 1.0f, kWhite, down);
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(glIsEnabled(GL_LIGHT0 + i)) << i;
  viewer.endGroup();
  // Closing the group must switch off the slots it took, which also frees them: the light added
  // next lands in GL_LIGHT0 again.
  for (int i = 0; i < 8; ++i) EXPECT_FALSE(glIsEnabled(GL_LIGHT0 + i)) << i;

  // A light added outside every group (the headlight) outlives them.
  viewer.addDirectionalLight(0.0f, 1.0f, kWhite, down);
  viewer.beginGroup(nullptr, 0);
  viewer.endGroup();
  EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
}

TEST_F(State, LightValues) {
  glMatrixMode(GL_MODELVIEW);
  // GL transforms a light's position by the modelview matrix current when it is set. With the
  // identity loaded, the values read back can be compared with those passed in.
  glLoadIdentity();
  const float red[3] = {1, 0, 0}, dir[3] = {0, -1, 0}, at[3] = {1, 2, 3};
  const float none[3] = {0, 0, 0}, quadratic[3] = {0, 0, 2}, negative[3] = {-1, 0.5f, 0};

  // Intensities scale the colour: ambient 0.5 times red gives 0.5, and 0.8 times red serves both
  // diffuse and specular. The position has w = 0, GL's mark for a directional light, and a cutoff
  // of 180 means no spot cone.
  viewer.addDirectionalLight(0.5f, 0.8f, red, dir);
  EXPECT_EQ(light(GL_LIGHT0, GL_AMBIENT), (std::array<float, 4>{0.5f, 0, 0, 1}));
  EXPECT_EQ(light(GL_LIGHT0, GL_DIFFUSE), (std::array<float, 4>{0.8f, 0, 0, 1}));
  EXPECT_EQ(light(GL_LIGHT0, GL_SPECULAR), (std::array<float, 4>{0.8f, 0, 0, 1}));
  EXPECT_EQ(light(GL_LIGHT0, GL_POSITION), (std::array<float, 4>{0, 1, 0, 0}));  // towards the light
  EXPECT_EQ(light(GL_LIGHT0, GL_SPOT_CUTOFF)[0], 180.0f);

  const struct {
    const char* name;
    bool spot;
    const float* attenuation;
    float beamWidth, cutOffAngle;
    std::array<float, 3> seenAttenuation;
    float exponent, cutoff;
  } kCases[] = {
      {"point, no attenuation", false, none, 0, 0, {1, 0, 0}, 0, 180},
      {"point, quadratic", false, quadratic, 0, 0, {0, 0, 2}, 0, 180},
      {"spot, no attenuation", true, none, 0.5f, 0.785398f, {1, 0, 0}, 1, 45},
      {"spot, beam as wide as the cutoff", true, quadratic, 1.0f, 0.785398f, {0, 0, 2}, 0, 45},
      // GL takes no negative factor and no cutoff beyond 90 degrees.
      {"spot, out of range", true, negative, 0.5f, 2.0f, {0, 0.5f, 0}, 1, 90},
  };
  for (int i = 0; i < 5; ++i) {
    const auto& c = kCases[i];
    SCOPED_TRACE(c.name);
    // The directional light above was added outside a group and still holds GL_LIGHT0, so the five
    // cases take GL_LIGHT1 to GL_LIGHT5 in turn.
    const GLenum l = GL_LIGHT1 + i;
    if (c.spot)
      viewer.addSpotLight(0.0f, c.attenuation, c.beamWidth, red, c.cutOffAngle, dir, 1.0f, at, 10.0f);
    else
      viewer.addPointLight(0.0f, c.attenuation, red, 1.0f, at, 10.0f);
    EXPECT_TRUE(glIsEnabled(l));
    EXPECT_EQ(light(l, GL_POSITION), (std::array<float, 4>{1, 2, 3, 1}));
    EXPECT_EQ(light(l, GL_CONSTANT_ATTENUATION)[0], c.seenAttenuation[0]);
    EXPECT_EQ(light(l, GL_LINEAR_ATTENUATION)[0], c.seenAttenuation[1]);
    EXPECT_EQ(light(l, GL_QUADRATIC_ATTENUATION)[0], c.seenAttenuation[2]);
    EXPECT_EQ(light(l, GL_SPOT_EXPONENT)[0], c.exponent);
    EXPECT_NEAR(light(l, GL_SPOT_CUTOFF)[0], c.cutoff, 1e-3);
  }
}

TEST_F(State, MaterialsAndTheUnlitEmissivePath) {
  const float diffuse[3] = {0.5f, 0.25f, 1}, emissive[3] = {0, 1, 0}, specular[3] = {1, 1, 1};
  for (const bool transparency : {true, false}) {
    SCOPED_TRACE(transparency);
    viewer.setTransparency(transparency);
    // Both states are set by hand first, so the checks below show what applyMaterial itself does:
    // it enables blending just when the switch allows, and leaves lighting on for a material that
    // light can act on.
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    viewer.applyMaterial(0.2f, diffuse, emissive, 0.5f, specular, 0.5f);
    EXPECT_EQ(bool(glIsEnabled(GL_BLEND)), transparency);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    std::array<float, 4> v;
    glGetMaterialfv(GL_FRONT, GL_AMBIENT, v.data());
    // Ambient is 0.2 times the diffuse colour, so (0.5, 0.25, 1) gives (0.1, 0.05, 0.2). Alpha is
    // 1 - 0.5 for a transparency of 0.5, and a shininess of 0.5 becomes 64 on GL's scale of 0 to
    // 128. Front and back are both sampled because the material applies to both faces.
    EXPECT_EQ(v, (std::array<float, 4>{0.1f, 0.05f, 0.2f, 0.5f}));
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, v.data());
    EXPECT_EQ(v, (std::array<float, 4>{0.5f, 0.25f, 1, 0.5f}));
    glGetMaterialfv(GL_FRONT, GL_EMISSION, v.data());
    EXPECT_EQ(v, (std::array<float, 4>{0, 1, 0, 0.5f}));
    glGetMaterialfv(GL_FRONT, GL_SHININESS, v.data());
    EXPECT_EQ(v[0], 64.0f);
  }
  // Nothing a light could act on: the emissive colour, unlit.
  viewer.applyMaterial(0.0f, kNone, emissive, 0.2f, kNone, 0.0f);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  std::array<float, 4> colour;
  glGetFloatv(GL_CURRENT_COLOR, colour.data());
  EXPECT_EQ(colour, (std::array<float, 4>{0, 1, 0, 1}));
  glGetMaterialfv(GL_FRONT, GL_EMISSION, colour.data());
  // The emission is reset to black as well, so the green of the previous material does not linger
  // in GL.
  EXPECT_EQ(colour, (std::array<float, 4>{0, 0, 0, 1}));

  // setLighting switches on only while the figure's switch allows.
  viewer.setLighting(true);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  viewer.setLightingSwitch(false);
  // Lighting is forced off first, so the following setLighting(true) would visibly turn it on if
  // the switch were ignored.
  viewer.setLighting(false);
  viewer.setLighting(true);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
}

// One and two components modulate the lit or current colour. Three or four replace it when colours
// are given, and then colour material stays off too. A mode of 0 marks rows without texturing,
// where the mode is not checked.
TEST_F(State, TextureModes) {
  const struct {
    int components;
    bool colours, textures, wireframe;
    bool texturing;
    GLint mode;
    bool colourMaterial;
  } kCases[] = {
      {0, false, true, false, false, 0, false},       {1, false, true, false, true, GL_MODULATE, false},
      {2, true, true, false, true, GL_MODULATE, true}, {3, false, true, false, true, GL_MODULATE, false},
      {3, true, true, false, true, GL_REPLACE, false}, {4, true, true, false, true, GL_REPLACE, false},
      {0, true, true, false, false, 0, true},          {3, false, false, false, false, 0, false},
      {3, false, true, true, false, 0, false},
  };
  // The rows run on one viewer, so they also check that state is undone: colour material goes on
  // for two components with colours and must be off again in the next row.
  for (const auto& c : kCases) {
    SCOPED_TRACE(testing::Message() << c.components << " components, colours " << c.colours << ", textures "
                                    << c.textures << ", wireframe " << c.wireframe);
    viewer.setTextures(c.textures);
    viewer.setWireframe(c.wireframe);
    viewer.applyTextureMode(c.components, c.colours);
    EXPECT_EQ(bool(glIsEnabled(GL_TEXTURE_2D)), c.texturing);
    EXPECT_EQ(bool(glIsEnabled(GL_COLOR_MATERIAL)), c.colourMaterial);
    if (c.texturing) {
      GLint mode = 0;
      glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &mode);
      EXPECT_EQ(mode, c.mode);
    }
  }
}

TEST_F(State, TheTextureSizeLimitIsAPowerOfTwoTheGlAllows) {
  const int g = viewer.glMaxTextureSize();
  // The table needs 1024 to be a size GL accepts; with a smaller maximum its rows for 1000 and
  // 1024 would not hold.
  ASSERT_GE(g, 1024);
  const struct {
    int request, limit;
  } kCases[] = {{0, g}, {16, 32}, {100, 64}, {1024, 1024}, {1000, 512}, {g * 2, g}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.request);
    // Both flags are cleared before each request, so finding them set afterwards proves that this
    // call raised them.
    world.setForceRefresh(false);
    world.setModified(false);
    viewer.setMaxTextureSize(c.request);
    EXPECT_EQ(viewer.maxTextureSize(), c.limit);
    EXPECT_TRUE(world.forceRefresh());
    EXPECT_TRUE(world.modified());
  }
  // A request made before GL can be asked is fitted at the first frame.
  VrmlScene other;
  TestGLViewer fresh(&other, kSize, kSize);
  fresh.setMaxTextureSize(100);
  EXPECT_EQ(fresh.maxTextureSize(), 0);
  fresh.redraw();
  EXPECT_EQ(fresh.maxTextureSize(), 64);
}

TEST_F(State, APixelTextureLandsOnTheBoxFacesTheRightWayRound) {
  // Rows from the bottom: red, green; then blue, yellow.
  const unsigned char pixels[12] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 0};
  for (const bool smooth : {false, true}) {
    SCOPED_TRACE(smooth ? "linear" : "nearest");
    viewer.setAntialiasing(smooth);
    // These ids outlive a single frame: the first redraw finds zeros and creates the objects, the
    // second finds them set and reuses them.
    int box = 0, texture = 0;
    VrmlScene scene;
    addToRoot(scene, new DrawNode([&](Viewer& v) {
                if (v.renderPass() != Viewer::kPassOpaque) return;
                v.setLighting(true);
                v.applyMaterial(0.2f, kWhite, kNone, 0.2f, kNone, 0.0f);
                v.applyTextureTransform(nullptr, 0.0f, nullptr, nullptr);
                if (texture)
                  v.bindTexture(texture, 3);
                else
                  texture = v.makeTexture(2, 2, 3, true, true, pixels, true);
                // Three components without colours modulate, so the white material, fully lit on
                // the front face, leaves the texel colours unchanged.
                v.applyTextureMode(3, false);
                if (box)
                  v.drawObject(box);
                else
                  box = v.makeBox(2, 2, 2);
              }));
    TestGLViewer v(&scene, kSize, kSize);
    v.setAntialiasing(smooth);
    v.redraw();
    v.redraw();  // the second frame replays the list and binds the texture
    ASSERT_NE(texture, 0);
    EXPECT_TRUE(glIsTexture(texture));
    // The front face lies at distance 9, where one unit is about 26.8 pixels, so it spans roughly
    // 73 to 127. The samples at 86 and 113 sit near the texel centres, where linear filtering
    // mixes in little of the neighbours.
    EXPECT_TRUE(colourNear(gl.pixel(86, 86), {255, 0, 0}, smooth ? 60 : 1));
    EXPECT_TRUE(colourNear(gl.pixel(113, 86), {0, 255, 0}, smooth ? 60 : 1));
    EXPECT_TRUE(colourNear(gl.pixel(86, 113), {0, 0, 255}, smooth ? 60 : 1));
    EXPECT_TRUE(colourNear(gl.pixel(113, 113), {255, 255, 0}, smooth ? 60 : 1));
    // Just right of and above the centre, nearest filtering picks the yellow texel, while linear
    // filtering averages all four to about (127, 127, 64), with no channel at either extreme.
    const std::array<int, 3> middle = gl.pixel(101, 101);
    if (smooth) {
      for (int k = 0; k < 3; ++k) EXPECT_TRUE(middle[k] > 0 && middle[k] < 255) << k << ": " << middle[k];
    } else {
      EXPECT_TRUE(colourNear(middle, {255, 255, 0}, 1));
    }
    v.deleteTexture(texture);
    EXPECT_FALSE(glIsTexture(texture));
  }
}

TEST_F(State, TextureObjects) {
  const unsigned char pixels[16] = {};
  // Zero stands for no texture object: it is returned without pixels, for a component count
  // outside 1 to 4, and while picking.
  EXPECT_EQ(viewer.makeTexture(2, 2, 3, true, true, nullptr, true), 0);
  EXPECT_EQ(viewer.makeTexture(2, 2, 5, true, true, pixels, true), 0);
  viewer.setPicking(true);
  EXPECT_EQ(viewer.makeTexture(2, 2, 3, true, true, pixels, true), 0);
  viewer.setPicking(false);
  // The default texture when no name of its own is asked for.
  EXPECT_EQ(viewer.makeTexture(2, 2, 1, false, true, pixels, false), 0);
  GLint wrap = 0;
  // This query reads whichever texture is bound, so it relies on makeTexture leaving its own
  // texture bound. Here that is the default one, with repeat off in the S direction; further down
  // it is t, with repeat off in T.
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP);

  // Grey and alpha textures blend under the transparency switch.
  viewer.setTransparency(true);
  glDisable(GL_BLEND);
  const int t = viewer.makeTexture(2, 2, 4, true, false, pixels, true);
  EXPECT_GT(t, 0);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, &wrap);
  EXPECT_EQ(wrap, GL_CLAMP);

  // A name that is no texture leaves the binding and warns.
  viewer.bindTexture(t + 100, 3);
  GLint bound = 0;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
  EXPECT_EQ(bound, t);
  // The flag decides the wording of the warning: a missing object is unexpected while viewer
  // objects are said to exist, and merely early when they do not. The two different names keep the
  // messages apart.
  world.setViewerObjectsExist(false);
  viewer.bindTexture(t + 101, 3);
  ASSERT_EQ(messages.warnings.size(), 2u);
  EXPECT_EQ(messages.warnings[0], "Texture object " + std::to_string(t + 100) + " not precompiled although it should be");
  EXPECT_EQ(messages.warnings[1], "Texture object " + std::to_string(t + 101) + " used before precompiled");
  messages.warnings.clear();
}

TEST_F(State, ImagesScaleInPlace) {
  // Two columns, black and white, doubled in width: the left half stays
  // dark, the right bright; the buffer holds the larger image.
  std::vector<unsigned char> grey = {0, 255, 0, 255, 0, 0, 0, 0};
  // The source takes the first four bytes, two tightly packed rows of two; the result fills all
  // eight, rows of four. So grey[3] ends the first row and grey[4] begins the second. The bounds
  // of 64 and 191 leave room for interpolation.
  viewer.scaleTextureImage(2, 2, 4, 2, 1, grey.data());
  EXPECT_LE(grey[0], 64);
  EXPECT_GE(grey[3], 191);
  EXPECT_LE(grey[4], 64);
}

TEST_F(State, TextureTransformsMoveCoordinatesInTheVrmlOrder) {
  const float centre[2] = {0.5f, 0.5f}, scale[2] = {2, 2}, shift[2] = {0.1f, 0};
  viewer.applyTextureTransform(centre, float(kPi / 2), scale, shift);
  GLint mode = 0;
  glGetIntegerv(GL_MATRIX_MODE, &mode);
  // The texture matrix is edited in its own matrix mode; were that mode left on, later modelview
  // calls would change the texture matrix instead.
  EXPECT_EQ(mode, GL_MODELVIEW);
  double m[16];
  glGetDoublev(GL_TEXTURE_MATRIX, m);
  // (0, 0): translated to (0.1, 0), by the centre to (0.6, 0.5), turned a
  // quarter to (-0.5, 0.6), scaled to (-1, 1.2), moved back to (-1.5, 0.7).
  EXPECT_NEAR(m[12], -1.5, 1e-6);
  EXPECT_NEAR(m[13], 0.7, 1e-6);
  // Null arguments must load the identity, not leave the previous transform in place, or one
  // shape's texture transform would carry over to the next.
  viewer.applyTextureTransform(nullptr, 0.0f, nullptr, nullptr);
  glGetDoublev(GL_TEXTURE_MATRIX, m);
  EXPECT_EQ(m[0], 1.0);
  EXPECT_EQ(m[12], 0.0);
}

TEST_F(State, TransformsNestThroughTheViewersOwnStack) {
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const float centre[3] = {1, 0, 0}, turn[4] = {0, 1, 0, float(kPi / 2)}, scale[3] = {2, 2, 2},
              noTurn[4] = {0, 0, 1, 0}, shift[3] = {1, 2, 3};
  // The origin goes by the centre to (-1, 0, 0), is scaled to (-2, 0, 0), turned a quarter about Y
  // to (0, 0, 2), moved back to (1, 0, 2) and shifted to (2, 2, 5).
  viewer.pushTransform(centre, turn, scale, noTurn, shift);
  float origin[3] = {0, 0, 0};
  viewer.transformPointsToEye(1, origin);
  EXPECT_NEAR(origin[0], 2, 1e-5);
  EXPECT_NEAR(origin[1], 2, 1e-5);
  EXPECT_NEAR(origin[2], 5, 1e-5);
  viewer.popTransform(centre, turn, scale, noTurn, shift);

  // Deeper than GL's own stack, and back.
  const float step[3] = {0, 0, -1}, unit[3] = {1, 1, 1};
  // GL promises a modelview stack of just 32 entries, so a hundred nested pushes need storage
  // outside it.
  for (int i = 0; i < 100; ++i) viewer.pushTransform(nullptr, nullptr, unit, nullptr, step);
  float p[3] = {0, 0, 0};
  viewer.transformPointsToEye(1, p);
  EXPECT_NEAR(p[2], -100, 1e-4);
  for (int i = 0; i < 100; ++i) viewer.popTransform(nullptr, nullptr, unit, nullptr, step);
  double m[16];
  glGetDoublev(GL_MODELVIEW_MATRIX, m);
  // The comparison is exact, so popping has to bring back the matrix without rounding drift.
  // Indices divisible by 5 are the diagonal.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], i % 5 == 0 ? 1.0 : 0.0) << i;
}

TEST_F(State, BillboardsTurnTheirZAxisTowardsTheViewer) {
  glMatrixMode(GL_MODELVIEW);
  const struct {
    const char* name;
    float eyeX, eyeZ;  // the viewer in the billboard's coordinates
    float axis[3];
    // Where local +Z goes.
    float zx, zy, zz;
  } kCases[] = {
      {"straight ahead", 0, 10, {0, 1, 0}, 0, 0, 1},
      {"to the right", 10, 0, {0, 1, 0}, 1, 0, 0},
      {"screen-aligned", 10, 0, {0, 0, 0}, 1, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    glLoadIdentity();
    // Moving the world by minus the eye position puts the viewer at (eyeX, 0, eyeZ) in local
    // coordinates. The position is not passed on, so it reaches billboardMatrix through the
    // modelview matrix alone.
    glTranslatef(-c.eyeX, 0, -c.eyeZ);
    float m[16];
    viewer.billboardMatrix(c.axis, m);
    // Elements 8 to 10 are the third column, the image of local +Z. An axis of zero length selects
    // the screen-aligned case.
    EXPECT_NEAR(m[8], c.zx, 1e-5);
    EXPECT_NEAR(m[9], c.zy, 1e-5);
    EXPECT_NEAR(m[10], c.zz, 1e-5);
  }
}

TEST_F(State, PickTargetsAreCountedAndCappedPerPass) {
  GLuint buffer[64];
  // The buffer has to be set before select mode is entered, and GL ignores name stack calls
  // outside that mode. Nothing is drawn here, so no hits are written.
  glSelectBuffer(64, buffer);
  glRenderMode(GL_SELECT);
  glInitNames();
  // This base name lies below those of the targets and makes the final glPopName a balance check:
  // had the refused target's closing call popped a name, the stack would already be empty and GL
  // would report an underflow.
  glPushName(0);
  for (int i = 0; i < ViewerOpenGL::kMaxPickTargets; ++i) {
    // A node opens a target and null closes it, so the name stack stays shallow however many
    // targets are counted.
    viewer.registerPickTarget(&world.root());
    viewer.registerPickTarget(nullptr);
  }
  EXPECT_EQ(viewer.pickTargetCount(), ViewerOpenGL::kMaxPickTargets);
  EXPECT_EQ(viewer.pickTarget(0), &world.root());
  EXPECT_TRUE(messages.errors.empty());
  // The one too many is refused, and so is its closing pop.
  viewer.registerPickTarget(&world.root());
  viewer.registerPickTarget(nullptr);
  ASSERT_EQ(messages.errors.size(), 1u);
  EXPECT_EQ(messages.errors[0], "Internal Error: too many sensitive objects.\n");
  glPopName();
  EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
  glRenderMode(GL_RENDER);
  // Every frame starts a new count.
  viewer.redraw();
  EXPECT_EQ(viewer.pickTargetCount(), 0);
}

}  // namespace

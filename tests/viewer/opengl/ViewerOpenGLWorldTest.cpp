// Worlds read from VRML text drawn through their own nodes: shapes,
// primitives, materials and lights as a figure shows them.
#include "GlTestSupport.h"

#include "vrml/fields/VrmlFields.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kSize = GlWorldTest::kSize;
const std::array<int, 3> kRed = {255, 0, 0}, kBlue = {0, 0, 255}, kBlack = {0, 0, 0};

// An unlit red material: nothing for a light to act on.
const std::string kEmissiveRed =
    "Material { ambientIntensity 0 diffuseColor 0 0 0 specularColor 0 0 0 emissiveColor 1 0 0 }";
const std::string kBlueSky = "DEF SKY Background { skyColor [ 0 0 1 ] } ";

using WorldDrawing = GlWorldTest;

TEST_F(WorldDrawing, ABoxRebuildsItsListWhenItsSizeChanges) {
  TextWorld world(kBlueSky + "Shape { appearance Appearance { material " + kEmissiveRed + " } geometry DEF B Box { } }");
  auto v = show(world);
  EXPECT_EQ(runAlongColumn(gl, 100, kRed), (std::array<int, 2>{73, 126}));
  EXPECT_EQ(runAlongRow(gl, 100, kRed), (std::array<int, 2>{73, 126}));
  EXPECT_TRUE(colourNear(gl.pixel(100, 60), kBlue));

  // As the host writes a plain field: in place, the node marked changed.
  const VrmlSFVec3f size(4, 4, 4);
  world.node("B")->assignField("size", &size);
  world.node("B")->markChanged();
  v->redraw();
  EXPECT_EQ(runAlongColumn(gl, 100, kRed), (std::array<int, 2>{40, 159}));
}

TEST_F(WorldDrawing, ADirectionalLightLightsOnlyTheShapesOfItsGroup) {
  const std::string white = "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } geometry Sphere { } }";
  TextWorld world(kBlueSky + "Transform { translation -1.5 0 0 children [ DirectionalLight { direction 0 0 -1 } " + white +
                  " ] } Transform { translation 1.5 0 0 children " + white + " }");
  TestGLViewer v(&world.scene(), kSize, kSize);
  v.activate();
  world.bind("SKY");
  v.setHeadlightOn(false);
  v.redraw();
  EXPECT_GE(gl.pixel(64, 100)[0], 230);
  EXPECT_TRUE(colourNear(gl.pixel(136, 100), kBlack));
  EXPECT_TRUE(colourNear(gl.pixel(100, 100), kBlue));

  v.setLightingSwitch(false);
  v.redraw();
  EXPECT_TRUE(colourNear(gl.pixel(64, 100), {255, 255, 255}));
  EXPECT_TRUE(colourNear(gl.pixel(136, 100), {255, 255, 255}));
}

TEST_F(WorldDrawing, PointAndSpotLightsLightTheWorldFromWhereTheyStand) {
  const std::string box =
      "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } geometry Box { } }";
  const struct {
    const char* light;
    bool lit;
  } kCases[] = {
      {"PointLight { location 0 0 5 radius 0 }", false},
      {"PointLight { location 0 0 5 }", true},
      // The world switches its spot lights on before any transform: this
      // one shines from (0, 0, 5) at the box, not from (100, 0, 5).
      {"Transform { translation 100 0 0 children SpotLight { location 0 0 5 direction 0 0 -1 } }", true},
      {"Transform { translation 100 0 0 children SpotLight { location 0 0 5 direction 1 0 0 } }", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.light);
    TextWorld world(std::string(c.light) + " " + box);
    TestGLViewer v(&world.scene(), kSize, kSize);
    v.setHeadlightOn(false);
    v.redraw();
    v.redraw();
    EXPECT_EQ(gl.pixel(100, 100)[0] > 100, c.lit) << gl.pixel(100, 100)[0];
  }
}

TEST_F(WorldDrawing, ATransparentBoxBlendsOverAnOpaqueOneInTheSecondPass) {
  const std::string glass =
      "Transform { translation 0 0 2 children Shape { appearance Appearance { material Material { "
      "ambientIntensity 0 diffuseColor 0 0 0 specularColor 0 0 0 emissiveColor 0 0 1 transparency 0.5 } } "
      "geometry Box { size 1 1 0.1 } } }";
  for (const bool blending : {true, false}) {
    SCOPED_TRACE(blending ? "transparency on" : "transparency off");
    // The transparent box comes first in the file: only the passes put the
    // opaque one beneath it.
    TextWorld world(glass + " Shape { appearance Appearance { material " + kEmissiveRed + " } geometry Box { } }");
    TestGLViewer v(&world.scene(), kSize, kSize);
    v.setTransparency(blending);
    v.redraw();
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), blending ? std::array<int, 3>{128, 0, 128} : kBlue, 2));
    EXPECT_TRUE(colourNear(gl.pixel(80, 100), kRed));
  }
}

TEST_F(WorldDrawing, AMirroredShapeShowsItsLitOutside) {
  // One box drawn twice, once plain and once under the transform of the
  // case: a mirror turns its faces' winding round.
  const std::string box =
      "DEF B Shape { appearance Appearance { material Material { diffuseColor 1 1 1 } } geometry Box { } }";
  TextWorld plain(box);
  auto v = show(plain);
  const std::array<int, 3> lit = gl.pixel(100, 100);
  ASSERT_GE(lit[0], 200);
  for (const char* scale : {"-1 1 1", "1 -1 1", "1 1 -1", "-1 -1 1"}) {
    SCOPED_TRACE(scale);
    TextWorld world("Transform { translation 0 10 0 children " + box + " } Transform { scale " + scale +
                    " children USE B }");
    auto w = show(world);
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), lit, 2));
  }
}

TEST_F(WorldDrawing, ReloadsAndRemovedNodesGiveTheirListsAndTexturesBack) {
  // Every kind of object a node keeps: geometry lists, a text list, a
  // texture, a kept background with a panorama face.
  char path[] = "/tmp/lm_gl_reload_XXXXXX.wrl";
  const int fd = mkstemps(path, 4);
  ASSERT_GE(fd, 0);
  close(fd);
  std::ofstream(path) << "#VRML V2.0 utf8\n"
                      << "DEF SKY Background { skyAngle 1 skyColor [ 0 0 1, 0 0 1 ] frontUrl \"" LM_SOURCE_DIR
                         "/tests/vrml/nodes/data/cyan.png\" } "
                      << "Shape { appearance Appearance { material " << kEmissiveRed
                      << " texture PixelTexture { image 1 1 3 0xFF0000 } } geometry Box { } } "
                      << "DEF GONE Shape { geometry Sphere { radius 0.1 } } "
                      << "Transform { translation 0 3 0 children Shape { geometry Text { string \"A\" } } }\n";
  VrmlScene scene(path);
  scene.open();
  TestGLViewer v(&scene, kSize, kSize);
  v.activate();
  v.redraw();
  v.redraw();
  const std::array<int, 2> alive = liveGlObjects();
  EXPECT_GE(alive[0], 4);
  EXPECT_GE(alive[1], 2);

  // A figure that reloads its world: the old nodes' objects go with the
  // next frame, and the new ones draw.
  for (int i = 0; i < 5; ++i) {
    ASSERT_TRUE(scene.reload());
    v.redraw();
    EXPECT_EQ(liveGlObjects(), alive) << "reload " << i;
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), kRed));
  }

  // A node removed: its list goes, the others stay and draw.
  scene.removeNode(scene.findNodeByName("GONE"));
  v.redraw();
  EXPECT_EQ(liveGlObjects()[0], alive[0] - 1);
  EXPECT_TRUE(colourNear(gl.pixel(100, 100), kRed));
  std::remove(path);
}

TEST_F(WorldDrawing, EveryPrimitiveWithTexturesTransformsAndLightsDrawsWithoutGlErrors) {
  TextWorld world(kBlueSky +
                  "DEF L PointLight { location 0 5 5 } SpotLight { location 0 0 8 cutOffAngle 0.3 } "
                  "Transform { translation -2 1 0 children Shape { appearance Appearance { material Material { "
                  "diffuseColor 1 0 0 transparency 0.4 } } geometry Box { size 1 1 1 } } } "
                  "Transform { translation 0 1 0 children Shape { appearance Appearance { material Material { } "
                  "texture PixelTexture { image 2 2 3 0xFF0000 0x00FF00 0x0000FF 0xFFFF00 } "
                  "textureTransform TextureTransform { center 0.5 0.5 rotation 0.3 scale 2 2 translation 0.1 0 } } "
                  "geometry Cone { } } } "
                  "Transform { translation 2 1 0 scale 1 2 1 children Shape { geometry Cylinder { top FALSE } } } "
                  "Transform { translation 0 -1.5 0 rotation 0 1 0 0.5 children [ DirectionalLight { } "
                  "Shape { appearance Appearance { material Material { shininess 1 specularColor 1 1 1 } "
                  "texture PixelTexture { image 1 1 2 0xFF80 } } geometry Sphere { radius 0.8 } } ] }");
  auto v = show(world);
  // Something of each shape shows over the sky.
  for (const auto& at : {std::array<int, 2>{52, 124}, {100, 124}, {148, 124}, {100, 64}}) {
    const std::array<int, 3> p = gl.pixel(at[0], at[1]);
    EXPECT_FALSE(colourNear(p, kBlue)) << at[0] << ", " << at[1];
  }
  EXPECT_GT(v->swaps, 1);
}

}  // namespace

// Worlds of the vertex-based geometry nodes, texts and the grouping nodes
// with a twist, drawn through the renderer: where their pixels land and in
// which colours.
#include "GlTestSupport.h"

#include "viewer/core/CameraState.h"
#include "vrml/fields/VrmlFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

const std::array<int, 3> kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlue = {0, 0, 255}, kWhite = {255, 255, 255},
                         kBlack = {0, 0, 0};

const std::string kEmissive = "Material { ambientIntensity 0 diffuseColor 0 0 0 specularColor 0 0 0 emissiveColor ";
// An unlit shape of one colour ("1 0 0") around a geometry.
std::string shape(const std::string& colour, const std::string& geometry) {
  return "Shape { appearance Appearance { material " + kEmissive + colour + " } } geometry " + geometry + " } ";
}

// The colour at the pixel where the default camera (at 0 0 10, looking
// down -z with a field of view of 45 degrees) sees the point x y z.
class GeometryDrawing : public GlWorldTest {
protected:
  std::array<int, 3> seen(double x, double y, double z = 0) const {
    const double perUnit = kSize / 2 / ((10 - z) * std::tan(M_PI / 8));
    return gl.pixel(int(std::lround(kSize / 2 + x * perUnit)), int(std::lround(kSize / 2 + y * perUnit)));
  }
};

TEST_F(GeometryDrawing, ANonConvexFaceFillsItsOutlineOnly) {
  // An L from -1 -1 to 1 1 without its upper right quarter, its outline
  // starting at the concave corner.
  TextWorld world(shape("1 0 0",
                        "IndexedFaceSet { convex FALSE coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 0 0, 0 0 0, "
                        "0 1 0, -1 1 0 ] } coordIndex [ 2 3 4 5 0 1 -1 ] }"));
  auto v = show(world);
  EXPECT_TRUE(colourNear(seen(0.5, -0.5), kRed));
  EXPECT_TRUE(colourNear(seen(-0.5, 0.5), kRed));
  EXPECT_TRUE(colourNear(seen(-0.5, -0.5), kRed));
  EXPECT_TRUE(colourNear(seen(0.5, 0.5), kBlack));
}

TEST_F(GeometryDrawing, FacesTakeTheirColoursPerFaceOrPerVertex) {
  // Two unit squares side by side; without an Appearance they draw in the
  // colours of their Color node, unlit.
  const std::string squares =
      "coord Coordinate { point [ -1 0 0, 0 0 0, 0 1 0, -1 1 0, 1 0 0, 1 1 0 ] } "
      "coordIndex [ 0 1 2 3 -1 1 4 5 2 -1 ] color Color { color [ 1 0 0, 0 1 0, 0 0 1 ] } ";
  const struct {
    std::string fields;
    std::array<int, 3> left, right;
  } kCases[] = {
      {"colorPerVertex FALSE", kRed, kGreen},
      {"colorPerVertex FALSE colorIndex [ 2 0 ]", kBlue, kRed},
      // Every vertex of a face in one colour.
      {"colorIndex [ 1 1 1 1 -1 2 2 2 2 -1 ]", kGreen, kBlue},
      // A colour list that does not fit is left out: the faces are drawn
      // white all the same.
      {"colorPerVertex FALSE colorIndex [ 0 5 ]", kWhite, kWhite},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fields);
    TextWorld world("Shape { geometry IndexedFaceSet { " + squares + c.fields + " } }");
    auto v = show(world);
    EXPECT_TRUE(colourNear(seen(-0.5, 0.5), c.left));
    EXPECT_TRUE(colourNear(seen(0.5, 0.5), c.right));
  }
}

TEST_F(GeometryDrawing, TheCreaseAngleDecidesWhetherAFoldIsShadedSmooth) {
  // A roof ridge along the y axis: two faces sloping away at 45 degrees,
  // lit by the headlight. Flat, each face is one shade up to the ridge;
  // smooth, the ridge takes the average normal and is brighter than the
  // faces' outer edges.
  const std::string roof =
      "Shape { appearance Appearance { material Material { diffuseColor 1 1 1 ambientIntensity 0 } } "
      "geometry IndexedFaceSet { coord Coordinate { point [ -1 -1 -1, 0 -1 0, 0 1 0, -1 1 -1, 1 -1 -1, 1 1 -1 ] } "
      "coordIndex [ 0 1 2 3 -1 1 4 5 2 -1 ] creaseAngle ";
  int ridge[2], edge[2];
  for (const int smooth : {0, 1}) {
    TextWorld world(roof + (smooth ? "2" : "0.5") + " } }");
    auto v = show(world);
    ridge[smooth] = seen(-0.05, 0, 0)[0];
    edge[smooth] = seen(-0.9, 0, -0.9)[0];
  }
  EXPECT_NEAR(ridge[0], edge[0], 3);
  EXPECT_GT(ridge[1], edge[1] + 30);
  EXPECT_GT(ridge[1], ridge[0] + 30);
}

TEST_F(GeometryDrawing, AClosedExtrusionShowsItsCapsAndItsHoles) {
  // Looking down the spine: the end cap closes the tube; without it the
  // tube is open (its inside and its far cap face away, culled). An L
  // cross section is drawn through the tessellator with its notch left out:
  // the spine's frame lays the cross section's x along x and its z along -y.
  const struct {
    std::string fields;
    bool cap, notch;
  } kCases[] = {
      {"", true, false},
      {"endCap FALSE", false, false},
      {"convex FALSE crossSection [ 1 1, 1 -1, -1 -1, -1 1, 0 1, 0 0, 1 0, 1 1 ]", true, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fields);
    TextWorld world(shape("1 0 0", "Extrusion { spine [ 0 0 -1, 0 0 1 ] " + c.fields + " }"));
    auto v = show(world);
    for (const double x : {-0.5, 0.5})
      for (const double y : {-0.5, 0.5}) {
        const bool inNotch = x > 0 && y < 0;
        EXPECT_TRUE(colourNear(seen(x, y, 1), c.cap && !(c.notch && inNotch) ? kRed : kBlack)) << x << ", " << y;
      }
    // The sides are seen edge-on, the world beyond the square is empty.
    EXPECT_TRUE(colourNear(seen(1.5, 0, 1), kBlack));
  }
}

TEST_F(GeometryDrawing, AnElevationGridLaysItsQuadsRowByRow) {
  // A flat 3 × 3 grid turned to face the camera: x to the right, z down.
  TextWorld world(
      "Transform { rotation 1 0 0 1.5708 children Shape { geometry ElevationGrid { xDimension 3 zDimension 3 "
      "height [ 0 0 0 0 0 0 0 0 0 ] colorPerVertex FALSE color Color { color [ 1 0 0, 0 1 0, 0 0 1, 1 1 1 ] } } } }");
  auto v = show(world);
  EXPECT_TRUE(colourNear(seen(0.5, -0.5), kRed));
  EXPECT_TRUE(colourNear(seen(1.5, -0.5), kGreen));
  EXPECT_TRUE(colourNear(seen(0.5, -1.5), kBlue));
  EXPECT_TRUE(colourNear(seen(1.5, -1.5), kWhite));
  EXPECT_TRUE(colourNear(seen(-0.5, 0.5), kBlack));
}

TEST_F(GeometryDrawing, LinesAndPointsDrawInTheirColours) {
  TextWorld world(
      "Shape { geometry IndexedLineSet { coord Coordinate { point [ -2 1 0, 2 1 0, -2 -1 0, 2 -1 0 ] } "
      "coordIndex [ 0 1 -1 2 3 ] colorPerVertex FALSE color Color { color [ 1 0 0, 0 1 0 ] } } } "
      "Shape { geometry PointSet { coord Coordinate { point [ 0 0 0 ] } color Color { color [ 0 0 1 ] } } }");
  auto v = show(world);
  // One pixel wide, on the row the line's height rounds to or next to it.
  const int perUnit = int(std::lround(kSize / 2 / (10 * std::tan(M_PI / 8))));
  const std::array<int, 2> red = runAlongColumn(gl, kSize / 2, kRed), green = runAlongColumn(gl, kSize / 2, kGreen);
  EXPECT_NEAR(red[0], kSize / 2 + perUnit, 1);
  EXPECT_LE(red[1] - red[0], 1);
  EXPECT_NEAR(green[0], kSize / 2 - perUnit, 1);
  EXPECT_LE(green[1] - green[0], 1);
  EXPECT_TRUE(colourNear(seen(0, 0), kBlue));
  EXPECT_TRUE(colourNear(seen(0, 0.5), kBlack));
}

TEST_F(GeometryDrawing, MalformedListsDrawWhatIsValid) {
  // The texture indices are wrong: the face is still drawn. A coordIndex
  // naming a point that is not there leaves nothing to draw. A triangle
  // without its closing -1 is drawn.
  TextWorld world(
      shape("1 0 0", "DEF F IndexedFaceSet { coord Coordinate { point [ -2 0 0, -1 0 0, -1 1 0 ] } "
                     "texCoord TextureCoordinate { point [ 0 0, 1 0 ] } texCoordIndex [ 0 1 -1 -1 ] coordIndex [ 0 1 2 -1 ] }") +
      shape("0 1 0", "IndexedFaceSet { coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } coordIndex [ 0 1 3 -1 ] }") +
      shape("0 0 1", "IndexedFaceSet { coord Coordinate { point [ 1 -2 0, 2 -2 0, 2 -1 0 ] } coordIndex [ 0 1 2 ] }"));
  auto v = show(world);
  EXPECT_TRUE(colourNear(seen(-1.2, 0.2), kRed));
  EXPECT_TRUE(colourNear(seen(0.8, 0.2), kBlack));
  EXPECT_TRUE(colourNear(seen(1.8, -1.8), kBlue));
  EXPECT_TRUE(messages.debugged("Invalid value for F.texCoordIndex(2): -1"));
  EXPECT_TRUE(messages.debugged("Invalid value for (unnamed IndexedFaceSet).coordIndex(2): 3 (max is 2)"));
}

TEST_F(GeometryDrawing, ATextStringStartsAtItsOriginOrEndsThere) {
  // The ink of the text: the first and last column of the middle rows that
  // are not black.
  auto inkColumns = [&]() {
    std::array<int, 2> cols = {-1, -1};
    for (int y = kSize / 2; y < kSize / 2 + 20; ++y)
      for (int x = 0; x < kSize; ++x) {
        const std::array<int, 3> p = gl.pixel(x, y);
        if (p[0] + p[1] + p[2] < 200) continue;
        if (cols[0] < 0 || x < cols[0]) cols[0] = x;
        cols[1] = std::max(cols[1], x);
      }
    return cols;
  };
  for (const bool end : {false, true}) {
    SCOPED_TRACE(end ? "END" : "BEGIN");
    TextWorld world(std::string("Shape { geometry Text { string \"Text\" fontStyle FontStyle { family \"SANS\" justify \"") +
                    (end ? "END" : "BEGIN") + "\" } } }");
    auto v = show(world);
    const std::array<int, 2> ink = inkColumns();
    ASSERT_GE(ink[0], 0) << "no text drawn";
    if (end) {
      EXPECT_NEAR(ink[1], kSize / 2, 3);
      EXPECT_LT(ink[0], kSize / 2 - 20);
    } else {
      EXPECT_NEAR(ink[0], kSize / 2, 3);
      EXPECT_GT(ink[1], kSize / 2 + 20);
    }
  }
}

TEST_F(GeometryDrawing, TheLevelOfALodFollowsTheCameraDistance) {
  TextWorld world("LOD { range [ 15 ] level [ " + shape("1 0 0", "Box { }") + shape("0 0 1", "Box { }") + " ] }");
  auto v = show(world);
  EXPECT_TRUE(colourNear(gl.pixel(100, 100), kRed));
  for (const auto& [z, colour] : {std::pair{20.0, kBlue}, std::pair{12.0, kRed}, std::pair{15.5, kBlue}}) {
    v->setWorldCamera(CameraState(Vec3d(0, 0, z), Vec3d(0, 0, -1), Vec3d(0, 1, 0)));
    v->redraw();
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), colour)) << z;
  }
}

TEST_F(GeometryDrawing, ASwitchShowsTheChoiceItIsSent) {
  TextWorld world("DEF SW Switch { whichChoice 0 choice [ " + shape("1 0 0", "Box { }") + shape("0 0 1", "Box { }") +
                  " ] }");
  auto v = show(world);
  EXPECT_TRUE(colourNear(gl.pixel(100, 100), kRed));
  for (const auto& [which, colour] : {std::pair{1, kBlue}, std::pair{-1, kBlack}, std::pair{0, kRed}}) {
    const VrmlSFInt32 choice(which);
    world.node("SW")->eventIn(1.0, "set_whichChoice", &choice);
    v->redraw();
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), colour)) << which;
  }
}

TEST_F(GeometryDrawing, ABillboardFacesTheViewerInsideItsTransformAndAProxyIsNeverDrawn) {
  // A one-sided square in the billboard's x-y plane, under a quarter turn
  // that shows it edge-on: the billboard turns it back to the viewer.
  const std::string square = shape("1 0 0",
                                   "IndexedFaceSet { coord Coordinate { point [ -1 -1 0, 1 -1 0, 1 1 0, -1 1 0 ] } "
                                   "coordIndex [ 0 1 2 3 ] }");
  for (const char* axis : {"0 1 0", "0 0 0"}) {
    SCOPED_TRACE(axis);
    TextWorld world(std::string("Transform { rotation 0 1 0 1.5708 children Billboard { axisOfRotation ") + axis +
                    " children " + square + " } } " + "Collision { proxy " + shape("0 1 0", "Box { size 10 10 1 }") +
                    " }");
    auto v = show(world);
    EXPECT_TRUE(colourNear(seen(0.5, 0.5), kRed));
    EXPECT_TRUE(colourNear(seen(-0.5, -0.5), kRed));
    EXPECT_TRUE(colourNear(seen(3, 3), kBlack));
  }
}

}  // namespace

// The vertex grids of cylinders, spheres and extrusions.
#include "viewer/core/Viewer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;

struct Grid {
  std::vector<float> coords, tex;
  explicit Grid(int points) : coords(3 * points), tex(3 * points) {}
  const float* point(int i) const { return &coords[3 * i]; }
  const float* texCoord(int i) const { return &tex[3 * i]; }
};

void expectPoint(const float* p, double x, double y, double z, double tolerance = 1e-5) {
  EXPECT_NEAR(p[0], x, tolerance);
  EXPECT_NEAR(p[1], y, tolerance);
  EXPECT_NEAR(p[2], z, tolerance);
}

TEST(Tessellation, CylinderRingsRunFromPlusXTowardsPlusZWithTheSeamBehind) {
  Grid g(48);
  Viewer::tessellateCylinder(2.0, 1.5, 24, g.coords.data(), g.tex.data());
  expectPoint(g.point(0), 1.5, 1, 0);    // top ring first
  expectPoint(g.point(24), 1.5, -1, 0);  // then the bottom ring
  expectPoint(g.point(6), 0, 1, 1.5);    // a quarter turn: +Z
  expectPoint(g.texCoord(0), 0.75, 1, 0);
  expectPoint(g.texCoord(6), 0.5, 1, 0);
  expectPoint(g.texCoord(30), 0.5, 0, 0);
  expectPoint(g.texCoord(18), 0.0, 1, 0);  // -Z: the seam
  // The texture coordinates are optional.
  Viewer::tessellateCylinder(2.0, 1.5, 24, g.coords.data(), nullptr);
}

TEST(Tessellation, SphereRowsRunFromTheSouthPoleWithLongitudeZeroBehind) {
  Grid g(24 * 24);
  Viewer::tessellateSphere(2.0, 24, g.coords.data(), g.tex.data());
  expectPoint(g.point(0), 0, -2, 0);
  expectPoint(g.texCoord(0), 0, 0, 0);
  expectPoint(g.point(23 * 24 + 5), 0, 2, 0, 1e-4);
  EXPECT_NEAR(g.texCoord(23 * 24)[1], 1.0, 1e-6);
  // Row 11 and 12 straddle the equator; on row 12, longitude 0 lies on -Z
  // and a quarter turn on -X (counter-clockwise seen from above).
  const double phi = 12 * kPi / 23 - kPi / 2, ring = 2 * std::cos(phi);
  expectPoint(g.point(12 * 24), 0, 2 * std::sin(phi), -ring);
  expectPoint(g.point(12 * 24 + 6), -ring, 2 * std::sin(phi), 0);
  EXPECT_NEAR(g.texCoord(12 * 24 + 6)[0], 0.25, 1e-6);
}

// An extrusion of the square cross section (±1, ±1) along a spine, with
// one scale and one orientation unless given.
struct Extrusion {
  std::vector<float> spine;
  std::vector<float> scale = {1, 1};
  std::vector<float> orientation = {0, 0, 1, 0};
  std::vector<float> cross = {1, 1, 1, -1, -1, -1, -1, 1, 1, 1};
  Grid grid{0};

  void run() {
    const int nSpine = int(spine.size() / 3), nCross = int(cross.size() / 2);
    grid = Grid(nSpine * nCross);
    Viewer::tessellateExtrusion(int(orientation.size() / 4), orientation.data(), int(scale.size() / 2),
                                scale.data(), nCross, cross.data(), nSpine, spine.data(), grid.coords.data(),
                                grid.tex.data());
  }
  const float* point(int spinePoint, int crossPoint) const {
    return grid.point(spinePoint * int(cross.size() / 2) + crossPoint);
  }
};

TEST(Tessellation, AStraightSpineTurnsLocalYOntoItsDirection) {
  const struct {
    const char* name;
    std::vector<float> spine;
    // Where the cross-section point (1, 1) of the first spine point lands.
    double x, y, z;
  } kCases[] = {
      {"along +Y: no turn", {0, 0, 0, 0, 3, 0}, 1, 0, 1},
      {"along +X: Y onto +X", {0, 0, 0, 2, 0, 0}, 0, -1, 1},
      // The identity would turn the solid inside out; a half turn about X
      // keeps it right-handed.
      {"along -Y: a half turn about X", {0, 0, 0, 0, -3, 0}, 1, 0, -1},
      {"three collinear points", {0, 0, 0, 0, 1, 0, 0, 2, 0}, 1, 0, 1},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Extrusion e;
    e.spine = c.spine;
    e.run();
    expectPoint(e.point(0, 0), c.x, c.y, c.z);
  }
}

TEST(Tessellation, ABentSpineKeepsOneSenseOfItsZAxis) {
  // A right angle: up the Y axis, then along +X.
  Extrusion e;
  e.spine = {0, 0, 0, 0, 2, 0, 2, 2, 0};
  e.cross = {1, 0, 0, 1};  // a point on local X, one on local Z
  e.run();
  // The bend's Z axis ((q - c) × (p - c) at the corner) is -Z for every
  // point; the X axis follows Y × Z.
  for (int j = 0; j < 3; ++j) {
    SCOPED_TRACE(j);
    const float* onZ = e.point(j, 1);
    const float spine[3] = {e.spine[3 * j], e.spine[3 * j + 1], e.spine[3 * j + 2]};
    EXPECT_NEAR(onZ[2] - spine[2], -1.0, 1e-5);
  }
  // The first point's Y runs up the first segment: its X is (-1, 0, 0)
  // (Y × Z with Z = -Z), so local (1, 0, 0) lands at x = -1.
  expectPoint(e.point(0, 0), -1, 0, 0);
  // The corner's Y bisects the turn.
  const float* corner = e.point(1, 0);
  EXPECT_NEAR(corner[0] + corner[1], 2.0, 1e-5);
  EXPECT_NEAR(e.grid.texCoord(1 * 2 + 1)[1], 0.5, 1e-6);
}

TEST(Tessellation, OneOrientationTurnsEveryCrossSectionLikeOnePerPoint) {
  Extrusion once, each;
  once.spine = each.spine = {0, 0, 0, 0, 1, 0, 0, 2, 0};
  once.orientation = {0, 1, 0, float(kPi / 2)};
  each.orientation = {0, 1, 0, float(kPi / 2), 0, 1, 0, float(kPi / 2), 0, 1, 0, float(kPi / 2)};
  once.run();
  each.run();
  for (std::size_t i = 0; i < once.grid.coords.size(); ++i) EXPECT_NEAR(once.grid.coords[i], each.grid.coords[i], 1e-6);
  // A quarter turn about Y takes local (1, 0, 1) to (1, 0, -1).
  expectPoint(once.point(0, 0), 1, 0, -1);
}

TEST(Tessellation, ScalesStepWithTheSpineOnlyWhenThereIsOneForEveryPoint) {
  Extrusion e;
  e.spine = {0, 0, 0, 0, 1, 0, 0, 2, 0};
  e.scale = {2, 3, 4, 5};  // two scales for three points: the first serves all
  e.run();
  expectPoint(e.point(2, 0), 2, 2, 3);
  e.scale = {2, 3, 4, 5, 6, 7};
  e.run();
  expectPoint(e.point(2, 0), 6, 2, 7);
  EXPECT_NEAR(e.grid.texCoord(2)[0], 0.5, 1e-6);  // i / (nCrossSection - 1)
}

TEST(Tessellation, AClosedSpineUsesItsNeighboursAcrossTheJoin) {
  // A square loop in the XZ plane: the first and last points share one
  // frame, so the ends of the tube meet.
  Extrusion e;
  e.spine = {0, 0, 0, 2, 0, 0, 2, 0, 2, 0, 0, 2, 0, 0, 0};
  e.run();
  for (int i = 0; i < 5; ++i) expectPoint(e.point(0, i), e.point(4, i)[0], e.point(4, i)[1], e.point(4, i)[2]);
}

}  // namespace

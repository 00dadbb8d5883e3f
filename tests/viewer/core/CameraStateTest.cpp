/*
 * Exercises CameraState through its public calls and compares position, direction, up vector and
 * zoom with values worked out by hand. The cases start from the default camera at the origin
 * looking down -Z with +Y up, or from one built with explicit vectors. Single steps are checked
 * first: reset, zoom limits, moves and rotations. Orbits, levelling, the look-at matrix and
 * general transforms follow. Several cases hand in vectors that are not unit length, because the
 * camera is expected to keep their lengths rather than normalise them.
 */
#include "viewer/core/CameraState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double kPi = 3.14159265358979323846;
// Wide enough for the rounding in sines and cosines of kPi / 2, where the cosine comes out near
// 6e-17 instead of zero.
constexpr double kEps = 1e-12;

void expectVec(const Vec3d& v, double x, double y, double z, double eps = kEps) {
  EXPECT_NEAR(v.x(), x, eps);
  EXPECT_NEAR(v.y(), y, eps);
  EXPECT_NEAR(v.z(), z, eps);
}

TEST(CameraState, DefaultsAndReset) {
  CameraState c;
  expectVec(c.position(), 0, 0, 0);
  expectVec(c.direction(), 0, 0, -1);
  expectVec(c.upVector(), 0, 1, 0);
  EXPECT_EQ(c.zoomFactor(), 1.0);

  // Changes all four parts of the state first, so a reset that forgot one of them would fail
  // below.
  c.moveForward(3).turn(0.4).roll(0.2).setZoomFactor(7);
  c.reset();
  expectVec(c.position(), 0, 0, 0);
  expectVec(c.direction(), 0, 0, -1);
  expectVec(c.upVector(), 0, 1, 0);
  EXPECT_EQ(c.zoomFactor(), 1.0);
}

TEST(CameraState, ZoomFactorIsClamped) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double in, out;
  } kCases[] = {
      {0.0, 0.001},  {5000.0, 1000.0}, {1.0, 1.0},    {0.001, 0.001}, {1000.0, 1000.0}, {0.0005, 0.001},
      {-3.0, 0.001}, {inf, 1000.0},    {-inf, 0.001}, {0.5, 0.5},     {999.5, 999.5},
      {std::numeric_limits<double>::quiet_NaN(), 0.001},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    // Exact comparison works because a clamped value is the limit itself and a value in range
    // passes through unchanged. NaN has to end at the lower limit, which a clamp relying on plain
    // comparisons can miss, since every ordering test with NaN is false.
    EXPECT_EQ(CameraState().setZoomFactor(c.in).zoomFactor(), c.out);
  }
  // The constructor clamps too.
  EXPECT_EQ(CameraState(Vec3d(), Vec3d(0, 0, -1), Vec3d(0, 1, 0), 0.0).zoomFactor(), 0.001);
}

TEST(CameraState, TranslationsUseTheVectorsAsTheyStand) {
  const struct {
    const char* name;
    void (*move)(CameraState&, double);
    double x, y, z;
  } kCases[] = {
      {"forward", [](CameraState& c, double d) { c.moveForward(d); }, 0, 0, -2},
      {"sideways goes right", [](CameraState& c, double d) { c.moveSideways(d); }, 2, 0, 0},
      {"up", [](CameraState& c, double d) { c.moveUp(d); }, 0, 2, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CameraState cam;
    c.move(cam, 2.0);
    expectVec(cam.position(), c.x, c.y, c.z);
  }
  // No renormalisation: a direction of length 2 moves twice as far.
  CameraState cam(Vec3d(1, 1, 1), Vec3d(0, 0, -2), Vec3d(0, 1, 0));
  // 1.5 along (0, 0, -2) is a step of -3 in z, so z goes from 1 to -2.
  cam.moveForward(1.5);
  expectVec(cam.position(), 1, 1, -2);
}

TEST(CameraState, RotationsAboutTheCameraAxes) {
  const double q = kPi / 2;
  {
    SCOPED_TRACE("turn left by a positive angle");
    CameraState c;
    c.turn(q);
    expectVec(c.direction(), -1, 0, 0);
    expectVec(c.upVector(), 0, 1, 0);
  }
  {
    SCOPED_TRACE("pitch up by a positive angle");
    CameraState c;
    c.pitch(q);
    expectVec(c.direction(), 0, 1, 0);
    expectVec(c.upVector(), 0, 0, 1);
  }
  {
    SCOPED_TRACE("roll turns the up vector about the direction");
    CameraState c;
    c.roll(q);
    expectVec(c.direction(), 0, 0, -1);
    expectVec(c.upVector(), 1, 0, 0);
  }
  {
    SCOPED_TRACE("a degenerate camera (direction along up) stays finite");
    CameraState c(Vec3d(), Vec3d(0, 1, 0), Vec3d(0, 1, 0));
    // The right axis is the cross product of direction and up, which is zero when they are
    // parallel. Pitch then has no axis and the sideways step no length, so neither may change the
    // camera or bring in NaN.
    c.pitch(0.3).moveSideways(1.0);
    expectVec(c.direction(), 0, 1, 0);
    expectVec(c.position(), 0, 0, 0);
  }
}

TEST(CameraState, OrbitsKeepTheDistanceAndTheViewOfTheCentre) {
  {
    SCOPED_TRACE("about up, around the origin");
    CameraState c(Vec3d(0, 0, 10), Vec3d(0, 0, -1), Vec3d(0, 1, 0));
    c.orbitAroundUp(Vec3d(0, 0, 0), kPi / 2);
    expectVec(c.position(), 10, 0, 0);
    expectVec(c.direction(), -1, 0, 0);
    expectVec(c.upVector(), 0, 1, 0);
  }
  {
    SCOPED_TRACE("about right, around the origin");
    CameraState c(Vec3d(0, 0, 10), Vec3d(0, 0, -1), Vec3d(0, 1, 0));
    c.orbitAroundRight(Vec3d(0, 0, 0), kPi / 2);
    expectVec(c.position(), 0, -10, 0);
    expectVec(c.direction(), 0, 1, 0);
    expectVec(c.upVector(), 0, 0, 1);
  }
  // Around an off-origin centre the camera that looked at it still does.
  const Vec3d centre(3, -2, 5);
  for (int axis = 0; axis < 2; ++axis) {
    SCOPED_TRACE(axis == 0 ? "up" : "right");
    // The camera starts 12 - 5 = 7 in front of the centre and looks straight at it, which gives
    // the distance checked below.
    CameraState c(Vec3d(3, -2, 12), Vec3d(0, 0, -1), Vec3d(0, 1, 0));
    if (axis == 0) {
      // Two steps with opposite signs show that orbits chain: the second one starts from axes the
      // first has already turned.
      c.orbitAroundUp(centre, 0.7).orbitAroundUp(centre, -0.2);
    } else {
      c.orbitAroundRight(centre, 0.7).orbitAroundRight(centre, -0.2);
    }
    const Vec3d toCentre = centre - c.position();
    EXPECT_NEAR(toCentre.length(), 7.0, 1e-9);
    // Both vectors are unit length, so a dot product of 1 means the camera still faces the centre.
    EXPECT_NEAR(toCentre.normalized().dot(c.direction()), 1.0, 1e-9);
  }
}

TEST(CameraState, StraightenUpLevelsWithoutRenormalising) {
  CameraState c(Vec3d(1, 2, 3), Vec3d(0, 0.6, -0.8), Vec3d(0, 0.8, 0.6));
  c.straightenUp();
  // Levelling drops the y part, so (0, 0.6, -0.8) becomes (0, 0, -0.8) with length 0.8, not 1.
  expectVec(c.direction(), 0, 0, -0.8);
  EXPECT_NEAR(c.direction().length(), 0.8, kEps);
  expectVec(c.upVector(), 0, 1, 0);
  expectVec(c.position(), 1, 2, 3);
}

// Looking straight up or down the direction has no horizontal part; the
// heading the camera had before it pitched must come back, never a zero
// direction.
TEST(CameraState, StraightenUpLookingStraightUpOrDownKeepsTheHeading) {
  const double heading = 0.6;  // turned left from -Z
  const struct {
    const char* name;
    double pitch;
  } kCases[] = {
      {"straight up", kPi / 2},
      {"straight down", -kPi / 2},
      {"nearly up", kPi / 2 - 1e-9},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.name);
    CameraState c;
    c.turn(heading).pitch(k.pitch).straightenUp();
    const Vec3d d = c.direction().normalized();
    // Turning left by the heading takes -Z to (-sin, 0, -cos). The tolerance is loose for the
    // "nearly up" case: its horizontal part is only about 1e-9 long, so rounding near 1e-16 grows
    // to about 1e-7 once normalised.
    EXPECT_NEAR(d.x(), -std::sin(heading), 1e-6);
    EXPECT_NEAR(d.y(), 0.0, 1e-12);
    EXPECT_NEAR(d.z(), -std::cos(heading), 1e-6);
    // Merely dropping y in the "nearly up" case would leave a length of about 1e-9, which this
    // bound rejects.
    EXPECT_GT(c.direction().length(), 0.5);
    expectVec(c.upVector(), 0, 1, 0);
  }
  // Direction and up both vertical: nothing to take a heading from.
  CameraState c(Vec3d(), Vec3d(0, -1, 0), Vec3d(0, 1, 0));
  c.straightenUp();
  expectVec(c.direction(), 0, 0, -1);
}

TEST(CameraState, LookAtMatrixMapsTheCameraToTheEyeFrame) {
  CameraState c(Vec3d(1, 2, 3), Vec3d(1, 0, 0), Vec3d(0, 1, 0));
  const Mat4d v = c.lookAtMatrix();
  expectVec(v.transformPoint(c.position()), 0, 0, 0);
  expectVec(v.transformVector(c.direction()), 0, 0, -1);
  expectVec(v.transformVector(c.upVector()), 0, 1, 0);
  // A point ahead of the camera lies down -Z.
  expectVec(v.transformPoint(Vec3d(6, 2, 3)), 0, 0, -5);
}

TEST(CameraState, TransformCarriesPointAndVectors) {
  Mat4d m = Mat4d().setTranslation(Vec3d(0, 0, 5));
  // The right-hand factor acts first: (0, 0, 10) turns to (10, 0, 0) and then moves to (10, 0, 5).
  // The direction only turns, as translation does not apply to vectors.
  m *= Mat4d().setRotation(kPi / 2, Vec3d(0, 1, 0));
  CameraState c(Vec3d(0, 0, 10), Vec3d(0, 0, -1), Vec3d(0, 1, 0), 2.0);
  c.transform(m);
  expectVec(c.position(), 10, 0, 5);
  expectVec(c.direction(), -1, 0, 0);
  expectVec(c.upVector(), 0, 1, 0);
  EXPECT_EQ(c.zoomFactor(), 2.0);
  // Scales reach the vectors unnormalised.
  c.transform(Mat4d().setScaling(Vec3d(2, 2, 2)));
  EXPECT_NEAR(c.direction().length(), 2.0, kEps);
}

}  // namespace

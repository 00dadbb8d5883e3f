/*
 * Checks the arithmetic of the single-value vector, rotation and colour fields against results
 * worked out by hand. The operations return new fields and leave their operands alone, except for
 * the HSV setter, which changes its own colour. Rotations are composed and interpolated as
 * quaternions and come back as axis and angle, so the tests also fix which axis stands for no
 * rotation. Much of the rest concerns degenerate input: zero lengths, zero axes, greys and hues
 * out of range.
 */
#include "vrml/fields/VrmlSingleFloatField.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

// Compares the four numbers directly. The same rotation written with both axis and angle negated
// would fail, so expected values must use the form that the code returns.
void expectRotation(const VrmlSFRotation& r, float x, float y, float z, float angle, float tol = 1e-5f) {
  EXPECT_NEAR(r.x(), x, tol);
  EXPECT_NEAR(r.y(), y, tol);
  EXPECT_NEAR(r.z(), z, tol);
  EXPECT_NEAR(r.angle(), angle, tol);
}

TEST(VrmlFieldArithmeticTest, Vec3f) {
  const VrmlSFVec3f v(3, 4, 0);
  EXPECT_DOUBLE_EQ(v.length(), 5);
  const VrmlSFVec3f n = v.normalize();
  EXPECT_FLOAT_EQ(n.x(), 0.6f);
  EXPECT_FLOAT_EQ(n.y(), 0.8f);
  EXPECT_EQ(n.z(), 0);
  EXPECT_EQ(v.x(), 3) << "the operand is unchanged";

  const VrmlSFVec3f zero;
  EXPECT_EQ(zero.length(), 0);
  // Dividing by a zero length would give NaN, so a zero vector must come back as it is.
  EXPECT_TRUE(zero.normalize().equals(zero));
  // A length this close to zero is reported as exactly 0.
  EXPECT_EQ(VrmlSFVec3f(1e-8f, 0, 0).length(), 0);

  const VrmlSFVec3f a(1, 2, 3), b(4, 5, 6);
  EXPECT_TRUE(a.add(b).equals(VrmlSFVec3f(5, 7, 9)));
  EXPECT_TRUE(b.subtract(a).equals(VrmlSFVec3f(3, 3, 3)));
  EXPECT_TRUE(a.multiply(2).equals(VrmlSFVec3f(2, 4, 6)));
  EXPECT_TRUE(b.divide(2).equals(VrmlSFVec3f(2, 2.5f, 3)));
  EXPECT_TRUE(a.negate().equals(VrmlSFVec3f(-1, -2, -3)));
  EXPECT_EQ(a.dot(b), 32);
  EXPECT_TRUE(VrmlSFVec3f(1, 0, 0).cross(VrmlSFVec3f(0, 1, 0)).equals(VrmlSFVec3f(0, 0, 1)));
  // Division by zero is not caught for vectors: it follows IEEE rules and yields infinity.
  const VrmlSFVec3f inf = a.divide(0);
  EXPECT_TRUE(std::isinf(inf.x()));
}

TEST(VrmlFieldArithmeticTest, Vec2f) {
  const VrmlSFVec2f tiny(1e-8f, 0);
  // Too short to normalize, so the vector is returned unchanged and not stretched to length 1.
  EXPECT_TRUE(tiny.normalize().equals(tiny));
  const VrmlSFVec2f v(3, 4);
  EXPECT_DOUBLE_EQ(v.length(), 5);
  EXPECT_FLOAT_EQ(v.normalize().y(), 0.8f);
  EXPECT_TRUE(v.add(VrmlSFVec2f(1, 1)).equals(VrmlSFVec2f(4, 5)));
  EXPECT_TRUE(v.subtract(VrmlSFVec2f(1, 1)).equals(VrmlSFVec2f(2, 3)));
  EXPECT_TRUE(v.multiply(-1).equals(v.negate()));
  EXPECT_TRUE(v.divide(2).equals(VrmlSFVec2f(1.5f, 2)));
}

TEST(VrmlFieldArithmeticTest, Rotations) {
  expectRotation(VrmlSFRotation(0, 1, 0, 1.5f).inverse(), 0, 1, 0, -1.5f);

  const VrmlSFRotation quarter(0, 0, 1, float(kPi / 2));
  expectRotation(quarter.multiply(quarter), 0, 0, 1, float(kPi));

  const VrmlSFRotation r(1, 2, 3, 0.7f);
  // A rotation by nothing has no axis of its own; the conversion from a quaternion reports 0 1 0
  // with angle 0.
  expectRotation(r.multiply(r.inverse()), 0, 1, 0, 0);

  // this · other: other is applied first. Turning x by 90 degrees about z
  // then about x gives the same as the composed rotation.
  const VrmlSFRotation aboutZ(0, 0, 1, float(kPi / 2)), aboutX(1, 0, 0, float(kPi / 2));
  const VrmlSFRotation both = aboutX.multiply(aboutZ);
  // q = (1/2, -1/2, 1/2, 1/2): axis (1, -1, 1) / sqrt 3, 120 degrees.
  const float k = float(1 / std::sqrt(3.0));
  // The scalar part 1/2 is the cosine of half the angle, so the half is 60 degrees and the whole
  // 120. The reverse order would give another axis.
  expectRotation(both, k, -k, k, float(2 * kPi / 3));

  const VrmlSFRotation identity(0, 0, 1, 0), target(0, 0, 1, float(kPi / 2));
  expectRotation(identity.slerp(target, 0.5f), 0, 0, 1, float(kPi / 4));
  // Even at 0 the result is not a copy of the start: its axis z is lost and the identity returns
  // as 0 1 0.
  expectRotation(identity.slerp(target, 0.0f), 0, 1, 0, 0);
  expectRotation(identity.slerp(target, 1.0f), 0, 0, 1, float(kPi / 2));
  // The shorter arc: from +170 to -170 degrees about z goes through 180.
  const VrmlSFRotation p170(0, 0, 1, float(170 * kPi / 180)), m170(0, 0, 1, float(-170 * kPi / 180));
  // Averaging the angles +170 and -170 would give 0, the long way round. A half turn may be
  // reported as plus or minus pi, hence the fabs.
  const VrmlSFRotation mid = p170.slerp(m170, 0.5f);
  EXPECT_NEAR(std::fabs(mid.angle()), kPi, 1e-4);
  // Nearly equal rotations take the linear branch.
  expectRotation(target.slerp(target, 0.3f), 0, 0, 1, float(kPi / 2));
}

TEST(VrmlFieldArithmeticTest, ZeroAxisActsAsIdentity) {
  // A zero axis cannot be scaled to unit length, so its angle of 1 is ignored and the quaternion
  // is 0 0 0 1, scalar last. Without this rule NaN would spread through multiply and slerp.
  const VrmlSFRotation noAxis(0, 0, 0, 1.0f), quarter(0, 0, 1, float(kPi / 2));
  double q[4];
  noAxis.toQuaternion(q);
  EXPECT_EQ(q[3], 1.0);
  EXPECT_EQ(q[0], 0.0);
  const VrmlSFRotation r = noAxis.multiply(quarter);
  EXPECT_FALSE(std::isnan(r.angle()));
  expectRotation(r, 0, 0, 1, float(kPi / 2));
  const VrmlSFRotation s = noAxis.slerp(quarter, 0.5f);
  expectRotation(s, 0, 0, 1, float(kPi / 4));
  expectRotation(noAxis.slerp(noAxis, 0.5f), 0, 1, 0, 0);
}

TEST(VrmlFieldArithmeticTest, HsvToRgb) {
  // Hue is in degrees. 30 lies halfway from red (0) to yellow (60), so green is 0.5. Saturation 0
  // gives grey at the value's level. Hue -60 gives the red of hue 0, not the magenta of 300, so
  // negative hues are not wrapped.
  const struct {
    float h, s, v;
    float r, g, b;
  } kCases[] = {
      {0, 1, 1, 1, 0, 0},       {360, 1, 1, 1, 0, 0},  {120, 1, 1, 0, 1, 0},   {240, 1, 1, 0, 0, 1},
      {60, 1, 1, 1, 1, 0},      {180, 1, 1, 0, 1, 1},  {300, 1, 1, 1, 0, 1},   {30, 1, 1, 1, 0.5f, 0},
      {0, 0, 0.25f, .25f, .25f, .25f}, {-60, 1, 1, 1, 0, 0}, {720, 1, 1, 1, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.h);
    VrmlSFColor col;
    col.setHSV(c.h, c.s, c.v);
    EXPECT_NEAR(col.r(), c.r, 1e-6);
    EXPECT_NEAR(col.g(), c.g, 1e-6);
    EXPECT_NEAR(col.b(), c.b, 1e-6);
  }
}

TEST(VrmlFieldArithmeticTest, RgbToHsv) {
  // Greys and black have no hue, so hue and saturation are 0 there. For 1, 0, 1 the formula 60 *
  // (g - b) / (max - min) gives -60, which must be brought into range as 300.
  const struct {
    float r, g, b;
    float h, s, v;
  } kCases[] = {
      {0, 0, 1, 240, 1, 1}, {1, 0, 0, 0, 1, 1},   {0, 1, 0, 120, 1, 1}, {1, 0, 1, 300, 1, 1},
      {0, 0, 0, 0, 0, 0},   {.5f, .5f, .5f, 0, 0, .5f}, {1, .5f, 0, 30, 1, 1},
  };
  for (const auto& c : kCases) {
    float h, s, v;
    VrmlSFColor(c.r, c.g, c.b).getHSV(h, s, v);
    EXPECT_NEAR(h, c.h, 1e-4) << c.r << " " << c.g << " " << c.b;
    EXPECT_NEAR(s, c.s, 1e-6);
    EXPECT_NEAR(v, c.v, 1e-6);
  }
}
}  // namespace

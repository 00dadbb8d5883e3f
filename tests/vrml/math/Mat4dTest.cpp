/*
 * Checks vectors, matrices and quaternions against results small enough to work out by hand.
 * Matrices hold 16 doubles row by row and multiply column vectors, so a translation sits at
 * indexes 3, 7 and 11 and the right operand of a product acts first. The quaternion tests start
 * from a matrix built from an axis and angle, convert it and read an axis and angle back. That
 * conversion gives the rotation of the transposed matrix, so the result turns the opposite way.
 */
#include "vrml/math/Mat4d.h"
#include "vrml/math/Quatd.h"
#include "vrml/math/Vec3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

void expectVec(const Vec3d& v, double x, double y, double z, double tol = 1e-12) {
  EXPECT_NEAR(v.x(), x, tol);
  EXPECT_NEAR(v.y(), y, tol);
  EXPECT_NEAR(v.z(), z, tol);
}

TEST(Vec3dTest, Operations) {
  Vec3d a(1, 2, 3), b(4, 5, 6);
  expectVec(a + b, 5, 7, 9);
  expectVec(b - a, 3, 3, 3);
  expectVec(a * 2, 2, 4, 6);
  expectVec(a.negated(), -1, -2, -3);
  EXPECT_EQ(a.dot(b), 32);
  expectVec(Vec3d(1, 0, 0).cross(Vec3d(0, 1, 0)), 0, 0, 1);
  a += b;
  expectVec(a, 5, 7, 9);
  const float f[3] = {1.5f, 2.5f, 3.5f};
  expectVec(Vec3d().setFromFloats(f), 1.5, 2.5, 3.5);
  Vec3d z(1, 1, 1);
  z.setZero();
  expectVec(z, 0, 0, 0);
}

TEST(Vec3dTest, NormalizedOfZeroIsZero) {
  expectVec(Vec3d(0, 0, 0).normalized(), 0, 0, 0);
  // A length as small as 1e-11 counts as zero, which avoids dividing by almost nothing.
  expectVec(Vec3d(1e-11, 0, 0).normalized(), 0, 0, 0);
  expectVec(Vec3d(0, 3, 4).normalized(), 0, 0.6, 0.8);
  EXPECT_EQ(Vec3d(0, 3, 4).length(), 5);
}

TEST(Mat4dTest, RotationAboutYTurnsXToMinusZ) {
  Mat4d m;
  // The axis has length 2, so the result is right only if setRotation normalizes it.
  m.setRotation(kPi / 2, Vec3d(0, 2, 0));
  expectVec(m.transformVector(Vec3d(1, 0, 0)), 0, 0, -1);
  expectVec(m.transformPoint(Vec3d(1, 0, 0)), 0, 0, -1);
}

TEST(Mat4dTest, RotationAboutZeroAxisIsIdentity) {
  Mat4d m;
  m.setRotation(1.0, Vec3d(0, 0, 0));
  // The multiples of 5, which are 0, 5, 10 and 15, are the diagonal of a 4 by 4 matrix.
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m.data()[i], (i % 5 == 0) ? 1.0 : 0.0);
}

TEST(Mat4dTest, TranslationMovesPointsNotVectors) {
  Mat4d t;
  t.setTranslation(Vec3d(1, 2, 3));
  expectVec(t.transformPoint(Vec3d(1, 1, 1)), 2, 3, 4);
  expectVec(t.transformVector(Vec3d(1, 1, 1)), 1, 1, 1);
  EXPECT_EQ(t.data()[3], 1);
  EXPECT_EQ(t.data()[7], 2);
  EXPECT_EQ(t.data()[11], 3);
}

TEST(Mat4dTest, ProductAppliesRightOperandFirst) {
  Mat4d t, s;
  t.setTranslation(Vec3d(10, 0, 0));
  s.setScaling(Vec3d(2, 3, 4));
  // Scaling first gives (2, 3, 4), and the translation then makes it (12, 3, 4). The other order
  // would give x = 22.
  expectVec((t * s).transformPoint(Vec3d(1, 1, 1)), 12, 3, 4);
  Mat4d u = t;
  u *= s;
  for (int i = 0; i < 16; ++i) EXPECT_EQ(u.data()[i], (t * s).data()[i]);
}

TEST(Mat4dTest, TransposedIsColumnMajor) {
  Mat4d t;
  t.setTranslation(Vec3d(1, 2, 3));
  double gl[16];
  t.getTransposed(gl);
  // Transposing moves the translation from indexes 3, 7 and 11 to 12, 13 and 14.
  EXPECT_EQ(gl[12], 1);
  EXPECT_EQ(gl[13], 2);
  EXPECT_EQ(gl[14], 3);
  Mat4d back;
  back.setTransposed(gl);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(back.data()[i], t.data()[i]);
}

TEST(Mat4dTest, ViewingFromPlusZIsTranslation) {
  Mat4d v;
  v.setViewing(Vec3d(0, 0, 10), Vec3d(0, 0, -1), Vec3d(0, 1, 0));
  // The -10 at index 11 moves an eye at z = 10 to the origin. The view already looks along -z, so
  // no turning is needed.
  const double expected[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -10, 0, 0, 0, 1};
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(v.data()[i], expected[i], 1e-12) << i;
}

TEST(Mat4dTest, ViewingMapsEyeToOriginAndDirectionToMinusZ) {
  const Vec3d eye(3, -2, 5), dir(1, 1, 0);
  Mat4d v;
  v.setViewing(eye, dir, Vec3d(0, 0, 1));  // up not perpendicular to dir
  expectVec(v.transformPoint(eye), 0, 0, 0, 1e-12);
  // dir has length sqrt(2), so it is normalized here to compare with a unit vector.
  expectVec(v.transformVector(dir.normalized()), 0, 0, -1, 1e-12);
  expectVec(v.transformVector(Vec3d(0, 0, 1)), 0, 1, 0, 1e-12);
}

TEST(QuatdTest, IdentityMatrix) {
  Quatd q;
  q.setFromMatrix(Mat4d());
  EXPECT_EQ(q.x(), 0);
  EXPECT_EQ(q.y(), 0);
  EXPECT_EQ(q.z(), 0);
  EXPECT_EQ(q.w(), 1);
  Vec3d axis;
  // Starting at -1 shows that toAxisAngle really writes the 0. The identity has no axis of its
  // own, so +Y is given.
  double angle = -1;
  q.toAxisAngle(axis, angle);
  expectVec(axis, 0, 1, 0);
  EXPECT_EQ(angle, 0);
}

TEST(QuatdTest, RotationMatrixGivesTransposedRotation) {
  // Every branch of the conversion: small angles take the trace branch, angles
  // near pi the diagonal ones, picked by the axis.
  const struct {
    double angle;
    Vec3d axis;
  } kCases[] = {
      {0.7, Vec3d(0, 1, 0)},         {2.0, Vec3d(0, 1, 0)},      {kPi - 1e-9, Vec3d(1, 0, 0)},
      {kPi - 1e-9, Vec3d(0, 1, 0)},  {kPi - 1e-9, Vec3d(0, 0, 1)}, {1.2, Vec3d(1, 2, 3)},
      {kPi - 1e-9, Vec3d(1, 2, 3)},
  };
  // The trace of the rotation part is 1 + 2 cos(a): about 2.53 at 0.7 and 0.17 at 2.0, but close
  // to -1 just below pi.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.angle);
    Mat4d m;
    m.setRotation(c.angle, c.axis);
    Quatd q;
    q.setFromMatrix(m);
    Vec3d axis;
    double angle;
    q.toAxisAngle(axis, angle);
    // The transpose turns by -a about the axis: (-axis, a), or the same
    // rotation written as (axis, 2 pi - a).
    const Vec3d u = c.axis.normalized();
    // Either form is accepted, because a quaternion and its negative describe the same rotation.
    // For 0.7 about Y that means (-Y, 0.7) or (Y, about 5.58).
    if (axis.dot(u) < 0) {
      expectVec(axis, -u.x(), -u.y(), -u.z(), 1e-6);
      EXPECT_NEAR(angle, c.angle, 1e-6);
    } else {
      expectVec(axis, u.x(), u.y(), u.z(), 1e-6);
      EXPECT_NEAR(angle, 2 * kPi - c.angle, 1e-6);
    }
  }
}

TEST(QuatdTest, RotationAboutYGivesMinusYAxis) {
  Mat4d m;
  m.setRotation(1.0, Vec3d(0, 1, 0));
  Quatd q;
  q.setFromMatrix(m);
  Vec3d axis;
  double angle;
  q.toAxisAngle(axis, angle);
  expectVec(axis, 0, -1, 0);
  EXPECT_NEAR(angle, 1.0, 1e-12);
}
}  // namespace

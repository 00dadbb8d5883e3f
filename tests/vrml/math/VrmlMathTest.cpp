/*
 * Checks the vector and matrix helpers with small inputs whose results can be worked out by hand.
 * Vectors are float triples and most matrices are 16 doubles, judged either by transforming a
 * point or element by element against a second matrix. Degenerate inputs get their own tests,
 * because the helpers answer them with a defined result or leave the output untouched.
 */
#include "vrml/math/VrmlMath.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;

TEST(VrmlMathTest, Vec3fLengthTreatsTinyAsZero) {
  const float v[3] = {3, 4, 0};
  EXPECT_DOUBLE_EQ(vec3fLength(v), 5.0);
  // The result is exactly 0, not about 1e-8, so callers can compare with 0 before dividing.
  const float tiny[3] = {1e-8f, 0, 0};
  EXPECT_EQ(vec3fLength(tiny), 0.0);
}

TEST(VrmlMathTest, NormalizeOfZeroLeavesOutputAlone) {
  const float zero[3] = {0, 0, 0};
  float out[3] = {7, 8, 9};
  // Callers must fill the output beforehand if a zero vector can occur.
  vec3fNormalize(out, zero);
  EXPECT_EQ(out[0], 7);
  EXPECT_EQ(out[1], 8);
  EXPECT_EQ(out[2], 9);
  const float v[3] = {0, 3, 4};
  vec3fNormalize(out, v);
  EXPECT_FLOAT_EQ(out[1], 0.6f);
  EXPECT_FLOAT_EQ(out[2], 0.8f);
}

TEST(VrmlMathTest, CrossAndSubtractMayAliasTheirInputs) {
  float a[3] = {1, 0, 0};
  const float b[3] = {0, 1, 0};
  // Writing a[0] = 0 before computing a[2] = a[0] * b[1] - a[1] * b[0] would give 0 instead of 1.
  vec3fCross(a, a, b);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(a[1], 0);
  EXPECT_EQ(a[2], 1);
  vec3fSubtract(a, a, b);
  EXPECT_EQ(a[1], -1);
}

TEST(VrmlMathTest, RotationAboutYTurnsXToMinusZ) {
  double m[16];
  const float axisAngle[4] = {0, 1, 0, float(kPi / 2)};
  mat4dRotation(m, axisAngle);
  const float p[3] = {1, 0, 0};
  float out[3];
  mat4dTransformPoint(out, m, p);
  EXPECT_NEAR(out[0], 0, 1e-6);
  EXPECT_NEAR(out[1], 0, 1e-6);
  EXPECT_NEAR(out[2], -1, 1e-6);
}

TEST(VrmlMathTest, RotationNormalisesItsAxis) {
  double m[16], n[16];
  const float longAxis[4] = {0, 0, 5, 1.0f};
  const float unitAxis[4] = {0, 0, 1, 1.0f};
  mat4dRotation(m, longAxis);
  mat4dRotation(n, unitAxis);
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(m[i], n[i], 1e-7) << i;
}

TEST(VrmlMathTest, RotationAboutZeroAxisIsIdentity) {
  double m[16], id[16];
  const float axisAngle[4] = {0, 0, 0, 2.0f};
  mat4dRotation(m, axisAngle);
  mat4dIdentity(id);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(m[i], id[i]) << i;
}

TEST(VrmlMathTest, MultiplyComposesRightToLeft) {
  // T · S applied to p scales first, then translates.
  double t[16], s[16], m[16];
  const float tv[3] = {1, 2, 3}, sv[3] = {2, 2, 2};
  mat4dTranslation(t, tv);
  mat4dScaling(s, sv);
  mat4dMultiply(m, t, s);
  const float p[3] = {1, 1, 1};
  float out[3];
  // (1, 1, 1) becomes (2, 2, 2) and then (3, 4, 5); the opposite order would give (4, 6, 8).
  mat4dTransformPoint(out, m, p);
  EXPECT_FLOAT_EQ(out[0], 3);
  EXPECT_FLOAT_EQ(out[1], 4);
  EXPECT_FLOAT_EQ(out[2], 5);

  mat4dPostMultiply(t, s);  // in place, same result
  for (int i = 0; i < 16; ++i) EXPECT_EQ(t[i], m[i]) << i;
  double c[16];
  mat4dCopy(c, m);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(c[i], m[i]) << i;
}

TEST(VrmlMathTest, Invert3x3) {
  // Row stride 4: only the upper-left 3x3 counts.
  const float m[16] = {2, 0, 0, 99, 0, 4, 0, 99, 1, 0, 1, 99, 99, 99, 99, 99};
  float inv[9];
  // The input has four floats per row but the inverse is packed into nine, so the 99s would
  // surface if the strides were mixed up.
  ASSERT_TRUE(mat4fInvert3x3(m, inv));
  const float expected[9] = {0.5f, 0, 0, 0, 0.25f, 0, -0.5f, 0, 1};
  for (int i = 0; i < 9; ++i) EXPECT_FLOAT_EQ(inv[i], expected[i]) << i;

  // The second row is twice the first, so the determinant is 0 and the output must keep its 42s.
  const float singular[16] = {1, 2, 3, 0, 2, 4, 6, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  float out[9] = {42, 42, 42, 42, 42, 42, 42, 42, 42};
  EXPECT_FALSE(mat4fInvert3x3(singular, out));
  for (float v : out) EXPECT_EQ(v, 42);
}
}  // namespace

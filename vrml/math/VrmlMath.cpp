/*
 * Implements the vector and matrix helpers on plain arrays owned by the caller. Inputs are widened
 * to double for lengths and point transforms, and results are rounded to float only on storing.
 * Functions whose output may overlap an input compute into locals first. The matrix builders start
 * from the identity, so they only write the elements that differ.
 */
#include "vrml/math/VrmlMath.h"

#include <cmath>
#include <cstring>

double vec3fLength(const float v[3]) noexcept {
  const double x = v[0], y = v[1], z = v[2];
  const double len = std::sqrt(x * x + y * y + z * z);
  // Snapping to exactly 0.0 lets callers test for a zero vector with ==, as vec3fNormalize and
  // mat4dRotation do.
  return std::fabs(len) <= vrml_math::kVec3fZeroLength ? 0.0 : len;
}

void vec3fSubtract(float out[3], const float a[3], const float b[3]) noexcept {
  out[0] = a[0] - b[0];
  out[1] = a[1] - b[1];
  out[2] = a[2] - b[2];
}

void vec3fCross(float out[3], const float a[3], const float b[3]) noexcept {
  // Locals hold the result until all inputs are read, since out may be a or b.
  const float x = a[1] * b[2] - a[2] * b[1];
  const float y = a[2] * b[0] - a[0] * b[2];
  const float z = a[0] * b[1] - a[1] * b[0];
  out[0] = x;
  out[1] = y;
  out[2] = z;
}

void vec3fNormalize(float out[3], const float in[3]) noexcept {
  const double len = vec3fLength(in);
  if (len == 0.0) return;
  const double k = 1.0 / len;
  out[0] = float(in[0] * k);
  out[1] = float(in[1] * k);
  out[2] = float(in[2] * k);
}

void mat4dIdentity(double m[16]) noexcept {
  // The diagonal elements 0, 5, 10 and 15 are the multiples of 5.
  for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.0 : 0.0;
}

void mat4dScaling(double m[16], const float s[3]) noexcept {
  mat4dIdentity(m);
  m[0] = s[0];
  m[5] = s[1];
  m[10] = s[2];
}

void mat4dTranslation(double m[16], const float t[3]) noexcept {
  mat4dIdentity(m);
  m[3] = t[0];
  m[7] = t[1];
  m[11] = t[2];
}

void mat4dRotation(double m[16], const float axisAngle[4]) noexcept {
  mat4dIdentity(m);
  float axis[3] = {axisAngle[0], axisAngle[1], axisAngle[2]};
  // Without a direction there is nothing to turn about; cos(a)·I would
  // shrink everything instead.
  if (vec3fLength(axis) == 0.0) return;
  vec3fNormalize(axis, axis);
  mat4dRotationAboutUnitAxis(m, axis[0], axis[1], axis[2], axisAngle[3]);
}

// The axis must have unit length, or the result is no longer a pure rotation. For a = π/2 about z,
// c = 0 and s = 1, so m[1] = -1 and m[4] = 1: +x turns to +y, counterclockwise seen from the axis
// tip.
void mat4dRotationAboutUnitAxis(double m[16], double x, double y, double z, double a) noexcept {
  mat4dIdentity(m);
  const double c = std::cos(a), s = std::sin(a), t = 1.0 - c;
  m[0] = x * x * t + c;
  m[1] = x * y * t - z * s;
  m[2] = x * z * t + y * s;
  m[4] = x * y * t + z * s;
  m[5] = y * y * t + c;
  m[6] = y * z * t - x * s;
  m[8] = x * z * t - y * s;
  m[9] = y * z * t + x * s;
  m[10] = z * z * t + c;
}

void mat4dMultiply(double out[16], const double a[16], const double b[16]) noexcept {
  // mat4dPostMultiply passes m as both out and a, so writing straight into out would spoil
  // elements still to be read. With column vectors, b acts on a point before a does.
  double r[16];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += a[i * 4 + k] * b[k * 4 + j];
      r[i * 4 + j] = sum;
    }
  std::memcpy(out, r, sizeof r);
}

void mat4dPostMultiply(double m[16], const double b[16]) noexcept { mat4dMultiply(m, m, b); }

// The bottom row is ignored and there is no divide by w, so this suits affine matrices only.
void mat4dTransformPoint(float out[3], const double m[16], const float p[3]) noexcept {
  const double x = p[0], y = p[1], z = p[2];
  const double rx = m[0] * x + m[1] * y + m[2] * z + m[3];
  const double ry = m[4] * x + m[5] * y + m[6] * z + m[7];
  const double rz = m[8] * x + m[9] * y + m[10] * z + m[11];
  out[0] = float(rx);
  out[1] = float(ry);
  out[2] = float(rz);
}

void mat4dCopy(double out[16], const double in[16]) noexcept { std::memmove(out, in, 16 * sizeof(double)); }

bool mat4fInvert3x3(const float m[16], float out[9]) noexcept {
  // Cofactors of the upper-left 3x3, read with row stride 4.
  const double a = m[0], b = m[1], c = m[2];
  const double d = m[4], e = m[5], f = m[6];
  const double g = m[8], h = m[9], i = m[10];
  // Cofactors of the first row with their signs included; they give the determinant and then fill
  // the first column of the inverse. For a diagonal of 2, 4, 5, A = 20 and det = 40, so out[0] =
  // 0.5.
  const double A = e * i - f * h, B = -(d * i - f * g), C = d * h - e * g;
  const double det = a * A + b * B + c * C;
  if (det == 0.0) return false;
  const double k = 1.0 / det;
  out[0] = float(A * k);
  out[1] = float(-(b * i - c * h) * k);
  out[2] = float((b * f - c * e) * k);
  out[3] = float(B * k);
  out[4] = float((a * i - c * g) * k);
  out[5] = float(-(a * f - c * d) * k);
  out[6] = float(C * k);
  out[7] = float(-(a * h - b * g) * k);
  out[8] = float((a * e - b * d) * k);
  return true;
}

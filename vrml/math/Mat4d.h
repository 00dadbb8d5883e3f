#ifndef LM_VRML_MATH_MAT4D_H
#define LM_VRML_MATH_MAT4D_H

#include "vrml/math/Vec3d.h"

// A 4x4 double matrix: 16 elements in row-major order, multiplying column
// vectors (p' = M p), translation in elements 3, 7 and 11. Constructed as the
// identity.
class Mat4d {
public:
  Mat4d() noexcept { setIdentity(); }
  // From 16 row-major doubles.
  explicit Mat4d(const double rowMajor[16]) noexcept;

  Mat4d& setIdentity() noexcept;
  Mat4d& setTranslation(const Vec3d& t) noexcept;
  Mat4d& setScaling(const Vec3d& s) noexcept;
  // Rotation by angle radians about the axis (normalised first). A zero axis
  // gives the identity.
  Mat4d& setRotation(double angle, const Vec3d& axis) noexcept;
  // The view matrix of a camera at eye looking along direction with the given
  // up vector: world coordinates to eye coordinates (eye at the origin looking
  // down -z).
  Mat4d& setViewing(const Vec3d& eye, const Vec3d& direction, const Vec3d& up) noexcept;

  // this · o.
  Mat4d operator*(const Mat4d& o) const noexcept;
  // this = this · o.
  Mat4d& operator*=(const Mat4d& o) noexcept;

  // Upper 3x3 times v (no translation).
  Vec3d transformVector(const Vec3d& v) const noexcept;
  // M p with translation.
  Vec3d transformPoint(const Vec3d& p) const noexcept;

  // Column-major copy, the order OpenGL takes.
  void getTransposed(double out[16]) const noexcept;
  // From 16 doubles in column-major order.
  Mat4d& setTransposed(const double in[16]) noexcept;

  // Element in row r, column c.
  double at(int r, int c) const noexcept { return m_[r * 4 + c]; }
  double& at(int r, int c) noexcept { return m_[r * 4 + c]; }
  // The 16 row-major elements.
  const double* data() const noexcept { return m_; }
  double* data() noexcept { return m_; }

private:
  double m_[16];
};

#endif

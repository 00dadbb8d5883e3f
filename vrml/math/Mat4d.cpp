/*
 * Builds and applies 4 by 4 transforms stored row by row and multiplied by column vectors on the
 * right, so the translation sits at indices 3, 7 and 11. Each set method overwrites the whole
 * matrix and returns it for chaining; combining transforms takes operator* or operator*=.
 */
#include "vrml/math/Mat4d.h"

#include "vrml/math/VrmlMath.h"

#include <cmath>
#include <cstring>

Mat4d::Mat4d(const double rowMajor[16]) noexcept { std::memcpy(m_, rowMajor, sizeof m_); }

Mat4d& Mat4d::setIdentity() noexcept {
  mat4dIdentity(m_);
  return *this;
}

Mat4d& Mat4d::setTranslation(const Vec3d& t) noexcept {
  mat4dIdentity(m_);
  m_[3] = t.x();
  m_[7] = t.y();
  m_[11] = t.z();
  return *this;
}

Mat4d& Mat4d::setScaling(const Vec3d& s) noexcept {
  mat4dIdentity(m_);
  m_[0] = s.x();
  m_[5] = s.y();
  m_[10] = s.z();
  return *this;
}

Mat4d& Mat4d::setRotation(double angle, const Vec3d& axis) noexcept {
  mat4dIdentity(m_);
  const Vec3d u = axis.normalized();
  // A zero axis would otherwise give cos(angle)·I, a scaling.
  if (u.x() == 0.0 && u.y() == 0.0 && u.z() == 0.0) return *this;
  mat4dRotationAboutUnitAxis(m_, u.x(), u.y(), u.z(), angle);
  return *this;
}

Mat4d& Mat4d::setViewing(const Vec3d& eye, const Vec3d& direction, const Vec3d& up) noexcept {
  const Vec3d z = direction.normalized().negated();
  Vec3d y = up.normalized();
  // Removes the part of up that lies along z, leaving y at right angles to it. up must not be
  // parallel to direction, or nothing is left to normalise.
  y = (y - z * y.dot(z)).normalized();
  const Vec3d x = y.cross(z).normalized();
  const Vec3d rows[3] = {x, y, z};
  for (int r = 0; r < 3; ++r) {
    m_[r * 4 + 0] = rows[r].x();
    m_[r * 4 + 1] = rows[r].y();
    m_[r * 4 + 2] = rows[r].z();
    // Brings the eye to the origin: for eye (0, 0, 5) and direction (0, 0, -1), row z is (0, 0, 1)
    // and this entry is -5, so the eye's z becomes 5 - 5 = 0.
    m_[r * 4 + 3] = -rows[r].dot(eye);
  }
  m_[12] = m_[13] = m_[14] = 0.0;
  m_[15] = 1.0;
  return *this;
}

Mat4d Mat4d::operator*(const Mat4d& o) const noexcept {
  Mat4d r;
  mat4dMultiply(r.m_, m_, o.m_);
  return r;
}

Mat4d& Mat4d::operator*=(const Mat4d& o) noexcept {
  // m_ is both input and output, so this relies on mat4dMultiply allowing its result to overlap an
  // operand.
  mat4dMultiply(m_, m_, o.m_);
  return *this;
}

Vec3d Mat4d::transformVector(const Vec3d& v) const noexcept {
  return {m_[0] * v.x() + m_[1] * v.y() + m_[2] * v.z(),
          m_[4] * v.x() + m_[5] * v.y() + m_[6] * v.z(),
          m_[8] * v.x() + m_[9] * v.y() + m_[10] * v.z()};
}

// The bottom row is ignored and nothing is divided by w, so the result holds for matrices whose
// bottom row is 0 0 0 1.
Vec3d Mat4d::transformPoint(const Vec3d& p) const noexcept {
  return {m_[0] * p.x() + m_[1] * p.y() + m_[2] * p.z() + m_[3],
          m_[4] * p.x() + m_[5] * p.y() + m_[6] * p.z() + m_[7],
          m_[8] * p.x() + m_[9] * p.y() + m_[10] * p.z() + m_[11]};
}

void Mat4d::getTransposed(double out[16]) const noexcept {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) out[c * 4 + r] = m_[r * 4 + c];
}

Mat4d& Mat4d::setTransposed(const double in[16]) noexcept {
  // The temporary lets in be this matrix's own storage; writing straight to m_ would overwrite
  // entries still to be read.
  double t[16];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) t[r * 4 + c] = in[c * 4 + r];
  std::memcpy(m_, t, sizeof m_);
  return *this;
}

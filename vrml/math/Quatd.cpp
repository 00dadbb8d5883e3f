/*
 * Converts a rotation matrix to a quaternion and a quaternion to an axis and angle, with the
 * near-zero cases of both split off by one shared epsilon.
 */
#include "vrml/math/Quatd.h"

#include <cmath>

namespace {
constexpr double kQuatEpsilon = 1e-8;
}

Quatd& Quatd::setFromMatrix(const Mat4d& mat) noexcept {
  auto m = [&](int r, int c) { return mat.at(r, c); };
  // For a pure rotation t is 4w², so near a half turn w cannot be the divisor and the largest
  // diagonal element picks x, y or z. With diagonal (1, -1, -1), t = 0, s = 2 and x = 1.
  const double t = m(0, 0) + m(1, 1) + m(2, 2) + 1.0;
  if (t > kQuatEpsilon) {
    const double s = std::sqrt(t), k = 1.0 / (2.0 * s);
    x_ = k * (m(1, 2) - m(2, 1));
    y_ = k * (m(2, 0) - m(0, 2));
    z_ = k * (m(0, 1) - m(1, 0));
    w_ = s / 2.0;
  } else if (m(0, 0) > m(1, 1) && m(0, 0) > m(2, 2)) {
    const double s = std::sqrt(m(0, 0) + 1.0 - m(1, 1) - m(2, 2)), k = 1.0 / (2.0 * s);
    x_ = s / 2.0;
    y_ = k * (m(1, 0) + m(0, 1));
    z_ = k * (m(2, 0) + m(0, 2));
    w_ = k * (m(1, 2) - m(2, 1));
  } else if (m(1, 1) <= m(2, 2)) {
    const double s = std::sqrt(m(2, 2) + 1.0 - m(0, 0) - m(1, 1)), k = 1.0 / (2.0 * s);
    x_ = k * (m(2, 0) + m(0, 2));
    y_ = k * (m(2, 1) + m(1, 2));
    z_ = s / 2.0;
    w_ = k * (m(0, 1) - m(1, 0));
  } else {
    const double s = std::sqrt(m(1, 1) + 1.0 - m(0, 0) - m(2, 2)), k = 1.0 / (2.0 * s);
    x_ = k * (m(1, 0) + m(0, 1));
    y_ = s / 2.0;
    z_ = k * (m(2, 1) + m(1, 2));
    w_ = k * (m(2, 0) - m(0, 2));
  }
  return *this;
}

void Quatd::toAxisAngle(Vec3d& axis, double& angle) const noexcept {
  const double len = std::sqrt(x_ * x_ + y_ * y_ + z_ * z_);
  if (len < kQuatEpsilon) {
    axis.set(0.0, 1.0, 0.0);
    angle = 0.0;
    return;
  }
  // len is not negative, so the angle lies in 0 to 2π, and the quaternion need not be unit length.
  angle = 2.0 * std::atan2(len, w_);
  axis.set(x_ / len, y_ / len, z_ / len);
}

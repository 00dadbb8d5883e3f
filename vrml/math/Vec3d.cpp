/*
 * Tests the length before dividing, so that normalising a near-zero vector cannot yield
 * infinities.
 */
#include "vrml/math/Vec3d.h"

#include <cmath>

double Vec3d::length() const noexcept { return std::sqrt(x_ * x_ + y_ * y_ + z_ * z_); }

Vec3d Vec3d::normalized() const noexcept {
  const double len = length();
  if (len <= kZeroLength) return Vec3d();
  return *this * (1.0 / len);
}

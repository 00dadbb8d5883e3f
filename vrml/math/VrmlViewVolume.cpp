/*
 * Turns a field of view and aspect into four inward side planes through the eye; near and far stay
 * plain distances.
 */
#include "vrml/math/VrmlViewVolume.h"

#include "vrml/math/VrmlMath.h"

#include <cmath>

namespace {
constexpr double kPi = 3.14159265358979323846;
}

VrmlViewVolume::VrmlViewVolume() noexcept : fovy_(-1.0f), fovx_(-1.0f), near_(-1.0), far_(-1.0), planes_{} {}

VrmlViewVolume::VrmlViewVolume(float fovyDegrees, float aspect, double near, double far) noexcept
    : near_(near), far_(far), planes_{} {
  fovy_ = float(fovyDegrees / 360.0 * 2.0 * kPi);
  // Aspect scales the tangent, not the angle: 90 degrees at aspect 2 gives about 127, not 180.
  fovx_ = float(2.0 * std::atan(std::tan(fovy_ / 2.0) * aspect));
  computePlanes();
}

void VrmlViewVolume::computePlanes() noexcept {
  const float X = float(std::tan(fovx_ / 2.0) * near_);
  const float Y = float(std::tan(fovy_ / 2.0) * near_);
  const float n = float(near_);
  const float bottomLeft[3] = {-X, -Y, -n};
  const float topLeft[3] = {-X, Y, -n};
  const float topRight[3] = {X, Y, -n};

  float* left = planes_[kLeft];
  // The order of the operands makes the normal point inwards; swapping them would flip it. With X
  // = Y = n = 1 the product is (2, 0, -2).
  vec3fCross(left, bottomLeft, topLeft);
  vec3fNormalize(left, left);
  left[3] = 0.0f;
  float* right = planes_[kRight];
  // The frustum is symmetric, so the opposite plane is a mirror image.
  right[0] = -left[0];
  right[1] = left[1];
  right[2] = left[2];
  right[3] = 0.0f;

  float* top = planes_[kTop];
  vec3fCross(top, topLeft, topRight);
  vec3fNormalize(top, top);
  top[3] = 0.0f;
  float* bottom = planes_[kBottom];
  bottom[0] = top[0];
  bottom[1] = -top[1];
  bottom[2] = top[2];
  bottom[3] = 0.0f;
}

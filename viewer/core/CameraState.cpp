#include "viewer/core/CameraState.h"

#include <cmath>

namespace {

// Below this horizontal length (relative to the direction's own length) the
// camera counts as looking straight up or down: the horizontal part is then
// rounding noise, and a heading built from it would be arbitrary or so short
// that forward moves stall.
constexpr double kVerticalTolerance = 1e-6;

Vec3d rotated(const Vec3d& v, const Vec3d& axis, double a) {
  return Mat4d().setRotation(a, axis).transformVector(v);
}

Vec3d horizontal(const Vec3d& v) { return Vec3d(v.x(), 0.0, v.z()); }

}  // namespace

CameraState::CameraState(const Vec3d& position, const Vec3d& direction, const Vec3d& upVector,
                         double zoomFactor) noexcept
    : position_(position), direction_(direction), upVector_(upVector) {
  setZoomFactor(zoomFactor);
}

CameraState& CameraState::setPosition(const Vec3d& p) noexcept {
  position_ = p;
  return *this;
}

CameraState& CameraState::setDirection(const Vec3d& d) noexcept {
  direction_ = d;
  return *this;
}

CameraState& CameraState::setUpVector(const Vec3d& u) noexcept {
  upVector_ = u;
  return *this;
}

CameraState& CameraState::reset() noexcept {
  *this = CameraState();
  return *this;
}

CameraState& CameraState::moveForward(double d) noexcept {
  position_ += direction_ * d;
  return *this;
}

CameraState& CameraState::moveSideways(double d) noexcept {
  position_ += direction_.cross(upVector_) * d;
  return *this;
}

CameraState& CameraState::moveUp(double d) noexcept {
  position_ += upVector_ * d;
  return *this;
}

CameraState& CameraState::turn(double a) noexcept {
  direction_ = rotated(direction_, upVector_, a);
  return *this;
}

CameraState& CameraState::pitch(double a) noexcept {
  return orbit(position_, direction_.cross(upVector_), a);
}

CameraState& CameraState::roll(double a) noexcept {
  upVector_ = rotated(upVector_, direction_, a);
  return *this;
}

CameraState& CameraState::orbitAroundUp(const Vec3d& centre, double a) noexcept {
  return orbit(centre, upVector_, a);
}

CameraState& CameraState::orbitAroundRight(const Vec3d& centre, double a) noexcept {
  return orbit(centre, direction_.cross(upVector_), a);
}

CameraState& CameraState::orbit(const Vec3d& centre, const Vec3d& axis, double a) noexcept {
  const Mat4d m = Mat4d().setRotation(a, axis);
  position_ = centre - m.transformVector(centre - position_);
  direction_ = m.transformVector(direction_);
  upVector_ = m.transformVector(upVector_);
  return *this;
}

CameraState& CameraState::straightenUp() noexcept {
  const Vec3d level = horizontal(direction_);
  if (level.length() > kVerticalTolerance * direction_.length()) {
    direction_ = level;
  } else {
    // Looking along the vertical: the up vector lies (nearly) in the ground
    // plane and points where the camera's top faces. Pitching down from a
    // level view turns the top forward, pitching up turns it backward.
    const Vec3d upLevel = horizontal(upVector_);
    if (upLevel.length() > Vec3d::kZeroLength) {
      direction_ = direction_.y() > 0.0 ? upLevel.negated() : upLevel;
    } else {
      direction_ = Vec3d(0.0, 0.0, -1.0);
    }
  }
  upVector_ = Vec3d(0.0, 1.0, 0.0);
  return *this;
}

CameraState& CameraState::setZoomFactor(double z) noexcept {
  // Written so that NaN fails both comparisons that would keep it.
  if (!(z > kMinZoom)) {
    zoomFactor_ = kMinZoom;
  } else if (!(z < kMaxZoom)) {
    zoomFactor_ = kMaxZoom;
  } else {
    zoomFactor_ = z;
  }
  return *this;
}

Mat4d CameraState::lookAtMatrix() const noexcept {
  return Mat4d().setViewing(position_, direction_, upVector_);
}

CameraState& CameraState::transform(const Mat4d& m) noexcept {
  position_ = m.transformPoint(position_);
  direction_ = m.transformVector(direction_);
  upVector_ = m.transformVector(upVector_);
  return *this;
}

// CameraState: where a viewer's camera is and where it looks.
//
// A plain value: position, viewing direction and up vector as double
// 3-vectors, and a zoom factor. The viewer keeps one relative to the current
// Viewpoint's frame (so that the origin looking down -Z is the Viewpoint's
// own view) or in world coordinates; the state itself does not know which.
//
// The moves work on the vectors as they stand: nothing renormalises the
// direction or the up vector, so a direction of length 0.8 moves 0.8 units
// per unit of distance. Rotations go through Mat4d::setRotation, which
// normalises the axis and treats a zero axis as no rotation, so a camera
// whose direction and up vector coincide never turns into NaN.
#ifndef LM_VIEWER_CORE_CAMERASTATE_H
#define LM_VIEWER_CORE_CAMERASTATE_H

#include "vrml/math/Mat4d.h"
#include "vrml/math/Vec3d.h"

class CameraState {
public:
  // The zoom factor is kept within [kMinZoom, kMaxZoom].
  static constexpr double kMinZoom = 0.001;
  static constexpr double kMaxZoom = 1000.0;

  // At the origin, looking down -Z, +Y up, zoom 1.
  CameraState() noexcept = default;
  // The zoom factor goes through setZoomFactor's clamp.
  CameraState(const Vec3d& position, const Vec3d& direction, const Vec3d& upVector,
              double zoomFactor = 1.0) noexcept;

  const Vec3d& position() const noexcept { return position_; }
  const Vec3d& direction() const noexcept { return direction_; }
  const Vec3d& upVector() const noexcept { return upVector_; }
  double zoomFactor() const noexcept { return zoomFactor_; }

  CameraState& setPosition(const Vec3d& p) noexcept;
  CameraState& setDirection(const Vec3d& d) noexcept;
  CameraState& setUpVector(const Vec3d& u) noexcept;

  // Every mutating operation answers the state itself, so moves chain:
  // cam.turn(a).moveForward(d).

  // Back to the defaults.
  CameraState& reset() noexcept;

  // position += direction × d.
  CameraState& moveForward(double d) noexcept;
  // position += (direction ⨯ upVector) × d: positive d goes to the right.
  CameraState& moveSideways(double d) noexcept;
  // position += upVector × d.
  CameraState& moveUp(double d) noexcept;

  // Rotates the direction by a radians about the up vector (positive turns
  // left).
  CameraState& turn(double a) noexcept;
  // Rotates direction and up vector by a radians about direction ⨯ upVector
  // (positive looks up).
  CameraState& pitch(double a) noexcept;
  // Rotates the up vector by a radians about the direction.
  CameraState& roll(double a) noexcept;

  // Swings the camera by a radians about the axis through centre along the
  // up vector; direction and up vector turn with it, so a camera looking at
  // the centre keeps looking at it.
  CameraState& orbitAroundUp(const Vec3d& centre, double a) noexcept;
  // The same about the axis through centre along direction ⨯ upVector.
  CameraState& orbitAroundRight(const Vec3d& centre, double a) noexcept;

  // Levels the camera: up := (0, 1, 0) and the direction loses its y part
  // (its length is kept as the horizontal part leaves it). Looking straight
  // up or down there is no horizontal part; the heading then comes from the
  // up vector, whose horizontal part points forward when looking down and
  // backward when looking up, and (0, 0, -1) when neither has one.
  CameraState& straightenUp() noexcept;

  // z clamped to [kMinZoom, kMaxZoom]; NaN gives kMinZoom. The renderer
  // divides the tangent of the field of view by it.
  CameraState& setZoomFactor(double z) noexcept;

  // The view matrix: world (or Viewpoint-frame) coordinates to eye
  // coordinates.
  Mat4d lookAtMatrix() const noexcept;

  // Carries the camera through m: the position as a point, direction and up
  // vector through m's upper 3x3 (no renormalisation).
  CameraState& transform(const Mat4d& m) noexcept;

private:
  // Turns the camera by a radians about the axis through centre: the
  // position swings around it, direction and up vector turn with it.
  CameraState& orbit(const Vec3d& centre, const Vec3d& axis, double a) noexcept;

  Vec3d position_{0.0, 0.0, 0.0};
  Vec3d direction_{0.0, 0.0, -1.0};
  Vec3d upVector_{0.0, 1.0, 0.0};
  double zoomFactor_ = 1.0;
};

#endif  // LM_VIEWER_CORE_CAMERASTATE_H

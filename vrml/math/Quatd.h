#ifndef LM_VRML_MATH_QUATD_H
#define LM_VRML_MATH_QUATD_H

#include "vrml/math/Mat4d.h"
#include "vrml/math/Vec3d.h"

// A double quaternion (x, y, z, w), used to turn camera matrices back into an
// axis and an angle. Constructed as the identity (0, 0, 0, 1).
class Quatd {
public:
  Quatd() noexcept = default;
  Quatd(double x, double y, double z, double w) noexcept : x_(x), y_(y), z_(z), w_(w) {}

  // The rotation of the transpose of m's upper 3x3, so that a view matrix
  // yields the camera's own orientation.
  Quatd& setFromMatrix(const Mat4d& m) noexcept;
  // Axis and angle (radians) of the rotation; (0, 1, 0) and 0 when the
  // vector part is shorter than 1e-8.
  void toAxisAngle(Vec3d& axis, double& angle) const noexcept;

  double x() const noexcept { return x_; }
  double y() const noexcept { return y_; }
  double z() const noexcept { return z_; }
  double w() const noexcept { return w_; }

private:
  double x_ = 0.0, y_ = 0.0, z_ = 0.0, w_ = 1.0;
};

#endif

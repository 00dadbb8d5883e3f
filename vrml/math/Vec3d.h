#ifndef LM_VRML_MATH_VEC3D_H
#define LM_VRML_MATH_VEC3D_H

// A double-precision 3-vector, used by the camera, the Viewpoint node and the
// pointing-device sensors. Plain value type; every operator answers a new
// vector except the setters and +=.
class Vec3d {
public:
  Vec3d() noexcept = default;
  Vec3d(double x, double y, double z) noexcept : x_(x), y_(y), z_(z) {}

  Vec3d& set(double x, double y, double z) noexcept {
    x_ = x; y_ = y; z_ = z;
    return *this;
  }
  Vec3d& setFromFloats(const float v[3]) noexcept { return set(v[0], v[1], v[2]); }
  void setZero() noexcept { set(0.0, 0.0, 0.0); }

  double x() const noexcept { return x_; }
  double y() const noexcept { return y_; }
  double z() const noexcept { return z_; }
  void setX(double v) noexcept { x_ = v; }
  void setY(double v) noexcept { y_ = v; }
  void setZ(double v) noexcept { z_ = v; }

  Vec3d& operator+=(const Vec3d& o) noexcept {
    x_ += o.x_; y_ += o.y_; z_ += o.z_;
    return *this;
  }
  Vec3d operator+(const Vec3d& o) const noexcept { return {x_ + o.x_, y_ + o.y_, z_ + o.z_}; }
  // this - o.
  Vec3d operator-(const Vec3d& o) const noexcept { return {x_ - o.x_, y_ - o.y_, z_ - o.z_}; }
  Vec3d operator*(double s) const noexcept { return {x_ * s, y_ * s, z_ * s}; }
  Vec3d negated() const noexcept { return {-x_, -y_, -z_}; }

  double dot(const Vec3d& o) const noexcept { return x_ * o.x_ + y_ * o.y_ + z_ * o.z_; }
  // this × o.
  Vec3d cross(const Vec3d& o) const noexcept {
    return {y_ * o.z_ - z_ * o.y_, z_ * o.x_ - x_ * o.z_, x_ * o.y_ - y_ * o.x_};
  }
  // Euclidean length, no epsilon.
  double length() const noexcept;
  // The unit vector; (0, 0, 0) when the length is at most kZeroLength.
  Vec3d normalized() const noexcept;

  static constexpr double kZeroLength = 1e-10;

private:
  double x_ = 0.0, y_ = 0.0, z_ = 0.0;
};

#endif

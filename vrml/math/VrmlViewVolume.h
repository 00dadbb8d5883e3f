#ifndef LM_VRML_MATH_VRMLVIEWVOLUME_H
#define LM_VRML_MATH_VRMLVIEWVOLUME_H

// The view frustum in eye coordinates (eye at the origin looking down -z),
// kept by a viewer each frame and used to classify bounding spheres.
class VrmlViewVolume {
public:
  // Indices of the four side planes.
  enum Plane { kLeft = 0, kRight = 1, kTop = 2, kBottom = 3 };

  // fovy, fovx, near and far all -1; planes unset.
  VrmlViewVolume() noexcept;
  // fovyDegrees: vertical field of view; aspect: width / height.
  VrmlViewVolume(float fovyDegrees, float aspect, double near, double far) noexcept;

  // Derives the four side planes from the fields of view and the near
  // distance: each passes through the eye with a unit normal pointing inwards.
  void computePlanes() noexcept;

  float fovy() const noexcept { return fovy_; }
  float fovx() const noexcept { return fovx_; }
  double near() const noexcept { return near_; }
  double far() const noexcept { return far_; }
  // Plane i as (a, b, c, d): a x + b y + c z - d is the signed distance.
  const float* plane(int i) const noexcept { return planes_[i]; }

private:
  float fovy_;   // radians
  float fovx_;   // radians
  double near_;
  double far_;
  float planes_[4][4];
};

#endif

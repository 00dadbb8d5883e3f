#ifndef LM_VRML_MATH_VRMLBSPHERE_H
#define LM_VRML_MATH_VRMLBSPHERE_H

#include "vrml/math/VrmlBVolume.h"

// A bounding sphere in one of three states:
//   empty      radius -1, centre 0 0 0 (encloses nothing; the initial state);
//   unbounded  radius FLT_MAX, centre 0 0 0 (encloses everything; stays so
//              through every extend and matrix until fitPoints or reset);
//   a sphere   radius 0 or more.
// Two points closer than 1e-7 count as one.
class VrmlBSphere : public VrmlBVolume {
public:
  VrmlBSphere() noexcept = default;
  VrmlBSphere(const VrmlBSphere&) = default;
  VrmlBSphere& operator=(const VrmlBSphere&) = default;

  const float* center() const noexcept { return center_; }
  float radius() const noexcept { return radius_; }
  bool isEmpty() const noexcept { return radius_ < 0.0f; }
  // Makes the sphere empty again.
  void reset() noexcept;

  bool isUnbounded() const override;
  void setUnbounded() override;
  // Empty and unbounded spheres answer 0.
  int classifyAgainst(const VrmlViewVolume& view) const override;
  // Grows to enclose the other sphere as well (the smallest such sphere).
  void extend(const VrmlBSphere& sphere) override;
  // No box form exists: writes a warning to standard output, changes nothing.
  void extend(const VrmlAABox& box) override;
  // Grows just enough to take the point in.
  void extend(const float point[3]) override;
  // Dispatches on the volume's form; an unknown form changes nothing.
  void extend(const VrmlBVolume& volume) override;
  // Sphere on the two extreme points farthest apart, then extended by every
  // point. Fewer than one point leaves it empty.
  void fitPoints(const float* points, int n) override;
  // Centre through m; radius times the length of m's first row.
  void applyUniformMatrix(const double m[16]) override;
  // Centre through m; radius times the largest column length of m's 3x3
  // part, so that any scaling still encloses the transformed shape.
  void applyMatrix(const double m[16]) override;
  // "(x,y,z):radius" on standard output.
  void printDebug() const override;

private:
  float center_[3] = {0.0f, 0.0f, 0.0f};
  float radius_ = -1.0f;
};

#endif

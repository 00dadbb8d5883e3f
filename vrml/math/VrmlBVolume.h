#ifndef LM_VRML_MATH_VRMLBVOLUME_H
#define LM_VRML_MATH_VRMLBVOLUME_H

class VrmlBSphere;
class VrmlViewVolume;
// An axis-aligned box volume: named by the interface so that a box form could
// be added, but no such volume exists. It stays an incomplete type on purpose:
// nothing can make one.
class VrmlAABox;

// The space a node occupies, as a renderer sees it when deciding what to skip.
// A sphere (VrmlBSphere) is the only form.
class VrmlBVolume {
public:
  virtual ~VrmlBVolume() = default;

  virtual bool isUnbounded() const = 0;
  virtual void setUnbounded() = 0;
  // -1 wholly outside the view volume, 0 partly inside (or unknown), 1 wholly
  // inside.
  virtual int classifyAgainst(const VrmlViewVolume& view) const = 0;
  virtual void extend(const VrmlBSphere& sphere) = 0;
  virtual void extend(const VrmlAABox& box) = 0;
  virtual void extend(const float point[3]) = 0;
  virtual void extend(const VrmlBVolume& volume) = 0;
  // Replaces the volume by one around n points (3 floats each).
  virtual void fitPoints(const float* points, int n) = 0;
  // Moves the volume through a matrix that scales equally along every axis.
  virtual void applyUniformMatrix(const double m[16]) = 0;
  virtual void applyMatrix(const double m[16]) = 0;
  virtual void printDebug() const = 0;

protected:
  VrmlBVolume() = default;
  VrmlBVolume(const VrmlBVolume&) = default;
  VrmlBVolume& operator=(const VrmlBVolume&) = default;
};

#endif

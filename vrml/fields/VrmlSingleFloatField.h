#ifndef LM_VRML_FIELDS_VRMLSINGLEFLOATFIELD_H
#define LM_VRML_FIELDS_VRMLSINGLEFLOATFIELD_H

#include "vrml/fields/VrmlField.h"

// Base of the SF fields that hold 1 to 4 floats: SFFloat, SFColor, SFVec2f,
// SFVec3f, SFRotation. Equality is bit for bit over the floats in use, so -0
// and +0 differ and a NaN equals an identical NaN.
class VrmlSingleFloatField : public VrmlField {
public:
  // Number of floats in use (1 to 4).
  int count() const noexcept { return count_; }
  // The float at index i; an index outside 0 ... count - 1 gives the first.
  float operator[](int i) const noexcept { return values_[(i >= 0 && i < count_) ? i : 0]; }
  // The floats in use.
  const float* get() const noexcept { return values_; }

  std::ostream& printValue(std::ostream& os, int indent) const override;
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;
  // Single, 1 by count.
  void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const override;
  // Double, single or signed 32-bit (truncated toward zero).
  bool toHost(int classId, void* data) const override;
  // Exactly 1 by count, any numeric class or logical; NaNs keep the old float.
  bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) override;
  void writeBinary(std::ostream& os) const override;
  bool readBinary(std::istream& is) override;

protected:
  VrmlSingleFloatField(int count, const float* values) noexcept;
  // Copies the count and the floats in use.
  VrmlSingleFloatField(const VrmlSingleFloatField& o) noexcept;
  // Copies the count and all four floats.
  VrmlSingleFloatField& operator=(const VrmlSingleFloatField& o) noexcept;

  // Colours keep their components within 0 ... 1 when set from the host.
  virtual bool clampsToUnit() const noexcept { return false; }

  int count_;
  float values_[4];
};

class VrmlSFFloat : public VrmlSingleFloatField {
public:
  explicit VrmlSFFloat(float v = 0.0f) noexcept;
  VrmlSFFloat(const VrmlSFFloat&) noexcept = default;
  VrmlSFFloat& operator=(const VrmlSFFloat&) noexcept = default;

  float get() const noexcept { return values_[0]; }
  void setValue(float v) noexcept { values_[0] = v; }

  VrmlSFFloat* duplicate() const override { return new VrmlSFFloat(*this); }
  VrmlFieldTypeCode typeCode() const override { return SFFLOAT; }
};

// Red, green, blue, 0 to 1 by convention.
class VrmlSFColor : public VrmlSingleFloatField {
public:
  VrmlSFColor() noexcept;
  VrmlSFColor(float r, float g, float b) noexcept;
  explicit VrmlSFColor(const float rgb[3]) noexcept;
  VrmlSFColor(const VrmlSFColor&) noexcept = default;
  VrmlSFColor& operator=(const VrmlSFColor&) noexcept = default;

  float r() const noexcept { return values_[0]; }
  float g() const noexcept { return values_[1]; }
  float b() const noexcept { return values_[2]; }
  void setValue(float r, float g, float b) noexcept;

  // Hue in degrees, saturation and value 0 ... 1.
  static void convertHsvToRgb(double h, double s, double v, float& r, float& g, float& b) noexcept;
  static void convertRgbToHsv(double r, double g, double b, float& h, float& s, float& v) noexcept;
  void setHSV(float h, float s, float v) noexcept;
  void getHSV(float& h, float& s, float& v) const noexcept;

  VrmlSFColor* duplicate() const override { return new VrmlSFColor(*this); }
  VrmlFieldTypeCode typeCode() const override { return SFCOLOR; }

protected:
  bool clampsToUnit() const noexcept override { return true; }
};

// Vector arithmetic is done in double precision and stored as floats; every
// operation answers a new value and leaves the operand unchanged.
class VrmlSFVec2f : public VrmlSingleFloatField {
public:
  VrmlSFVec2f() noexcept;
  VrmlSFVec2f(float x, float y) noexcept;
  explicit VrmlSFVec2f(const float xy[2]) noexcept;
  VrmlSFVec2f(const VrmlSFVec2f&) noexcept = default;
  VrmlSFVec2f& operator=(const VrmlSFVec2f&) noexcept = default;

  float x() const noexcept { return values_[0]; }
  float y() const noexcept { return values_[1]; }
  void setValue(float x, float y) noexcept;

  VrmlSFVec2f add(const VrmlSFVec2f& o) const noexcept;
  VrmlSFVec2f subtract(const VrmlSFVec2f& o) const noexcept;
  VrmlSFVec2f multiply(float s) const noexcept;
  // Each component times 1 / s: s = 0 gives infinities or NaN.
  VrmlSFVec2f divide(float s) const noexcept;
  VrmlSFVec2f negate() const noexcept;
  double length() const noexcept;
  // The vector times 1 / length; unchanged when the length is at most 1e-7.
  VrmlSFVec2f normalize() const noexcept;

  VrmlSFVec2f* duplicate() const override { return new VrmlSFVec2f(*this); }
  VrmlFieldTypeCode typeCode() const override { return SFVEC2F; }
};

class VrmlSFVec3f : public VrmlSingleFloatField {
public:
  VrmlSFVec3f() noexcept;
  VrmlSFVec3f(float x, float y, float z) noexcept;
  explicit VrmlSFVec3f(const float xyz[3]) noexcept;
  VrmlSFVec3f(const VrmlSFVec3f&) noexcept = default;
  VrmlSFVec3f& operator=(const VrmlSFVec3f&) noexcept = default;

  float x() const noexcept { return values_[0]; }
  float y() const noexcept { return values_[1]; }
  float z() const noexcept { return values_[2]; }
  void setValue(float x, float y, float z) noexcept;
  void setValue(const VrmlSFVec3f& o) noexcept { setValue(o[0], o[1], o[2]); }

  VrmlSFVec3f add(const VrmlSFVec3f& o) const noexcept;
  VrmlSFVec3f subtract(const VrmlSFVec3f& o) const noexcept;
  VrmlSFVec3f multiply(float s) const noexcept;
  VrmlSFVec3f divide(float s) const noexcept;
  VrmlSFVec3f negate() const noexcept;
  // 0 when at most 1e-7.
  double length() const noexcept;
  VrmlSFVec3f normalize() const noexcept;
  double dot(const VrmlSFVec3f& o) const noexcept;
  VrmlSFVec3f cross(const VrmlSFVec3f& o) const noexcept;

  VrmlSFVec3f* duplicate() const override { return new VrmlSFVec3f(*this); }
  VrmlFieldTypeCode typeCode() const override { return SFVEC3F; }
};

// Axis x, y, z and an angle in radians. An axis shorter than 1e-8 names no
// direction: such a rotation acts as the identity in every operation below.
class VrmlSFRotation : public VrmlSingleFloatField {
public:
  VrmlSFRotation() noexcept;  // 0 0 1 0
  VrmlSFRotation(float x, float y, float z, float angle) noexcept;
  explicit VrmlSFRotation(const float axisAngle[4]) noexcept;
  VrmlSFRotation(const VrmlSFRotation&) noexcept = default;
  VrmlSFRotation& operator=(const VrmlSFRotation&) noexcept = default;

  float x() const noexcept { return values_[0]; }
  float y() const noexcept { return values_[1]; }
  float z() const noexcept { return values_[2]; }
  float angle() const noexcept { return values_[3]; }
  void setValue(float x, float y, float z, float angle) noexcept;

  // The same axis with the angle negated.
  VrmlSFRotation inverse() const noexcept;
  // q = (x, y, z, w).
  void toQuaternion(double q[4]) const noexcept;
  void setFromQuaternion(const double q[4]) noexcept;
  // The rotation of q(this) · q(o): o is applied first, then this.
  VrmlSFRotation multiply(const VrmlSFRotation& o) const noexcept;
  // Spherical interpolation along the shorter arc; t is not clamped.
  VrmlSFRotation slerp(const VrmlSFRotation& dest, float t) const noexcept;

  VrmlSFRotation* duplicate() const override { return new VrmlSFRotation(*this); }
  VrmlFieldTypeCode typeCode() const override { return SFROTATION; }
};

#endif

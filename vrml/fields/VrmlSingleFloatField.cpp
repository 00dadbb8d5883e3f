/*
 * Keeps one to four floats in a fixed array of four and lets one set of methods serve every
 * subclass, steered by count_ and the virtual typeCode() and clampsToUnit(). The subclass
 * constructors pass a constant count, so two fields with the same type code use the same number of
 * floats. Text, comparison, host transfer and binary form run over the first count_ entries.
 */
#include "vrml/fields/VrmlSingleFloatField.h"

#include "vrml/fields/VrmlBinary.h"
#include "vrml/fields/VrmlHostConvert.h"
#include "vrml/fields/VrmlFieldText.h"

#include <cstring>
#include <ostream>

// count must be 1 to 4, and values, unless null, must hold that many floats. All four entries are
// zeroed first because operator= copies the unused ones too.
VrmlSingleFloatField::VrmlSingleFloatField(int count, const float* values) noexcept
    : count_(count), values_{0.0f, 0.0f, 0.0f, 0.0f} {
  if (values) std::memcpy(values_, values, sizeof(float) * count);
}

VrmlSingleFloatField::VrmlSingleFloatField(const VrmlSingleFloatField& o) noexcept
    : VrmlField(o), count_(o.count_), values_{0.0f, 0.0f, 0.0f, 0.0f} {
  std::memcpy(values_, o.values_, sizeof(float) * count_);
}

VrmlSingleFloatField& VrmlSingleFloatField::operator=(const VrmlSingleFloatField& o) noexcept {
  count_ = o.count_;
  std::memcpy(values_, o.values_, sizeof values_);
  return *this;
}

std::ostream& VrmlSingleFloatField::printValue(std::ostream& os, int) const {
  const VrmlFloatFormat fmt = VrmlFloatFormat::of(os);
  char buf[4 * kVrmlNumberTextMax];
  char* p = buf;
  for (int i = 0; i < count_; ++i) {
    if (i) *p++ = ' ';
    p = vrmlFormatFloat(p, values_[i], fmt);
  }
  return os.write(buf, p - buf);
}

bool VrmlSingleFloatField::equals(const VrmlField& other) const {
  if (other.typeCode() != typeCode()) return false;
  const auto& o = static_cast<const VrmlSingleFloatField&>(other);
  return o.count_ == count_ && std::memcmp(values_, o.values_, sizeof(float) * count_) == 0;
}

bool VrmlSingleFloatField::assign(const VrmlField& other) {
  if (other.typeCode() != typeCode()) return false;
  const auto& o = static_cast<const VrmlSingleFloatField&>(other);
  // count_ is left alone because equal type codes imply equal counts. memmove allows other to be
  // this same field, where memcpy would not.
  std::memmove(values_, o.values_, sizeof(float) * count_);
  return true;
}

void VrmlSingleFloatField::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = VRML_HOST_SINGLE;
  rows = 1;
  columns = std::size_t(count_);
}

bool VrmlSingleFloatField::toHost(int classId, void* data) const {
  return vrml_host::toHostNumbers(classId, values_, data, 1, std::size_t(count_));
}

bool VrmlSingleFloatField::fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) {
  // These tests run before anything is written, so a wrong shape, such as 1 by 4 for a colour,
  // leaves the old floats in place.
  if (rows != 1 || columns != std::size_t(count_) || !vrml_host::isNumericClass(classId) || !data) return false;
  // Only this path clamps: a colour component of 1.5 from the host becomes 1, while
  // VrmlSFColor::setValue stores 1.5 as given.
  if (clampsToUnit())
    return vrml_host::fromHostNumbers(classId, data, values_, 1, columns, vrml_host::ToUnitFloat());
  return vrml_host::fromHostNumbers(classId, data, values_, 1, columns, vrml_host::ToFloat());
}

void VrmlSingleFloatField::writeBinary(std::ostream& os) const {
  VrmlBinaryWriter(os).writeFloats(values_, std::size_t(count_));
}

bool VrmlSingleFloatField::readBinary(std::istream& is) {
  // The number of floats asked for is this field's own count_, so the data must come from a field
  // of the same width.
  VrmlBinaryReader(is).readFloats(values_, std::size_t(count_));
  return true;
}

// ---- the classes ----

VrmlSFFloat::VrmlSFFloat(float v) noexcept : VrmlSingleFloatField(1, &v) {}

VrmlSFColor::VrmlSFColor() noexcept : VrmlSingleFloatField(3, nullptr) {}
VrmlSFColor::VrmlSFColor(float r, float g, float b) noexcept : VrmlSingleFloatField(3, nullptr) {
  setValue(r, g, b);
}
VrmlSFColor::VrmlSFColor(const float rgb[3]) noexcept : VrmlSingleFloatField(3, rgb) {}
void VrmlSFColor::setValue(float r, float g, float b) noexcept {
  values_[0] = r;
  values_[1] = g;
  values_[2] = b;
}

VrmlSFVec2f::VrmlSFVec2f() noexcept : VrmlSingleFloatField(2, nullptr) {}
VrmlSFVec2f::VrmlSFVec2f(float x, float y) noexcept : VrmlSingleFloatField(2, nullptr) { setValue(x, y); }
VrmlSFVec2f::VrmlSFVec2f(const float xy[2]) noexcept : VrmlSingleFloatField(2, xy) {}
void VrmlSFVec2f::setValue(float x, float y) noexcept {
  values_[0] = x;
  values_[1] = y;
}

VrmlSFVec3f::VrmlSFVec3f() noexcept : VrmlSingleFloatField(3, nullptr) {}
VrmlSFVec3f::VrmlSFVec3f(float x, float y, float z) noexcept : VrmlSingleFloatField(3, nullptr) {
  setValue(x, y, z);
}
VrmlSFVec3f::VrmlSFVec3f(const float xyz[3]) noexcept : VrmlSingleFloatField(3, xyz) {}
void VrmlSFVec3f::setValue(float x, float y, float z) noexcept {
  values_[0] = x;
  values_[1] = y;
  values_[2] = z;
}

// The base leaves 0 0 0 0; the 1 in z gives the default a usable axis, since a zero axis names no
// direction.
VrmlSFRotation::VrmlSFRotation() noexcept : VrmlSingleFloatField(4, nullptr) { values_[2] = 1.0f; }
VrmlSFRotation::VrmlSFRotation(float x, float y, float z, float angle) noexcept : VrmlSingleFloatField(4, nullptr) {
  setValue(x, y, z, angle);
}
VrmlSFRotation::VrmlSFRotation(const float axisAngle[4]) noexcept : VrmlSingleFloatField(4, axisAngle) {}
// The axis is stored as given and not normalised: 0 0 2 1 reads back as 0 0 2 1.
void VrmlSFRotation::setValue(float x, float y, float z, float angle) noexcept {
  values_[0] = x;
  values_[1] = y;
  values_[2] = z;
  values_[3] = angle;
}

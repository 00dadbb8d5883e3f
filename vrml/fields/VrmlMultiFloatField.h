#ifndef LM_VRML_FIELDS_VRMLMULTIFLOATFIELD_H
#define LM_VRML_FIELDS_VRMLMULTIFLOATFIELD_H

#include "vrml/fields/VrmlField.h"
#include "vrml/fields/VrmlSharedArray.h"

// Base of the MF fields whose elements are tuples of `width` floats: MFFloat
// (1), MFVec2f (2), MFVec3f and MFColor (3), MFRotation (4).
//
// Copies (duplicate, copy construction, assignment, assign) share the value
// block; the first write to a copy gives it a private block. Equality is ==
// on every float, so fields holding a NaN never equal.
class VrmlMultiFloatField : public VrmlField {
public:
  // Number of elements (tuples).
  int size() const noexcept { return block_.size() / width_; }
  // Floats per element.
  int width() const noexcept { return width_; }
  // size() × width() floats, element after element (null when empty).
  const float* get() const noexcept { return block_.values(); }
  // The shared block, for callers that need to see the sharing.
  const VrmlSharedArray<float>* block() const noexcept { return block_.block(); }

  // The floats, made private to this field first (a shared block is copied);
  // valid until the field next changes size or is assigned.
  float* writableValues() { return block_.writable(); }

  // n elements: old ones kept, new ones 0 (a negative n gives 0).
  void resize(int n);
  // Replaces all elements with n elements copied from data (zero when null).
  void setValue(int n, const float* data);

  std::ostream& printValue(std::ostream& os, int indent) const override;
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;
  // Single, n by width.
  void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const override;
  // Double, single or signed 32-bit (truncated toward zero).
  bool toHost(int classId, void* data) const override;
  // n by width (any n) or 0 by 0, any numeric class or logical. The field
  // gets n elements; a NaN keeps the element's old float (0 for new ones).
  // A refused class or shape leaves the field as it was.
  bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) override;
  // Element count, then the floats.
  void writeBinary(std::ostream& os) const override;
  // False, and no change, for a negative count or one the stream cannot hold.
  bool readBinary(std::istream& is) override;

protected:
  VrmlMultiFloatField(int width, int count, const float* data);
  VrmlMultiFloatField(const VrmlMultiFloatField&) = default;
  VrmlMultiFloatField& operator=(const VrmlMultiFloatField&) = default;

  virtual bool clampsToUnit() const noexcept { return false; }
  // Element i's floats; no bounds check.
  const float* tuple(int i) const noexcept { return block_.values() + std::size_t(i) * width_; }
  // Stores the components of element index (width of them), growing the
  // field when index is past the end; a negative index changes nothing.
  void setTuple(int index, const float* components);

  int width_;
  VrmlSharedBlock<float> block_;
};

class VrmlMFFloat : public VrmlMultiFloatField {
public:
  explicit VrmlMFFloat(int count = 0, const float* data = nullptr) : VrmlMultiFloatField(1, count, data) {}
  // The float, or 0 for an index outside the list.
  float element(int i) const noexcept { return (i >= 0 && i < size()) ? get()[i] : 0.0f; }
  void setElement(int i, float v) { setTuple(i, &v); }
  VrmlMFFloat* duplicate() const override { return new VrmlMFFloat(*this); }
  VrmlFieldTypeCode typeCode() const override { return MFFLOAT; }
};

class VrmlMFVec2f : public VrmlMultiFloatField {
public:
  explicit VrmlMFVec2f(int count = 0, const float* data = nullptr) : VrmlMultiFloatField(2, count, data) {}
  // Element i's two floats; the caller keeps i below size().
  const float* element(int i) const noexcept { return tuple(i); }
  void setElement(int i, float x, float y) {
    const float v[2] = {x, y};
    setTuple(i, v);
  }
  VrmlMFVec2f* duplicate() const override { return new VrmlMFVec2f(*this); }
  VrmlFieldTypeCode typeCode() const override { return MFVEC2F; }
};

class VrmlMFVec3f : public VrmlMultiFloatField {
public:
  explicit VrmlMFVec3f(int count = 0, const float* data = nullptr) : VrmlMultiFloatField(3, count, data) {}
  // Element i's three floats; the caller keeps i below size().
  const float* element(int i) const noexcept { return tuple(i); }
  void setElement(int i, float x, float y, float z) {
    const float v[3] = {x, y, z};
    setTuple(i, v);
  }
  VrmlMFVec3f* duplicate() const override { return new VrmlMFVec3f(*this); }
  VrmlFieldTypeCode typeCode() const override { return MFVEC3F; }
};

// Colours; set from the host they are clamped to 0 ... 1.
class VrmlMFColor : public VrmlMultiFloatField {
public:
  explicit VrmlMFColor(int count = 0, const float* data = nullptr) : VrmlMultiFloatField(3, count, data) {}
  const float* element(int i) const noexcept { return tuple(i); }
  void setElement(int i, float r, float g, float b) {
    const float v[3] = {r, g, b};
    setTuple(i, v);
  }
  VrmlMFColor* duplicate() const override { return new VrmlMFColor(*this); }
  VrmlFieldTypeCode typeCode() const override { return MFCOLOR; }

protected:
  bool clampsToUnit() const noexcept override { return true; }
};

class VrmlMFRotation : public VrmlMultiFloatField {
public:
  explicit VrmlMFRotation(int count = 0, const float* data = nullptr) : VrmlMultiFloatField(4, count, data) {}
  const float* element(int i) const noexcept { return tuple(i); }
  void setElement(int i, float x, float y, float z, float angle) {
    const float v[4] = {x, y, z, angle};
    setTuple(i, v);
  }
  VrmlMFRotation* duplicate() const override { return new VrmlMFRotation(*this); }
  VrmlFieldTypeCode typeCode() const override { return MFROTATION; }
};

#endif

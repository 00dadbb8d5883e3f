#ifndef LM_VRML_FIELDS_VRMLSFSCALARFIELD_H
#define LM_VRML_FIELDS_VRMLSFSCALARFIELD_H

#include "vrml/fields/VrmlField.h"

#include <cstdint>

// What SFInt32 and SFTime share: one value (int32 or double) compared with
// ==, so a NaN time never equals.
template <class T, VrmlFieldTypeCode Code>
class VrmlSFScalarField : public VrmlField {
public:
  T get() const noexcept { return value_; }
  void setValue(T v) noexcept { value_ = v; }

  // Integers in decimal; times in the shortest text that reads back to the
  // same double (times such as 1.7e9 need more than six digits).
  std::ostream& printValue(std::ostream& os, int indent) const override;
  VrmlFieldTypeCode typeCode() const override { return Code; }
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;
  // 1 by 1: signed 32-bit for integers, double for times.
  void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const override;
  // Double, single or signed 32-bit (times truncated toward zero).
  bool toHost(int classId, void* data) const override;
  // Exactly 1 by 1, any numeric class or logical. Into an integer, floating
  // values are rounded half away from zero (2.5 gives 3, -2.5 gives -3) and
  // saturate at the int32 range; a NaN keeps the value.
  bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) override;
  void writeBinary(std::ostream& os) const override;
  bool readBinary(std::istream& is) override;

protected:
  explicit VrmlSFScalarField(T v) noexcept : value_(v) {}

  T value_;
};

extern template class VrmlSFScalarField<std::int32_t, VrmlField::SFINT32>;
extern template class VrmlSFScalarField<double, VrmlField::SFTIME>;

#endif

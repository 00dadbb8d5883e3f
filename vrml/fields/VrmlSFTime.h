#ifndef LM_VRML_FIELDS_VRMLSFTIME_H
#define LM_VRML_FIELDS_VRMLSFTIME_H

#include "vrml/fields/VrmlField.h"

// A time in seconds (double); default 0. Equality is ==, so a NaN never
// equals.
class VrmlSFTime : public VrmlField {
public:
  explicit VrmlSFTime(double v = 0.0) noexcept : value_(v) {}

  double get() const noexcept { return value_; }
  void setValue(double v) noexcept { value_ = v; }

  VrmlSFTime* duplicate() const override { return new VrmlSFTime(*this); }
  // The shortest text that reads back to the same double (times such as
  // 1.7e9 need more than six digits).
  std::ostream& printValue(std::ostream& os, int indent) const override;
  VrmlFieldTypeCode typeCode() const override { return SFTIME; }
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;
  // Double, 1 by 1.
  void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const override;
  // Double, single or signed 32-bit (truncated toward zero).
  bool toHost(int classId, void* data) const override;
  // Exactly 1 by 1, any numeric class or logical; a NaN keeps the value.
  bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) override;
  void writeBinary(std::ostream& os) const override;
  bool readBinary(std::istream& is) override;

private:
  double value_;
};

#endif

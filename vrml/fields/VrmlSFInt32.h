#ifndef LM_VRML_FIELDS_VRMLSFINT32_H
#define LM_VRML_FIELDS_VRMLSFINT32_H

#include "vrml/fields/VrmlField.h"

#include <cstdint>

// A 32-bit integer; default 0.
class VrmlSFInt32 : public VrmlField {
public:
  explicit VrmlSFInt32(std::int32_t v = 0) noexcept : value_(v) {}

  std::int32_t get() const noexcept { return value_; }
  void setValue(std::int32_t v) noexcept { value_ = v; }

  VrmlSFInt32* duplicate() const override { return new VrmlSFInt32(*this); }
  std::ostream& printValue(std::ostream& os, int indent) const override;
  VrmlFieldTypeCode typeCode() const override { return SFINT32; }
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;
  // Signed 32-bit, 1 by 1.
  void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const override;
  // Double, single or signed 32-bit.
  bool toHost(int classId, void* data) const override;
  // Exactly 1 by 1, any numeric class or logical. Floating values are
  // rounded half away from zero (2.5 gives 3, -2.5 gives -3) and saturate at
  // the int32 range; a NaN keeps the value.
  bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) override;
  void writeBinary(std::ostream& os) const override;
  bool readBinary(std::istream& is) override;

private:
  std::int32_t value_;
};

#endif

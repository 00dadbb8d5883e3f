#ifndef LM_VRML_FIELDS_VRMLSFBOOL_H
#define LM_VRML_FIELDS_VRMLSFBOOL_H

#include "vrml/fields/VrmlField.h"

// TRUE or FALSE; default FALSE.
class VrmlSFBool : public VrmlField {
public:
  explicit VrmlSFBool(bool v = false) noexcept : value_(v) {}

  bool get() const noexcept { return value_; }
  void setValue(bool v) noexcept { value_ = v; }

  VrmlSFBool* duplicate() const override { return new VrmlSFBool(*this); }
  std::ostream& printValue(std::ostream& os, int indent) const override;
  VrmlFieldTypeCode typeCode() const override { return SFBOOL; }
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;
  // Logical, 1 by 1.
  void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const override;
  // Logical: one byte 0 or 1; character: the text "on" or "off".
  bool toHost(int classId, void* data) const override;
  // Any numeric class or logical at 1 by 1 (non-zero is TRUE; a NaN keeps the
  // value); a text (character data, or a 1 by 1 cell) that is, in any case,
  // "TRUE" or "on", "FALSE" or "off". Anything else is refused.
  bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) override;
  void writeBinary(std::ostream& os) const override;
  // One byte, non-zero is TRUE; at the end of the stream FALSE.
  bool readBinary(std::istream& is) override;

private:
  bool value_;
};

#endif

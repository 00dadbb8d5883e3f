#ifndef LM_VRML_FIELDS_VRMLMFTIME_H
#define LM_VRML_FIELDS_VRMLMFTIME_H

#include "vrml/fields/VrmlField.h"
#include "vrml/fields/VrmlSharedArray.h"

// A list of times (doubles, seconds) in a shared block (see
// VrmlMultiFloatField for the sharing rules). Equality is ==, so a NaN never
// equals; the text form reads back to the same doubles.
class VrmlMFTime : public VrmlField {
public:
  explicit VrmlMFTime(int count = 0, const double* data = nullptr);

  int size() const noexcept { return block_.size(); }
  // The value, or 0 for an index outside the list.
  double element(int i) const noexcept { return (i >= 0 && i < size()) ? block_.values()[i] : 0.0; }
  const double* get() const noexcept { return block_.values(); }
  const VrmlSharedArray<double>* block() const noexcept { return block_.block(); }

  // The values, made private to this field first; valid until the field next
  // changes size or is assigned.
  double* writableValues() { return block_.writable(); }

  void resize(int n);
  void setValue(int n, const double* data);
  // Grows the list when i is past the end; a negative i changes nothing.
  void setElement(int i, double v);

  VrmlMFTime* duplicate() const override { return new VrmlMFTime(*this); }
  std::ostream& printValue(std::ostream& os, int indent) const override;
  VrmlFieldTypeCode typeCode() const override { return MFTIME; }
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;
  // Double, n by 1.
  void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const override;
  // Double, single or signed 32-bit (truncated toward zero).
  bool toHost(int classId, void* data) const override;
  // n by 1 or 0 by 0, any numeric class or logical; refusals change nothing.
  bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) override;
  void writeBinary(std::ostream& os) const override;
  bool readBinary(std::istream& is) override;

private:
  VrmlSharedBlock<double> block_;
};

#endif

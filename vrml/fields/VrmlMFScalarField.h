#ifndef LM_VRML_FIELDS_VRMLMFSCALARFIELD_H
#define LM_VRML_FIELDS_VRMLMFSCALARFIELD_H

#include "vrml/fields/VrmlField.h"
#include "vrml/fields/VrmlSharedArray.h"

#include <cstdint>

// What MFInt32 and MFTime share: a list of single values (int32 or double)
// in a shared block (see VrmlMultiFloatField for the sharing rules). Equality
// is == on every value, so a NaN never equals.
template <class T, VrmlFieldTypeCode Code>
class VrmlMFScalarField : public VrmlField {
public:
  int size() const noexcept { return block_.size(); }
  // The value, or 0 for an index outside the list.
  T element(int i) const noexcept {
    if (i < 0 || i >= size()) return T(0);
    return block_.values()[i];
  }
  // size() values (null when empty).
  const T* get() const noexcept { return block_.values(); }
  const VrmlSharedArray<T>* block() const noexcept { return block_.block(); }
  // The values, made private to this field first; valid until the field next
  // changes size or is assigned.
  T* writableValues() { return block_.writable(); }

  // n values: old ones kept, new ones 0.
  void resize(int n);
  void setValue(int n, const T* data);
  // Grows the list when i is past the end; a negative i changes nothing.
  void setElement(int i, T v);

  std::ostream& printValue(std::ostream& os, int indent) const override;
  VrmlFieldTypeCode typeCode() const override { return Code; }
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;
  // n by 1: signed 32-bit for int32 values, double for doubles.
  void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const override;
  // Double, single or signed 32-bit (doubles truncated toward zero).
  bool toHost(int classId, void* data) const override;
  // n by 1 or 0 by 0, any numeric class or logical; into int32, floating
  // values are rounded half away from zero. NaNs keep the old value (0 for
  // new ones); refusals change nothing.
  bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) override;
  // Count, then the values.
  void writeBinary(std::ostream& os) const override;
  // False, and no change, for a negative count or one the stream cannot hold.
  bool readBinary(std::istream& is) override;

protected:
  explicit VrmlMFScalarField(int count, const T* data) : block_(count, data) {}

  VrmlSharedBlock<T> block_;
};

extern template class VrmlMFScalarField<std::int32_t, VrmlField::MFINT32>;
extern template class VrmlMFScalarField<double, VrmlField::MFTIME>;

#endif

#ifndef LM_VRML_FIELDS_VRMLMFINT32_H
#define LM_VRML_FIELDS_VRMLMFINT32_H

#include "vrml/fields/VrmlField.h"
#include "vrml/fields/VrmlSharedArray.h"

#include <cstdint>

// A list of 32-bit integers in a shared block (see VrmlMultiFloatField for
// the sharing rules).
class VrmlMFInt32 : public VrmlField {
public:
  explicit VrmlMFInt32(int count = 0, const std::int32_t* data = nullptr);

  int size() const noexcept { return block_.size(); }
  // The value, or 0 for an index outside the list.
  std::int32_t element(int i) const noexcept { return (i >= 0 && i < size()) ? block_.values()[i] : 0; }
  // size() values (null when empty).
  const std::int32_t* values() const noexcept { return block_.values(); }
  const std::int32_t* get() const noexcept { return block_.values(); }
  const VrmlSharedArray<std::int32_t>* block() const noexcept { return block_.block(); }

  // The values, made private to this field first; valid until the field next
  // changes size or is assigned.
  std::int32_t* writableValues() { return block_.writable(); }

  void resize(int n);
  void setValue(int n, const std::int32_t* data);
  // Grows the list when i is past the end; a negative i changes nothing.
  void setElement(int i, std::int32_t v);

  VrmlMFInt32* duplicate() const override { return new VrmlMFInt32(*this); }
  std::ostream& printValue(std::ostream& os, int indent) const override;
  VrmlFieldTypeCode typeCode() const override { return MFINT32; }
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;
  // Signed 32-bit, n by 1.
  void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const override;
  // Double, single or signed 32-bit.
  bool toHost(int classId, void* data) const override;
  // n by 1 or 0 by 0, any numeric class or logical; floating values rounded
  // half away from zero; refusals change nothing.
  bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) override;
  void writeBinary(std::ostream& os) const override;
  bool readBinary(std::istream& is) override;

private:
  VrmlSharedBlock<std::int32_t> block_;
};

#endif

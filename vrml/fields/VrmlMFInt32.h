#ifndef LM_VRML_FIELDS_VRMLMFINT32_H
#define LM_VRML_FIELDS_VRMLMFINT32_H

#include "vrml/fields/VrmlMFScalarField.h"

#include <cstdint>

// A list of 32-bit integers in a shared block.
class VrmlMFInt32 : public VrmlMFScalarField<std::int32_t, VrmlField::MFINT32> {
public:
  explicit VrmlMFInt32(int count = 0, const std::int32_t* data = nullptr) : VrmlMFScalarField(count, data) {}

  // size() values (null when empty).
  const std::int32_t* values() const noexcept { return get(); }

  VrmlMFInt32* duplicate() const override { return new VrmlMFInt32(*this); }
};

#endif

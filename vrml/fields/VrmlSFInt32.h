/*
 * Fixes the scalar template to int32 and the SFINT32 code; only construction and the heap copy
 * from duplicate() are added here.
 */
#ifndef LM_VRML_FIELDS_VRMLSFINT32_H
#define LM_VRML_FIELDS_VRMLSFINT32_H

#include "vrml/fields/VrmlSFScalarField.h"

#include <cstdint>

// A 32-bit integer; default 0.
class VrmlSFInt32 : public VrmlSFScalarField<std::int32_t, VrmlField::SFINT32> {
public:
  explicit VrmlSFInt32(std::int32_t v = 0) noexcept : VrmlSFScalarField(v) {}

  VrmlSFInt32* duplicate() const override { return new VrmlSFInt32(*this); }
};

#endif

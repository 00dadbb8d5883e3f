/*
 * Binds the scalar template to double and the SFTIME code, adding only a constructor and
 * duplicate(), which allocates a copy.
 */
#ifndef LM_VRML_FIELDS_VRMLSFTIME_H
#define LM_VRML_FIELDS_VRMLSFTIME_H

#include "vrml/fields/VrmlSFScalarField.h"

// A time in seconds (double); default 0.
class VrmlSFTime : public VrmlSFScalarField<double, VrmlField::SFTIME> {
public:
  explicit VrmlSFTime(double v = 0.0) noexcept : VrmlSFScalarField(v) {}

  VrmlSFTime* duplicate() const override { return new VrmlSFTime(*this); }
};

#endif

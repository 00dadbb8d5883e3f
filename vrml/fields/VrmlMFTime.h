#ifndef LM_VRML_FIELDS_VRMLMFTIME_H
#define LM_VRML_FIELDS_VRMLMFTIME_H

#include "vrml/fields/VrmlMFScalarField.h"

// A list of times (doubles, seconds) in a shared block; the text form reads
// back to the same doubles.
class VrmlMFTime : public VrmlMFScalarField<double, VrmlField::MFTIME> {
public:
  explicit VrmlMFTime(int count = 0, const double* data = nullptr) : VrmlMFScalarField(count, data) {}

  VrmlMFTime* duplicate() const override { return new VrmlMFTime(*this); }
};

#endif

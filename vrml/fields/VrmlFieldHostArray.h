#ifndef LM_VRML_FIELDS_VRMLFIELDHOSTARRAY_H
#define LM_VRML_FIELDS_VRMLFIELDHOSTARRAY_H

#include "vrml/fields/VrmlFieldHost.h"

#include <kaldor/nux.h>

// Field values as host arrays, through the host's array interface. These two
// functions never raise a host error: the callers choose the message.

// A new host array holding the field's value, of the class that hostShape
// reports after the host's data-type switches: logical, character (an
// SFBool as "on" / "off", an SFString), cell (an MFString, one text per
// row), or a real numeric array. Types without a host form give a 0 by 0
// double array. The array belongs to the current host call unless the
// caller keeps it.
nxArray* fieldToHostArray(const VrmlField& field, const VrmlHostDataTypes& types);

enum class VrmlHostArrayResult {
  kOk,
  kSparse,   // sparse arrays are not taken
  kInvalid,  // the field refused the value (or a cell element is not text)
};

// Sets the field from a host array: a character array gives its text, a cell
// array the texts of its elements (each must be a character array), any
// other array its raw data. On anything but kOk the field is unchanged.
VrmlHostArrayResult fieldFromHostArray(VrmlField& field, const nxArray* array);

#endif

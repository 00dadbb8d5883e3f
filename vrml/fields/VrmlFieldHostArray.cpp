/*
 * Carries field values out to host arrays and back in. On the way out the field reports its class
 * and size, the preferences may swap the class, and the field then writes into the new array's
 * storage or supplies text pointers. On the way in the array's class decides how its data are
 * fetched, and the field itself accepts or refuses them.
 */
#include "vrml/fields/VrmlFieldHostArray.h"

#include <vector>

// Both functions cast between the two enums without a table, so the numbers must agree.
static_assert(int(nxCELL_CLASS) == VRML_HOST_CELL && int(nxLOGICAL_CLASS) == VRML_HOST_LOGICAL &&
                  int(nxCHAR_CLASS) == VRML_HOST_CHAR && int(nxDOUBLE_CLASS) == VRML_HOST_DOUBLE &&
                  int(nxSINGLE_CLASS) == VRML_HOST_SINGLE && int(nxINT8_CLASS) == VRML_HOST_INT8 &&
                  int(nxUINT8_CLASS) == VRML_HOST_UINT8 && int(nxINT16_CLASS) == VRML_HOST_INT16 &&
                  int(nxUINT16_CLASS) == VRML_HOST_UINT16 && int(nxINT32_CLASS) == VRML_HOST_INT32 &&
                  int(nxUINT32_CLASS) == VRML_HOST_UINT32,
              "the field layer's class ids are the host's");
static_assert(sizeof(nxLogical) == 1, "logical data are one byte per element");

nxArray* fieldToHostArray(const VrmlField& field, const VrmlHostDataTypes& types) {
  // These starting values describe the 0 by 0 double array that results if hostShape leaves them
  // alone.
  int cls = VRML_HOST_DOUBLE;
  std::size_t rows = 0, columns = 0;
  field.hostShape(cls, rows, columns);
  cls = types.outputClass(cls);

  if (cls == VRML_HOST_CHAR) {
    const char* text = nullptr;
    if (!field.toHost(cls, &text)) text = nullptr;
    return nxCreateString(text);
  }
  if (cls == VRML_HOST_CELL) {
    // Starts as null pointers, with one slot even for zero rows. The field fills in pointers, not
    // characters.
    std::vector<const char*> texts(rows ? rows : 1, nullptr);
    nxArray* a = nxCreateCellMatrix(rows, columns);
    if (rows && field.toHost(cls, texts.data()))
      for (std::size_t i = 0; i < rows; ++i) nxSetCell(a, i, nxCreateString(texts[i]));
    return a;
  }
  if (cls == VRML_HOST_LOGICAL) {
    nxArray* a = nxCreateLogicalMatrix(rows, columns);
    // An array without elements has nothing to fill, so toHost is skipped.
    if (rows && columns) field.toHost(cls, nxGetLogicals(a));
    return a;
  }
  nxArray* a = nxCreateNumericMatrix(rows, columns, nxClassID(cls), nxREAL);
  if (rows && columns) field.toHost(cls, nxGetData(a));
  return a;
}

namespace {
// Texts taken from the host, freed however the conversion ends.
struct HostTexts {
  std::vector<char*> texts;
  ~HostTexts() {
    for (char* t : texts) nxFree(t);
  }
};
}  // namespace

VrmlHostArrayResult fieldFromHostArray(VrmlField& field, const nxArray* array) {
  if (!array) return VrmlHostArrayResult::kInvalid;
  if (nxIsSparse(array)) return VrmlHostArrayResult::kSparse;
  const int cls = int(nxGetClassID(array));
  const std::size_t rows = nxGetM(array), columns = nxGetN(array);
  bool ok = false;
  if (cls == VRML_HOST_CHAR) {
    HostTexts held;
    char* text = nxArrayToString(array);
    if (!text) return VrmlHostArrayResult::kInvalid;
    held.texts.push_back(text);
    ok = field.fromHost(cls, rows, columns, text);
  } else if (cls == VRML_HOST_CELL) {
    HostTexts held;
    const std::size_t n = nxGetNumberOfElements(array);
    // Reserving first means push_back cannot throw after a text was obtained, which would leak it.
    held.texts.reserve(n);
    // All elements are converted before the field is touched, so a bad one leaves it unchanged.
    for (std::size_t i = 0; i < n; ++i) {
      const nxArray* e = nxGetCell(array, i);
      if (!e || !nxIsChar(e)) return VrmlHostArrayResult::kInvalid;
      char* text = nxArrayToString(e);
      if (!text) return VrmlHostArrayResult::kInvalid;
      held.texts.push_back(text);
    }
    // The texts are freed when this block ends, so the pointers are valid only during the call.
    ok = field.fromHost(cls, rows, columns, held.texts.data());
  } else {
    ok = field.fromHost(cls, rows, columns, nxGetData(array));
  }
  return ok ? VrmlHostArrayResult::kOk : VrmlHostArrayResult::kInvalid;
}

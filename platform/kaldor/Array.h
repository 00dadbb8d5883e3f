// Array.h: the stand-in host's array record and the bookkeeping that the
// array functions share with the call machinery (HostState.cpp).
#ifndef KALDOR_ARRAY_H
#define KALDOR_ARRAY_H

#include "kaldor/nux.h"

#include <string>
#include <vector>

// One host array. Numeric, logical and char data live in one zeroed block per
// part (real, and imaginary when complex); cell and struct arrays hold element
// pointers that they own. Struct elements are stored element-major: element i,
// field f is elements[i * fields.size() + f].
struct nxArray_tag {
  nxClassID classId = nxUNKNOWN_CLASS;
  std::vector<size_t> dims;  // at least 2, no trailing singletons past the second
  size_t numel = 0;
  size_t elementSize = 0;    // bytes of one element; 0 for cell and struct
  bool sparse = false;       // stored densely all the same
  bool complex = false;
  unsigned char* real = nullptr;
  unsigned char* imag = nullptr;
  std::vector<nxArray*> elements;
  std::vector<std::string> fields;
  nxArray* parent = nullptr;  // the cell or struct that owns this array
  bool persistent = false;
};

namespace kaldor {
namespace detail {

// Bytes of one element of a data class (0 for cell, struct and unknown).
size_t elementSizeOf(nxClassID classId);
bool isNumericClass(nxClassID classId);
const char* classNameOf(nxClassID classId);  // "double", "cell", ...; "unknown" otherwise

// Creates an array of any class with zeroed data (cell slots and struct
// fields empty). Raises "Out of memory." when the size cannot be held.
nxArray* createArray(nxClassID classId, size_t ndim, const size_t* dims, bool complex);

// Destroys an array and everything it holds, detaching it from its parent
// first. Arrays the host does not know (already destroyed) are left alone.
void destroyArray(nxArray* a);

// Registry hooks implemented by the call machinery.
void noteCreated(nxArray* a);    // a new root array: live, and temporary inside a module call
void noteAdopted(nxArray* a);    // now owned by a cell, a struct or the caller: no longer temporary
void noteDestroyed(nxArray* a);  // gone: forget it everywhere
bool isLive(const nxArray* a);

}  // namespace detail
}  // namespace kaldor

#endif  // KALDOR_ARRAY_H

// Array.cpp: the array interface of the stand-in host (creation, inspection,
// cells and structs, text conversion).
#include "Array.h"

#include "kaldor/host.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace kaldor {
namespace detail {

namespace {

// Nothing a test or a module needs comes near this; it keeps a corrupt size
// from turning into a multiplication overflow or an absurd allocation.
constexpr size_t kMaxArrayBytes = size_t(1) << 40;

// Ends both failure paths, a size over the cap and a failed calloc. It does not return, so callers
// need no null check after it.
[[noreturn]] void outOfMemory() { raiseError("KALDOR:nomem", "Out of memory."); }

// A request for 0 bytes still gets one, because calloc(0) may return null and would look like a
// failure. An empty array therefore has a non-null data pointer.
unsigned char* allocateData(size_t bytes) {
  void* p = std::calloc(bytes ? bytes : 1, 1);
  if (!p) outOfMemory();
  return static_cast<unsigned char*>(p);
}

// Nulls the pointers after freeing, so a second call does no harm. An absent imaginary part is
// fine, since free accepts null.
void freeData(nxArray* a) {
  std::free(a->real);
  std::free(a->imag);
  a->real = nullptr;
  a->imag = nullptr;
}

// True when `a` is `target` or lies inside it.
bool isInside(const nxArray* a, const nxArray* target) {
  // Climbs the parent chain from `a` to its root, starting with `a` itself, so an array counts as
  // inside itself.
  for (const nxArray* p = a; p; p = p->parent)
    if (p == target) return true;
  return false;
}

// Children go before their container. The slot of an owner above `a` is not touched, so callers
// must detach `a` first or that owner keeps a dangling pointer.
void destroyTree(nxArray* a) {
  for (nxArray* e : a->elements) {
    if (e) destroyTree(e);
  }
  // The registry must forget the address while the record still exists.
  noteDestroyed(a);
  freeData(a);
  delete a;
}

// Puts `value` into slot `slot` of the container `a`, destroying what was
// there. Refuses a value that would make the container hold itself.
void placeElement(nxArray* a, size_t slot, nxArray* value) {
  nxArray* old = a->elements[slot];
  // Storing the same array again must stop here: the code below would otherwise destroy it as the
  // old content right after storing it.
  if (old == value) return;
  if (value) {
    // A refused value keeps its present owner and the slot keeps its content. Letting a container
    // into its own tree would make destroyTree recurse without end.
    if (!isLive(value) || isInside(a, value)) return;
    if (value->parent) {
      // Moving an element from another container: its old slot becomes empty.
      nxArray* from = value->parent;
      // The source may be this same container, in which case the value just changes slots. The
      // cast is needed because std::replace wants both values of one type.
      std::replace(from->elements.begin(), from->elements.end(), value, static_cast<nxArray*>(nullptr));
    }
    value->parent = a;
    // From here the value lives as long as its container, so it gives up its own persistent mark
    // and its temporary status.
    value->persistent = false;
    noteAdopted(value);
  }
  a->elements[slot] = value;
  // The old element goes last. If the new value was nested inside it, the move above has already
  // taken the value out, so it survives.
  if (old) {
    old->parent = nullptr;
    destroyTree(old);
  }
}

// Gives the shape that the record promises: {3} becomes {3, 1}, {2, 3, 1, 1} becomes {2, 3}, and
// no dimensions at all become {1, 1}. Null dims count as zeros.
std::vector<size_t> normalizeDims(size_t ndim, const size_t* dims) {
  std::vector<size_t> d;
  for (size_t i = 0; i < ndim; ++i) d.push_back(dims ? dims[i] : 0);
  while (d.size() < 2) d.push_back(1);
  while (d.size() > 2 && d.back() == 1) d.pop_back();
  return d;
}

}  // namespace

// The 0 for other classes doubles as the sign that an array has no data block; createArray, isData
// and nxCreateNumericArray all rely on it.
size_t elementSizeOf(nxClassID classId) {
  switch (classId) {
    case nxDOUBLE_CLASS: return sizeof(double);
    case nxSINGLE_CLASS: return sizeof(float);
    case nxINT8_CLASS:
    case nxUINT8_CLASS: return 1;
    case nxINT16_CLASS:
    case nxUINT16_CLASS: return 2;
    case nxINT32_CLASS:
    case nxUINT32_CLASS: return 4;
    case nxLOGICAL_CLASS: return sizeof(nxLogical);
    case nxCHAR_CLASS: return sizeof(nxChar);
    default: return 0;
  }
}

bool isNumericClass(nxClassID classId) {
  // The range test needs the integer classes to stay consecutive in the enum, from int8 to uint32.
  return classId == nxDOUBLE_CLASS || classId == nxSINGLE_CLASS ||
         (classId >= nxINT8_CLASS && classId <= nxUINT32_CLASS);
}

nxArray* createArray(nxClassID classId, size_t ndim, const size_t* dims, bool complex) {
  std::vector<size_t> d = normalizeDims(ndim, dims);
  size_t numel = 1;
  for (size_t v : d) {
    // Dividing first keeps the product from overflowing. With dims {2^21, 2^20}, numel is 2^21
    // when the limit is 2^40 / 2^20 = 2^20, so it raises. A zero dimension skips the division and
    // makes numel 0.
    if (v != 0 && numel > kMaxArrayBytes / v) outOfMemory();
    numel *= v;
  }
  const size_t esize = elementSizeOf(classId);
  // The same test in bytes: doubles stop at 2^37 elements. Cells and structs have size 0 here and
  // are bound by the element count alone.
  if (esize != 0 && numel > kMaxArrayBytes / esize) outOfMemory();
  if (classId != nxCELL_CLASS && classId != nxSTRUCT_CLASS && esize == 0) return nullptr;
  auto* a = new nxArray_tag;
  a->classId = classId;
  a->dims = std::move(d);
  a->numel = numel;
  a->elementSize = esize;
  // A complex request for a logical, char or container class is quietly dropped, so those never
  // get an imaginary block.
  a->complex = complex && isNumericClass(classId);
  try {
    if (esize) {
      a->real = allocateData(numel * esize);
      // A struct gets no slots here because its field count is not yet known; nxCreateStructMatrix
      // and duplicateTree size them afterwards.
      if (a->complex) a->imag = allocateData(numel * esize);
    } else if (classId == nxCELL_CLASS) {
      a->elements.assign(numel, nullptr);
    }
  } catch (...) {
    // Reached when the second block or the slot vector cannot be had. The array is not registered
    // yet, so plain freeing is enough and noteDestroyed is not called.
    freeData(a);
    delete a;
    throw;
  }
  noteCreated(a);
  return a;
}

void destroyArray(nxArray* a) {
  // The registry is asked before anything is read through the pointer, so a stale one is not
  // dereferenced.
  if (!a || !isLive(a)) return;
  if (nxArray* p = a->parent) {
    // Empties the owner's slot, or the owner would later destroy the same array again.
    std::replace(p->elements.begin(), p->elements.end(), a, static_cast<nxArray*>(nullptr));
    a->parent = nullptr;
  }
  destroyTree(a);
}

}  // namespace detail
}  // namespace kaldor

using kaldor::detail::createArray;

namespace {

// Deep copy: every nested element is duplicated too. The result is a new root without an owner,
// and the persistent mark is not carried over.
nxArray* duplicateTree(const nxArray* a) {
  nxArray* copy = createArray(a->classId, a->dims.size(), a->dims.data(), a->complex);
  copy->sparse = a->sparse;
  const size_t bytes = a->numel * a->elementSize;
  if (a->real && bytes) std::memcpy(copy->real, a->real, bytes);
  if (a->imag && bytes) std::memcpy(copy->imag, a->imag, bytes);
  copy->fields = a->fields;
  // Sizes the slots from the source, which also covers structs, for which createArray makes none.
  // Empty slots stay null.
  copy->elements.assign(a->elements.size(), nullptr);
  for (size_t i = 0; i < a->elements.size(); ++i) {
    if (!a->elements[i]) continue;
    nxArray* e = duplicateTree(a->elements[i]);
    e->parent = copy;
    // Each nested copy was registered by createArray as a root of its own; adoption ends that, so
    // it is released through its container.
    kaldor::detail::noteAdopted(e);
    copy->elements[i] = e;
  }
  return copy;
}

bool isData(const nxArray* a) { return a && a->elementSize != 0; }

// Reads element i of a numeric, logical or char array as a double.
double elementAsDouble(const nxArray* a, size_t i) {
  // Offsets count bytes, so the index is scaled by the element size. The wider types are then read
  // with memcpy, which avoids reading the byte block through a pointer of another type.
  const unsigned char* p = a->real + i * a->elementSize;
  switch (a->classId) {
    case nxDOUBLE_CLASS: { double v; std::memcpy(&v, p, sizeof v); return v; }
    case nxSINGLE_CLASS: { float v; std::memcpy(&v, p, sizeof v); return v; }
    case nxINT8_CLASS: return *reinterpret_cast<const int8_t*>(p);
    case nxUINT8_CLASS: return *p;
    case nxINT16_CLASS: { int16_t v; std::memcpy(&v, p, sizeof v); return v; }
    case nxUINT16_CLASS: { uint16_t v; std::memcpy(&v, p, sizeof v); return v; }
    case nxINT32_CLASS: { int32_t v; std::memcpy(&v, p, sizeof v); return v; }
    case nxUINT32_CLASS: { uint32_t v; std::memcpy(&v, p, sizeof v); return v; }
    case nxLOGICAL_CLASS: return *reinterpret_cast<const nxLogical*>(p) ? 1.0 : 0.0;
    case nxCHAR_CLASS: { nxChar v; std::memcpy(&v, p, sizeof v); return v; }
    default: return 0.0;
  }
}

// Slot of field `number` of element `index`, or -1.
long structSlot(const nxArray* a, size_t index, int number) {
  // Takes the -1 of nxGetFieldNumber as it comes, so the field functions can pass a lookup result
  // on unchecked.
  if (!a || a->classId != nxSTRUCT_CLASS || number < 0 ||
      static_cast<size_t>(number) >= a->fields.size() || index >= a->numel)
    return -1;
  // With 3 fields, field 1 of element 2 is slot 2 * 3 + 1 = 7.
  return static_cast<long>(index * a->fields.size() + static_cast<size_t>(number));
}

}  // namespace

extern "C" {

// ---- Class tests ----

bool nxIsDouble(const nxArray* a) { return a && a->classId == nxDOUBLE_CLASS; }
bool nxIsSingle(const nxArray* a) { return a && a->classId == nxSINGLE_CLASS; }
bool nxIsLogical(const nxArray* a) { return a && a->classId == nxLOGICAL_CLASS; }
bool nxIsChar(const nxArray* a) { return a && a->classId == nxCHAR_CLASS; }
bool nxIsCell(const nxArray* a) { return a && a->classId == nxCELL_CLASS; }
bool nxIsStruct(const nxArray* a) { return a && a->classId == nxSTRUCT_CLASS; }
bool nxIsNumeric(const nxArray* a) { return a && kaldor::detail::isNumericClass(a->classId); }
bool nxIsSparse(const nxArray* a) { return a && a->sparse; }
bool nxIsComplex(const nxArray* a) { return a && a->complex; }
// Null counts as empty, while the class tests above answer false for it.
bool nxIsEmpty(const nxArray* a) { return !a || a->numel == 0; }

// ---- Inspection ----

nxClassID nxGetClassID(const nxArray* a) { return a ? a->classId : nxUNKNOWN_CLASS; }

const char* nxGetClassName(const nxArray* a) { return kaldor::detail::classNameOf(nxGetClassID(a)); }

}  // extern "C"

// Has C++ linkage, hence the break in the extern "C" block. The texts are literals that callers
// must not free.
const char* kaldor::detail::classNameOf(nxClassID classId) {
  switch (classId) {
    case nxCELL_CLASS: return "cell";
    case nxSTRUCT_CLASS: return "struct";
    case nxLOGICAL_CLASS: return "logical";
    case nxCHAR_CLASS: return "char";
    case nxDOUBLE_CLASS: return "double";
    case nxSINGLE_CLASS: return "single";
    case nxINT8_CLASS: return "int8";
    case nxUINT8_CLASS: return "uint8";
    case nxINT16_CLASS: return "int16";
    case nxUINT16_CLASS: return "uint16";
    case nxINT32_CLASS: return "int32";
    case nxUINT32_CLASS: return "uint32";
    default: return "unknown";
  }
}

extern "C" {

size_t nxGetM(const nxArray* a) { return a ? a->dims[0] : 0; }

// Folds all dimensions past the first into one: a 2x3x4 array has M = 2 and N = 12, so M * N is
// still the element count.
size_t nxGetN(const nxArray* a) {
  if (!a) return 0;
  size_t n = 1;
  for (size_t i = 1; i < a->dims.size(); ++i) n *= a->dims[i];
  return n;
}

size_t nxGetNumberOfElements(const nxArray* a) { return a ? a->numel : 0; }
size_t nxGetNumberOfDimensions(const nxArray* a) { return a ? a->dims.size() : 0; }
// Points into the array's own record and is valid no longer than the array.
const size_t* nxGetDimensions(const nxArray* a) { return a ? a->dims.data() : nullptr; }
size_t nxGetElementSize(const nxArray* a) { return a ? a->elementSize : 0; }

double* nxGetPr(const nxArray* a) {
  return nxIsDouble(a) ? reinterpret_cast<double*>(a->real) : nullptr;
}
// Also null for a double array that has no imaginary part.
double* nxGetPi(const nxArray* a) {
  return nxIsDouble(a) ? reinterpret_cast<double*>(a->imag) : nullptr;
}
void* nxGetData(const nxArray* a) { return isData(a) ? a->real : nullptr; }
void* nxGetImagData(const nxArray* a) { return isData(a) ? a->imag : nullptr; }
nxLogical* nxGetLogicals(const nxArray* a) {
  return nxIsLogical(a) ? reinterpret_cast<nxLogical*>(a->real) : nullptr;
}
// The units are not terminated; the length is the element count.
nxChar* nxGetChars(const nxArray* a) {
  return nxIsChar(a) ? reinterpret_cast<nxChar*>(a->real) : nullptr;
}

// Gives the real part of the first element. Null, empty and container arrays give 0.0 as well, so
// callers who must tell these from a true zero have to test first.
double nxGetScalar(const nxArray* a) {
  if (!isData(a) || a->numel == 0) return 0.0;
  return elementAsDouble(a, 0);
}

// ---- Cells ----

nxArray* nxGetCell(const nxArray* a, size_t index) {
  // Null means either a bad index or an empty slot. The cell still owns the element returned.
  if (!nxIsCell(a) || index >= a->elements.size()) return nullptr;
  return a->elements[index];
}

// On success the cell takes ownership of the value and destroys the previous element; a null value
// just empties the slot.
void nxSetCell(nxArray* a, size_t index, nxArray* value) {
  if (!nxIsCell(a) || index >= a->elements.size()) return;
  kaldor::detail::placeElement(a, index, value);
}

// ---- Structs ----

int nxGetNumberOfFields(const nxArray* a) {
  return nxIsStruct(a) ? static_cast<int>(a->fields.size()) : 0;
}

const char* nxGetFieldNameByNumber(const nxArray* a, int number) {
  if (!nxIsStruct(a) || number < 0 || static_cast<size_t>(number) >= a->fields.size()) return nullptr;
  // Adding a field may move the stored names, so this pointer must not be kept across nxAddField.
  return a->fields[static_cast<size_t>(number)].c_str();
}

// An exact, case-sensitive search that returns the first match.
int nxGetFieldNumber(const nxArray* a, const char* name) {
  if (!nxIsStruct(a) || !name) return -1;
  for (size_t i = 0; i < a->fields.size(); ++i)
    if (a->fields[i] == name) return static_cast<int>(i);
  return -1;
}

nxArray* nxGetFieldByNumber(const nxArray* a, size_t index, int number) {
  const long slot = structSlot(a, index, number);
  return slot < 0 ? nullptr : a->elements[static_cast<size_t>(slot)];
}

nxArray* nxGetField(const nxArray* a, size_t index, const char* name) {
  return nxGetFieldByNumber(a, index, nxGetFieldNumber(a, name));
}

void nxSetField(nxArray* a, size_t index, const char* name, nxArray* value) {
  const long slot = structSlot(a, index, nxGetFieldNumber(a, name));
  // The field must exist already; with an unknown name or a bad index nothing happens and the
  // value stays with the caller.
  if (slot < 0) return;
  kaldor::detail::placeElement(a, static_cast<size_t>(slot), value);
}

int nxAddField(nxArray* a, const char* name) {
  if (!nxIsStruct(a) || !name || !*name) return -1;
  const int existing = nxGetFieldNumber(a, name);
  // Adding a field twice is harmless and gives the first one's number.
  if (existing >= 0) return existing;
  const size_t oldCount = a->fields.size();
  std::vector<nxArray*> grown(a->numel * (oldCount + 1), nullptr);
  // Each element's run of fields widens by one. Two elements with one field, {x0, x1}, become {x0,
  // null, x1, null}.
  for (size_t i = 0; i < a->numel; ++i)
    for (size_t f = 0; f < oldCount; ++f) grown[i * (oldCount + 1) + f] = a->elements[i * oldCount + f];
  // The pointers merely change places inside the same owner, so parents and registry need no
  // update.
  a->elements.swap(grown);
  a->fields.push_back(name);
  return static_cast<int>(oldCount);
}

// ---- Texts ----

int nxGetString(const nxArray* a, char* buf, size_t size) {
  if (!nxIsChar(a)) {
    if (buf && size > 0) buf[0] = '\0';
    return 1;
  }
  if (!buf || size == 0) return 1;  // not even the terminator fits
  const nxChar* units = reinterpret_cast<const nxChar*>(a->real);
  // One byte is kept for the terminator: 5 units into a buffer of 4 give 3 characters and the
  // result 1, which reports the cut.
  const size_t n = std::min(a->numel, size - 1);
  // Units up to 255 pass as single bytes; wider ones have no byte form here and become '?'.
  for (size_t i = 0; i < n; ++i) buf[i] = units[i] > 255 ? '?' : static_cast<char>(units[i]);
  buf[n] = '\0';
  return n == a->numel ? 0 : 1;
}

char* nxArrayToString(const nxArray* a) {
  if (!nxIsChar(a)) return nullptr;
  // Room for each unit plus the terminator, so nxGetString cannot cut the text.
  char* text = static_cast<char*>(nxMalloc(a->numel + 1));
  nxGetString(a, text, a->numel + 1);
  return text;
}

// ---- Creation ----

nxArray* nxCreateDoubleScalar(double value) {
  nxArray* a = nxCreateDoubleMatrix(1, 1, nxREAL);
  std::memcpy(a->real, &value, sizeof value);
  return a;
}

nxArray* nxCreateDoubleMatrix(size_t m, size_t n, nxComplexity complexity) {
  return nxCreateNumericMatrix(m, n, nxDOUBLE_CLASS, complexity);
}

nxArray* nxCreateNumericMatrix(size_t m, size_t n, nxClassID classid, nxComplexity complexity) {
  const size_t dims[2] = {m, n};
  return nxCreateNumericArray(2, dims, classid, complexity);
}

nxArray* nxCreateNumericArray(size_t ndim, const size_t* dims, nxClassID classid, nxComplexity complexity) {
  // Turns away cell and struct, which createArray would build. Logical and char have an element
  // size and pass.
  if (kaldor::detail::elementSizeOf(classid) == 0) return nullptr;
  return createArray(classid, ndim, dims, complexity == nxCOMPLEX);
}

nxArray* nxCreateSparse(size_t m, size_t n, size_t nzmax, nxComplexity complexity) {
  // All m * n elements are allocated, so the size cap counts them all, not just the nonzero ones.
  nxArray* a = nxCreateDoubleMatrix(m, n, complexity);
  a->sparse = true;
  return a;
}

nxArray* nxCreateLogicalScalar(bool value) {
  nxArray* a = nxCreateLogicalMatrix(1, 1);
  reinterpret_cast<nxLogical*>(a->real)[0] = value;
  return a;
}

nxArray* nxCreateLogicalMatrix(size_t m, size_t n) {
  const size_t dims[2] = {m, n};
  return nxCreateLogicalArray(2, dims);
}

nxArray* nxCreateLogicalArray(size_t ndim, const size_t* dims) {
  return createArray(nxLOGICAL_CLASS, ndim, dims, false);
}

nxArray* nxCreateString(const char* text) {
  const size_t len = text ? std::strlen(text) : 0;
  // An empty or null text gives a 0x0 array, any other a single row.
  const size_t dims[2] = {len ? size_t(1) : size_t(0), len};
  nxArray* a = createArray(nxCHAR_CLASS, 2, dims, false);
  nxChar* units = reinterpret_cast<nxChar*>(a->real);
  // Going through unsigned char keeps a byte such as 0xE9 at 233 instead of a sign-extended value.
  for (size_t i = 0; i < len; ++i) units[i] = static_cast<unsigned char>(text[i]);
  return a;
}

nxArray* nxCreateCharArray(size_t ndim, const size_t* dims) {
  return createArray(nxCHAR_CLASS, ndim, dims, false);
}

nxArray* nxCreateCharMatrixFromStrings(size_t m, const char** texts) {
  size_t width = 0;
  // The longest text sets the width; a null entry counts as empty and becomes a row of blanks.
  for (size_t r = 0; r < m; ++r) width = std::max(width, texts && texts[r] ? std::strlen(texts[r]) : 0);
  const size_t dims[2] = {m, width};
  nxArray* a = createArray(nxCHAR_CLASS, 2, dims, false);
  nxChar* units = reinterpret_cast<nxChar*>(a->real);
  for (size_t r = 0; r < m; ++r) {
    const char* t = texts && texts[r] ? texts[r] : "";
    const size_t len = std::strlen(t);
    // Storage runs down the columns, so row r, column c is unit c * m + r. The texts "ab" and "c"
    // are stored as a, c, b, blank.
    for (size_t c = 0; c < width; ++c)
      units[c * m + r] = c < len ? static_cast<unsigned char>(t[c]) : ' ';
  }
  return a;
}

nxArray* nxCreateCellMatrix(size_t m, size_t n) {
  const size_t dims[2] = {m, n};
  return nxCreateCellArray(2, dims);
}

nxArray* nxCreateCellArray(size_t ndim, const size_t* dims) {
  return createArray(nxCELL_CLASS, ndim, dims, false);
}

nxArray* nxCreateStructMatrix(size_t m, size_t n, int nfields, const char** fieldnames) {
  const size_t dims[2] = {m, n};
  nxArray* a = createArray(nxSTRUCT_CLASS, 2, dims, false);
  for (int f = 0; f < nfields; ++f) {
    const char* name = fieldnames ? fieldnames[f] : nullptr;
    // Null, empty and repeated names are skipped, so a field's number can be lower than its place
    // in fieldnames.
    if (!name || !*name || nxGetFieldNumber(a, name) >= 0) continue;
    a->fields.push_back(name);
  }
  // Must follow the loop, since the slot count depends on the fields kept: 2x3 elements with 2
  // fields need 12 slots.
  a->elements.assign(a->numel * a->fields.size(), nullptr);
  return a;
}

nxArray* nxDuplicateArray(const nxArray* a) {
  // Null or an already destroyed array gives null instead of a copy.
  if (!a || !kaldor::detail::isLive(a)) return nullptr;
  return duplicateTree(a);
}

void nxDestroyArray(nxArray* a) { kaldor::detail::destroyArray(a); }

}  // extern "C"

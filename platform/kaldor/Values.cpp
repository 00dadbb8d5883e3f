// Values.cpp: the operations of the host language on arrays.
#include "Values.h"

#include "Array.h"
#include "kaldor/host.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>

namespace kaldor {
namespace lang {

namespace {

// A range longer than this is a mistake, not a value anyone prints.
constexpr double kMaxRangeElements = 1e7;

// Errors raised here carry an empty identifier, just a message. Callers rely on this not
// returning: the code after a failed check assumes that the check held.
[[noreturn]] void fail(const std::string& message) { raiseError("", message); }

// A class with a fixed element size keeps its values in flat buffers, which is what readAt and
// writeAt need; cells and structs hold child arrays instead.
bool isDataClass(nxClassID c) { return detail::elementSizeOf(c) != 0; }
// Depends on the enumerators from nxINT8_CLASS to nxUINT32_CLASS being contiguous and holding
// nothing but integer classes.
bool isIntegerClass(nxClassID c) { return c >= nxINT8_CLASS && c <= nxUINT32_CLASS; }

// A double holds each value of these classes exactly, so the operations below can compute in
// double for all of them and convert once, on writing. memcpy avoids reading the byte buffer
// through a pointer of another type.
double readAt(const unsigned char* base, nxClassID c, size_t i) {
  switch (c) {
    case nxDOUBLE_CLASS: { double v; std::memcpy(&v, base + i * 8, 8); return v; }
    case nxSINGLE_CLASS: { float v; std::memcpy(&v, base + i * 4, 4); return v; }
    case nxINT8_CLASS: return static_cast<int8_t>(base[i]);
    case nxUINT8_CLASS: return base[i];
    case nxINT16_CLASS: { int16_t v; std::memcpy(&v, base + i * 2, 2); return v; }
    case nxUINT16_CLASS: { uint16_t v; std::memcpy(&v, base + i * 2, 2); return v; }
    case nxINT32_CLASS: { int32_t v; std::memcpy(&v, base + i * 4, 4); return v; }
    case nxUINT32_CLASS: { uint32_t v; std::memcpy(&v, base + i * 4, 4); return v; }
    case nxLOGICAL_CLASS: return reinterpret_cast<const nxLogical*>(base)[i] ? 1.0 : 0.0;
    case nxCHAR_CLASS: { nxChar v; std::memcpy(&v, base + i * 2, 2); return v; }
    default: return 0.0;
  }
}

// Integers round half away from zero and saturate; NaN becomes 0.
template <typename T>
T toInteger(double v) {
  // NaN has to go first: it fails both comparisons below and would reach the cast, which is
  // undefined for it.
  if (std::isnan(v)) return 0;
  v = std::round(v);
  // Clamping comes before the cast because converting an out-of-range double is undefined. For
  // int8, 300 gives 127 and -2.5 gives -3; for uint8, -3 gives 0.
  if (v <= static_cast<double>(std::numeric_limits<T>::min())) return std::numeric_limits<T>::min();
  if (v >= static_cast<double>(std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
  return static_cast<T>(v);
}

// The counterpart of readAt, and the one place where results are rounded and saturated for their
// class. The logical case stores v != 0, which would make NaN true, so convert refuses NaN
// beforehand.
void writeAt(unsigned char* base, nxClassID c, size_t i, double v) {
  switch (c) {
    case nxDOUBLE_CLASS: std::memcpy(base + i * 8, &v, 8); break;
    case nxSINGLE_CLASS: { const float f = static_cast<float>(v); std::memcpy(base + i * 4, &f, 4); break; }
    case nxINT8_CLASS: { const int8_t x = toInteger<int8_t>(v); std::memcpy(base + i, &x, 1); break; }
    case nxUINT8_CLASS: base[i] = toInteger<uint8_t>(v); break;
    case nxINT16_CLASS: { const int16_t x = toInteger<int16_t>(v); std::memcpy(base + i * 2, &x, 2); break; }
    case nxUINT16_CLASS: { const uint16_t x = toInteger<uint16_t>(v); std::memcpy(base + i * 2, &x, 2); break; }
    case nxINT32_CLASS: { const int32_t x = toInteger<int32_t>(v); std::memcpy(base + i * 4, &x, 4); break; }
    case nxUINT32_CLASS: { const uint32_t x = toInteger<uint32_t>(v); std::memcpy(base + i * 4, &x, 4); break; }
    case nxLOGICAL_CLASS: reinterpret_cast<nxLogical*>(base)[i] = v != 0; break;
    case nxCHAR_CLASS: { const nxChar x = toInteger<nxChar>(v); std::memcpy(base + i * 2, &x, 2); break; }
    default: break;
  }
}

double re(const nxArray* a, size_t i) { return readAt(a->real, a->classId, i); }
// A real array has no imaginary buffer and reads as zero there.
double im(const nxArray* a, size_t i) { return a->imag ? readAt(a->imag, a->classId, i) : 0.0; }

nxArray* createLike(nxClassID c, const std::vector<size_t>& dims, bool complex) {
  return detail::createArray(c, dims.size(), dims.data(), complex);
}

// Children lie element by element: field f of element i is in slot i * fields.size() + f. The
// slots start out null, and copyOf later reads a null slot as an empty double.
nxArray* createStructArray(const std::vector<size_t>& dims, const std::vector<std::string>& fields) {
  nxArray* s = detail::createArray(nxSTRUCT_CLASS, dims.size(), dims.data(), false);
  s->fields = fields;
  s->elements.assign(s->numel * fields.size(), nullptr);
  return s;
}

bool isScalar(const nxArray* a) { return a->numel == 1; }
bool is2D(const nxArray* a) { return a->dims.size() == 2; }
// True for a 1x1 array as well, so index() rules out scalars separately; a 0x0 array is not a
// vector.
bool isVector(const nxArray* a) { return is2D(a) && (a->dims[0] == 1 || a->dims[1] == 1); }

std::string typeName(const nxArray* a) { return nxGetClassName(a); }

// Names the operator in the message, so call it with the operator as the user wrote it, before
// touching any element.
void requireData(const nxArray* a, const std::string& op) {
  if (!isDataClass(a->classId))
    fail("Undefined operator '" + op + "' for input arguments of type '" + typeName(a) + "'.");
}

// Puts `value` (a new root array) into slot `slot` of container `to`.
void adopt(nxArray* to, size_t slot, nxArray* value) {
  // Whatever the slot held before is not destroyed, so this is meant for slots not yet filled. The
  // parent link is single, so a value that goes into several slots needs a copy for each.
  to->elements[slot] = value;
  value->parent = to;
  detail::noteAdopted(value);
}

// Stricter than the names the parser reads: a_1 passes, but _a does not, although the lexer
// accepts it as a name.
bool isFieldName(const std::string& name) {
  if (name.empty() || !std::isalpha(static_cast<unsigned char>(name[0]))) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_') return false;
  return true;
}

// Element i of container `a` (a cell slot, or every field of a struct element)
// copied into slot j of `to`.
void copyElement(const nxArray* a, size_t i, nxArray* to, size_t j) {
  // Flat elements are copied as raw bytes, so both arrays must have the same class; concatenate
  // converts its parts first for this reason.
  if (a->elementSize) {
    std::memcpy(to->real + j * a->elementSize, a->real + i * a->elementSize, a->elementSize);
    if (a->imag && to->imag) std::memcpy(to->imag + j * a->elementSize, a->imag + i * a->elementSize, a->elementSize);
    return;
  }
  // One struct element spans as many slots as there are fields, a cell element just one. Children
  // are duplicated, never shared, since each belongs to one container.
  const size_t per = a->classId == nxSTRUCT_CLASS ? a->fields.size() : 1;
  for (size_t f = 0; f < per; ++f) {
    const nxArray* e = a->elements[i * per + f];
    if (e) adopt(to, j * per + f, copyOf(e));
  }
}

// A struct result needs the source's field list, or it would have no slots for copyElement to
// fill.
nxArray* emptyOfClassOf(const nxArray* a, const std::vector<size_t>& dims) {
  if (a->classId == nxSTRUCT_CLASS) return createStructArray(dims, a->fields);
  return createLike(a->classId, dims, a->complex);
}

// The indices that a subscript selects along a dimension of `extent`.
std::vector<size_t> indicesOf(const Subscript& s, size_t extent) {
  std::vector<size_t> out;
  if (s.all) {
    out.resize(extent);
    for (size_t i = 0; i < extent; ++i) out[i] = i;
    return out;
  }
  const nxArray* v = s.value.get();
  if (!v || !isDataClass(v->classId) || v->complex)
    fail("Subscript indices must either be real positive integers or logicals.");
  // A mask selects the positions of its true elements. It may be longer than the extent as long as
  // the surplus is false: with extent 3, [1 0 1 0] picks 0 and 2, while a true fourth element
  // fails.
  if (v->classId == nxLOGICAL_CLASS) {
    for (size_t i = 0; i < v->numel; ++i) {
      if (!re(v, i)) continue;
      if (i >= extent) fail("Index exceeds matrix dimensions.");
      out.push_back(i);
    }
    return out;
  }
  out.reserve(v->numel);
  for (size_t i = 0; i < v->numel; ++i) {
    const double x = re(v, i);
    // Written as !(x >= 1) so that NaN fails too. Infinity passes this test and is caught by the
    // extent check, which has to precede the cast to size_t.
    if (!(x >= 1) || x != std::floor(x))
      fail("Subscript indices must either be real positive integers or logicals.");
    if (x > static_cast<double>(extent)) fail("Index exceeds matrix dimensions.");
    // Subscripts count from 1 in the language and from 0 in the buffers.
    out.push_back(static_cast<size_t>(x) - 1);
  }
  return out;
}

}  // namespace

// The handle destroys the array when released, so pass only a root array. A child still sitting in
// a cell or struct belongs to its container and has to be copied first.
Value own(nxArray* a) {
  return Value(a, [](nxArray* p) { nxDestroyArray(p); });
}

// An unset cell or field slot is null and reads as a 0x0 double.
nxArray* copyOf(const nxArray* a) { return a ? nxDuplicateArray(a) : nxCreateDoubleMatrix(0, 0, nxREAL); }

Value number(double v) { return own(nxCreateDoubleScalar(v)); }
Value text(const std::string& s) {
  // The empty text is 0x0, not 1x0, and so takes no room when concatenated.
  const size_t dims[2] = {s.empty() ? size_t(0) : size_t(1), s.size()};
  nxArray* a = nxCreateCharArray(2, dims);
  nxChar* units = nxGetChars(a);
  // Without the unsigned cast a byte such as 0xE9 could be sign-extended; here it becomes unit
  // 233, and textOf turns it back into the same byte.
  for (size_t i = 0; i < s.size(); ++i) units[i] = static_cast<unsigned char>(s[i]);
  return own(a);
}
Value emptyDouble() { return own(nxCreateDoubleMatrix(0, 0, nxREAL)); }

std::string textOf(const nxArray* a) {
  std::string s;
  if (!nxIsChar(a)) return s;
  s.reserve(a->numel);
  for (size_t i = 0; i < a->numel; ++i) {
    const double u = re(a, i);
    // Units above 255 do not fit a byte and become '?', so such text does not survive a round
    // trip.
    s.push_back(u > 255 ? '?' : static_cast<char>(static_cast<unsigned>(u)));
  }
  return s;
}

// Row vectors count as text, and so does an empty char array of whatever shape.
bool isText(const nxArray* a) { return nxIsChar(a) && (a->numel == 0 || (is2D(a) && a->dims[0] == 1)); }

// Accepts any data class, so a single character gives its code. Of a complex value only the real
// part is returned. The what argument opens the error message.
double scalarOf(const nxArray* a, const char* what) {
  if (!a || !isDataClass(a->classId) || a->numel != 1) fail(std::string(what) + " must be a scalar.");
  return re(a, 0);
}

Value convert(const nxArray* a, nxClassID target) {
  const char* targetName = detail::classNameOf(target);
  if (!isDataClass(a->classId))
    fail(std::string("Conversion to ") + targetName + " from " + typeName(a) + " is not possible.");
  // Only numeric targets can hold an imaginary part. A complex array going to char or logical is
  // refused rather than cut down to its real part.
  const bool keepImag = a->complex && detail::isNumericClass(target);
  if (a->complex && !keepImag)
    fail(std::string("Complex values cannot be converted to ") + targetName + ".");
  if (a->classId == target) return own(nxDuplicateArray(a));
  nxArray* out = createLike(target, a->dims, keepImag);
  // The handle takes the array before the loop, because the NaN check inside can leave the
  // function early.
  Value result = own(out);
  for (size_t i = 0; i < a->numel; ++i) {
    const double v = re(a, i);
    if (target == nxLOGICAL_CLASS && std::isnan(v)) fail("NaN's cannot be converted to logicals.");
    writeAt(out->real, target, i, v);
    if (keepImag) writeAt(out->imag, target, i, im(a, i));
  }
  return result;
}

Value roundElements(const nxArray* a, bool toFloor) {
  if (!isDataClass(a->classId))
    fail(std::string("Undefined function '") + (toFloor ? "floor" : "round") + "' for input arguments of type '" +
         typeName(a) + "'.");
  // Char and logical input gives a double result; numeric classes keep their own.
  const nxClassID c = detail::isNumericClass(a->classId) ? a->classId : nxDOUBLE_CLASS;
  nxArray* out = createLike(c, a->dims, a->complex);
  Value result = own(out);
  for (size_t i = 0; i < a->numel; ++i) {
    // Ties go away from zero: -2.5 gives -3 both ways, while 2.5 rounds to 3 and floors to 2.
    writeAt(out->real, c, i, toFloor ? std::floor(re(a, i)) : std::round(re(a, i)));
    if (a->complex) writeAt(out->imag, c, i, toFloor ? std::floor(im(a, i)) : std::round(im(a, i)));
  }
  return result;
}

// The sign changes in double and the result saturates on writing: int8 -128 becomes 127, and uint8
// 5 becomes 0. Char and logical operands give a double.
Value negate(const nxArray* a) {
  requireData(a, "-");
  const nxClassID c = detail::isNumericClass(a->classId) ? a->classId : nxDOUBLE_CLASS;
  nxArray* out = createLike(c, a->dims, a->complex);
  Value result = own(out);
  for (size_t i = 0; i < a->numel; ++i) {
    writeAt(out->real, c, i, -re(a, i));
    if (a->complex) writeAt(out->imag, c, i, -im(a, i));
  }
  return result;
}

Value binary(const std::string& op, const nxArray* a, const nxArray* b) {
  requireData(a, op);
  requireData(b, op);
  if (a->complex || b->complex) fail("Complex arithmetic is not supported.");
  const bool comparison = op == "==" || op == "~=" || op == "<" || op == ">" || op == "<=" || op == ">=";

  nxClassID c = nxDOUBLE_CLASS;
  // Comparisons skip the integer class check, so an int8 can be compared with a uint16, though the
  // two cannot be added.
  if (comparison) {
    c = nxLOGICAL_CLASS;
  } else {
    const bool ia = isIntegerClass(a->classId), ib = isIntegerClass(b->classId);
    if (ia && ib && a->classId != b->classId)
      fail("Integers can only be combined with integers of the same class, or scalar doubles.");
    // An integer operand decides the class even against single or double; single in turn wins over
    // double. Char and logical operands count as double.
    if (ia)
      c = a->classId;
    else if (ib)
      c = b->classId;
    else if (a->classId == nxSINGLE_CLASS || b->classId == nxSINGLE_CLASS)
      c = nxSINGLE_CLASS;
  }

  // With a scalar on either side '*' works element by element and falls through to the common loop
  // below.
  if (op == "*" && !isScalar(a) && !isScalar(b)) {
    if (!is2D(a) || !is2D(b)) fail("Matrix multiplication needs two-dimensional operands.");
    if (isIntegerClass(c)) fail("Matrix multiplication of integers is not supported.");
    const size_t m = a->dims[0], k = a->dims[1], n = b->dims[1];
    if (b->dims[0] != k) fail("Inner matrix dimensions must agree.");
    nxArray* out = createLike(c, {m, n}, false);
    Value result = own(out);
    for (size_t i = 0; i < m; ++i)
      for (size_t j = 0; j < n; ++j) {
        double sum = 0;
        // Arrays are stored by columns, so row i, column t of a is at t * m + i: with m = 2, row 1
        // and column 2 give 5. The sum is kept in double and converted once at the end.
        for (size_t t = 0; t < k; ++t) sum += re(a, t * m + i) * re(b, j * k + t);
        writeAt(out->real, c, j * m + i, sum);
      }
    return result;
  }
  if (op == "/" && !isScalar(b)) fail("Division by an array is not supported; divide by a scalar.");

  static const char* const kOps[] = {"+", "-", "*", "/", "==", "~=", "<", ">", "<=", ">="};
  // Looks the operator up once, so the loop below switches on a number instead of comparing
  // strings for each element. Pass only operators from this table; the parser's binary nodes hold
  // no others.
  int code = 0;
  while (code < 9 && op != kOps[code]) ++code;
  // A scalar takes on the shape of the other operand, so a scalar with an empty array gives an
  // empty array.
  const nxArray* shape = isScalar(a) ? b : a;
  if (!isScalar(a) && !isScalar(b) && a->dims != b->dims) fail("Matrix dimensions must agree.");
  nxArray* out = createLike(c, shape->dims, false);
  Value result = own(out);
  for (size_t i = 0; i < shape->numel; ++i) {
    const double x = re(a, isScalar(a) ? 0 : i);
    const double y = re(b, isScalar(b) ? 0 : i);
    double r = 0;
    switch (code) {
      case 0: r = x + y; break;
      case 1: r = x - y; break;
      case 2: r = x * y; break;
      case 3: r = x / y; break;
      case 4: r = x == y; break;
      case 5: r = x != y; break;
      case 6: r = x < y; break;
      case 7: r = x > y; break;
      case 8: r = x <= y; break;
      default: r = x >= y; break;
    }
    if (c == nxSINGLE_CLASS) r = static_cast<float>(r);
    // Saturation is applied to the finished result: uint8 200 + 100 is 300 in double and is stored
    // as 255, and uint8 10 / 4 is 2.5 and is stored as 3.
    writeAt(out->real, c, i, r);
  }
  return result;
}

// A zero or NaN step, a NaN end or a step that leads away from stop gives a 1x0 array, not an
// error.
Value range(double start, double step, double stop) {
  size_t n = 0;
  if (!std::isnan(start) && !std::isnan(step) && !std::isnan(stop) && step != 0 &&
      ((step > 0 && start <= stop) || (step < 0 && start >= stop))) {
    // The small allowance makes up for rounding in the division: for 0:0.1:0.3 the quotient is
    // just under 3, and without it the last of the four elements would be lost.
    const double count = std::floor((stop - start) / step + 1e-10) + 1;
    // Negated so that a NaN count, as from infinite ends, fails too. The cast to size_t has to
    // wait until the count is known to be in range.
    if (!(count <= kMaxRangeElements)) fail("Range has too many elements.");
    n = static_cast<size_t>(count);
  }
  nxArray* out = nxCreateDoubleMatrix(1, n, nxREAL);
  double* p = nxGetPr(out);
  // Each element is computed from start, since adding the step repeatedly would pile up rounding
  // errors.
  for (size_t i = 0; i < n; ++i) p[i] = start + static_cast<double>(i) * step;
  return own(out);
}

Value index(const nxArray* a, const std::vector<Subscript>& subs) {
  if (subs.empty()) return own(nxDuplicateArray(a));
  const size_t n = subs.size();
  // The last subscript spans all remaining dimensions.
  std::vector<size_t> extents(n, 1);
  if (n == 1) {
    // A single subscript runs over all elements in storage order, whatever the shape.
    extents[0] = a->numel;
  } else {
    for (size_t k = 0; k < n; ++k) {
      if (k + 1 < n) {
        extents[k] = k < a->dims.size() ? a->dims[k] : 1;
      } else {
        size_t rest = 1;
        // For a 2x3x4 array and two subscripts the extents are 2 and 12. A subscript beyond the
        // last dimension gets extent 1, so only index 1 is valid there.
        for (size_t d = k; d < a->dims.size(); ++d) rest *= a->dims[d];
        extents[k] = rest;
      }
    }
  }
  std::vector<std::vector<size_t>> picks(n);
  for (size_t k = 0; k < n; ++k) picks[k] = indicesOf(subs[k], extents[k]);

  std::vector<size_t> dims;
  if (n == 1) {
    const size_t count = picks[0].size();
    // Null is possible only for a bare ':', which is handled first; indicesOf has already refused
    // a missing value otherwise.
    const nxArray* iv = subs[0].value.get();
    if (subs[0].all) {
      dims = {count, 1};
    } else if (iv->classId == nxLOGICAL_CLASS || (isVector(a) && !isScalar(a) && isVector(iv))) {
      dims = (is2D(a) && a->dims[0] == 1) ? std::vector<size_t>{1, count} : std::vector<size_t>{count, 1};
    } else {
      dims = iv->dims;
    }
  } else {
    for (const auto& p : picks) dims.push_back(p.size());
  }

  nxArray* out = emptyOfClassOf(a, dims);
  Value result = own(out);
  out->sparse = a->sparse;
  // Works like an odometer whose first position turns fastest, which matches column storage, so
  // results are written in order. If a subscript selects nothing, total is 0 and the empty pick
  // list is never read.
  std::vector<size_t> counter(n, 0);
  const size_t total = out->numel;
  for (size_t j = 0; j < total; ++j) {
    size_t src = 0, stride = 1;
    for (size_t k = 0; k < n; ++k) {
      // Taking rows 1 and 3 of column 2 from a 3x4 array has picks {0, 2} and {1}, so src is 0 + 1
      // * 3 = 3 and then 2 + 3 = 5.
      src += picks[k][counter[k]] * stride;
      stride *= extents[k];
    }
    copyElement(a, src, out, j);
    for (size_t k = 0; k < n; ++k) {
      if (++counter[k] < picks[k].size()) break;
      counter[k] = 0;
    }
  }
  return result;
}

Value cellContent(const nxArray* a, const std::vector<Subscript>& subs) {
  if (a->classId != nxCELL_CLASS) fail("Brace indexing is not supported for variables of this type.");
  // Picks the cell with ordinary indexing, so subscripts follow the same rules and errors as with
  // parentheses.
  Value picked = index(a, subs);
  if (picked->numel != 1) fail("Brace indexing must select exactly one element.");
  // The content still belongs to picked and goes away with it on return, hence the copy.
  return own(copyOf(picked->elements[0]));
}

Value field(const nxArray* a, const std::string& name) {
  if (a->classId != nxSTRUCT_CLASS) fail("Dot indexing is not supported for variables of this type.");
  const int f = nxGetFieldNumber(a, name.c_str());
  if (f < 0) fail("Reference to non-existent field '" + name + "'.");
  // Checked after the name, so a wrong field name is reported first even on a struct array.
  if (a->numel != 1) fail("Field access needs a single struct element.");
  return own(copyOf(nxGetFieldByNumber(a, 0, f)));
}

Value concatenate(const std::vector<std::vector<Value>>& rows) {
  // The class of the result: char over integers over single over double;
  // logical only when every part is logical. An empty [] takes no part.
  bool anyCell = false, anyStruct = false, anyChar = false, anySingle = false, allLogical = true,
       anyComplex = false, anyPart = false;
  nxClassID integer = nxUNKNOWN_CLASS;
  for (const auto& row : rows)
    for (const Value& v : row) {
      const nxArray* a = v.get();
      // Only the 0x0 double is passed over. An empty text still counts, so ['' 65] is char and
      // gives 'A', whereas [[] 65] stays a double.
      if (a->classId == nxDOUBLE_CLASS && a->numel == 0 && a->dims == std::vector<size_t>{0, 0}) continue;
      anyPart = true;
      anyCell |= a->classId == nxCELL_CLASS;
      anyStruct |= a->classId == nxSTRUCT_CLASS;
      anyChar |= a->classId == nxCHAR_CLASS;
      anySingle |= a->classId == nxSINGLE_CLASS;
      anyComplex |= a->complex;
      // Starts out true and stays so when nothing takes part, which is why anyPart is needed as
      // well: without it a plain [] would become logical.
      allLogical &= a->classId == nxLOGICAL_CLASS;
      if (isIntegerClass(a->classId)) {
        // Raised even where a char part would decide the class in the end.
        if (integer != nxUNKNOWN_CLASS && integer != a->classId)
          fail("Integers of different classes cannot be concatenated.");
        integer = a->classId;
      }
    }
  if (anyStruct) fail("Concatenation of struct values is not supported.");
  nxClassID c = nxDOUBLE_CLASS;
  if (anyCell) c = nxCELL_CLASS;
  else if (anyChar) c = nxCHAR_CLASS;
  else if (integer != nxUNKNOWN_CLASS) c = integer;
  else if (anySingle) c = nxSINGLE_CLASS;
  else if (anyPart && allLogical) c = nxLOGICAL_CLASS;

  // Convert the parts and drop the empty ones.
  std::vector<std::vector<Value>> parts;
  for (const auto& row : rows) {
    std::vector<Value> kept;
    for (const Value& v : row) {
      // Here a 0x0 part of any class is dropped; its class has already had its say above. A 1x0 or
      // 0x1 part stays and has to match in height.
      if (v->numel == 0 && v->dims == std::vector<size_t>{0, 0}) continue;
      if (!is2D(v.get())) fail("Concatenation of arrays of more than two dimensions is not supported.");
      if (c == nxCELL_CLASS) {
        if (v->classId != nxCELL_CLASS) fail("Cell values can only be concatenated with cell values.");
        kept.push_back(v);
      } else {
        kept.push_back(v->classId == c ? v : convert(v.get(), c));
      }
    }
    // Rows left without parts vanish, so [[]; 1 2] is 1x2, and parts[r][0] below always exists.
    if (!kept.empty()) parts.push_back(std::move(kept));
  }
  std::vector<size_t> heights, widths;
  size_t total = 0, columns = 0;
  for (size_t r = 0; r < parts.size(); ++r) {
    const size_t h = parts[r][0]->dims[0];
    size_t w = 0;
    for (const Value& v : parts[r]) {
      // Parts in a row must agree in height, and the rows in total width.
      if (v->dims[0] != h) fail("Dimensions of arrays being concatenated are not consistent.");
      w += v->dims[1];
    }
    if (r > 0 && w != columns) fail("Dimensions of arrays being concatenated are not consistent.");
    columns = w;
    heights.push_back(h);
    total += h;
  }
  // With no parts left this is a 0x0 array of the class chosen above.
  nxArray* out = createLike(c, {total, columns}, anyComplex && detail::isNumericClass(c));
  Value result = own(out);
  size_t rowOffset = 0;
  for (size_t r = 0; r < parts.size(); ++r) {
    size_t colOffset = 0;
    for (const Value& v : parts[r]) {
      const size_t h = v->dims[0], w = v->dims[1];
      // Each part is a block placed at rowOffset and colOffset. In [1 2; 3 4] the 4 has both
      // offsets 1 and total 2, so it lands in slot (1 + 0) * 2 + 1 + 0 = 3.
      for (size_t j = 0; j < w; ++j)
        for (size_t i = 0; i < h; ++i) copyElement(v.get(), j * h + i, out, (colOffset + j) * total + rowOffset + i);
      colOffset += w;
    }
    rowOffset += heights[r];
  }
  return result;
}

// Unlike concatenate, nothing is merged: a cell among the values becomes one nested element, and
// empty values keep their place. Each value is copied, and the slot j * m + i follows column
// order.
Value cellLiteral(const std::vector<std::vector<Value>>& rows) {
  const size_t m = rows.size();
  const size_t n = m ? rows[0].size() : 0;
  for (const auto& row : rows)
    if (row.size() != n) fail("Dimensions of arrays being concatenated are not consistent.");
  nxArray* out = nxCreateCellMatrix(m, n);
  Value result = own(out);
  for (size_t i = 0; i < m; ++i)
    for (size_t j = 0; j < n; ++j) nxSetCell(out, j * m + i, copyOf(rows[i][j].get()));
  return result;
}

// Works in two passes: the first checks the names and finds the shape, the second fills the slots,
// so nothing is built from bad arguments. A cell of several elements is spread over the struct
// array and other values are repeated: 'a', {10, 20}, 'b', 5 gives a 1x2 struct with a = 10 and
// 20, and b = 5 in both.
Value makeStruct(const std::vector<Value>& args) {
  if (args.size() % 2 != 0) fail("Field names and values must come in pairs.");
  std::vector<std::string> names;
  std::vector<size_t> dims = {1, 1};
  bool sized = false;
  for (size_t k = 0; k < args.size(); k += 2) {
    const nxArray* name = args[k].get();
    if (!isText(name) || name->numel == 0) fail("Field names must be non-empty character vectors.");
    const std::string n = textOf(name);
    if (!isFieldName(n)) fail("Invalid field name '" + n + "'.");
    if (std::find(names.begin(), names.end(), n) != names.end()) fail("Duplicate field name '" + n + "'.");
    names.push_back(n);
    const nxArray* v = args[k + 1].get();
    // An empty cell sets the shape too and gives a struct array with fields but no elements. All
    // cells that set it must agree.
    if (v->classId == nxCELL_CLASS && v->numel != 1) {
      if (sized && v->dims != dims) fail("Array dimensions of the cell values must match.");
      dims = v->dims;
      sized = true;
    }
  }
  nxArray* out = createStructArray(dims, names);
  Value result = own(out);
  for (size_t i = 0; i < out->numel; ++i)
    for (size_t f = 0; f < names.size(); ++f) {
      const nxArray* v = args[2 * f + 1].get();
      const nxArray* e = v;
      // A 1x1 cell is unwrapped and its content repeated, so a cell meant as a field value has to
      // be wrapped in another one. Larger cells have the shape of out, which keeps i in range.
      if (v->classId == nxCELL_CLASS) e = v->numel == 1 ? v->elements[0] : v->elements[i];
      adopt(out, i * names.size() + f, copyOf(e));
    }
  return result;
}

}  // namespace lang
}  // namespace kaldor

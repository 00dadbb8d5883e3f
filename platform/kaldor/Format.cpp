// Format.cpp: the one-line VALUE form in which the host prints values.
#include "Array.h"
#include "kaldor/interpreter.h"

#include <charconv>
#include <cmath>
#include <cstring>

namespace kaldor {

namespace {

// Beyond this the data is summarised, so a line stays readable.
constexpr size_t kMaxShownElements = 64;

// NaN and the infinities are handled first, which fixes their spelling here. Every other value
// gets the shortest digits for its own type, so a float 0.1 prints as 0.1 rather than the long
// tail it would show as a double.
template <typename T>
std::string shortest(T v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v < 0 ? "-Inf" : "Inf";
  char buf[64];
  // Without a format, to_chars gives the shortest text that reads back to v.
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

// `i` counts elements, not bytes. memcpy reads the wider types without asking for alignment.
// Classes without a number form give "?".
std::string numberText(const unsigned char* base, nxClassID c, size_t i) {
  switch (c) {
    case nxDOUBLE_CLASS: { double v; std::memcpy(&v, base + i * 8, 8); return shortest(v); }
    case nxSINGLE_CLASS: { float v; std::memcpy(&v, base + i * 4, 4); return shortest(v); }
    case nxINT8_CLASS: return std::to_string(static_cast<int8_t>(base[i]));
    case nxUINT8_CLASS: return std::to_string(base[i]);
    case nxINT16_CLASS: { int16_t v; std::memcpy(&v, base + i * 2, 2); return std::to_string(v); }
    case nxUINT16_CLASS: { uint16_t v; std::memcpy(&v, base + i * 2, 2); return std::to_string(v); }
    case nxINT32_CLASS: { int32_t v; std::memcpy(&v, base + i * 4, 4); return std::to_string(v); }
    case nxUINT32_CLASS: { uint32_t v; std::memcpy(&v, base + i * 4, 4); return std::to_string(v); }
    case nxLOGICAL_CLASS: return reinterpret_cast<const nxLogical*>(base)[i] ? "1" : "0";
    default: return "?";
  }
}

// The imaginary text needs a sign of its own to join the parts: 3 and 2 give "3+2i", 3 and -2 give
// "3-2i", and a NaN part gives "+NaNi".
std::string elementText(const nxArray* a, size_t i) {
  std::string s = numberText(a->real, a->classId, i);
  if (!a->imag) return s;
  std::string imag = numberText(a->imag, a->classId, i);
  if (imag[0] != '-') imag = "+" + imag;
  return s + imag + "i";
}

// Storage runs down the columns, so with 2 rows and 3 columns row 1 takes units 1, 3 and 5. A
// quote inside the text is doubled, and units above 255 show as "?".
std::string quoted(const nxArray* a, size_t row, size_t rows, size_t columns) {
  std::string s = "'";
  const nxChar* units = reinterpret_cast<const nxChar*>(a->real);
  for (size_t j = 0; j < columns; ++j) {
    const nxChar u = units[j * rows + row];
    const char c = u > 255 ? '?' : static_cast<char>(u);
    s.push_back(c);
    if (c == '\'') s.push_back('\'');
  }
  return s + "'";
}

// Only dims[0] and dims[1] are read, so the caller must keep arrays with more dimensions away.
std::string dataText(const nxArray* a) {
  const size_t m = a->dims[0], n = a->dims[1];
  if (a->classId == nxCHAR_CLASS) {
    if (a->numel == 0) return "''";
    if (m == 1) return quoted(a, 0, m, n);
    std::string s = "[";
    for (size_t i = 0; i < m; ++i) s += (i ? "; " : "") + quoted(a, i, m, n);
    return s + "]";
  }
  if (a->classId == nxCELL_CLASS) {
    std::string s = "{";
    for (size_t i = 0; i < m; ++i) {
      if (i) s += "; ";
      for (size_t j = 0; j < n; ++j) s += (j ? ", " : "") + formatValue(a->elements[j * m + i]);
    }
    return s + "}";
  }
  // Field values lie together per element: with 3 fields, field 1 of element 2 is at 2 * 3 + 1 =
  // 7.
  if (a->classId == nxSTRUCT_CLASS) {
    auto element = [a](size_t e) {
      std::string s = "{";
      for (size_t f = 0; f < a->fields.size(); ++f)
        s += (f ? ", " : "") + a->fields[f] + ": " + formatValue(a->elements[e * a->fields.size() + f]);
      return s + "}";
    };
    if (a->numel == 1) return element(0);
    std::string s = "[";
    for (size_t e = 0; e < a->numel; ++e) s += (e ? ", " : "") + element(e);
    return s + "]";
  }
  std::string s = "[";
  for (size_t i = 0; i < m; ++i) {
    if (i) s += "; ";
    for (size_t j = 0; j < n; ++j) s += (j ? " " : "") + elementText(a, j * m + i);
  }
  return s + "]";
}

}  // namespace

// A null array prints as an empty double, which covers unset cells and fields. The element limit
// applies at each nesting level separately, because dataText comes back here for every cell or
// field value.
std::string formatValue(const nxArray* a) {
  if (!a) return "double 0x0 []";
  std::string s = std::string(detail::classNameOf(a->classId)) + " ";
  for (size_t d = 0; d < a->dims.size(); ++d) s += (d ? "x" : "") + std::to_string(a->dims[d]);
  if (a->dims.size() > 2 || a->numel > kMaxShownElements)
    return s + " [" + std::to_string(a->numel) + " values]";
  return s + " " + dataText(a);
}

}  // namespace kaldor

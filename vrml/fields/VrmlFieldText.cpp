#include "vrml/fields/VrmlFieldText.h"

#include "vrml/fields/VrmlFieldHost.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/fields/VrmlHostConvert.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

VrmlFloatFormat VrmlFloatFormat::of(const std::ios_base& stream) noexcept {
  VrmlFloatFormat f;
  const auto field = stream.flags() & std::ios_base::floatfield;
  const std::streamsize p = stream.precision();
  f.precision = p < 0 ? 6 : (p > 40 ? 40 : int(p));
  if (field == std::ios_base::fixed) {
    f.format = std::chars_format::fixed;
  } else if (field == std::ios_base::scientific) {
    f.format = std::chars_format::scientific;
  } else if (field == (std::ios_base::fixed | std::ios_base::scientific)) {
    f.hex = true;
    f.format = std::chars_format::hex;
  } else {
    f.format = std::chars_format::general;
    if (f.precision == 0) f.precision = 1;  // as printf's %g
  }
  f.roundTrip = f.format == std::chars_format::general && !f.hex && p == 6;
  return f;
}

float vrmlFloatFromDouble(double value) noexcept {
  const float f = float(value);
  if (!std::isinf(f)) return f;
  return std::signbit(value) ? -std::numeric_limits<float>::max() : std::numeric_limits<float>::max();
}

namespace {
// Whether the text reads back to the value the way the reader reads it: as
// a double, then narrowed.
bool readsBackAs(const char* first, const char* end, float value) noexcept {
  double back = 0.0;
  const auto r = std::from_chars(first, end, back, std::chars_format::general);
  return r.ec == std::errc() && r.ptr == end && vrmlFloatFromDouble(back) == value;
}

// The general form (as printf's %g) with the fewest significant digits, at
// least six, that reads back to the value.
char* formatFloatRoundTrip(char* first, char* last, float value) noexcept {
  if (std::isnan(value)) value = 0.0f;
  if (std::isinf(value)) value = vrmlFloatFromDouble(double(value));
  constexpr int kMostDigits = 9;  // nine significant digits hold every float
  if (std::fabs(value) >= std::numeric_limits<float>::min()) {
    // The shortest digits that read back (digits d, exponent e) laid out as
    // %g lays out that many, or six when fewer do: for a normal float six
    // or fewer shortest digits are exactly what %.6g writes.
    char sci[32];
    char* const sciEnd = std::to_chars(sci, sci + sizeof sci, std::fabs(value), std::chars_format::scientific).ptr;
    char digits[16];
    int n = 0;
    const char* p = sci;
    for (; p < sciEnd && *p != 'e'; ++p)
      if (*p != '.') digits[n++] = *p;
    int exponent = 0;
    std::from_chars(p + (p[1] == '+' ? 2 : 1), sciEnd, exponent);
    const int precision = n < 6 ? 6 : n;
    char* out = first;
    if (value < 0) *out++ = '-';
    if (exponent < -4 || exponent >= precision) {
      out = std::copy(sci, sciEnd, out);
    } else if (exponent >= 0) {
      for (int i = 0; i <= exponent; ++i) *out++ = i < n ? digits[i] : '0';
      if (n > exponent + 1) {
        *out++ = '.';
        out = std::copy(digits + exponent + 1, digits + n, out);
      }
    } else {
      *out++ = '0';
      *out++ = '.';
      for (int i = -1; i > exponent; --i) *out++ = '0';
      out = std::copy(digits, digits + n, out);
    }
    if (readsBackAs(first, out, value)) return out;
  }
  // Zero, subnormal values (whose shortest digits are fewer than %.6g
  // writes) and the odd text that does not read back through a double.
  for (int digits = 6; digits < kMostDigits; ++digits) {
    char* const end = std::to_chars(first, last, value, std::chars_format::general, digits).ptr;
    if (readsBackAs(first, end, value)) return end;
  }
  return std::to_chars(first, last, value, std::chars_format::general, kMostDigits).ptr;
}
}  // namespace

char* vrmlFormatFloat(char* first, float value, const VrmlFloatFormat& fmt) noexcept {
  char* const last = first + kVrmlNumberTextMax;
  if (fmt.hex && std::isfinite(value)) {
    // As std::hexfloat writes it: sign, "0x", then the digits.
    char* p = first;
    if (std::signbit(value)) *p++ = '-';
    *p++ = '0';
    *p++ = 'x';
    return std::to_chars(p, last, std::fabs(value), std::chars_format::hex).ptr;
  }
  if (fmt.roundTrip) return formatFloatRoundTrip(first, last, value);
  const auto r = fmt.hex ? std::to_chars(first, last, value, std::chars_format::hex)
                         : std::to_chars(first, last, value, fmt.format, fmt.precision);
  if (r.ec == std::errc()) return r.ptr;
  return std::to_chars(first, last, value).ptr;
}

char* vrmlFormatDouble(char* first, double value) noexcept {
  if (std::isnan(value)) value = 0.0;
  if (std::isinf(value)) value = std::copysign(std::numeric_limits<double>::max(), value);
  return std::to_chars(first, first + kVrmlNumberTextMax, value).ptr;
}

char* vrmlFormatInt(char* first, std::int64_t value) noexcept {
  return std::to_chars(first, first + kVrmlNumberTextMax, value).ptr;
}

VrmlTextSink::VrmlTextSink(std::ostream& os) noexcept : os_(os) {}

VrmlTextSink::~VrmlTextSink() { flush(); }

void VrmlTextSink::flush() {
  if (used_) os_.write(buffer_, std::streamsize(used_));
  used_ = 0;
}

void VrmlTextSink::write(const char* text, std::size_t n) {
  if (n > kBufferSize - used_) {
    flush();
    if (n > kBufferSize / 2) {
      os_.write(text, std::streamsize(n));
      return;
    }
  }
  std::memcpy(buffer_ + used_, text, n);
  used_ += n;
}

void VrmlTextSink::write(const char* text) { write(text, std::strlen(text)); }

void vrmlWriteQuoted(VrmlTextSink& sink, const char* text) {
  sink.put('"');
  if (text) {
    const char* run = text;
    for (const char* p = text; *p; ++p) {
      if (*p == '"' || *p == '\\') {
        sink.write(run, std::size_t(p - run));
        sink.put('\\');
        run = p;  // the quote or backslash itself starts the next run
      }
    }
    sink.write(run);
  }
  sink.put('"');
}

namespace {
// Character classes of the number-list syntax, looked up once per character.
enum : unsigned char {
  kSpace = 1,  // white space and commas: separators
  kStart = 2,  // what a number starts with: digits, signs, '.'
  kEnd = 4,    // what may follow a number: separators, ']', '#'
};

struct CharClasses {
  unsigned char of[256] = {};
  constexpr CharClasses() {
    for (const char c : {' ', '\t', '\n', '\r', '\f', '\v', ','}) of[static_cast<unsigned char>(c)] = kSpace | kEnd;
    for (char c = '0'; c <= '9'; ++c) of[static_cast<unsigned char>(c)] = kStart;
    for (const char c : {'+', '-', '.'}) of[static_cast<unsigned char>(c)] = kStart;
    of[static_cast<unsigned char>(']')] = kEnd;
    of[static_cast<unsigned char>('#')] = kEnd;
  }
};
constexpr CharClasses kClasses;

inline unsigned char classOf(char c) { return kClasses.of[static_cast<unsigned char>(c)]; }

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads one number at p (known to start with a sign, a digit or '.'); null
// when the text there is no number.
inline __attribute__((always_inline)) const char* readNumber(const char* p, const char* end, double& out) {
  const char* q = p;
  bool negative = false;
  if (*q == '+' || *q == '-') {
    negative = *q == '-';
    ++q;
    if (q < end && (*q == '+' || *q == '-')) return nullptr;
  }
  double value = 0.0;
  if (end - q > 2 && q[0] == '0' && (q[1] == 'x' || q[1] == 'X') && hexDigit(q[2]) >= 0) {
    // Hexadecimal integers (pixel values of images): up to 64 bits, more
    // digits saturate.
    q += 2;
    std::uint64_t v = 0;
    bool overflow = false;
    for (int d; q < end && (d = hexDigit(*q)) >= 0; ++q) {
      if (v >> 60) overflow = true;
      v = (v << 4) | std::uint64_t(d);
    }
    value = overflow ? 18446744073709551615.0 : double(v);
  } else {
    // Plain integers (indices, most of what worlds hold besides coordinates)
    // skip the floating-point reader: up to 15 digits they are exact as
    // doubles, and reading them is several times faster.
    // (Unsigned arithmetic: a longer run may wrap, and is then not taken.)
    std::uint64_t iv = 0;
    const char* d = q;
    for (unsigned digit; d < end && (digit = unsigned(*d) - '0') <= 9; ++d) iv = iv * 10 + digit;
    if (d > q && d - q <= 15 && !(d < end && (*d == '.' || *d == 'e' || *d == 'E'))) {
      value = double(iv);
      q = d;
    } else {
      // from_chars takes no leading '+'; the sign was consumed above.
      const auto r = std::from_chars(q, end, value, std::chars_format::general);
      if (r.ec == std::errc::invalid_argument) return nullptr;
      if (r.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone: tiny values round to 0, huge
        // ones to the largest finite double (a field of floats narrows it
        // to the largest float).
        const char* e = q;
        while (e < r.ptr && *e != 'e' && *e != 'E') ++e;
        value = (e < r.ptr && e + 1 < r.ptr && e[1] == '-') ? 0.0 : std::numeric_limits<double>::max();
      }
      q = r.ptr;
    }
  }
  out = negative ? -value : value;
  return q;
}

// Reads the number list, handing each number to sink in order.
template <class Sink>
bool readNumberList(const char* text, std::size_t length, Sink&& sink) {
  const char* p = text;
  const char* const end = text + length;
  bool open = false, closed = false, any = false;
  while (p < end) {
    const unsigned char cls = classOf(*p);
    if (cls & kSpace) {
      ++p;
      continue;
    }
    if (cls & kStart) {
      if (closed) return false;  // nothing may follow the closing bracket
      double v;
      const char* q = readNumber(p, end, v);
      // A number must end at a separator, a bracket or a comment.
      if (!q || (q < end && !(classOf(*q) & kEnd))) return false;
      sink(v);
      any = true;
      p = q;
      continue;
    }
    switch (*p) {
      case '#':
        while (p < end && *p != '\n' && *p != '\r') ++p;
        continue;
      case '[':
        if (open || closed || any) return false;
        open = true;
        ++p;
        continue;
      case ']':
        if (!open || closed) return false;
        closed = true;
        ++p;
        continue;
      default:
        return false;
    }
  }
  return !open || closed;
}
}  // namespace

bool vrmlReadNumbers(const char* text, std::size_t length, std::vector<double>& out) {
  return readNumberList(text, length, [&](double v) { out.push_back(v); });
}

namespace {
template <class MF>
std::unique_ptr<VrmlField> parseFloatTuples(const char* text, std::size_t length, std::size_t width) {
  std::vector<float> values;
  values.reserve(length / 8 + 16);
  if (!readNumberList(text, length, [&](double v) { values.push_back(vrmlFloatFromDouble(v)); })) return nullptr;
  if (values.size() % width != 0 || values.size() > std::size_t(INT32_MAX)) return nullptr;
  auto f = std::make_unique<MF>(int(values.size() / width));
  if (!values.empty()) std::memcpy(f->writableValues(), values.data(), values.size() * sizeof(float));
  return f;
}
}  // namespace

std::unique_ptr<VrmlField> vrmlParseNumbers(VrmlFieldTypeCode type, const char* text, std::size_t length) {
  switch (type) {
    case VrmlField::MFFLOAT: return parseFloatTuples<VrmlMFFloat>(text, length, 1);
    case VrmlField::MFVEC2F: return parseFloatTuples<VrmlMFVec2f>(text, length, 2);
    case VrmlField::MFVEC3F: return parseFloatTuples<VrmlMFVec3f>(text, length, 3);
    case VrmlField::MFCOLOR: return parseFloatTuples<VrmlMFColor>(text, length, 3);
    case VrmlField::MFROTATION: return parseFloatTuples<VrmlMFRotation>(text, length, 4);
    case VrmlField::MFINT32: {
      std::vector<std::int32_t> values;
      values.reserve(length / 4 + 16);
      if (!readNumberList(text, length, [&](double v) { values.push_back(vrml_host::truncToInt32(v)); }))
        return nullptr;
      if (values.size() > std::size_t(INT32_MAX)) return nullptr;
      auto f = std::make_unique<VrmlMFInt32>(int(values.size()));
      if (!values.empty()) std::memcpy(f->writableValues(), values.data(), values.size() * sizeof(std::int32_t));
      return f;
    }
    default: {
      std::vector<double> values;
      if (!vrmlReadNumbers(text, length, values)) return nullptr;
      return fieldFromDoubles(type, values.size(), values.data());
    }
  }
}

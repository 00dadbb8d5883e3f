#include "vrml/fields/VrmlFieldText.h"

#include <cmath>
#include <cstring>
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
  return f;
}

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
  const auto r = fmt.hex ? std::to_chars(first, last, value, std::chars_format::hex)
                         : std::to_chars(first, last, value, fmt.format, fmt.precision);
  if (r.ec == std::errc()) return r.ptr;
  return std::to_chars(first, last, value).ptr;
}

char* vrmlFormatDouble(char* first, double value) noexcept {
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
bool isSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',' || c == '\f' || c == '\v';
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}
struct IntegerRun {
  bool ok;
  std::int64_t value;
  const char* end;
};

// Digits not followed by a fraction or an exponent, with at most 15 of them
// so that the value is exact as a double.
IntegerRun integerRun(const char* p, const char* end) {
  const char* q = p;
  std::int64_t v = 0;
  while (q < end && *q >= '0' && *q <= '9' && q - p < 16) v = v * 10 + (*q++ - '0');
  const std::ptrdiff_t digits = q - p;
  if (digits == 0 || digits > 15) return {false, 0, p};
  if (q < end && (*q == '.' || *q == 'e' || *q == 'E' || (*q >= '0' && *q <= '9'))) return {false, 0, p};
  return {true, v, q};
}
}  // namespace

bool vrmlReadNumbers(const char* text, std::size_t length, std::vector<double>& out) {
  const char* p = text;
  const char* const end = text + length;
  bool open = false, closed = false;
  while (p < end) {
    const char c = *p;
    if (isSeparator(c)) {
      ++p;
      continue;
    }
    if (c == '#') {
      while (p < end && *p != '\n' && *p != '\r') ++p;
      continue;
    }
    if (closed) return false;  // nothing may follow the closing bracket
    if (c == '[') {
      if (open || !out.empty()) return false;
      open = true;
      ++p;
      continue;
    }
    if (c == ']') {
      if (!open) return false;
      closed = true;
      ++p;
      continue;
    }
    const char* q = p;
    bool negative = false;
    double value = 0.0;
    if (*q == '+' || *q == '-') {
      negative = *q == '-';
      ++q;
      if (q < end && (*q == '+' || *q == '-')) return false;
    }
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
    } else if (const IntegerRun run = integerRun(q, end); run.ok) {
      // Plain integers (coordinate indices, most of what worlds hold besides
      // coordinates) skip the floating-point reader: exact up to 2^53 and
      // several times faster.
      value = double(run.value);
      q = run.end;
    } else {
      // from_chars takes no leading '+'; the sign was consumed above.
      double v = 0.0;
      const auto r = std::from_chars(q, end, v, std::chars_format::general);
      if (r.ec == std::errc::invalid_argument) return false;
      // Out of range: from_chars leaves v alone; give the saturated value.
      if (r.ec == std::errc::result_out_of_range) {
        // Tiny values round to 0, huge ones to infinity.
        const char* e = q;
        while (e < r.ptr && *e != 'e' && *e != 'E') ++e;
        v = (e < r.ptr && e + 1 < r.ptr && e[1] == '-') ? 0.0 : HUGE_VAL;
      }
      value = v;
      q = r.ptr;
    }
    // A number must end at a separator, a bracket or a comment.
    if (q < end && !isSeparator(*q) && *q != ']' && *q != '#') return false;
    out.push_back(negative ? -value : value);
    p = q;
  }
  return !open || closed;
}

#ifndef LM_VRML_FIELDS_VRMLFIELDTEXT_H
#define LM_VRML_FIELDS_VRMLFIELDTEXT_H

#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <vector>

#include "vrml/fields/VrmlField.h"

// Numbers as VRML text, independent of the process locale: the window system
// may set one whose decimal mark is a comma, and a world written or read
// under it must still use the point. Everything here goes through
// std::to_chars / std::from_chars and writes raw characters to the stream, so
// neither the C locale nor the stream's imbued locale takes part.

// How floats are written: taken from a stream's floatfield and precision so
// that callers keep choosing the format with the usual manipulators.
//
// A stream left at its default (general, six digits) writes every float in
// the shortest general form that reads back to the same float: six
// significant digits when they hold the value (so 0.1, 1.5708 and 2 print as
// always), else seven, eight or nine. A world written that way reads back
// exactly; six digits alone move 4512345.5 to 4512350 on every save. In that
// form the values no text reads back as are written as the ones the reader
// gives for an overflowing text: an infinity as the largest finite float of
// its sign, and a NaN (which nothing reads back as) as 0. Any other stream
// format is followed exactly.
struct VrmlFloatFormat {
  std::chars_format format = std::chars_format::general;
  int precision = 6;  // significant digits (general) or digits after the point
  bool hex = false;   // std::hexfloat: shortest hexadecimal form, no precision
  bool roundTrip = true;  // the stream's default: see above

  static VrmlFloatFormat of(const std::ios_base& stream) noexcept;
};

// Longest text any of the formatters below produces for one number, with room
// for a separator: the fixed form of the largest float with the largest
// precision taken (40) is 81 characters.
constexpr std::size_t kVrmlNumberTextMax = 128;

// Each writes one number at `first` (at least kVrmlNumberTextMax bytes free)
// and answers the end of what it wrote.
char* vrmlFormatFloat(char* first, float value, const VrmlFloatFormat& fmt) noexcept;
// Doubles (times) are written in the shortest form (fixed or exponent,
// whichever is shorter) that reads back to the
// same double, so that a saved world keeps e.g. startTime 1.7e9 exactly. An
// infinity is written as the largest finite double of its sign and a NaN as
// 0, as in the round-trip float form.
char* vrmlFormatDouble(char* first, double value) noexcept;

// The float a number read from VRML text (as a double) stands for: a value
// beyond the float range is the largest finite float of its sign, as an
// overflowing number text reads; a NaN stays NaN.
float vrmlFloatFromDouble(double value) noexcept;
char* vrmlFormatInt(char* first, std::int64_t value) noexcept;

// Collects text for one stream and hands it over in large pieces: writing a
// million numbers one stream call at a time costs more than formatting them.
// The text is written when the sink is flushed or destroyed.
class VrmlTextSink {
public:
  explicit VrmlTextSink(std::ostream& os) noexcept;
  ~VrmlTextSink();
  VrmlTextSink(const VrmlTextSink&) = delete;
  VrmlTextSink& operator=(const VrmlTextSink&) = delete;

  // A pointer with at least kVrmlNumberTextMax bytes free; give back the end
  // of what was written with commit().
  char* reserve() { return reserve(kVrmlNumberTextMax); }
  // A pointer with at least n bytes free (n at most half the buffer).
  char* reserve(std::size_t n) {
    if (kBufferSize - used_ < n) flush();
    return buffer_ + used_;
  }
  void commit(char* end) noexcept { used_ = std::size_t(end - buffer_); }
  void put(char c) { *reserve() = c, ++used_; }
  void write(const char* text, std::size_t n);
  void write(const char* text);
  void flush();

private:
  static constexpr std::size_t kBufferSize = 8192;
  std::ostream& os_;
  std::size_t used_ = 0;
  char buffer_[kBufferSize];
};

// Writes a text as a VRML string literal: between double quotes, with '"'
// and '\\' escaped by a backslash so that the text reads back unchanged. A
// null text is written as an empty one.
void vrmlWriteQuoted(VrmlTextSink& sink, const char* text);

// Reads a list of numbers as they appear in VRML text: decimal numbers with
// an optional sign, exponent and fraction, or hexadecimal integers (0x...),
// separated by white space or commas, optionally enclosed in one pair of
// brackets; '#' starts a comment that runs to the end of the line. Appends
// the numbers to `out`. Answers false at the first character that fits none
// of this, with `out` holding the numbers read before it.
bool vrmlReadNumbers(const char* text, std::size_t length, std::vector<double>& out);

// The numeric field that a number list in VRML text gives: exactly what
// fieldFromDoubles builds from the numbers vrmlReadNumbers reads (floats and
// int32 converted from the doubles read), without holding the list of doubles
// in between. Null when the text is not a number list or the numbers do not
// fit the type.
std::unique_ptr<VrmlField> vrmlParseNumbers(VrmlFieldTypeCode type, const char* text, std::size_t length);

#endif

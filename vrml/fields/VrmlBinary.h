#ifndef LM_VRML_FIELDS_VRMLBINARY_H
#define LM_VRML_FIELDS_VRMLBINARY_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string>

// The compact big-endian form in which field values (and the protocol's own
// integers and texts) travel to remote clients. Multi-byte values are most
// significant byte first; floats and doubles are their IEEE 754 bit patterns;
// a text is a 2-byte unsigned byte count and the bytes, without terminator.

// Writes to a byte stream it does not own.
class VrmlBinaryWriter {
public:
  explicit VrmlBinaryWriter(std::ostream& os) noexcept : os_(os) {}

  void writeBool(bool v);  // 1 or 0
  void writeInt32(std::int32_t v);
  void writeFloat(float v);
  void writeDouble(double v);
  // A null text is written as an empty one. The length has 16 bits: a text of
  // more than kMaxText bytes is cut to its first kMaxText bytes, so the
  // stream stays readable.
  void writeString(const char* text);
  void writeString(const char* text, std::size_t length);
  // printf-style, in the "C" locale whatever the process uses; at most 1023
  // characters are kept, the rest is cut. Pass outside text as a "%s"
  // argument, never as the format.
  void writeFormatted(const char* format, ...)
#if defined(__GNUC__)
      __attribute__((format(printf, 2, 3)))
#endif
      ;

  // Runs of values, the encodings of MF fields after their counts.
  void writeFloats(const float* v, std::size_t n);
  void writeInt32s(const std::int32_t* v, std::size_t n);
  void writeDoubles(const double* v, std::size_t n);

  static constexpr std::size_t kMaxText = 65535;

private:
  std::ostream& os_;
};

// Reads from a byte stream it does not own. A byte asked for after the end of
// the stream reads as 0; exhausted() tells whether that happened.
class VrmlBinaryReader {
public:
  explicit VrmlBinaryReader(std::istream& is) noexcept : is_(is) {}

  bool readBool();
  std::int32_t readInt32();
  float readFloat();
  double readDouble();
  // A text of the announced length (the caller's own copy; c_str() gives it
  // NUL-terminated).
  std::string readString();

  // Runs of values; false when the stream ended first (the rest reads as 0).
  bool readFloats(float* out, std::size_t n);
  bool readInt32s(std::int32_t* out, std::size_t n);
  bool readDoubles(double* out, std::size_t n);

  // Bytes left in the stream, or -1 when the stream cannot tell (it cannot
  // seek). Counts read from a peer are checked against this before anything
  // is allocated for them.
  std::int64_t remaining() const;
  // True once a read asked for bytes past the end.
  bool exhausted() const noexcept { return exhausted_; }

private:
  // Reads n bytes; the missing ones become 0. False when any was missing.
  bool readBytes(void* out, std::size_t n);

  std::istream& is_;
  bool exhausted_ = false;
};

#endif

/*
 * Converts values between host byte order and the big-endian stream form. Single numbers are runs
 * of length one, so both directions of every number pass through writeRun or readRun, which swap a
 * block at a time in a stack buffer. All reading ends in readBytes, which fills what the stream
 * lacks with zeros and sets exhausted_; from then on the stream is not touched again. Readers must
 * therefore ask for values in the order and with the types they were written.
 */
#include "vrml/fields/VrmlBinary.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <istream>
#include <locale.h>
#include <ostream>

namespace {
static_assert(sizeof(float) == 4 && sizeof(double) == 8, "IEEE 754 floats expected");

inline std::uint32_t bswap32(std::uint32_t v) { return __builtin_bswap32(v); }
inline std::uint64_t bswap64(std::uint64_t v) { return __builtin_bswap64(v); }

constexpr bool kLittleEndian = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

inline std::uint32_t toBig32(std::uint32_t v) { return kLittleEndian ? bswap32(v) : v; }
inline std::uint64_t toBig64(std::uint64_t v) { return kLittleEndian ? bswap64(v) : v; }

// Runs are converted through a stack buffer so that a million values take a
// few hundred stream calls, not a million.
constexpr std::size_t kChunkBytes = 16384;

// T is the value type and U an unsigned integer of the same size. Swapping is done on U because a
// byte-reversed float may be a NaN pattern that does not survive being loaded as a float.
template <class T, class U>
void writeRun(std::ostream& os, const T* v, std::size_t n) {
  static_assert(sizeof(T) == sizeof(U));
  U buf[kChunkBytes / sizeof(U)];
  const std::size_t per = kChunkBytes / sizeof(U);
  while (n) {
    // The last block may be short: 10000 floats go out as 4096, 4096 and 1808 values.
    const std::size_t k = n < per ? n : per;
    std::memcpy(buf, v, k * sizeof(U));
    for (std::size_t i = 0; i < k; ++i) {
      if constexpr (sizeof(U) == 4)
        buf[i] = toBig32(buf[i]);
      else
        buf[i] = toBig64(buf[i]);
    }
    os.write(reinterpret_cast<const char*>(buf), std::streamsize(k * sizeof(U)));
    v += k;
    n -= k;
  }
}
}  // namespace

void VrmlBinaryWriter::writeBool(bool v) { os_.put(v ? 1 : 0); }

void VrmlBinaryWriter::writeInt32(std::int32_t v) { writeInt32s(&v, 1); }

void VrmlBinaryWriter::writeFloat(float v) { writeFloats(&v, 1); }

void VrmlBinaryWriter::writeDouble(double v) { writeDoubles(&v, 1); }

void VrmlBinaryWriter::writeString(const char* text) { writeString(text, text ? std::strlen(text) : 0); }

void VrmlBinaryWriter::writeString(const char* text, std::size_t length) {
  if (!text) length = 0;
  // The cut must come before the length bytes are made, or the count would lose its high bits and
  // disagree with the bytes that follow.
  if (length > kMaxText) length = kMaxText;
  // High byte first: a length of 300 gives 1 and 44.
  const char len[2] = {char((length >> 8) & 0xff), char(length & 0xff)};
  os_.write(len, 2);
  if (length) os_.write(text, std::streamsize(length));
}

namespace {
// The "C" locale, made once: formatted protocol text must not pick up the
// decimal comma of a locale the window system may have set.
locale_t cLocale() {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(0));
  return c;
}
}  // namespace

void VrmlBinaryWriter::writeFormatted(const char* format, ...) {
  char buf[1024];
  const locale_t c = cLocale();
  // uselocale changes the calling thread only. If the "C" locale could not be made, nothing is
  // switched and previous stays null, so the restore below is skipped too.
  const locale_t previous = c ? uselocale(c) : locale_t(0);
  va_list ap;
  va_start(ap, format);
  const int n = std::vsnprintf(buf, sizeof buf, format, ap);
  va_end(ap);
  if (previous) uselocale(previous);
  // After a formatting error the buffer's content cannot be relied on; an empty text is still
  // written, so the reader finds its length bytes.
  if (n < 0) buf[0] = '\0';
  writeString(buf);
}

void VrmlBinaryWriter::writeFloats(const float* v, std::size_t n) { writeRun<float, std::uint32_t>(os_, v, n); }

void VrmlBinaryWriter::writeInt32s(const std::int32_t* v, std::size_t n) {
  writeRun<std::int32_t, std::uint32_t>(os_, v, n);
}

void VrmlBinaryWriter::writeDoubles(const double* v, std::size_t n) { writeRun<double, std::uint64_t>(os_, v, n); }

bool VrmlBinaryReader::readBytes(void* out, std::size_t n) {
  if (n == 0) return true;
  std::size_t got = 0;
  if (!exhausted_) {
    is_.read(static_cast<char*>(out), std::streamsize(n));
    got = std::size_t(is_.gcount());
  }
  // On a short read the bytes that did arrive are kept and only the tail is zeroed: 4 wanted and 3
  // got leaves one zero byte at the end.
  if (got < n) {
    std::memset(static_cast<char*>(out) + got, 0, n - got);
    exhausted_ = true;
    return false;
  }
  return true;
}

bool VrmlBinaryReader::readBool() {
  unsigned char b = 0;
  readBytes(&b, 1);
  return b != 0;
}

std::int32_t VrmlBinaryReader::readInt32() {
  // Needs no initial value, since the run reader fills it even when the stream has ended.
  std::int32_t v;
  readInt32s(&v, 1);
  return v;
}

float VrmlBinaryReader::readFloat() {
  float v;
  readFloats(&v, 1);
  return v;
}

double VrmlBinaryReader::readDouble() {
  double v;
  readDoubles(&v, 1);
  return v;
}

std::string VrmlBinaryReader::readString() {
  unsigned char len[2];
  readBytes(len, 2);
  // Length bytes past the end read as zero, so an ended stream gives an empty text. Two bytes also
  // bound the allocation below to 65535.
  const std::size_t n = (std::size_t(len[0]) << 8) | len[1];
  std::string s(n, '\0');
  readBytes(s.data(), n);
  return s;
}

namespace {
// Reads n values through a stack buffer and byte-swaps them on the way into
// out: one pass over the destination, as writing takes one over the source.
template <class T, class U>
bool readRun(VrmlBinaryReader& r, bool (VrmlBinaryReader::*readBytes)(void*, std::size_t), T* out,
             std::size_t n) {
  static_assert(sizeof(T) == sizeof(U));
  U buf[kChunkBytes / sizeof(U)];
  const std::size_t per = kChunkBytes / sizeof(U);
  bool ok = true;
  while (n) {
    const std::size_t k = n < per ? n : per;
    // The loop goes on after a failure so that the rest of out is filled with zeros instead of
    // being left unset.
    if (!(r.*readBytes)(buf, k * sizeof(U))) ok = false;
    for (std::size_t i = 0; i < k; ++i) {
      if constexpr (sizeof(U) == 4)
        buf[i] = toBig32(buf[i]);
      else
        buf[i] = toBig64(buf[i]);
    }
    std::memcpy(out, buf, k * sizeof(U));
    out += k;
    n -= k;
  }
  return ok;
}
}  // namespace

bool VrmlBinaryReader::readFloats(float* out, std::size_t n) {
  // readBytes is private; naming it inside a member is what lets the free template call it through
  // the pointer.
  return readRun<float, std::uint32_t>(*this, &VrmlBinaryReader::readBytes, out, n);
}

bool VrmlBinaryReader::readInt32s(std::int32_t* out, std::size_t n) {
  return readRun<std::int32_t, std::uint32_t>(*this, &VrmlBinaryReader::readBytes, out, n);
}

bool VrmlBinaryReader::readDoubles(double* out, std::size_t n) {
  return readRun<double, std::uint64_t>(*this, &VrmlBinaryReader::readBytes, out, n);
}

std::int64_t VrmlBinaryReader::remaining() const {
  if (exhausted_) return 0;
  std::streambuf* sb = is_.rdbuf();
  if (!sb || !is_.good()) return is_.eof() ? 0 : -1;
  // Seeks on the buffer rather than the stream, which leaves the stream's state flags alone. The
  // end is found by going there, so the position must be put back before returning.
  const auto here = sb->pubseekoff(0, std::ios_base::cur, std::ios_base::in);
  if (here == std::streampos(-1)) return -1;
  const auto end = sb->pubseekoff(0, std::ios_base::end, std::ios_base::in);
  sb->pubseekpos(here, std::ios_base::in);
  if (end == std::streampos(-1)) return -1;
  return std::int64_t(end - here);
}

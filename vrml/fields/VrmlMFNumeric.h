#ifndef LM_VRML_FIELDS_VRMLMFNUMERIC_H
#define LM_VRML_FIELDS_VRMLMFNUMERIC_H

// What the numeric MF fields (float tuples, int32, double) share: their text
// form, host conversion and binary reading over a shared block. Private to
// the field classes.

#include "vrml/fields/VrmlBinary.h"
#include "vrml/fields/VrmlFieldText.h"
#include "vrml/fields/VrmlHostConvert.h"
#include "vrml/fields/VrmlSharedArray.h"

#include <cstdint>
#include <ostream>
#include <type_traits>
#include <vector>

namespace vrml_mf {

template <class T>
inline char* formatOne(char* p, T v, const VrmlFloatFormat& fmt) {
  if constexpr (std::is_same_v<T, float>)
    return vrmlFormatFloat(p, v, fmt);
  else if constexpr (std::is_same_v<T, double>)
    return vrmlFormatDouble(p, v);
  else
    return vrmlFormatInt(p, v);
}

// One element prints as its tuple alone; any other count as "[", the tuples
// separated by ", ", one blank after the last, "]"; none as "[]".
template <class T>
void printTuples(std::ostream& os, const T* v, std::size_t n, std::size_t width) {
  const VrmlFloatFormat fmt = VrmlFloatFormat::of(os);
  VrmlTextSink sink(os);
  if (n == 1) {
    char* p = sink.reserve(width * kVrmlNumberTextMax);
    for (std::size_t c = 0; c < width; ++c) {
      if (c) *p++ = ' ';
      p = formatOne(p, *v++, fmt);
    }
    sink.commit(p);
    return;
  }
  sink.put('[');
  for (std::size_t e = 0; e < n; ++e) {
    // One reservation per element: the tuple and its separator.
    char* p = sink.reserve(width * kVrmlNumberTextMax + 2);
    for (std::size_t c = 0; c < width; ++c) {
      if (c) *p++ = ' ';
      p = formatOne(p, *v++, fmt);
    }
    if (e + 1 < n) *p++ = ',';
    *p++ = ' ';
    sink.commit(p);
  }
  sink.put(']');
}

// Largest element count a field takes: the block size is a 32-bit count.
constexpr std::uint64_t kMaxValues = INT32_MAX;

// n by width (or 0 by 0) host data into the block: resized to n, then
// converted. Shape and class are checked first, so a refusal changes
// nothing.
template <class T, class Conv>
bool fromHostBlock(VrmlSharedBlock<T>& block, std::size_t width, int classId, std::size_t rows,
                   std::size_t columns, const void* data, Conv conv) {
  const bool empty = rows == 0 && columns == 0;
  if (!empty && columns != width) return false;
  if (!vrml_host::isNumericClass(classId)) return false;
  if (std::uint64_t(rows) * width > kMaxValues) return false;
  if (rows && !data) return false;
  auto* fresh = VrmlSharedArray<T>::createResized(std::int32_t(rows * width), block.block(), T(0));
  if (rows) vrml_host::fromHostNumbers(classId, data, fresh->values(), rows, width, conv);
  block.replace(fresh);
  return true;
}

template <class T>
inline bool readRun(VrmlBinaryReader& r, T* out, std::size_t n) {
  if constexpr (std::is_same_v<T, float>)
    return r.readFloats(out, n);
  else if constexpr (std::is_same_v<T, double>)
    return r.readDoubles(out, n);
  else
    return r.readInt32s(out, n);
}

// Reads an element count and count × width values into a new block. A count
// that is negative, or larger than what the stream still holds, answers
// false and leaves the block: nothing is allocated for values that are not
// there.
template <class T>
bool readBlock(std::istream& is, VrmlSharedBlock<T>& block, std::size_t width) {
  VrmlBinaryReader r(is);
  const std::int32_t count = r.readInt32();
  if (r.exhausted() || count < 0) return false;
  const std::uint64_t values = std::uint64_t(count) * width;
  if (values > kMaxValues) return false;
  const std::int64_t left = r.remaining();
  if (left >= 0) {
    if (values * sizeof(T) > std::uint64_t(left)) return false;
    // The bytes are there: a private block of the right size (a field that
    // receives the same value shape again and again) is refilled in place
    // instead of being replaced.
    if (block.block()->refCount() == 1 && std::uint64_t(block.size()) == values)
      return readRun(r, block.writable(), std::size_t(values));
    // Every value is read (or zeroed by a short read) before the block is
    // used, so it need not be cleared first.
    auto* fresh = VrmlSharedArray<T>::createForOverwrite(std::int32_t(values));
    if (!readRun(r, fresh->values(), std::size_t(values))) {
      fresh->release();
      return false;
    }
    block.replace(fresh);
    return true;
  }
  // A stream that cannot tell its length: read in pieces, so that memory
  // grows only with the bytes that actually arrive.
  constexpr std::size_t kPiece = 65536 / sizeof(T);
  std::vector<T> tmp;
  std::size_t done = 0;
  while (done < values) {
    const std::size_t k = std::size_t(values - done) < kPiece ? std::size_t(values - done) : kPiece;
    tmp.resize(done + k);
    if (!readRun(r, tmp.data() + done, k)) return false;
    done += k;
  }
  block.replace(VrmlSharedArray<T>::create(std::int32_t(values), tmp.data()));
  return true;
}

}  // namespace vrml_mf

#endif

/*
 * Builds newly allocated fields from flat lists of numbers, texts or node pointers, and chooses
 * the class in which a value goes out to the host. The builders check the element count against
 * the type before they read an element, and answer null instead of a partly filled field. Numbers
 * go through one switch on the type code, which hands images and float tuples to helpers. No state
 * is kept between calls, and the caller owns the returned field.
 */
#include "vrml/fields/VrmlFieldHost.h"

#include "vrml/fields/VrmlFieldText.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/fields/VrmlHostConvert.h"

#include <cmath>
#include <cstdint>
#include <vector>

// Only the logical, int32 and single classes can be swapped, each by its own switch; with
// int32AsDouble set, VRML_HOST_INT32 becomes VRML_HOST_DOUBLE. Other classes pass through
// unchanged.
int VrmlHostDataTypes::outputClass(int shapeClass) const noexcept {
  if (shapeClass == VRML_HOST_LOGICAL) return boolAsText ? VRML_HOST_CHAR : shapeClass;
  if (shapeClass == VRML_HOST_INT32) return int32AsDouble ? VRML_HOST_DOUBLE : shapeClass;
  if (shapeClass == VRML_HOST_SINGLE) return floatAsDouble ? VRML_HOST_DOUBLE : shapeClass;
  return shapeClass;
}

namespace {
// Truncation toward zero into 64 bits, saturating; NaN gives 0.
std::int64_t truncToInt64(double v) {
  // NaN fails both comparisons below and would reach the cast, whose result is then undefined, so
  // it is sorted out first.
  if (std::isnan(v)) return 0;
  // The constant is 2^63 as a double, one more than INT64_MAX, hence >= and not >. Values strictly
  // between the two bounds fit the cast.
  if (v >= 9.2233720368547758e18) return INT64_MAX;
  if (v <= -9.2233720368547758e18) return INT64_MIN;
  return std::int64_t(v);
}

// An image from width, height, components and one number per pixel; null
// when the numbers do not describe one.
std::unique_ptr<VrmlField> imageFromDoubles(std::size_t count, const double* values) {
  if (count < 3) return nullptr;
  // This must come before the truncation, which would turn NaN into 0 and let three NaNs pass as
  // the empty image.
  if (std::isnan(values[0]) || std::isnan(values[1]) || std::isnan(values[2])) return nullptr;
  const std::int64_t w = truncToInt64(values[0]);
  const std::int64_t h = truncToInt64(values[1]);
  const std::int64_t c = truncToInt64(values[2]);
  // The checks see truncated values, so a width of -0.5 counts as 0. Four components at most also
  // keeps the shifts below within the low 32 bits.
  if (w < 0 || h < 0 || c < 0 || c > 4 || w > INT32_MAX || h > INT32_MAX) return nullptr;
  // w and h are below 2^31: the product fits 64 bits.
  const std::uint64_t pixels = std::uint64_t(w) * std::uint64_t(h);
  // Exactly one number per pixel must follow the three sizes: "2 1 3" needs two more, five in all.
  if (pixels != count - 3) return nullptr;
  // No components only for no pixels: "0 0 0" is how worlds write the
  // empty image (PixelTexture's own default).
  if (c == 0 && pixels != 0) return nullptr;
  // Checked before the buffer is allocated, so that a huge size costs no memory. The product
  // cannot wrap: pixels is below 2^62 and c is at most 4.
  if (pixels * std::uint64_t(c) > VrmlSFImage::kMaxPixelBytes) return nullptr;
  std::vector<unsigned char> bytes(std::size_t(pixels * c));
  unsigned char* out = bytes.data();
  // With three components the pixel number 16711680 (0xFF0000) is shifted by 16, 8 and 0 and gives
  // the bytes 255, 0, 0.
  for (std::size_t p = 0; p < pixels; ++p) {
    // The components are the pixel number's low bytes, most significant first.
    const std::uint64_t v = std::uint64_t(truncToInt64(values[3 + p]));
    for (std::int64_t k = c - 1; k >= 0; --k) *out++ = (unsigned char)((v >> (8 * k)) & 0xff);
  }
  auto image = std::make_unique<VrmlSFImage>();
  if (!image->setValue(int(w), int(h), int(c), bytes.data())) return nullptr;
  return image;
}

// Fills a multiple-value field of floats, width numbers to an element: six numbers of width 3 make
// two elements, seven are refused. A count of 0 makes an empty field. The limit on count keeps the
// cast to int in range.
template <class MF>
std::unique_ptr<VrmlField> tuplesFromDoubles(std::size_t width, std::size_t count, const double* values) {
  if (count % width != 0 || count > std::size_t(INT32_MAX)) return nullptr;
  auto f = std::make_unique<MF>(int(count / width));
  float* out = f->writableValues();
  for (std::size_t i = 0; i < count; ++i) out[i] = vrmlFloatFromDouble(values[i]);
  return f;
}
}  // namespace

std::unique_ptr<VrmlField> fieldFromDoubles(VrmlFieldTypeCode type, std::size_t count, const double* values) {
  // A null pointer is accepted only with a count of 0, which still makes an empty MF field.
  if (count && !values) return nullptr;
  // Reads values[i] unchecked, so each case tests count before using it. Numbers too large for a
  // float become the largest finite float.
  const auto f = [&](std::size_t i) { return vrmlFloatFromDouble(values[i]); };
  switch (type) {
    case VrmlField::SFBOOL:
      // Anything but 0 is TRUE, NaN included.
      if (count != 1) return nullptr;
      return std::make_unique<VrmlSFBool>(!(values[0] == 0.0));
    case VrmlField::SFFLOAT:
      if (count != 1) return nullptr;
      return std::make_unique<VrmlSFFloat>(f(0));
    case VrmlField::SFTIME:
      if (count != 1) return nullptr;
      // Times stay in double; narrowing them to float would lose digits.
      return std::make_unique<VrmlSFTime>(values[0]);
    case VrmlField::SFINT32:
      if (count != 1) return nullptr;
      // Truncated straight from the double and not through f: a float holds 24 significant bits,
      // so 16777217 would turn into 16777216.
      return std::make_unique<VrmlSFInt32>(vrml_host::truncToInt32(values[0]));
    case VrmlField::SFVEC2F:
      if (count != 2) return nullptr;
      return std::make_unique<VrmlSFVec2f>(f(0), f(1));
    case VrmlField::SFCOLOR:
      if (count != 3) return nullptr;
      return std::make_unique<VrmlSFColor>(f(0), f(1), f(2));
    case VrmlField::SFVEC3F:
      if (count != 3) return nullptr;
      return std::make_unique<VrmlSFVec3f>(f(0), f(1), f(2));
    case VrmlField::SFROTATION:
      if (count != 4) return nullptr;
      return std::make_unique<VrmlSFRotation>(f(0), f(1), f(2), f(3));
    case VrmlField::SFIMAGE:
      return imageFromDoubles(count, values);
    case VrmlField::MFFLOAT:
      return tuplesFromDoubles<VrmlMFFloat>(1, count, values);
    case VrmlField::MFVEC2F:
      return tuplesFromDoubles<VrmlMFVec2f>(2, count, values);
    case VrmlField::MFCOLOR:
      return tuplesFromDoubles<VrmlMFColor>(3, count, values);
    case VrmlField::MFVEC3F:
      return tuplesFromDoubles<VrmlMFVec3f>(3, count, values);
    case VrmlField::MFROTATION:
      return tuplesFromDoubles<VrmlMFRotation>(4, count, values);
    case VrmlField::MFINT32: {
      if (count > std::size_t(INT32_MAX)) return nullptr;
      auto f = std::make_unique<VrmlMFInt32>(int(count));
      std::int32_t* out = f->writableValues();
      for (std::size_t i = 0; i < count; ++i) out[i] = vrml_host::truncToInt32(values[i]);
      return f;
    }
    case VrmlField::MFTIME:
      if (count > std::size_t(INT32_MAX)) return nullptr;
      return std::make_unique<VrmlMFTime>(int(count), values);
    default:
      return nullptr;
  }
}

std::unique_ptr<VrmlField> stringFieldFromStrings(VrmlFieldTypeCode type, std::size_t count,
                                                  const char* const* texts) {
  // Null texts with a count of 0 can still make an empty MFString; an SFString needs its one
  // entry.
  if (count && !texts) return nullptr;
  if (type == VrmlField::SFSTRING) {
    if (count != 1) return nullptr;
    return std::make_unique<VrmlSFString>(texts[0]);
  }
  if (type == VrmlField::MFSTRING) {
    if (count > std::size_t(INT32_MAX / 2)) return nullptr;
    return std::make_unique<VrmlMFString>(int(count), texts);
  }
  return nullptr;
}

std::unique_ptr<VrmlField> nodeFieldFromNodes(VrmlFieldTypeCode type, std::size_t count, VrmlNode* const* nodes) {
  if (count && !nodes) return nullptr;
  if (type == VrmlField::SFNODE) {
    if (count != 1) return nullptr;
    return std::make_unique<VrmlSFNode>(nodes[0]);
  }
  if (type == VrmlField::MFNODE) {
    // The upper bound also keeps the cast of count to int in range.
    if (count > std::size_t(INT32_MAX / 2)) return nullptr;
    return std::make_unique<VrmlMFNode>(int(count), nodes);
  }
  return nullptr;
}

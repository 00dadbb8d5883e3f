/*
 * Handles lists of fixed-width float tuples, stored end to end in one shared block. The block
 * counts floats while callers count elements, so sizes are multiplied by width_ on the way in and
 * divided by it in size(). The block must therefore hold whole tuples, which floatsFor ensures
 * when it limits a count.
 */
#include "vrml/fields/VrmlMultiFloatField.h"

#include "vrml/fields/VrmlMFNumeric.h"

namespace {
// Floats for n elements; counts whose floats would not fit the block's
// 32-bit size are cut to the largest that fits.
std::int32_t floatsFor(int n, int width) {
  if (n <= 0) return 0;
  const std::int64_t values = std::int64_t(n) * width;
  // Dividing before multiplying keeps the limit a multiple of width: for width 3 it is 715827882 *
  // 3 = 2147483646.
  const std::int64_t cap = INT32_MAX / width * width;
  return std::int32_t(values > cap ? cap : values);
}
}  // namespace

VrmlMultiFloatField::VrmlMultiFloatField(int width, int count, const float* data)
    : width_(width), block_(floatsFor(count, width), data) {}

void VrmlMultiFloatField::resize(int n) { block_.resize(floatsFor(n, width_)); }

void VrmlMultiFloatField::setValue(int n, const float* data) {
  block_.replace(VrmlSharedArray<float>::create(floatsFor(n, width_), data));
}

void VrmlMultiFloatField::setTuple(int index, const float* components) {
  // Keeps index + 1 elements within the block's limit. For width 3 the last index accepted is
  // 715827881.
  if (index < 0 || index >= INT32_MAX / width_) return;
  if (index >= size()) resize(index + 1);
  // The pointer is fetched after the resize, which may replace the storage.
  float* v = block_.writable() + std::size_t(index) * width_;
  for (int c = 0; c < width_; ++c) v[c] = components[c];
}

std::ostream& VrmlMultiFloatField::printValue(std::ostream& os, int) const {
  vrml_mf::printTuples(os, get(), std::size_t(size()), std::size_t(width_));
  return os;
}

bool VrmlMultiFloatField::equals(const VrmlField& other) const {
  // Comparing type codes keeps MFVec3f and MFColor apart although both have width 3.
  if (other.typeCode() != typeCode()) return false;
  return block_.block()->equals(*static_cast<const VrmlMultiFloatField&>(other).block_.block());
}

bool VrmlMultiFloatField::assign(const VrmlField& other) {
  if (other.typeCode() != typeCode()) return false;
  // width_ needs no copying, because fields with the same type code have the same width.
  block_ = static_cast<const VrmlMultiFloatField&>(other).block_;
  return true;
}

void VrmlMultiFloatField::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = VRML_HOST_SINGLE;
  rows = std::size_t(size());
  columns = std::size_t(width_);
}

bool VrmlMultiFloatField::toHost(int classId, void* data) const {
  if (size() && !data) return false;
  return vrml_host::toHostNumbers(classId, get(), data, std::size_t(size()), std::size_t(width_));
}

bool VrmlMultiFloatField::fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) {
  if (clampsToUnit())
    return vrml_mf::fromHostBlock(block_, std::size_t(width_), classId, rows, columns, data,
                                  vrml_host::ToUnitFloat());
  return vrml_mf::fromHostBlock(block_, std::size_t(width_), classId, rows, columns, data, vrml_host::ToFloat());
}

void VrmlMultiFloatField::writeBinary(std::ostream& os) const {
  VrmlBinaryWriter w(os);
  // The count is in elements but the data is in floats: two tuples of width 3 write 2, then 6
  // floats.
  w.writeInt32(size());
  w.writeFloats(get(), std::size_t(block_.size()));
}

bool VrmlMultiFloatField::readBinary(std::istream& is) {
  return vrml_mf::readBlock(is, block_, std::size_t(width_));
}

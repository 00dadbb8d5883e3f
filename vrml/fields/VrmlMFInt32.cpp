/*
 * Stores 32-bit integers in a block and treats each as a tuple of width 1. Edits act on the block
 * directly, while text output, host conversion and binary reading pass it to the numeric templates
 * common to the multi-value fields.
 */
#include "vrml/fields/VrmlMFInt32.h"

#include "vrml/fields/VrmlMFNumeric.h"

VrmlMFInt32::VrmlMFInt32(int count, const std::int32_t* data) : block_(count, data) {}

void VrmlMFInt32::resize(int n) { block_.resize(n); }

void VrmlMFInt32::setValue(int n, const std::int32_t* data) {
  block_.replace(VrmlSharedArray<std::int32_t>::create(n, data));
}

void VrmlMFInt32::setElement(int i, std::int32_t v) {
  // INT32_MAX is refused because the i + 1 below would overflow an int.
  if (i < 0 || i == INT32_MAX) return;
  if (i >= size()) resize(i + 1);
  block_.writable()[i] = v;
}

std::ostream& VrmlMFInt32::printValue(std::ostream& os, int) const {
  vrml_mf::printTuples(os, values(), std::size_t(size()), 1);
  return os;
}

bool VrmlMFInt32::equals(const VrmlField& other) const {
  return other.typeCode() == MFINT32 && block_.block()->equals(*static_cast<const VrmlMFInt32&>(other).block());
}

bool VrmlMFInt32::assign(const VrmlField& other) {
  if (other.typeCode() != MFINT32) return false;
  block_ = static_cast<const VrmlMFInt32&>(other).block_;
  return true;
}

void VrmlMFInt32::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = VRML_HOST_INT32;
  rows = std::size_t(size());
  columns = 1;
}

bool VrmlMFInt32::toHost(int classId, void* data) const {
  // An empty list accepts a null pointer, since no element is copied; the class is still checked.
  if (size() && !data) return false;
  return vrml_host::toHostNumbers(classId, values(), data, std::size_t(size()), 1);
}

bool VrmlMFInt32::fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) {
  // Floating-point input is rounded half away from zero, so 2.5 gives 3 and -2.5 gives -3.
  return vrml_mf::fromHostBlock(block_, 1, classId, rows, columns, data, vrml_host::ToInt32());
}

void VrmlMFInt32::writeBinary(std::ostream& os) const {
  VrmlBinaryWriter w(os);
  w.writeInt32(size());
  w.writeInt32s(values(), std::size_t(size()));
}

bool VrmlMFInt32::readBinary(std::istream& is) { return vrml_mf::readBlock(is, block_, 1); }

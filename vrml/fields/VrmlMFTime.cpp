/*
 * Implements a list of doubles on top of a shared value block, leaving tuple printing, host
 * conversion and binary reading to common helpers called with a width of 1. Assignment shares the
 * block, and writes go through writable(), which first makes the values private to this field.
 */
#include "vrml/fields/VrmlMFTime.h"

#include "vrml/fields/VrmlMFNumeric.h"

VrmlMFTime::VrmlMFTime(int count, const double* data) : block_(count, data) {}

void VrmlMFTime::resize(int n) { block_.resize(n); }

void VrmlMFTime::setValue(int n, const double* data) { block_.replace(VrmlSharedArray<double>::create(n, data)); }

void VrmlMFTime::setElement(int i, double v) {
  // INT32_MAX is refused because i + 1 below would overflow. Setting index 5 in a list of 2
  // resizes it to 6 and leaves elements 2 to 4 at 0.
  if (i < 0 || i == INT32_MAX) return;
  if (i >= size()) resize(i + 1);
  block_.writable()[i] = v;
}

std::ostream& VrmlMFTime::printValue(std::ostream& os, int) const {
  vrml_mf::printTuples(os, get(), std::size_t(size()), 1);
  return os;
}

bool VrmlMFTime::equals(const VrmlField& other) const {
  // The type code is tested first, as the cast is valid only for another MFTIME field.
  return other.typeCode() == MFTIME && block_.block()->equals(*static_cast<const VrmlMFTime&>(other).block());
}

bool VrmlMFTime::assign(const VrmlField& other) {
  if (other.typeCode() != MFTIME) return false;
  block_ = static_cast<const VrmlMFTime&>(other).block_;
  return true;
}

void VrmlMFTime::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = VRML_HOST_DOUBLE;
  rows = std::size_t(size());
  columns = 1;
}

bool VrmlMFTime::toHost(int classId, void* data) const {
  if (size() && !data) return false;
  return vrml_host::toHostNumbers(classId, get(), data, std::size_t(size()), 1);
}

bool VrmlMFTime::fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) {
  return vrml_mf::fromHostBlock(block_, 1, classId, rows, columns, data, vrml_host::ToDouble());
}

void VrmlMFTime::writeBinary(std::ostream& os) const {
  VrmlBinaryWriter w(os);
  w.writeInt32(size());
  w.writeDoubles(get(), std::size_t(size()));
}

bool VrmlMFTime::readBinary(std::istream& is) { return vrml_mf::readBlock(is, block_, 1); }

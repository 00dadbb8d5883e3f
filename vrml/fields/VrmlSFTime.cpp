/*
 * Implements a field holding one double: its text, comparison, transfer to and from host arrays,
 * and binary form. Another field's type code, and a host array's shape and pointer, are tested
 * before value_ is written, so an input refused by these tests changes nothing.
 */
#include "vrml/fields/VrmlSFTime.h"

#include "vrml/fields/VrmlBinary.h"
#include "vrml/fields/VrmlHostConvert.h"
#include "vrml/fields/VrmlFieldText.h"

#include <ostream>

std::ostream& VrmlSFTime::printValue(std::ostream& os, int) const {
  char buf[kVrmlNumberTextMax];
  return os.write(buf, vrmlFormatDouble(buf, value_) - buf);
}

bool VrmlSFTime::equals(const VrmlField& other) const {
  // Compared as numbers, not bits, so -0.0 equals 0.0 here, unlike in the fields based on
  // VrmlSingleFloatField.
  return other.typeCode() == SFTIME && static_cast<const VrmlSFTime&>(other).value_ == value_;
}

bool VrmlSFTime::assign(const VrmlField& other) {
  if (other.typeCode() != SFTIME) return false;
  value_ = static_cast<const VrmlSFTime&>(other).value_;
  return true;
}

void VrmlSFTime::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = VRML_HOST_DOUBLE;
  rows = columns = 1;
}

bool VrmlSFTime::toHost(int classId, void* data) const {
  return data && vrml_host::toHostNumbers(classId, &value_, data, 1, 1);
}

bool VrmlSFTime::fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) {
  if (rows != 1 || columns != 1 || !data) return false;
  return vrml_host::fromHostNumbers(classId, data, &value_, 1, 1, vrml_host::ToDouble());
}

void VrmlSFTime::writeBinary(std::ostream& os) const { VrmlBinaryWriter(os).writeDouble(value_); }

bool VrmlSFTime::readBinary(std::istream& is) {
  value_ = VrmlBinaryReader(is).readDouble();
  return true;
}

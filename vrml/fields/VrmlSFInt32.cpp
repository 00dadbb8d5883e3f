/*
 * Holds one 32-bit integer and passes it between text, host data and the binary stream. Host
 * transfers treat the value as a 1 by 1 array, so they use the same conversion routines as the
 * list fields.
 */
#include "vrml/fields/VrmlSFInt32.h"

#include "vrml/fields/VrmlBinary.h"
#include "vrml/fields/VrmlHostConvert.h"
#include "vrml/fields/VrmlFieldText.h"

#include <ostream>

std::ostream& VrmlSFInt32::printValue(std::ostream& os, int) const {
  char buf[kVrmlNumberTextMax];
  // vrmlFormatInt returns the position after the last character, so the difference is the length
  // and no terminator is needed: -42 writes 3 characters.
  return os.write(buf, vrmlFormatInt(buf, value_) - buf);
}

bool VrmlSFInt32::equals(const VrmlField& other) const {
  return other.typeCode() == SFINT32 && static_cast<const VrmlSFInt32&>(other).value_ == value_;
}

bool VrmlSFInt32::assign(const VrmlField& other) {
  if (other.typeCode() != SFINT32) return false;
  value_ = static_cast<const VrmlSFInt32&>(other).value_;
  return true;
}

void VrmlSFInt32::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = VRML_HOST_INT32;
  rows = columns = 1;
}

bool VrmlSFInt32::toHost(int classId, void* data) const {
  return data && vrml_host::toHostNumbers(classId, &value_, data, 1, 1);
}

bool VrmlSFInt32::fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) {
  // Shape and pointer are checked before the conversion, which writes straight into value_.
  if (rows != 1 || columns != 1 || !data) return false;
  return vrml_host::fromHostNumbers(classId, data, &value_, 1, 1, vrml_host::ToInt32());
}

void VrmlSFInt32::writeBinary(std::ostream& os) const { VrmlBinaryWriter(os).writeInt32(value_); }

bool VrmlSFInt32::readBinary(std::istream& is) {
  value_ = VrmlBinaryReader(is).readInt32();
  return true;
}

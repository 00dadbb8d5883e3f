/*
 * Holds one truth value and converts it to and from text, host data and a single binary byte. Host
 * input is sorted by class: character data and cells go through boolFromText, numeric classes
 * through the shared number conversion. The words "on" and "off" given to the host are accepted
 * back by fromHost.
 */
#include "vrml/fields/VrmlSFBool.h"

#include "vrml/fields/VrmlBinary.h"
#include "vrml/fields/VrmlHostConvert.h"

#include <ostream>
#include <strings.h>

std::ostream& VrmlSFBool::printValue(std::ostream& os, int) const {
  return value_ ? os.write("TRUE", 4) : os.write("FALSE", 5);
}

bool VrmlSFBool::equals(const VrmlField& other) const {
  return other.typeCode() == SFBOOL && static_cast<const VrmlSFBool&>(other).value_ == value_;
}

bool VrmlSFBool::assign(const VrmlField& other) {
  if (other.typeCode() != SFBOOL) return false;
  value_ = static_cast<const VrmlSFBool&>(other).value_;
  return true;
}

void VrmlSFBool::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = VRML_HOST_LOGICAL;
  rows = columns = 1;
}

bool VrmlSFBool::toHost(int classId, void* data) const {
  if (!data) return false;
  if (classId == VRML_HOST_LOGICAL) {
    *static_cast<unsigned char*>(data) = value_ ? 1 : 0;
    return true;
  }
  // Here data points to a slot for a text pointer. The literals have static storage, so the
  // receiver must not free them.
  if (classId == VRML_HOST_CHAR) {
    *static_cast<const char**>(data) = value_ ? "on" : "off";
    return true;
  }
  return false;
}

namespace {
// Writes out only when a word matches, so fromHost can pass value_ directly and keep the old value
// on a refusal.
bool boolFromText(const char* text, bool& out) {
  if (!text) return false;
  if (strcasecmp(text, "TRUE") == 0 || strcasecmp(text, "on") == 0) {
    out = true;
    return true;
  }
  if (strcasecmp(text, "FALSE") == 0 || strcasecmp(text, "off") == 0) {
    out = false;
    return true;
  }
  return false;
}
}  // namespace

bool VrmlSFBool::fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) {
  if (!data) return false;
  // Character data is handled before the shape test, so a text of any length is accepted whatever
  // its rows and columns.
  if (classId == VRML_HOST_CHAR) return boolFromText(static_cast<const char*>(data), value_);
  if (rows != 1 || columns != 1) return false;
  // A cell holds text pointers, and a null entry is refused by boolFromText.
  if (classId == VRML_HOST_CELL) return boolFromText(static_cast<const char* const*>(data)[0], value_);
  if (!vrml_host::isNumericClass(classId)) return false;
  return vrml_host::fromHostNumbers(classId, data, &value_, 1, 1, vrml_host::ToBool());
}

void VrmlSFBool::writeBinary(std::ostream& os) const { VrmlBinaryWriter(os).writeBool(value_); }

bool VrmlSFBool::readBinary(std::istream& is) {
  value_ = VrmlBinaryReader(is).readBool();
  return true;
}

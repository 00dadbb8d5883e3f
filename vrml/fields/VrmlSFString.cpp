/*
 * Stores text in a privately owned, zero-terminated buffer, with null kept distinct from empty.
 * Construction, assignment, host input and binary input all end in one of the two setValue
 * overloads, the only places that write text_. Other methods read the buffer as a C string, so
 * what follows a zero byte inside it is not compared or copied to another field.
 */
#include "vrml/fields/VrmlSFString.h"

#include "vrml/fields/VrmlBinary.h"
#include "vrml/fields/VrmlFieldHost.h"
#include "vrml/fields/VrmlFieldText.h"

#include <cstring>
#include <ostream>

namespace {
std::unique_ptr<char[]> copyText(const char* text, std::size_t n) {
  std::unique_ptr<char[]> t(new char[n + 1]);
  std::memcpy(t.get(), text, n);
  t[n] = '\0';
  return t;
}
}  // namespace

VrmlSFString::VrmlSFString(const char* text) { setValue(text); }

VrmlSFString::VrmlSFString(const VrmlSFString& o) : VrmlField(o) { setValue(o.get()); }

VrmlSFString& VrmlSFString::operator=(const VrmlSFString& o) {
  if (this != &o) setValue(o.get());
  return *this;
}

void VrmlSFString::setValue(const char* text) {
  if (text == text_.get()) return;
  // The new copy is complete before the assignment frees the old buffer, so text may point into
  // it, for instance at get() + 2.
  text_ = text ? copyText(text, std::strlen(text)) : nullptr;
}

void VrmlSFString::setValue(const char* text, std::size_t length) {
  text_ = text ? copyText(text, length) : nullptr;
}

std::ostream& VrmlSFString::printValue(std::ostream& os, int) const {
  VrmlTextSink sink(os);
  vrmlWriteQuoted(sink, text_.get());
  return os;
}

bool VrmlSFString::textsEqual(const char* a, const char* b) noexcept {
  if (!a || !b) return a == b;
  return std::strcmp(a, b) == 0;
}

bool VrmlSFString::equals(const VrmlField& other) const {
  return other.typeCode() == SFSTRING && textsEqual(get(), static_cast<const VrmlSFString&>(other).get());
}

bool VrmlSFString::assign(const VrmlField& other) {
  if (other.typeCode() != SFSTRING) return false;
  if (&other != this) setValue(static_cast<const VrmlSFString&>(other).get());
  return true;
}

void VrmlSFString::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = VRML_HOST_CHAR;
  rows = columns = 1;
}

// The host receives a pointer into this field, not a copy; it is valid only until the text is next
// replaced or the field is destroyed.
bool VrmlSFString::toHost(int, void* data) const {
  if (!data) return false;
  *static_cast<const char**>(data) = text_ ? text_.get() : "";
  return true;
}

bool VrmlSFString::fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) {
  if (!data) return false;
  if (classId == VRML_HOST_CHAR) {
    // The shape is not consulted for characters: setValue finds the length with strlen, so data
    // must be zero-terminated.
    setValue(static_cast<const char*>(data));
    return true;
  }
  if (classId == VRML_HOST_CELL && rows == 1 && columns == 1) {
    setValue(static_cast<const char* const*>(data)[0]);
    return true;
  }
  return false;
}

void VrmlSFString::writeBinary(std::ostream& os) const { VrmlBinaryWriter(os).writeString(text_.get()); }

bool VrmlSFString::readBinary(std::istream& is) {
  const std::string s = VrmlBinaryReader(is).readString();
  // The explicit length keeps zero bytes in the buffer, and an empty string is stored as empty
  // text, not as null.
  setValue(s.data(), s.size());
  return true;
}

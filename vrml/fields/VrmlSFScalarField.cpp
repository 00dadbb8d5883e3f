/*
 * Implements the one-value field once for int32 and double, picking the formatter, converter or
 * binary call at compile time from T. Methods that take another field compare its type code with
 * Code before casting, and the host methods test for null data, so an input refused by these tests
 * leaves value_ as it was. The instantiations at the end supply the code that the header's extern
 * declarations promise.
 */
#include "vrml/fields/VrmlSFScalarField.h"

#include "vrml/fields/VrmlBinary.h"
#include "vrml/fields/VrmlFieldText.h"
#include "vrml/fields/VrmlHostConvert.h"

#include <ostream>
#include <type_traits>

template <class T, VrmlFieldTypeCode Code>
std::ostream& VrmlSFScalarField<T, Code>::printValue(std::ostream& os, int) const {
  char buf[kVrmlNumberTextMax];
  char* end;
  if constexpr (std::is_same_v<T, double>)
    end = vrmlFormatDouble(buf, value_);
  else
    end = vrmlFormatInt(buf, value_);
  return os.write(buf, end - buf);
}

template <class T, VrmlFieldTypeCode Code>
bool VrmlSFScalarField<T, Code>::equals(const VrmlField& other) const {
  // The code test must come first: it is what makes the downcast valid, and && skips the cast for
  // other types.
  return other.typeCode() == Code && static_cast<const VrmlSFScalarField&>(other).value_ == value_;
}

template <class T, VrmlFieldTypeCode Code>
bool VrmlSFScalarField<T, Code>::assign(const VrmlField& other) {
  if (other.typeCode() != Code) return false;
  value_ = static_cast<const VrmlSFScalarField&>(other).value_;
  return true;
}

template <class T, VrmlFieldTypeCode Code>
void VrmlSFScalarField<T, Code>::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = std::is_same_v<T, double> ? VRML_HOST_DOUBLE : VRML_HOST_INT32;
  rows = columns = 1;
}

template <class T, VrmlFieldTypeCode Code>
bool VrmlSFScalarField<T, Code>::toHost(int classId, void* data) const {
  return data && vrml_host::toHostNumbers(classId, &value_, data, 1, 1);
}

template <class T, VrmlFieldTypeCode Code>
bool VrmlSFScalarField<T, Code>::fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) {
  // A 1 by 3 array is refused outright rather than having its first element taken.
  if (rows != 1 || columns != 1 || !data) return false;
  if constexpr (std::is_same_v<T, double>)
    return vrml_host::fromHostNumbers(classId, data, &value_, 1, 1, vrml_host::ToDouble());
  else
    return vrml_host::fromHostNumbers(classId, data, &value_, 1, 1, vrml_host::ToInt32());
}

template <class T, VrmlFieldTypeCode Code>
void VrmlSFScalarField<T, Code>::writeBinary(std::ostream& os) const {
  if constexpr (std::is_same_v<T, double>)
    VrmlBinaryWriter(os).writeDouble(value_);
  else
    VrmlBinaryWriter(os).writeInt32(value_);
}

template <class T, VrmlFieldTypeCode Code>
bool VrmlSFScalarField<T, Code>::readBinary(std::istream& is) {
  if constexpr (std::is_same_v<T, double>)
    value_ = VrmlBinaryReader(is).readDouble();
  else
    value_ = VrmlBinaryReader(is).readInt32();
  return true;
}

// These stand after the definitions because an explicit instantiation only covers members defined
// by that point. Another T or Code needs a line here and an extern one in the header.
template class VrmlSFScalarField<std::int32_t, VrmlField::SFINT32>;
template class VrmlSFScalarField<double, VrmlField::SFTIME>;

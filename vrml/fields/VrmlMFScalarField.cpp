/*
 * Implements the single-column number lists once for both int32 and double elements. The element
 * type selects the host class, the converter and the binary routine at compile time, and the type
 * code guards each cast from a general field. Values live in a block that edits change or replace,
 * and the numeric templates read and fill it with a width of 1.
 */
#include "vrml/fields/VrmlMFScalarField.h"

#include "vrml/fields/VrmlMFNumeric.h"

#include <type_traits>

namespace {
template <class T>
constexpr int hostClassOf() {
  return std::is_same_v<T, double> ? VRML_HOST_DOUBLE : VRML_HOST_INT32;
}
}  // namespace

template <class T, VrmlFieldTypeCode Code>
void VrmlMFScalarField<T, Code>::resize(int n) {
  block_.resize(n);
}

template <class T, VrmlFieldTypeCode Code>
void VrmlMFScalarField<T, Code>::setValue(int n, const T* data) {
  block_.replace(VrmlSharedArray<T>::create(n, data));
}

template <class T, VrmlFieldTypeCode Code>
void VrmlMFScalarField<T, Code>::setElement(int i, T v) {
  // The last int index is refused because its list would need a size of i + 1, which overflows.
  if (i < 0 || i == INT32_MAX) return;
  // Growing comes first so that slot i exists when it is written: index 5 in a list of 3 resizes
  // it to 6.
  if (i >= size()) resize(i + 1);
  block_.writable()[i] = v;
}

template <class T, VrmlFieldTypeCode Code>
std::ostream& VrmlMFScalarField<T, Code>::printValue(std::ostream& os, int) const {
  vrml_mf::printTuples(os, get(), std::size_t(size()), 1);
  return os;
}

template <class T, VrmlFieldTypeCode Code>
bool VrmlMFScalarField<T, Code>::equals(const VrmlField& other) const {
  // The type code is tested first, since the cast is valid only for a field of the same type.
  return other.typeCode() == Code &&
         block_.block()->equals(*static_cast<const VrmlMFScalarField&>(other).block_.block());
}

template <class T, VrmlFieldTypeCode Code>
bool VrmlMFScalarField<T, Code>::assign(const VrmlField& other) {
  if (other.typeCode() != Code) return false;
  block_ = static_cast<const VrmlMFScalarField&>(other).block_;
  return true;
}

template <class T, VrmlFieldTypeCode Code>
void VrmlMFScalarField<T, Code>::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = hostClassOf<T>();
  rows = std::size_t(size());
  columns = 1;
}

template <class T, VrmlFieldTypeCode Code>
bool VrmlMFScalarField<T, Code>::toHost(int classId, void* data) const {
  if (size() && !data) return false;
  return vrml_host::toHostNumbers(classId, get(), data, std::size_t(size()), 1);
}

template <class T, VrmlFieldTypeCode Code>
bool VrmlMFScalarField<T, Code>::fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) {
  // Times keep their fraction, while integers are rounded: 2.5 stays 2.5 in one and becomes 3 in
  // the other. A NaN or infinity leaves its element unchanged in both.
  if constexpr (std::is_same_v<T, double>)
    return vrml_mf::fromHostBlock(block_, 1, classId, rows, columns, data, vrml_host::ToDouble());
  else
    return vrml_mf::fromHostBlock(block_, 1, classId, rows, columns, data, vrml_host::ToInt32());
}

template <class T, VrmlFieldTypeCode Code>
void VrmlMFScalarField<T, Code>::writeBinary(std::ostream& os) const {
  VrmlBinaryWriter w(os);
  // The count goes first because readBlock uses it to check and size the block before reading
  // values.
  w.writeInt32(size());
  if constexpr (std::is_same_v<T, double>)
    w.writeDoubles(get(), std::size_t(size()));
  else
    w.writeInt32s(get(), std::size_t(size()));
}

template <class T, VrmlFieldTypeCode Code>
bool VrmlMFScalarField<T, Code>::readBinary(std::istream& is) {
  return vrml_mf::readBlock(is, block_, 1);
}

// The member bodies are visible only here, so another element type needs its own instantiation
// line.
template class VrmlMFScalarField<std::int32_t, VrmlField::MFINT32>;
template class VrmlMFScalarField<double, VrmlField::MFTIME>;

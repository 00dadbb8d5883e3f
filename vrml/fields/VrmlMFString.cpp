/*
 * Keeps a list of separately allocated C strings in one pointer array, with null allowed as an
 * entry. Whole-list changes from copying, assignment, the host and binary input all end in
 * setValues, which duplicates the incoming texts before it frees the old ones. Input is checked
 * before that call, so a refusal leaves the list as it was. The first d_size slots own their
 * strings, and capacity_ counts the slots allocated.
 */
#include "vrml/fields/VrmlMFString.h"

#include "vrml/fields/VrmlBinary.h"
#include "vrml/fields/VrmlFieldHost.h"
#include "vrml/fields/VrmlFieldText.h"
#include "vrml/fields/VrmlSFString.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace {
char* copyText(const char* text) {
  if (!text) return nullptr;
  const std::size_t n = std::strlen(text);
  char* t = new char[n + 1];
  std::memcpy(t, text, n + 1);
  return t;
}

// Host shapes and binary counts above this are refused rather than allocated.
constexpr std::uint64_t kMaxTexts = INT32_MAX / 2;
}  // namespace

VrmlMFString::VrmlMFString(int count, const char* const* texts) {
  if (count <= 0) return;
  texts_.reset(new char*[std::size_t(count)]);
  capacity_ = d_size = count;
  for (int i = 0; i < count; ++i) texts_[i] = texts ? copyText(texts[i]) : nullptr;
}

// The address of the parameter serves as an array of one, so a null text gives a list of size 1
// holding null, not an empty list.
VrmlMFString::VrmlMFString(const char* text) : VrmlMFString(1, &text) {}

VrmlMFString::VrmlMFString(const VrmlMFString& o) : VrmlField(o) { setValues(o.d_size, o.texts_.get()); }

VrmlMFString& VrmlMFString::operator=(const VrmlMFString& o) {
  if (this != &o) setValues(o.d_size, o.texts_.get());
  return *this;
}

VrmlMFString::~VrmlMFString() { clear(); }

// Frees the strings but keeps the pointer array and capacity_, so setValues can refill it and
// hasTextStorage() stays true for an emptied list. The destructor needs this call because the
// unique_ptr frees only the array of pointers.
void VrmlMFString::clear() noexcept {
  for (int i = 0; i < d_size; ++i) delete[] texts_[i];
  d_size = 0;
}

const char* VrmlMFString::element(int i) const noexcept {
  assert(i >= 0 && i < d_size && "MFString index out of range");
  return texts_[i];
}

void VrmlMFString::setElement(int i, const char* text) {
  assert(i >= 0 && i < d_size && "MFString index out of range");
  char* t = copyText(text);  // text may be the one being replaced
  delete[] texts_[i];
  texts_[i] = t;
}

void VrmlMFString::setValues(int n, const char* const* texts) {
  if (n < 0) n = 0;
  // Copy first: texts may point into this field's own storage.
  std::unique_ptr<char*[]> fresh(n ? new char*[std::size_t(n)] : nullptr);
  for (int i = 0; i < n; ++i) fresh[i] = texts ? copyText(texts[i]) : nullptr;
  clear();
  // The array only grows. With capacity 5 and n = 3, the three new pointers move into the existing
  // slots and just the temporary array is freed. With n = 0 nothing is allocated and the old array
  // stays.
  if (capacity_ < n) {
    texts_ = std::move(fresh);
    capacity_ = n;
  } else {
    for (int i = 0; i < n; ++i) texts_[i] = fresh[i];
  }
  d_size = n;
}

std::ostream& VrmlMFString::printValue(std::ostream& os, int) const {
  VrmlTextSink sink(os);
  if (d_size != 1) sink.put('[');
  for (int i = 0; i < d_size; ++i) {
    vrmlWriteQuoted(sink, texts_[i]);
    sink.put(' ');
  }
  if (d_size != 1) sink.put(']');
  return os;
}

bool VrmlMFString::equals(const VrmlField& other) const {
  if (other.typeCode() != MFSTRING) return false;
  const auto& o = static_cast<const VrmlMFString&>(other);
  if (o.d_size != d_size) return false;
  for (int i = 0; i < d_size; ++i)
    if (!VrmlSFString::textsEqual(texts_[i], o.texts_[i])) return false;
  return true;
}

bool VrmlMFString::assign(const VrmlField& other) {
  if (other.typeCode() != MFSTRING) return false;
  *this = static_cast<const VrmlMFString&>(other);
  return true;
}

void VrmlMFString::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = VRML_HOST_CELL;
  rows = std::size_t(d_size);
  columns = 1;
}

bool VrmlMFString::toHost(int, void* data) const {
  if (d_size && !data) return false;
  auto** out = static_cast<const char**>(data);
  // The host receives borrowed pointers into this field, which are good only until the texts are
  // changed or the field is destroyed.
  for (int i = 0; i < d_size; ++i) out[i] = texts_[i] ? texts_[i] : "";
  return true;
}

bool VrmlMFString::fromHost(int classId, std::size_t rows, std::size_t columns, const void* data) {
  // For character data the pointer is the text itself, so rows and columns are not looked at.
  if (classId == VRML_HOST_CHAR) {
    if (!data) return false;
    const char* text = static_cast<const char*>(data);
    setValues(1, &text);
    return true;
  }
  if (classId != VRML_HOST_CELL || (rows >= 2 && columns >= 2)) return false;
  // At most one dimension is 2 or more here, so the product cannot overflow. A 3 by 0 cell gives n
  // = 0 and empties the list.
  const std::uint64_t n = std::uint64_t(rows) * columns;
  if (n > kMaxTexts || (n && !data)) return false;
  setValues(int(n), static_cast<const char* const*>(data));
  return true;
}

void VrmlMFString::writeBinary(std::ostream& os) const {
  VrmlBinaryWriter w(os);
  w.writeInt32(d_size);
  for (int i = 0; i < d_size; ++i) w.writeString(texts_[i]);
}

bool VrmlMFString::readBinary(std::istream& is) {
  VrmlBinaryReader r(is);
  const std::int32_t count = r.readInt32();
  if (r.exhausted() || count < 0) return false;
  // Every text takes at least its two length bytes.
  const std::int64_t left = r.remaining();
  // Stops a corrupt count before any text is read: 10 texts need at least 20 bytes, so 15
  // remaining bytes are refused. A negative remaining() skips this test and leaves the check to
  // the loop.
  if (left >= 0 && std::int64_t(count) * 2 > left) return false;
  std::vector<std::string> texts;
  for (std::int32_t i = 0; i < count; ++i) {
    std::string s = r.readString();
    if (r.exhausted()) return false;
    texts.push_back(std::move(s));
  }
  // Pointers are taken only once the vector is complete, since growing it can move the strings and
  // invalidate earlier c_str() results.
  std::vector<const char*> ptrs(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) ptrs[i] = texts[i].c_str();
  setValues(count, ptrs.data());
  return true;
}

/*
 * Gives tokens value semantics over two kinds of storage: short text sits inside the token, longer
 * text in a heap buffer that append() grows. Copying reuses the target's own buffer, moving takes
 * over the source's heap buffer and leaves the source empty but usable.
 */
#include "vrml/parser/VrmlToken.h"

#include <cstring>

namespace {

const char* const kKindDescriptions[kVrmlTokenKindCount] = {
    "end of file",
    "comment",
    "string",
    "number",
    "identifier",
    "keyword \"DEF\"",
    "keyword \"EXTERNPROTO\"",
    "keyword \"FALSE\"",
    "keyword \"IS\"",
    "keyword \"NULL\"",
    "keyword \"PROTO\"",
    "keyword \"ROUTE\"",
    "keyword \"TO\"",
    "keyword \"TRUE\"",
    "keyword \"USE\"",
    "keyword \"eventIn\"",
    "keyword \"eventOut\"",
    "keyword \"exposedField\"",
    "keyword \"field\"",
    "symbol '.'",
    "symbol '['",
    "symbol ']'",
    "symbol '{'",
    "symbol '}'",
    "symbol '('",
    "symbol ')'",
};

}  // namespace

const char* vrmlTokenKindDescription(VrmlTokenKind kind) noexcept {
  const int k = static_cast<int>(kind);
  if (k < 0 || k >= kVrmlTokenKindCount) return "unknown token";
  return kKindDescriptions[k];
}

VrmlToken::VrmlToken(const VrmlToken& other) {
  inline_[0] = '\0';
  description_[0] = '\0';
  copyFrom(other);
}

VrmlToken& VrmlToken::operator=(const VrmlToken& other) {
  if (this != &other) copyFrom(other);
  return *this;
}

VrmlToken::VrmlToken(VrmlToken&& other) noexcept
    : kind_(other.kind_),
      line_(other.line_),
      column_(other.column_),
      length_(other.length_),
      capacity_(other.capacity_),
      heap_(std::move(other.heap_)) {
  // The inline array cannot be stolen, so it is copied, with the extra byte carrying the
  // terminator.
  if (!heap_) std::memcpy(inline_, other.inline_, length_ + 1);
  description_[0] = '\0';
  // The source is back on its inline array, so its capacity must say so before reset(); a stale
  // larger value would let a later append() write past the array.
  other.capacity_ = kInlineCapacity;
  other.reset(other.kind_);
}

VrmlToken& VrmlToken::operator=(VrmlToken&& other) noexcept {
  if (this != &other) {
    kind_ = other.kind_;
    line_ = other.line_;
    column_ = other.column_;
    length_ = other.length_;
    capacity_ = other.capacity_;
    heap_ = std::move(other.heap_);
    if (!heap_) std::memcpy(inline_, other.inline_, length_ + 1);
    other.capacity_ = kInlineCapacity;
    other.reset(other.kind_);
  }
  return *this;
}

void VrmlToken::copyFrom(const VrmlToken& other) {
  kind_ = other.kind_;
  line_ = other.line_;
  column_ = other.column_;
  // Reuse this token's buffer when the text fits; give back a large one the
  // text does not need (the pushed-back slot is only ever assigned to).
  if (heap_ && capacity_ > kKeepCapacity && other.length_ < kKeepCapacity) dropHeap();
  // Emptied before append(), because grow() carries over length_ + 1 bytes of whatever text the
  // buffer still holds.
  length_ = 0;
  buffer()[0] = '\0';
  append(other.text(), other.length_);
}

void VrmlToken::grow(std::size_t needed) {
  // Doubles unless that is too little: from 32, a need of 40 gives 64 and a need of 100 gives 100.
  std::size_t capacity = capacity_ * 2;
  if (capacity < needed) capacity = needed;
  std::unique_ptr<char[]> fresh(new char[capacity]);
  std::memcpy(fresh.get(), buffer(), length_ + 1);
  heap_ = std::move(fresh);
  capacity_ = capacity;
}

void VrmlToken::append(const char* chars, std::size_t count) {
  // Keeps one byte for the terminator: an empty inline token takes 31 characters as it is, and 32
  // make it grow.
  if (count >= capacity_ - length_) grow(length_ + count + 1);
  char* b = buffer();
  std::memcpy(b + length_, chars, count);
  length_ += count;
  b[length_] = '\0';
}

void VrmlToken::assign(VrmlTokenKind kind, const char* text) {
  reset(kind);
  if (text) append(text, std::strlen(text));
}

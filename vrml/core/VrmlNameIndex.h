#ifndef LM_VRML_CORE_VRMLNAMEINDEX_H
#define LM_VRML_CORE_VRMLNAMEINDEX_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

// A map from names to values for lookups on the event path: open addressing
// over a power-of-two table and a stored hash per key, so a
// lookup hashes the name once and compares a key only when its hash
// matches. The index keeps its own copies of the keys. Values are reached by
// pointer; a pointer stays valid until the next insert or clear.
template <class Value>
class VrmlNameIndex {
public:
  // The value stored under the name, or null.
  const Value* find(std::string_view name) const noexcept {
    if (table_.empty()) return nullptr;
    const std::uint64_t h = hash(name);
    for (std::size_t i = h & mask(); table_[i] != kEmpty; i = (i + 1) & mask()) {
      const Entry& e = entries_[table_[i]];
      if (e.hash == h && e.key == name) return &e.value;
    }
    return nullptr;
  }

  // The value stored under the name; a new name gets a value-initialised one.
  Value& findOrInsert(std::string_view name) {
    if (const Value* v = find(name)) return const_cast<Value&>(*v);
    // At most half full, so that probes stay short and always end.
    if ((entries_.size() + 1) * 2 > table_.size()) grow();
    const std::uint64_t h = hash(name);
    entries_.push_back(Entry{std::string(name), h, Value()});
    place(entries_.size() - 1);
    return entries_.back().value;
  }

  void clear() noexcept {
    entries_.clear();
    table_.clear();
  }

  std::size_t size() const noexcept { return entries_.size(); }

private:
  static constexpr std::uint32_t kEmpty = UINT32_MAX;

  struct Entry {
    std::string key;
    std::uint64_t hash;
    Value value;
  };

  // Eight characters at a time: names are short, and a lookup is mostly
  // its hash.
  static std::uint64_t hash(std::string_view name) noexcept {
    const char* p = name.data();
    std::size_t n = name.size();
    std::uint64_t h = 0x9e3779b97f4a7c15ull ^ n;
    for (; n >= 8; p += 8, n -= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      h = mix(h ^ w);
    }
    std::uint64_t w = 0;
    std::memcpy(&w, p, n);
    return mix(h ^ w);
  }

  static std::uint64_t mix(std::uint64_t h) noexcept {
    h *= 0xff51afd7ed558ccdull;
    return h ^ (h >> 32);
  }

  std::size_t mask() const noexcept { return table_.size() - 1; }

  void place(std::size_t entry) {
    std::size_t i = entries_[entry].hash & mask();
    while (table_[i] != kEmpty) i = (i + 1) & mask();
    table_[i] = static_cast<std::uint32_t>(entry);
  }

  void grow() {
    table_.assign(table_.empty() ? 16 : table_.size() * 2, kEmpty);
    for (std::size_t i = 0; i < entries_.size(); ++i) place(i);
  }

  std::vector<Entry> entries_;
  std::vector<std::uint32_t> table_;  // kEmpty or an index into entries_
};

#endif

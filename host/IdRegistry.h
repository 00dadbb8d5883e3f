// IdRegistry: the id-keyed table that owns the module's worlds or figures.
//
// Host programs, simulation blocks and remote clients name objects by small
// positive numbers, never by pointer. Ids run from 1 upward; 0 is never an id,
// and an id in use is never handed out again. Ids of removed objects are not
// reused either, because the next id only moves forward (wrapping past
// 4294967295 and skipping 0 and ids still in use).
//
// The registry owns its objects and deletes them through their virtual
// destructors. Iteration is in ascending id order.
#ifndef LM_HOST_IDREGISTRY_H
#define LM_HOST_IDREGISTRY_H

#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

template <class T>
class IdRegistry {
public:
  using Id = uint32_t;

  IdRegistry() = default;
  IdRegistry(const IdRegistry&) = delete;
  IdRegistry& operator=(const IdRegistry&) = delete;
  ~IdRegistry() { deleteAll(); }

  // Stores the object under the next id and answers that id. The registry
  // takes ownership.
  Id add(T* object) {
    const Id id = nextId_;
    entries_[id] = object;
    advance();
    return id;
  }

  // The object registered under id, or null.
  T* find(Id id) const {
    const auto it = entries_.find(id);
    return it == entries_.end() ? nullptr : it->second;
  }

  // The lowest id holding the object, or 0 when it is not registered.
  Id idOf(const T* object) const {
    for (const auto& e : entries_)
      if (e.second == object) return e.first;
    return 0;
  }

  // Forgets the entry without deleting its object (the caller deletes it first).
  // Answers false when the id was not in use.
  bool remove(Id id) { return entries_.erase(id) != 0; }

  size_t size() const { return entries_.size(); }
  bool empty() const { return entries_.empty(); }

  // All ids in ascending order: a snapshot, so callers may add or remove
  // entries (or run a nested poll that does) while walking it.
  std::vector<Id> ids() const {
    std::vector<Id> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
  }

  // Writes up to n ids in ascending order.
  void listIdsAsDoubles(size_t n, double* out) const {
    for (auto it = entries_.begin(); n > 0 && it != entries_.end(); ++it, --n) *out++ = it->first;
  }
  void copyIds(size_t n, uint32_t* out) const {
    for (auto it = entries_.begin(); n > 0 && it != entries_.end(); ++it, --n) *out++ = it->first;
  }

  // Deletes every object in ascending id order and empties the table. The next
  // id keeps its value, so ids stay unique for the life of the module. An
  // object whose destructor removes other entries is handled: each round takes
  // the lowest remaining entry afresh.
  void deleteAll() {
    while (!entries_.empty()) {
      const auto first = entries_.begin();
      T* object = first->second;
      entries_.erase(first);
      delete object;
    }
  }

  // Deletes every object as deleteAll does and starts the ids at 1 again:
  // what a module loaded anew finds.
  void reset() {
    deleteAll();
    nextId_ = 1;
  }

  // The id the next add will use (for tests of the wrap-around).
  Id nextId() const { return nextId_; }
  void setNextIdForTesting(Id id) {
    nextId_ = id;
    if (nextId_ == 0 || entries_.count(nextId_)) advance();
  }

private:
  void advance() {
    // With every id but 0 in use this would not end; 4294967295 live objects
    // cannot exist in one process, so the loop always finds a free id.
    do {
      ++nextId_;  // unsigned: 4294967295 wraps to 0, which is skipped
    } while (nextId_ == 0 || entries_.count(nextId_) != 0);
  }

  std::map<Id, T*> entries_;
  Id nextId_ = 1;
};

#endif  // LM_HOST_IDREGISTRY_H

// VrmlTickList: one of a world's lists of time-dependent nodes, in the order
// they joined, which is the order the tick updates them in.
//
// Joining and leaving take constant time (amortised), so a world of many
// sensors opens and closes in linear time. While a tick walks the list
// (walking is true), a node that leaves is set to null in place, so that the
// walk's position stays valid; the nulls are dropped when the walk ends
// (dropLeft). Nodes that join during a walk are reached by the same walk.
#ifndef LM_VRML_SCENE_VRMLTICKLIST_H
#define LM_VRML_SCENE_VRMLTICKLIST_H

#include "vrml/scene/VrmlTimeDependent.h"

#include <cstddef>
#include <list>
#include <unordered_map>

class VrmlTickList {
public:
  using Entries = std::list<VrmlTimeDependent*>;

  // The entries in order; null ones only during a walk.
  const Entries& entries() const noexcept { return entries_; }

  // Appends the node (a node that joins twice is updated twice).
  void add(VrmlTimeDependent* node) {
    if (!node) return;
    where_.emplace(node, entries_.insert(entries_.end(), node));
  }

  // Takes every entry of the node off the list.
  void remove(VrmlTimeDependent* node, bool walking) {
    const auto range = where_.equal_range(node);
    for (auto it = range.first; it != range.second; ++it) leave(it->second, walking);
    where_.erase(range.first, range.second);
  }

  void clear(bool walking) {
    if (walking) {
      for (auto& entry : where_) leave(entry.second, true);
    } else {
      entries_.clear();
      left_ = 0;
    }
    where_.clear();
  }

  // After a walk: the entries left during it go.
  void dropLeft() {
    if (left_ == 0) return;
    entries_.remove(nullptr);
    left_ = 0;
  }

  // Calls every node on the list, those that join meanwhile included.
  void update(const VrmlSFTime& now) {
    // The live list, not a copy: a node deleted by the events of another
    // leaves it (as a null entry) before its turn comes.
    for (VrmlTimeDependent* node : entries_)
      if (node) node->updateTime(now);
  }

private:
  void leave(Entries::iterator entry, bool walking) {
    // A walk holds an iterator into the list: erasing the entry it stands on
    // would pull the ground from under it.
    if (walking) {
      *entry = nullptr;
      ++left_;
    } else {
      entries_.erase(entry);
    }
  }

  Entries entries_;
  std::unordered_multimap<VrmlTimeDependent*, Entries::iterator> where_;
  std::size_t left_ = 0;  // null entries waiting for the walk's end
};

#endif  // LM_VRML_SCENE_VRMLTICKLIST_H

#include "vrml/core/VrmlDefNameIndex.h"

#include "vrml/core/VrmlNode.h"

#include <cstring>
#include <functional>
#include <string_view>

namespace {
constexpr std::size_t kMinSlots = 16;
}  // namespace

std::size_t VrmlDefNameIndex::hashOf(const char* name) {
  const std::size_t h = std::hash<std::string_view>()(name);
  return h > kLeft ? h : h + 2;
}

std::size_t VrmlDefNameIndex::probe(const char* name, std::size_t hash, bool* found) const {
  // At most three quarters of the slots are ever in use: a free one ends
  // every probe.
  const std::size_t mask = slots_.size() - 1;
  std::size_t left = slots_.size();
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& s = slots_[i];
    if (s.hash == kFree) {
      *found = false;
      return left < slots_.size() ? left : i;
    }
    if (s.hash == kLeft) {
      if (left == slots_.size()) left = i;
    } else if (s.hash == hash && std::strcmp(s.head->defName(), name) == 0) {
      *found = true;
      return i;
    }
  }
}

VrmlNode* VrmlDefNameIndex::find(const char* name) const {
  if (!name || named_ == 0) return nullptr;
  bool found = false;
  const std::size_t i = probe(name, hashOf(name), &found);
  return found ? slots_[i].head : nullptr;
}

void VrmlDefNameIndex::add(VrmlNode* node) {
  if ((used_ + 1) * 4 > slots_.size() * 3) grow();
  const char* name = node->defName();
  const std::size_t hash = hashOf(name);
  bool found = false;
  const std::size_t i = probe(name, hash, &found);
  Slot& s = slots_[i];
  VrmlNode::DefListing& n = node->defListing_;
  n.slot = i;
  // A chain links forward to its tail, and its head back to the tail.
  if (!found) {
    if (s.hash == kFree) ++used_;
    s = Slot{node, hash};
    ++named_;
    n.prevNamed = node;
    n.nextNamed = nullptr;
    return;
  }
  VrmlNode* head = s.head;
  VrmlNode* tail = head->defListing_.prevNamed;
  if (tail->defListing_.first < n.first) {
    // The usual case: nodes are listed in the order they register.
    tail->defListing_.nextNamed = node;
    n.prevNamed = tail;
    n.nextNamed = nullptr;
    head->defListing_.prevNamed = node;
    return;
  }
  VrmlNode* before = tail;
  while (before != head && before->defListing_.first > n.first) before = before->defListing_.prevNamed;
  if (before == head && head->defListing_.first > n.first) {
    n.nextNamed = head;
    n.prevNamed = tail;
    head->defListing_.prevNamed = node;
    s.head = node;
    return;
  }
  VrmlNode* after = before->defListing_.nextNamed;  // never null: node goes before the tail
  n.prevNamed = before;
  n.nextNamed = after;
  after->defListing_.prevNamed = node;
  before->defListing_.nextNamed = node;
}

void VrmlDefNameIndex::remove(VrmlNode* node) {
  VrmlNode::DefListing& n = node->defListing_;
  Slot& s = slots_[n.slot];
  VrmlNode* head = s.head;
  if (node == head) {
    if (VrmlNode* next = n.nextNamed) {
      next->defListing_.prevNamed = n.prevNamed;
      s.head = next;
    } else {
      // Left, not freed: the probes of other names may pass through it.
      s = Slot{nullptr, kLeft};
      if (--named_ == 0) clear();
    }
  } else {
    n.prevNamed->defListing_.nextNamed = n.nextNamed;
    (n.nextNamed ? n.nextNamed->defListing_.prevNamed : head->defListing_.prevNamed) = n.prevNamed;
  }
  n.prevNamed = n.nextNamed = nullptr;
}

void VrmlDefNameIndex::clear() {
  std::vector<Slot>().swap(slots_);
  named_ = used_ = 0;
}

void VrmlDefNameIndex::grow() {
  // Sized for what is named now, which also sweeps out the left slots.
  std::size_t size = kMinSlots;
  while (size < (named_ + 1) * 2) size *= 2;
  std::vector<Slot> old(size, Slot{nullptr, kFree});
  old.swap(slots_);
  const std::size_t mask = size - 1;
  for (const Slot& s : old) {
    if (!s.head) continue;
    std::size_t i = s.hash & mask;
    while (slots_[i].hash != kFree) i = (i + 1) & mask;
    slots_[i] = s;
    for (VrmlNode* m = s.head; m; m = m->defListing_.nextNamed) m->defListing_.slot = i;
  }
  used_ = named_;
}

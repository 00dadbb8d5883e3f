#ifndef LM_VRML_CORE_VRMLDEFNAMEINDEX_H
#define LM_VRML_CORE_VRMLDEFNAMEINDEX_H

#include <cstddef>
#include <vector>

class VrmlNode;

// The DEF names of one scope's list, each with the chain of the nodes listed
// under it in the order of their first entries (VrmlNode::DefListing::first):
// the chain's head is the node the name answers.
//
// A flat table probed by the name's hash. Its slots hold the chains' heads;
// the nodes hold their neighbours and their slot, so that a node leaves its
// chain without a search and without freeing anything: a world whose many
// nodes die one by one (its close) stays as cheap as it was without the
// index. The table keeps no copy of a name; it compares with the head's.
class VrmlDefNameIndex {
public:
  // The first listed node of that name, or null.
  VrmlNode* find(const char* name) const;
  // Lists the node under its current DEF name, behind the nodes of that
  // name whose first entries come before its own. It must not be listed.
  void add(VrmlNode* node);
  // Takes a listed node out of its chain.
  void remove(VrmlNode* node);
  void clear();

private:
  struct Slot {
    VrmlNode* head;     // null: free or left
    std::size_t hash;   // kFree, kLeft, or the name's hash (never either)
  };
  static constexpr std::size_t kFree = 0;
  static constexpr std::size_t kLeft = 1;

  static std::size_t hashOf(const char* name);
  // The slot of the name, or where it would go (the first left slot on the
  // way, else the free one that ends the probe); found tells which.
  std::size_t probe(const char* name, std::size_t hash, bool* found) const;
  void grow();

  std::vector<Slot> slots_;  // a power of two in size, or empty
  std::size_t named_ = 0;    // slots with a chain
  std::size_t used_ = 0;     // slots with a chain or left
};

#endif

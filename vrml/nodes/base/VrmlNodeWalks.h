#ifndef LM_VRML_NODES_VRMLNODEWALKS_H
#define LM_VRML_NODES_VRMLNODEWALKS_H

// The walks every node class that holds nodes does over its node-valued
// members (VrmlSFNode and VrmlMFNode fields), in the order given: the
// elements of a list in list order, null entries skipped. Most classes have
// them from their field table (VrmlFieldTable::walksNodeFields), in
// declaration order; the others list their members for each walk.

#include "vrml/core/VrmlNode.h"

#include <array>
#include <cstddef>
#include <initializer_list>

class VrmlDefScope;
class VrmlField;
class VrmlScene;

// The members a walk goes over, in order: a braced list ({&material_,
// &texture_}) or a table's (VrmlFieldTable::nodeFields). A value: it copies
// the pointers (no class holds more than kMax node-valued fields).
template <class Field>
class VrmlFieldList {
public:
  static constexpr std::size_t kMax = 8;

  VrmlFieldList() = default;
  VrmlFieldList(std::initializer_list<Field> fields) noexcept {
    for (Field f : fields) add(f);
  }
  // Keeps at most kMax members.
  void add(Field f) noexcept {
    if (count_ < kMax) fields_[count_++] = f;
  }
  const Field* begin() const noexcept { return fields_.data(); }
  const Field* end() const noexcept { return fields_.data() + count_; }

private:
  std::array<Field, kMax> fields_;  // the first count_ in use
  std::size_t count_ = 0;
};
using VrmlConstNodeFields = VrmlFieldList<const VrmlField*>;
using VrmlNodeFields = VrmlFieldList<VrmlField*>;

// Whether any held node answers isChanged.
bool vrmlAnyNodeChanged(VrmlConstNodeFields fields);
// clearChanged on every held node: each drops its changed flag and those of
// the nodes it holds (a PROTO instance, those of its body).
void vrmlClearChangedIn(VrmlConstNodeFields fields);
// clearVisited on every held node.
void vrmlClearVisitedIn(VrmlConstNodeFields fields);
// addToScene on every held node with the same arguments.
void vrmlAddToSceneIn(VrmlConstNodeFields fields, VrmlScene* scene, const char* relativeUrl);
// accumTrans on every held node.
void vrmlAccumTransIn(VrmlConstNodeFields fields, VrmlNode* transform);
// Brings nodes given to a field of a node in a world into that world: each
// held node not yet in it joins it (addToScene, no relative URL of its own:
// it reads against the world's document), and every held node takes the
// transform (accumTrans). Without a world nothing happens: the parser's
// nodes join when their tree does.
void vrmlJoinWorldIn(VrmlConstNodeFields fields, VrmlScene* scene, VrmlNode* transform);
// setOwnerProto on every held node.
void vrmlSetOwnerProtoIn(VrmlConstNodeFields fields, VrmlNodeProto* proto);
// Every held node replaced by its clone in the scope (the clone referenced
// before the old node is released).
void vrmlCopyChildNodesIn(VrmlNodeFields fields, VrmlDefScope* scope);
// The change walk of a node that holds nodes: when self answers isChanged,
// every node on the path is marked with the flags; then self is on the path
// while the held nodes propagate.
void vrmlPropagateChangeIn(VrmlNode& self, VrmlConstNodeFields fields, VrmlAncestorPath& path,
                           int flags);

// Whether target is node itself or is held somewhere below it, through any
// node-valued field its type declares (each node looked at once).
bool vrmlNodeReaches(const VrmlNode* node, const VrmlNode* target);

#endif

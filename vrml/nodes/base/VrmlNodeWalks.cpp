/*
 * Applies one node operation to the nodes held directly in a set of fields, and searches the graph
 * below a node. The field walks share forEachNode, which hides whether a field holds one node or a
 * list; going deeper is left to the called node method. The reachability search instead keeps its
 * own stack and reads the fields through each node's type declaration.
 */
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/fields/VrmlSFNode.h"

#include <unordered_set>
#include <vector>

namespace {

// Calls f on every non-null node the field holds.
template <class F>
void forEachNode(const VrmlField* field, F&& f) {
  // A null field counts as empty, so callers may pass on a failed field lookup unchecked.
  if (!field) return;
  // The type code is what makes the static casts valid; fields of other types are passed over.
  if (field->typeCode() == VrmlField::SFNODE) {
    if (VrmlNode* n = static_cast<const VrmlSFNode*>(field)->get()) f(n);
  } else if (field->typeCode() == VrmlField::MFNODE) {
    const auto* list = static_cast<const VrmlMFNode*>(field);
    // By index, re-reading the size: a visited node may change the list.
    for (int i = 0; i < list->size(); ++i)
      if (VrmlNode* n = list->element(i)) f(n);
  }
}

}  // namespace

bool vrmlAnyNodeChanged(VrmlConstNodeFields fields) {
  for (const VrmlField* field : fields) {
    bool changed = false;
    // Once one node answers true, the short circuit spares the rest of this field the isChanged
    // call, though the loop still runs over them.
    forEachNode(field, [&changed](VrmlNode* n) { changed = changed || n->isChanged(); });
    if (changed) return true;
  }
  return false;
}

void vrmlClearChangedIn(VrmlConstNodeFields fields) {
  for (const VrmlField* field : fields) forEachNode(field, [](VrmlNode* n) { n->clearChanged(); });
}

void vrmlClearVisitedIn(VrmlConstNodeFields fields) {
  for (const VrmlField* field : fields) forEachNode(field, [](VrmlNode* n) { n->clearVisited(); });
}

void vrmlAddToSceneIn(VrmlConstNodeFields fields, VrmlScene* scene, const char* relativeUrl) {
  for (const VrmlField* field : fields)
    forEachNode(field, [=](VrmlNode* n) { n->addToScene(scene, n->baseBelow(relativeUrl)); });
}

void vrmlAccumTransIn(VrmlConstNodeFields fields, VrmlNode* transform) {
  for (const VrmlField* field : fields)
    forEachNode(field, [=](VrmlNode* n) { n->accumTrans(transform); });
}

void vrmlJoinWorldIn(VrmlConstNodeFields fields, VrmlScene* scene, VrmlNode* transform) {
  if (!scene) return;
  for (const VrmlField* field : fields)
    forEachNode(field, [=](VrmlNode* n) {
      // Only joining is conditional: a node already in this world skips addToScene but still takes
      // the new transform.
      if (n->scene() != scene) n->addToScene(scene, n->baseBelow(nullptr));
      n->accumTrans(transform);
    });
}

void vrmlSetOwnerProtoIn(VrmlConstNodeFields fields, VrmlNodeProto* proto) {
  for (const VrmlField* field : fields)
    forEachNode(field, [=](VrmlNode* n) { n->setOwnerProto(proto); });
}

void vrmlCopyChildNodesIn(VrmlNodeFields fields, VrmlDefScope* scope) {
  for (VrmlField* field : fields) VrmlNode::cloneHeldNodes(field, scope);
}

void vrmlPropagateChangeIn(VrmlNode& self, VrmlConstNodeFields fields, VrmlAncestorPath& path,
                           int flags) {
  // Not boundsDirty(): asking it while the world propagates would start the
  // propagation again. The held nodes with dirty bounds mark the path below.
  if (self.isChanged()) VrmlNode::markNodePath(path, true, flags);
  // Pushed after the marking, so the path marked above holds what the caller put there; the pop
  // below restores it for the next sibling.
  path.push_back(&self);
  for (const VrmlField* field : fields)
    forEachNode(field, [&](VrmlNode* n) { n->propagateChange(path, flags); });
  path.pop_back();
}

bool vrmlNodeReaches(const VrmlNode* node, const VrmlNode* target) {
  // Depth first, each node once: worlds share nodes through USE, and a walk
  // without the set would be exponential.
  std::vector<const VrmlNode*> pending{node};
  std::unordered_set<const VrmlNode*> seen;
  while (!pending.empty()) {
    const VrmlNode* n = pending.back();
    pending.pop_back();
    // insert answers false for a node met before, which also ends cycles. Nulls are dropped here,
    // so a null target is never found.
    if (!n || !seen.insert(n).second) continue;
    if (n == target) return true;
    const VrmlNodeTypeDecl* t = n->typeDecl();
    if (!t) continue;
    for (const VrmlInterfaceDecl& d : t->fields())
      if (d.type() == VrmlField::SFNODE || d.type() == VrmlField::MFNODE)
        forEachNode(n->fieldValue(d.name()), [&pending](VrmlNode* held) { pending.push_back(held); });
  }
  return false;
}

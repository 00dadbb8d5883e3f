#include "vrml/nodes/grouping/VrmlNodeLOD.h"

#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeLOD::VrmlNodeLOD(VrmlScene* scene)
    : VrmlNodeClass(scene) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeLOD::fieldTable() {
  using S = VrmlNodeLOD;
  static const VrmlFieldTable table = VrmlFieldTable("LOD", {
      vrmlExposedField<&S::level_>("level"),
      vrmlField<&S::center_>("center"),
      vrmlField<&S::range_>("range"),
  }).boundsDirtyAfterAssign();
  return table;
}

void VrmlNodeLOD::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&level_}, scene, relativeUrl);
}

bool VrmlNodeLOD::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&level_}); }

void VrmlNodeLOD::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&level_});
}

void VrmlNodeLOD::copyChildNodes(VrmlDefScope* scope) { vrmlCopyChildNodesIn({&level_}, scope); }

void VrmlNodeLOD::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&level_}, path, flags);
}

void VrmlNodeLOD::accumTrans(VrmlNode* transform) {
  enclosingTransform_ = transform;
  vrmlAccumTransIn({&level_}, transform);
}

VrmlNode* VrmlNodeLOD::enclosingTransform() const { return enclosingTransform_; }

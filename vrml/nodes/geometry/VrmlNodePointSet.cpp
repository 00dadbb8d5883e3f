#include "vrml/nodes/geometry/VrmlNodePointSet.h"

#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodePointSet::VrmlNodePointSet(VrmlScene* scene)
    : VrmlNodeClass(scene) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodePointSet::fieldTable() {
  using S = VrmlNodePointSet;
  static const VrmlFieldTable table = VrmlFieldTable("PointSet", {
      vrmlExposedField<&S::color_>("color", vrmlNodeKind<VrmlNodeColor>("Color")),
      vrmlExposedField<&S::coord_>("coord", vrmlNodeKind<VrmlNodeCoordinate>("Coordinate")),
  }).boundsDirtyAfterAssign();
  return table;
}

void VrmlNodePointSet::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&color_, &coord_}, scene, relativeUrl);
}

bool VrmlNodePointSet::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&color_, &coord_}); }

void VrmlNodePointSet::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&color_, &coord_});
}

void VrmlNodePointSet::copyChildNodes(VrmlDefScope* scope) { vrmlCopyChildNodesIn({&color_, &coord_}, scope); }

void VrmlNodePointSet::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&color_, &coord_}, path, flags);
}

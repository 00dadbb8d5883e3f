#include "vrml/nodes/appearance/VrmlNodeShape.h"

#include "vrml/nodes/appearance/VrmlNodeAppearance.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeShape::VrmlNodeShape(VrmlScene* scene)
    : VrmlNodeClass(scene) {}

const VrmlFieldTable& VrmlNodeShape::fieldTable() {
  using S = VrmlNodeShape;
  static const VrmlFieldTable table = VrmlFieldTable("Shape", {
      vrmlExposedField<&S::appearance_>("appearance", vrmlNodeKind<VrmlNodeAppearance>("Appearance")),
      vrmlExposedField<&S::geometry_>("geometry", vrmlNodeKind<VrmlNodeGeometry>("Geometry")),
  }).boundsDirtyAfterAssign();
  return table;
}

void VrmlNodeShape::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&appearance_, &geometry_}, scene, relativeUrl);
}

bool VrmlNodeShape::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&appearance_, &geometry_}); }

void VrmlNodeShape::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&appearance_, &geometry_});
}

void VrmlNodeShape::copyChildNodes(VrmlDefScope* scope) { vrmlCopyChildNodesIn({&appearance_, &geometry_}, scope); }

void VrmlNodeShape::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&appearance_, &geometry_}, path, flags);
}

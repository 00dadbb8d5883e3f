/*
 * Extends the Group's walks to the proxy, which is held outside the children list and would
 * otherwise be missed. Each override combines the Group's own work with the same step for the
 * proxy.
 */
#include "vrml/nodes/grouping/VrmlNodeCollision.h"

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeCollision::VrmlNodeCollision(VrmlScene* scene)
    : VrmlNodeClass(scene), collide_(true) {}

const VrmlFieldTable& VrmlNodeCollision::fieldTable() {
  using S = VrmlNodeCollision;
  static const VrmlFieldTable table = VrmlFieldTable("Collision", {
      vrmlExposedField<&S::collide_>("collide"),
      vrmlField<&S::proxy_>("proxy", vrmlNodeKind<VrmlNodeChild>("Child")),
      vrmlEventOut<&S::collideTime_>("collideTime"),
  }).basePart(&VrmlNodeGroup::declareType);
  return table;
}

// The proxy gets the URL as passed in, while the Group hands its children the copy it stores.
void VrmlNodeCollision::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNodeGroup::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&proxy_}, scene, relativeUrl);
}

// A changed proxy counts as a change of the whole node, although it is not drawn.
bool VrmlNodeCollision::isChanged() const { return vrmlAnyNodeChanged({&proxy_}) || VrmlNodeGroup::isChanged(); }

void VrmlNodeCollision::clearVisited() {
  VrmlNodeGroup::clearVisited();
  vrmlClearVisitedIn({&proxy_});
}

void VrmlNodeCollision::copyChildNodes(VrmlDefScope* scope) {
  VrmlNodeGroup::copyChildNodes(scope);
  vrmlCopyChildNodesIn({&proxy_}, scope);
}

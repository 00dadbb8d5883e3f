#include "vrml/nodes/geometry/VrmlNodeIndexedSet.h"

#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeIndexedSet::VrmlNodeIndexedSet(VrmlScene* scene)
    : VrmlNodePart(scene), colorPerVertex_(true) {}

const VrmlFieldTable& VrmlNodeIndexedSet::fieldTable() {
  using S = VrmlNodeIndexedSet;
  static const VrmlFieldTable table(nullptr, {
      vrmlEventIn("set_colorIndex", VrmlField::MFINT32),
      vrmlEventIn("set_coordIndex", VrmlField::MFINT32),
      vrmlExposedField<&S::color_>("color", vrmlNodeKind<VrmlNodeColor>("Color")),
      vrmlExposedField<&S::coord_>("coord", vrmlNodeKind<VrmlNodeCoordinate>("Coordinate")),
      vrmlField<&S::colorIndex_>("colorIndex"),
      vrmlField<&S::colorPerVertex_>("colorPerVertex", VrmlSFBool(true)),
      vrmlField<&S::coordIndex_>("coordIndex"),
  });
  return table;
}

void VrmlNodeIndexedSet::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&color_, &coord_}, scene, relativeUrl);
}

bool VrmlNodeIndexedSet::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&color_, &coord_}); }

void VrmlNodeIndexedSet::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&color_, &coord_});
}

void VrmlNodeIndexedSet::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&color_, &coord_}, path, flags);
}

VrmlNodeColor* VrmlNodeIndexedSet::colorNode() const { return nodeAsColor(color_.get()); }

VrmlNode* VrmlNodeIndexedSet::coordNode() const { return coord_.get(); }

const VrmlMFInt32& VrmlNodeIndexedSet::coordIndex() const { return coordIndex_; }

bool VrmlNodeIndexedSet::colorPerVertex() const { return colorPerVertex_.get(); }

const VrmlMFInt32& VrmlNodeIndexedSet::colorIndex() const { return colorIndex_; }

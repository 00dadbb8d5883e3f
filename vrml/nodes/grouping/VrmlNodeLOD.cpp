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
  }).boundsDirtyAfterAssign().walksNodeFields();
  return table;
}

void VrmlNodeLOD::accumTrans(VrmlNode* transform) {
  enclosingTransform_ = transform;
  vrmlAccumTransIn({&level_}, transform);
}

VrmlNode* VrmlNodeLOD::enclosingTransform() const { return enclosingTransform_; }

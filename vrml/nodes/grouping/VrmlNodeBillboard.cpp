#include "vrml/nodes/grouping/VrmlNodeBillboard.h"

#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeBillboard::VrmlNodeBillboard(VrmlScene* scene)
    : VrmlNodeClass(scene), axisOfRotation_(0.0f, 1.0f, 0.0f) {}

const VrmlFieldTable& VrmlNodeBillboard::fieldTable() {
  using S = VrmlNodeBillboard;
  static const VrmlFieldTable table = VrmlFieldTable("Billboard", {
      vrmlExposedField<&S::axisOfRotation_>("axisOfRotation"),
  }).basePart(&VrmlNodeGroup::declareType);
  return table;
}

void VrmlNodeBillboard::accumTrans(VrmlNode* transform) {
  // The children turn with the Billboard, so it is their enclosing
  // transform; it keeps the one above it for its own matrices.
  setEnclosingTransform(transform);
  vrmlAccumTransIn({&children()}, this);
}

VrmlNode* VrmlNodeBillboard::childTransform() const { return const_cast<VrmlNodeBillboard*>(this); }

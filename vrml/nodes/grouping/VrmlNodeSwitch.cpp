#include "vrml/nodes/grouping/VrmlNodeSwitch.h"

#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeSwitch::VrmlNodeSwitch(VrmlScene* scene)
    : VrmlNodeClass(scene), whichChoice_(-1) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeSwitch::fieldTable() {
  using S = VrmlNodeSwitch;
  static const VrmlFieldTable table = VrmlFieldTable("Switch", {
      vrmlExposedField<&S::choice_>("choice"),
      vrmlExposedField<&S::whichChoice_>("whichChoice", VrmlSFInt32(-1)),
  }).boundsDirtyAfterAssign().walksNodeFields();
  return table;
}

bool VrmlNodeSwitch::isChanged() const {
  // Only the child on show counts: the others are not drawn.
  if (changedFlag()) return true;
  const int i = whichChoice_.get();
  const VrmlNode* shown = (i >= 0 && i < choice_.size()) ? choice_.element(i) : nullptr;
  return shown && shown->isChanged();
}

void VrmlNodeSwitch::accumTrans(VrmlNode* transform) {
  enclosingTransform_ = transform;
  vrmlAccumTransIn({&choice_}, transform);
}

VrmlNode* VrmlNodeSwitch::enclosingTransform() const { return enclosingTransform_; }

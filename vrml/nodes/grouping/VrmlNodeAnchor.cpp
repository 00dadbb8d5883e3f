#include "vrml/nodes/grouping/VrmlNodeAnchor.h"

VrmlNodeAnchor::VrmlNodeAnchor(VrmlScene* scene)
    : VrmlNodeClass(scene) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeAnchor::fieldTable() {
  using S = VrmlNodeAnchor;
  static const VrmlFieldTable table = VrmlFieldTable("Anchor", {
      vrmlExposedField<&S::description_>("description"),
      vrmlExposedField<&S::parameter_>("parameter"),
      vrmlExposedField<&S::url_>("url"),
  }).basePart(&VrmlNodeGroup::declareType).boundsDirtyAfterAssign();
  return table;
}

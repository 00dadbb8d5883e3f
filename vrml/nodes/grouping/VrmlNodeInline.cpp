#include "vrml/nodes/grouping/VrmlNodeInline.h"

VrmlNodeInline::VrmlNodeInline(VrmlScene* scene)
    : VrmlNodeClass(scene) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeInline::fieldTable() {
  using S = VrmlNodeInline;
  static const VrmlFieldTable table = VrmlFieldTable("Inline", {
      vrmlExposedField<&S::url_>("url"),
  }).basePart(&VrmlNodeGroup::declareType);
  return table;
}

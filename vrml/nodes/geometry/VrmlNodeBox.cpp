#include "vrml/nodes/geometry/VrmlNodeBox.h"

VrmlNodeBox::VrmlNodeBox(VrmlScene* scene)
    : VrmlNodeClass(scene), size_(2.0f, 2.0f, 2.0f) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeBox::fieldTable() {
  using S = VrmlNodeBox;
  static const VrmlFieldTable table = VrmlFieldTable("Box", {
      vrmlField<&S::size_>("size"),
  }).boundsDirtyAfterAssign();
  return table;
}

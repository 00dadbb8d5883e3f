#include "vrml/nodes/geometry/VrmlNodeSphere.h"

VrmlNodeSphere::VrmlNodeSphere(VrmlScene* scene)
    : VrmlNodeClass(scene), radius_(1.0f) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeSphere::fieldTable() {
  using S = VrmlNodeSphere;
  static const VrmlFieldTable table = VrmlFieldTable("Sphere", {
      vrmlField<&S::radius_>("radius"),
  }).boundsDirtyAfterAssign();
  return table;
}

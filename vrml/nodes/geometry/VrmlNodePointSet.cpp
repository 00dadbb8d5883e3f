#include "vrml/nodes/geometry/VrmlNodePointSet.h"

#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"

VrmlNodePointSet::VrmlNodePointSet(VrmlScene* scene)
    : VrmlNodeClass(scene) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodePointSet::fieldTable() {
  using S = VrmlNodePointSet;
  static const VrmlFieldTable table = VrmlFieldTable("PointSet", {
      vrmlExposedField<&S::color_>("color", vrmlNodeKind<VrmlNodeColor>("Color")),
      vrmlExposedField<&S::coord_>("coord", vrmlNodeKind<VrmlNodeCoordinate>("Coordinate")),
  }).boundsDirtyAfterAssign().walksNodeFields();
  return table;
}

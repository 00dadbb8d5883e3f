#include "vrml/nodes/appearance/VrmlNodeShape.h"

#include "vrml/nodes/appearance/VrmlNodeAppearance.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"

VrmlNodeShape::VrmlNodeShape(VrmlScene* scene)
    : VrmlNodeClass(scene) {}

const VrmlFieldTable& VrmlNodeShape::fieldTable() {
  using S = VrmlNodeShape;
  static const VrmlFieldTable table = VrmlFieldTable("Shape", {
      vrmlExposedField<&S::appearance_>("appearance", vrmlNodeKind<VrmlNodeAppearance>("Appearance")),
      vrmlExposedField<&S::geometry_>("geometry", vrmlNodeKind<VrmlNodeGeometry>("Geometry")),
  }).boundsDirtyAfterAssign().walksNodeFields();
  return table;
}

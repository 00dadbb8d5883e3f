#include "vrml/nodes/geometry/VrmlNodeElevationGrid.h"

#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeNormal.h"
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeElevationGrid::VrmlNodeElevationGrid(VrmlScene* scene)
    : VrmlNodeClass(scene), ccw_(true), colorPerVertex_(true), normalPerVertex_(true), solid_(true), xSpacing_(1.0f), zSpacing_(1.0f) {}

const VrmlFieldTable& VrmlNodeElevationGrid::fieldTable() {
  using S = VrmlNodeElevationGrid;
  static const VrmlFieldTable table = VrmlFieldTable("ElevationGrid", {
      vrmlEventIn("set_height", VrmlField::MFFLOAT),
      vrmlExposedField<&S::color_>("color", vrmlNodeKind<VrmlNodeColor>("Color")),
      vrmlExposedField<&S::normal_>("normal", vrmlNodeKind<VrmlNodeNormal>("Normal")),
      vrmlExposedField<&S::texCoord_>("texCoord", vrmlNodeKind<VrmlNodeTextureCoordinate>("TextureCoordinate")),
      vrmlField<&S::height_>("height"),
      vrmlField<&S::ccw_>("ccw"),
      vrmlField<&S::colorPerVertex_>("colorPerVertex"),
      vrmlField<&S::creaseAngle_>("creaseAngle"),
      vrmlField<&S::normalPerVertex_>("normalPerVertex"),
      vrmlField<&S::solid_>("solid"),
      vrmlField<&S::xDimension_>("xDimension"),
      vrmlField<&S::xSpacing_>("xSpacing"),
      vrmlField<&S::zDimension_>("zDimension"),
      vrmlField<&S::zSpacing_>("zSpacing"),
  }).walksNodeFields();
  return table;
}

VrmlNodeColor* VrmlNodeElevationGrid::colorNode() const { return nodeAsColor(color_.get()); }

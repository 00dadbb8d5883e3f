#include "vrml/nodes/geometry/VrmlNodeIFaceSet.h"

#include "vrml/nodes/geometry/VrmlNodeNormal.h"
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeIFaceSet::VrmlNodeIFaceSet(VrmlScene* scene)
    : VrmlNodeClass(scene), ccw_(true), convex_(true), normalPerVertex_(true), solid_(true) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeIFaceSet::fieldTable() {
  using S = VrmlNodeIFaceSet;
  static const VrmlFieldTable table = VrmlFieldTable("IndexedFaceSet", {
      indexedSetField("set_colorIndex"),
      indexedSetField("set_coordIndex"),
      vrmlEventIn("set_normalIndex", VrmlField::MFINT32),
      vrmlEventIn("set_texCoordIndex", VrmlField::MFINT32),
      indexedSetField("color"),
      indexedSetField("coord"),
      vrmlExposedField<&S::normal_>("normal", vrmlNodeKind<VrmlNodeNormal>("Normal")),
      vrmlExposedField<&S::texCoord_>("texCoord", vrmlNodeKind<VrmlNodeTextureCoordinate>("TextureCoordinate")),
      vrmlField<&S::ccw_>("ccw", VrmlSFBool(true)),
      indexedSetField("colorIndex"),
      indexedSetField("colorPerVertex"),
      vrmlField<&S::convex_>("convex", VrmlSFBool(true)),
      indexedSetField("coordIndex"),
      vrmlField<&S::creaseAngle_>("creaseAngle", VrmlSFFloat(0.0f)),
      vrmlField<&S::normalIndex_>("normalIndex"),
      vrmlField<&S::normalPerVertex_>("normalPerVertex", VrmlSFBool(true)),
      vrmlField<&S::solid_>("solid", VrmlSFBool(true)),
      vrmlField<&S::texCoordIndex_>("texCoordIndex"),
  }).boundsDirtyAfterAssign().walksNodeFields();
  return table;
}

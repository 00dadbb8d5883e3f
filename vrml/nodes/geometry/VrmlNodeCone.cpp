#include "vrml/nodes/geometry/VrmlNodeCone.h"

VrmlNodeCone::VrmlNodeCone(VrmlScene* scene)
    : VrmlNodeClass(scene), bottom_(true), bottomRadius_(1.0f), height_(2.0f), side_(true) {}

const VrmlFieldTable& VrmlNodeCone::fieldTable() {
  using S = VrmlNodeCone;
  static const VrmlFieldTable table("Cone", {
      vrmlField<&S::bottom_>("bottom", VrmlSFBool(true)),
      vrmlField<&S::bottomRadius_>("bottomRadius", VrmlSFFloat(1.0f)),
      vrmlField<&S::height_>("height", VrmlSFFloat(2.0f)),
      vrmlField<&S::side_>("side", VrmlSFBool(true)),
  });
  return table;
}

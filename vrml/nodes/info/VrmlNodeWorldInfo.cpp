#include "vrml/nodes/info/VrmlNodeWorldInfo.h"

VrmlNodeWorldInfo::VrmlNodeWorldInfo(VrmlScene* scene)
    : VrmlNodeClass(scene) {}

const VrmlFieldTable& VrmlNodeWorldInfo::fieldTable() {
  using S = VrmlNodeWorldInfo;
  static const VrmlFieldTable table("WorldInfo", {
      vrmlField<&S::info_>("info"),
      vrmlField<&S::title_>("title"),
  });
  return table;
}

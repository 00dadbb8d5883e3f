#include "vrml/nodes/geometry/VrmlNodeILineSet.h"

#include "vrml/nodes/base/VrmlNodeWalks.h"

const VrmlFieldTable& VrmlNodeILineSet::fieldTable() {
  static const VrmlFieldTable table =
      VrmlFieldTable("IndexedLineSet", {}).basePart(&VrmlNodeIndexedSet::declareType);
  return table;
}

void VrmlNodeILineSet::copyChildNodes(VrmlDefScope* scope) {
  vrmlCopyChildNodesIn({colorField(), coordField()}, scope);
}

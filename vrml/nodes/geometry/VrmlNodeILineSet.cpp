#include "vrml/nodes/geometry/VrmlNodeILineSet.h"

const VrmlFieldTable& VrmlNodeILineSet::fieldTable() {
  static const VrmlFieldTable table =
      VrmlFieldTable("IndexedLineSet", {}).basePart(&VrmlNodeIndexedSet::declareType);
  return table;
}

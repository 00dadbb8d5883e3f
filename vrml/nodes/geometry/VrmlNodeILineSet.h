#ifndef LM_VRML_NODES_VRMLNODEILINESET_H
#define LM_VRML_NODES_VRMLNODEILINESET_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeIndexedSet.h"

class VrmlScene;

// Polylines over the points of a Coordinate, with optional colours.
//
// Type "IndexedLineSet": the interface of VrmlNodeIndexedSet.h.
class VrmlNodeILineSet : public VrmlNodeClass<VrmlNodeILineSet, VrmlNodeIndexedSet> {
public:
  explicit VrmlNodeILineSet(VrmlScene* scene = nullptr) : VrmlNodeClass(scene) {}

  static const VrmlFieldTable& fieldTable();
};

#endif

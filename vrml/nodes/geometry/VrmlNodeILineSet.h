#ifndef LM_VRML_NODES_VRMLNODEILINESET_H
#define LM_VRML_NODES_VRMLNODEILINESET_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeIndexedSet.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// Polylines over the points of a Coordinate, with optional colours, one per
// vertex or one per polyline.
//
// Type "IndexedLineSet": the interface of VrmlNodeIndexedSet.h.
//
// Each build checks coordIndex against the points and the colours against
// their index list and the polylines, as a face set does (VrmlIndexChecks.h):
// a coordIndex that names no point leaves nothing to draw; colours that do
// not fit are left out and the lines drawn without them.
class VrmlNodeILineSet : public VrmlNodeClass<VrmlNodeILineSet, VrmlNodeIndexedSet> {
public:
  explicit VrmlNodeILineSet(VrmlScene* scene = nullptr) : VrmlNodeClass(scene) {}

  static const VrmlFieldTable& fieldTable();

  // Built with the viewer's makeLineSet; 0 without a Coordinate or
  // coordIndex. Clears the changed flags of the property nodes it holds.
  int insertIntoViewer(Viewer* viewer, VrmlRenderState state) override;
};

#endif

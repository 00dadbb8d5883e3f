/*
 * Turns the shared indexed fields into one line set of the viewer. The lists are wrapped as views,
 * checked against each other, and only what passes goes to makeLineSet. The fields themselves come
 * from VrmlNodeIndexedSet, so the table here adds none.
 */
#include "vrml/nodes/geometry/VrmlNodeILineSet.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"
#include "vrml/nodes/geometry/VrmlIndexChecks.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"

const VrmlFieldTable& VrmlNodeILineSet::fieldTable() {
  static const VrmlFieldTable table =
      VrmlFieldTable("IndexedLineSet", {}).basePart(&VrmlNodeIndexedSet::declareType);
  return table;
}

int VrmlNodeILineSet::insertIntoViewer(Viewer* viewer, VrmlRenderState) {
  // Stays 0 when nothing is built, and render then finds no object to replay.
  int id = 0;
  const VrmlNodeCoordinate* coordinate = nodeAsCoordinate(coordNode());
  if (coordinate && coordIndex().size() > 0) {
    const VrmlNodeColor* colours = colorNode();
    const VrmlGeometryValues points = VrmlGeometryValues::of(&coordinate->point());
    VrmlGeometryValues colourValues = VrmlGeometryValues::of(colours ? &colours->color() : nullptr);
    VrmlGeometryIndex coords = VrmlGeometryIndex::of(coordIndex());
    VrmlGeometryIndex colourIndex = VrmlGeometryIndex::of(colorIndex());
    VrmlIndexChecks checks(VrmlIndexChecks::nodeName(defName(), "IndexedLineSet"));
    // The index is checked first because the colours are then measured against the polylines it
    // describes.
    checks.checkCoordIndex(coords, points.count);
    checks.checkPerVertexOrFace("color", colorPerVertex(), colourValues, colourIndex, coords);
    // The check may have emptied the list, so the size test above is not enough.
    if (coords.count > 0)
      id = viewer->makeLineSet(points.count, points.data, coords.count, coords.data, colorPerVertex(),
                               colourValues.count, colourValues.data, colourIndex.count, colourIndex.data);
  }
  // Done also when nothing was built.
  vrmlClearChangedIn({&color(), &coord()});
  return id;
}

/*
 * Draws a Coordinate's points with optional colours, matched to the points by position since there
 * are no index lists. The build reads both held nodes, drops a colour list that is too short, and
 * clears their changed flags. The bounding sphere is kept between calls and worked out again only
 * when marked dirty.
 */
#include "vrml/nodes/geometry/VrmlNodePointSet.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"
#include "vrml/nodes/geometry/VrmlIndexChecks.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/system/System.h"

VrmlNodePointSet::VrmlNodePointSet(VrmlScene* scene)
    : VrmlNodeClass(scene) {
  // Dirty from the start, so the first getBVolume measures the points.
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodePointSet::fieldTable() {
  using S = VrmlNodePointSet;
  static const VrmlFieldTable table = VrmlFieldTable("PointSet", {
      vrmlExposedField<&S::color_>("color", vrmlNodeKind<VrmlNodeColor>("Color")),
      vrmlExposedField<&S::coord_>("coord", vrmlNodeKind<VrmlNodeCoordinate>("Coordinate")),
  }).boundsDirtyAfterAssign().walksNodeFields();
  return table;
}

int VrmlNodePointSet::insertIntoViewer(Viewer* viewer, VrmlRenderState state) {
  if (state.drawBSpheres()) {
    // Called for its effect: it brings boundingSphere_ up to date before the viewer draws it.
    getBVolume();
    viewer->drawBoundingSphere(&boundingSphere_, 4);
  }
  int id = 0;
  if (const VrmlNodeCoordinate* coordinate = nodeAsCoordinate(coord_.get())) {
    const VrmlNodeColor* colours = nodeAsColor(color_.get());
    const VrmlGeometryValues points = VrmlGeometryValues::of(&coordinate->point());
    VrmlGeometryValues colourValues = VrmlGeometryValues::of(colours ? &colours->color() : nullptr);
    // Each point needs a colour of its own: 3 colours for 5 points are reported and dropped, 5 or
    // more are passed on. An empty list is no error and gives no message.
    if (colourValues.count > 0 && colourValues.count < points.count) {
      activeSystem->reportDebug("Not enough values for %s.color.color: %d (%d is required)",
                                VrmlIndexChecks::nodeName(defName(), "PointSet").c_str(), colourValues.count,
                                points.count);
      // Only the colours go; the points are still drawn.
      colourValues.drop();
    }
    id = viewer->makePointSet(points.count, points.data, colourValues.count, colourValues.data);
  }
  // The held nodes, also PROTO instances: a build leaves nothing changed.
  vrmlClearChangedIn({&color_, &coord_});
  return id;
}

const VrmlBVolume* VrmlNodePointSet::getBVolume() const {
  if (boundsDirty()) {
    if (const VrmlNodeCoordinate* coordinate = nodeAsCoordinate(coord_.get())) {
      const VrmlMFVec3f& points = coordinate->point();
      // extend only adds to the sphere, so without the reset points that have since moved or gone
      // would keep it too large.
      boundingSphere_.reset();
      for (int i = 0; i < points.size(); ++i) boundingSphere_.extend(points.element(i));
      clearBoundsDirty();
    }
  }
  return &boundingSphere_;
}

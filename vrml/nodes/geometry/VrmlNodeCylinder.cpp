/*
 * Holds the dimensions of a Cylinder node and the switches for its side and two ends, and passes
 * them to the viewer's makeCylinder on each insertion.
 */
#include "vrml/nodes/geometry/VrmlNodeCylinder.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"

VrmlNodeCylinder::VrmlNodeCylinder(VrmlScene* scene)
    : VrmlNodeClass(scene), bottom_(true), height_(2.0f), radius_(1.0f), side_(true), top_(true) {}

const VrmlFieldTable& VrmlNodeCylinder::fieldTable() {
  using S = VrmlNodeCylinder;
  // The defaults match the constructor's initial values and have to be kept in step with them,
  // since a new node starts from the constructor and not from this table.
  static const VrmlFieldTable table("Cylinder", {
      vrmlField<&S::bottom_>("bottom", VrmlSFBool(true)),
      vrmlField<&S::height_>("height", VrmlSFFloat(2.0f)),
      vrmlField<&S::radius_>("radius", VrmlSFFloat(1.0f)),
      vrmlField<&S::side_>("side", VrmlSFBool(true)),
      vrmlField<&S::top_>("top", VrmlSFBool(true)),
  });
  return table;
}

int VrmlNodeCylinder::insertIntoViewer(Viewer* viewer, VrmlRenderState) {
  return viewer->makeCylinder(height_.get(), radius_.get(), bottom_.get(), side_.get(), top_.get());
}

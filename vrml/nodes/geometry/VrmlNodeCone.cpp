/*
 * Holds the dimensions and visible parts of a Cone node and passes them to the viewer, returning
 * what makeCone returns.
 */
#include "vrml/nodes/geometry/VrmlNodeCone.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"

VrmlNodeCone::VrmlNodeCone(VrmlScene* scene)
    : VrmlNodeClass(scene), bottom_(true), bottomRadius_(1.0f), height_(2.0f), side_(true) {}

const VrmlFieldTable& VrmlNodeCone::fieldTable() {
  using S = VrmlNodeCone;
  // These defaults repeat the constructor's values; change both together, or a new node would
  // differ from its declared defaults.
  static const VrmlFieldTable table("Cone", {
      vrmlField<&S::bottom_>("bottom", VrmlSFBool(true)),
      vrmlField<&S::bottomRadius_>("bottomRadius", VrmlSFFloat(1.0f)),
      vrmlField<&S::height_>("height", VrmlSFFloat(2.0f)),
      vrmlField<&S::side_>("side", VrmlSFBool(true)),
  });
  return table;
}

int VrmlNodeCone::insertIntoViewer(Viewer* viewer, VrmlRenderState) {
  return viewer->makeCone(height_.get(), bottomRadius_.get(), bottom_.get(), side_.get());
}

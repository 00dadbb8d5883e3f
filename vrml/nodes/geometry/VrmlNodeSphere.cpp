/*
 * Draws a ball through the viewer and reports a bounding sphere to match, both taken from the same
 * radius field at the moment of the call.
 */
#include "vrml/nodes/geometry/VrmlNodeSphere.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"

VrmlNodeSphere::VrmlNodeSphere(VrmlScene* scene)
    : VrmlNodeClass(scene), radius_(1.0f) {
  // No sphere has been computed yet, so the bounds start out dirty.
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeSphere::fieldTable() {
  using S = VrmlNodeSphere;
  static const VrmlFieldTable table = VrmlFieldTable("Sphere", {
      vrmlField<&S::radius_>("radius"),
  }).boundsDirtyAfterAssign();
  return table;
}

int VrmlNodeSphere::insertIntoViewer(Viewer* viewer, VrmlRenderState) {
  return viewer->makeSphere(radius_.get());
}

const VrmlBVolume* VrmlNodeSphere::getBVolume() const {
  // Computed afresh each time, as the Box's.
  clearBoundsDirty();
  return sphereAboutOrigin(boundingSphere_, radius_.get());
}

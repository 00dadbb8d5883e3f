/*
 * Draws a geometry by replaying its kept display object, or by asking the derived class to build
 * one and keeping the id. The base builds nothing and has no colours, so a derived class overrides
 * only what it has.
 */
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlBSphere.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/scene/VrmlScene.h"

VrmlNodeGeometry::~VrmlNodeGeometry() = default;

VrmlNodeTypeDecl* VrmlNodeGeometry::declareType(VrmlNodeTypeDecl* t) { return t; }

void VrmlNodeGeometry::render(Viewer* viewer, VrmlRenderState state) {
  if (!viewer) return;
  const VrmlScene* world = scene();
  if (const int kept = viewerObject_.replayable(viewer, world, isChanged())) {
    viewer->drawObject(kept);
    return;
  }
  // The flag is cleared only after the build; clearing it before the test above would replay an
  // outdated object.
  viewerObject_.keep(insertIntoViewer(viewer, state), world);
  setChangedFlag(false);
}

int VrmlNodeGeometry::insertIntoViewer(Viewer*, VrmlRenderState) { return 0; }

VrmlNodeColor* VrmlNodeGeometry::colorNode() const { return nullptr; }

const VrmlBVolume* VrmlNodeGeometry::sphereAboutOrigin(VrmlBSphere& sphere, float radius) {
  // Written as a negated test so that NaN also becomes 0, as do negative and tiny radii. A radius
  // of 2 gives the points 2 0 0 and -2 0 0, the two ends of a diameter.
  if (!(radius > 1e-7f)) radius = 0.0f;
  const float a[3] = {radius, 0, 0}, b[3] = {-radius, 0, 0};
  sphere.reset();
  sphere.extend(a);
  sphere.extend(b);
  return &sphere;
}

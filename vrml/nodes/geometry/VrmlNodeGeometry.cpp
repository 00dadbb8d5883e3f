#include "vrml/nodes/geometry/VrmlNodeGeometry.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlBSphere.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/scene/VrmlScene.h"

VrmlNodeGeometry::~VrmlNodeGeometry() = default;

VrmlNodeTypeDecl* VrmlNodeGeometry::declareType(VrmlNodeTypeDecl* t) { return t; }

void VrmlNodeGeometry::render(Viewer* viewer, VrmlRenderState state) {
  if (!viewer) return;
  if (viewerObject_ && isChanged()) {
    viewer->deleteObject(viewerObject_);
    viewerObject_ = 0;
  }
  const VrmlScene* world = scene();
  if (viewerObject_ && world && world->viewerObjectsExist()) {
    viewer->drawObject(viewerObject_);
    return;
  }
  // An id kept from viewers that went away named their objects, not this
  // viewer's: it is replaced, not deleted.
  viewerObject_ = insertIntoViewer(viewer, state);
  setChangedFlag(false);
}

int VrmlNodeGeometry::insertIntoViewer(Viewer*, VrmlRenderState) { return 0; }

VrmlNodeColor* VrmlNodeGeometry::colorNode() const { return nullptr; }

const VrmlBVolume* VrmlNodeGeometry::sphereAboutOrigin(VrmlBSphere& sphere, float radius) {
  if (!(radius > 1e-7f)) radius = 0.0f;
  const float a[3] = {radius, 0, 0}, b[3] = {-radius, 0, 0};
  sphere.reset();
  sphere.extend(a);
  sphere.extend(b);
  return &sphere;
}

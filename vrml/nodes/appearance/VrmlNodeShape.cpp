/*
 * Draws a geometry under its appearance as one viewer group, and replays that group on later
 * renders while nothing has changed. Within the group the appearance comes first, then the texture
 * mode, then the geometry, because the geometry is drawn under the state set before it. The
 * Material's transparency decides which pass draws, and a pass that is skipped leaves the changed
 * flag standing.
 */
#include "vrml/nodes/appearance/VrmlNodeShape.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/appearance/VrmlNodeAppearance.h"
#include "vrml/nodes/appearance/VrmlNodeMaterial.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"

VrmlNodeShape::VrmlNodeShape(VrmlScene* scene)
    : VrmlNodeClass(scene) {}

const VrmlFieldTable& VrmlNodeShape::fieldTable() {
  using S = VrmlNodeShape;
  // The chained calls answer a reference to the temporary table, so this static is a copy of it.
  static const VrmlFieldTable table = VrmlFieldTable("Shape", {
      vrmlExposedField<&S::appearance_>("appearance", vrmlNodeKind<VrmlNodeAppearance>("Appearance")),
      vrmlExposedField<&S::geometry_>("geometry", vrmlNodeKind<VrmlNodeGeometry>("Geometry")),
  }).boundsDirtyAfterAssign().walksNodeFields();
  return table;
}

VrmlNode* VrmlNodeShape::appearanceNode() const { return appearance_.get(); }

VrmlNode* VrmlNodeShape::geometryNode() const { return geometry_.get(); }

const VrmlBVolume* VrmlNodeShape::getBVolume() const {
  const VrmlNodeGeometry* geometry = nodeAsGeometry(geometry_.get());
  const VrmlBVolume* volume = geometry ? geometry->getBVolume() : nullptr;
  // Asking for the volume counts as bringing the bounds up to date, with or without a geometry.
  clearBoundsDirty();
  return volume;
}

void VrmlNodeShape::render(Viewer* viewer, VrmlRenderState state) {
  if (!viewer) return;
  const VrmlScene* world = scene();
  const int kept = viewerObject_.replayable(viewer, world, isChanged());
  VrmlNodeGeometry* geometry = nodeAsGeometry(geometry_.get());
  VrmlNodeAppearance* appearance = nodeAsAppearance(appearance_.get());

  // The pass is chosen by the Material alone, whatever the texture does to
  // its transparency. Skipped, the Shape stays changed for the other pass.
  float transparency = 0.0f;
  if (appearance)
    if (const VrmlNodeMaterial* material = nodeAsMaterial(appearance->material().get()))
      transparency = material->transparency().get();
  const int pass = viewer->renderPass();
  // Transparency 0.3 returns in the opaque pass and draws in the transparent one; 0 does the
  // reverse. Any other pass value gets past both tests.
  if ((pass == Viewer::kPassOpaque && transparency > 0.0f) ||
      (pass == Viewer::kPassTransparent && transparency <= 0.0f))
    return;

  if (kept) {
    viewer->drawObject(kept);
  } else if (geometry) {
    viewerObject_.keep(viewer->beginGroup(defName(), 0), world);
    int components = 0;
    if (appearance) {
      appearance->render(viewer, state);
      if (const VrmlNodeTexture* texture = nodeAsTexture(appearance->texture().get()))
        components = texture->componentCount();
    } else {
      viewer->applyColor(1, 1, 1, 1);
      viewer->setLighting(false);
    }
    // components stays 0 when there is no texture. The mode also depends on whether the geometry
    // has colours of its own, so it is set here, where both are known.
    viewer->applyTextureMode(components, geometry->colorNode() != nullptr);
    geometry->render(viewer, state);
    viewer->endGroup();
  } else if (VrmlNode* held = appearance_.get()) {
    // Nothing renders the appearance without a geometry, so its changed flag is cleared directly.
    held->clearChanged();
  }
  setChangedFlag(false);
}

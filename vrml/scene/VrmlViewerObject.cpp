/*
 * Stamps each kept object id with its world's epoch, so that an id from an earlier epoch reads as
 * 0.
 */
#include "vrml/scene/VrmlViewerObject.h"

#include "viewer/core/Viewer.h"
#include "vrml/scene/VrmlScene.h"

VrmlViewerObject::~VrmlViewerObject() {
  // An id kept without a world has epoch 0 and is handed to nobody.
  if (id_ && epoch_) VrmlScene::viewerObjectLost(epoch_, kind_ == kTexture, id_);
}

int VrmlViewerObject::id(const VrmlScene* world) const noexcept {
  return !world || epoch_ == world->viewerObjectsEpoch() ? id_ : 0;
}

void VrmlViewerObject::keep(int id, const VrmlScene* world) noexcept {
  id_ = id;
  epoch_ = world ? world->viewerObjectsEpoch() : 0;
}

int VrmlViewerObject::replayable(Viewer* viewer, const VrmlScene* world, bool changed) {
  const int kept = id(world);
  if (kept && !changed) return kept;
  if (kept) viewer->deleteObject(kept);
  id_ = 0;
  return 0;
}

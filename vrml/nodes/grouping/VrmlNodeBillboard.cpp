/*
 * Wraps a Group's rendering in the viewer's billboard turn and keeps the result as a viewer object
 * of its own. While that object can be replayed it is simply drawn again; otherwise it is rebuilt
 * around VrmlNodeGroup::render. For the transform walk the node names itself as its children's
 * enclosing transform.
 */
#include "vrml/nodes/grouping/VrmlNodeBillboard.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"
#include "vrml/scene/VrmlScene.h"

namespace {

constexpr int kRetainGroupObject = 1;

}  // namespace

VrmlNodeBillboard::VrmlNodeBillboard(VrmlScene* scene)
    : VrmlNodeClass(scene), axisOfRotation_(0.0f, 1.0f, 0.0f) {}

const VrmlFieldTable& VrmlNodeBillboard::fieldTable() {
  using S = VrmlNodeBillboard;
  static const VrmlFieldTable table = VrmlFieldTable("Billboard", {
      vrmlExposedField<&S::axisOfRotation_>("axisOfRotation"),
  }).basePart(&VrmlNodeGroup::declareType);
  return table;
}

void VrmlNodeBillboard::render(Viewer* viewer, VrmlRenderState state) {
  if (!viewer) return;
  const VrmlScene* world = scene();
  // isChanged must be read before the flag is cleared at the end, or a change would go unnoticed
  // here.
  if (const int kept = billboardObject_.replayable(viewer, world, isChanged())) {
    viewer->drawObject(kept);
  } else if (children().size() > 0) {
    billboardObject_.keep(viewer->beginGroup(defName(), kRetainGroupObject), world);
    const float* axis = axisOfRotation_.get();
    viewer->pushBillboardTransform(axis);
    VrmlNodeGroup::render(viewer, state);
    viewer->popBillboardTransform(axis);
    viewer->endGroup();
  }
  setChangedFlag(false);
}

void VrmlNodeBillboard::accumTrans(VrmlNode* transform) {
  // The children turn with the Billboard, so it is their enclosing
  // transform; it keeps the one above it for its own matrices.
  setEnclosingTransform(transform);
  vrmlAccumTransIn({&children()}, this);
}

// Must agree with accumTrans, so that children added or assigned later get the same enclosing
// transform as those reached by the walk.
VrmlNode* VrmlNodeBillboard::childTransform() const { return const_cast<VrmlNodeBillboard*>(this); }

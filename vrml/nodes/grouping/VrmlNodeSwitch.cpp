/*
 * Routes drawing, change tests and bounds through chosen(), which turns the index field into a
 * child or null. Owner proto and enclosing transform are handed to the full choice list, so a
 * child that is selected later is already set up. The cached sphere depends on the selection and
 * is rebuilt on demand once the bounds are dirty.
 */
#include "vrml/nodes/grouping/VrmlNodeSwitch.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeSwitch::VrmlNodeSwitch(VrmlScene* scene)
    : VrmlNodeClass(scene), whichChoice_(-1) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeSwitch::fieldTable() {
  using S = VrmlNodeSwitch;
  static const VrmlFieldTable table = VrmlFieldTable("Switch", {
      vrmlExposedField<&S::choice_>("choice"),
      vrmlExposedField<&S::whichChoice_>("whichChoice", VrmlSFInt32(-1)),
  }).boundsDirtyAfterAssign().walksNodeFields();
  return table;
}

VrmlNode* VrmlNodeSwitch::chosen() const noexcept {
  const int i = whichChoice_.get();
  // With three choices, 0 to 2 select a child, while -1 and 3 give null, which the callers take as
  // nothing to show.
  return (i >= 0 && i < choice_.size()) ? choice_.element(i) : nullptr;
}

bool VrmlNodeSwitch::isChanged() const {
  // Only the child on show counts: the others are not drawn.
  if (changedFlag()) return true;
  const VrmlNode* shown = chosen();
  return shown && shown->isChanged();
}

void VrmlNodeSwitch::render(Viewer* viewer, VrmlRenderState state) {
  if (VrmlNode* shown = chosen(); shown && viewer) shown->render(viewer, state);
  // Cleared even when no child is selected or there is no viewer.
  setChangedFlag(false);
}

const VrmlBVolume* VrmlNodeSwitch::getBVolume() const {
  if (boundsDirty()) rebuildBoundingSphere();
  return &boundingSphere_;
}

void VrmlNodeSwitch::rebuildBoundingSphere() const {
  boundingSphere_.reset();
  if (const VrmlNode* shown = chosen())
    if (const VrmlBVolume* v = shown->getBVolume()) boundingSphere_.extend(*v);
  clearBoundsDirty();
}

void VrmlNodeSwitch::setOwnerProto(VrmlNodeProto* proto) {
  VrmlNode::setOwnerProto(proto);
  vrmlSetOwnerProtoIn({&choice_}, proto);
}

void VrmlNodeSwitch::accumTrans(VrmlNode* transform) {
  enclosingTransform_ = transform;
  vrmlAccumTransIn({&choice_}, transform);
}

VrmlNode* VrmlNodeSwitch::enclosingTransform() const { return enclosingTransform_; }

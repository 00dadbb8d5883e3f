/*
 * Picks a level by comparing the camera's squared distance from the centre with the squared
 * ranges, and renders that level alone. Bounds, owner proto and enclosing transform go to the
 * whole level list instead, so moving from one level to another needs no new setup. The sphere is
 * cached and rebuilt on demand while the bounds are dirty.
 */
#include "vrml/nodes/grouping/VrmlNodeLOD.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/Mat4d.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeLOD::VrmlNodeLOD(VrmlScene* scene)
    : VrmlNodeClass(scene) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeLOD::fieldTable() {
  using S = VrmlNodeLOD;
  static const VrmlFieldTable table = VrmlFieldTable("LOD", {
      vrmlExposedField<&S::level_>("level"),
      vrmlField<&S::center_>("center"),
      vrmlField<&S::range_>("range"),
  }).boundsDirtyAfterAssign().walksNodeFields();
  return table;
}

int VrmlNodeLOD::levelFor(const Viewer& viewer) const {
  const int levels = level_.size();
  if (levels == 0) return -1;
  // The camera in the LOD's coordinates: a LOD under a scaling transform
  // switches at the scaled distances.
  Mat4d toLocal;
  worldToLocalMatrix(toLocal);
  const Vec3d eye = toLocal.transformPoint(viewer.getWorldCamera().position());
  const float* c = center_.get();
  const float dx = float(eye.x() - c[0]), dy = float(eye.y() - c[1]), dz = float(eye.z() - c[2]);
  const float d2 = dx * dx + dy * dy + dz * dz;
  const int ranges = range_.size();
  int i = 0;
  while (i < ranges && !(range_.element(i) * range_.element(i) > d2)) ++i;
  // With ranges 10 and 20 and a distance of 15, d2 is 225: 100 is not greater, 400 is, so i is 1.
  // At exactly 10 the result is also 1. At 25 the loop ends with i at 2, which is the third level,
  // or is cut back to 1 if there are two.
  return (ranges == 0 || i >= levels) ? levels - 1 : i;
}

void VrmlNodeLOD::render(Viewer* viewer, VrmlRenderState state) {
  setChangedFlag(false);
  if (!viewer || level_.size() == 0) return;
  if (VrmlNode* shown = level_.element(levelFor(*viewer))) shown->render(viewer, state);
  // Only the levels' own flags: a hidden level's nodes keep theirs, so that
  // what changed there is rebuilt when it is shown.
  VrmlAncestorPath levels;
  for (int i = 0; i < level_.size(); ++i) levels.push_back(level_.element(i));
  VrmlNode::markNodePath(levels, false, 1);
}

const VrmlBVolume* VrmlNodeLOD::getBVolume() const {
  if (boundsDirty()) rebuildBoundingSphere();
  return &boundingSphere_;
}

void VrmlNodeLOD::rebuildBoundingSphere() const {
  boundingSphere_.reset();
  for (int i = 0; i < level_.size(); ++i)
    if (const VrmlNode* n = level_.element(i))
      if (const VrmlBVolume* v = n->getBVolume()) boundingSphere_.extend(*v);
  clearBoundsDirty();
}

void VrmlNodeLOD::setOwnerProto(VrmlNodeProto* proto) {
  VrmlNode::setOwnerProto(proto);
  vrmlSetOwnerProtoIn({&level_}, proto);
}

// An LOD has no matrix of its own, so its levels get the same enclosing transform as the LOD
// itself.
void VrmlNodeLOD::accumTrans(VrmlNode* transform) {
  enclosingTransform_ = transform;
  vrmlAccumTransIn({&level_}, transform);
}

VrmlNode* VrmlNodeLOD::enclosingTransform() const { return enclosingTransform_; }

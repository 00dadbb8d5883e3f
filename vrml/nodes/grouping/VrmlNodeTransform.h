#ifndef LM_VRML_NODES_VRMLNODETRANSFORM_H
#define LM_VRML_NODES_VRMLNODETRANSFORM_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/math/Mat4d.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"

// The VRML97 Transform node: a Group whose children live in the coordinate
// system of its five fields, applied to a child point p in the order
//   translation × center × rotation × scaleOrientation × scale
//     × -scaleOrientation × -center × p.
// It is the enclosing transform of every node below it (up to the next
// Transform), so sensors and viewpoints there convert between their own and
// world coordinates through it. Its bounding sphere is in its parent's
// coordinates.
//
// Type "Transform". Fields are reached through fieldByName, its own five
// first and then Group's; every accepted assignment makes the cached matrix
// stale and the bounds dirty.
class VrmlNodeTransform : public VrmlNodeClass<VrmlNodeTransform, VrmlNodeGroup> {
public:
  // The fields at their VRML97 defaults: the identity.
  explicit VrmlNodeTransform(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // ---- VrmlNode ----
  void fieldChanged(const char* name, const VrmlField* value) override;
  // Culls with its own sphere, then opens a grouping level with its fields
  // pushed and renders its children inside (with the modelview carried
  // through its matrix). No children: no viewer call besides the cull test.
  void render(Viewer* viewer, VrmlRenderState state) override;
  // Keeps transform as its own enclosing transform and makes itself that of
  // every child.
  void accumTrans(VrmlNode* transform) override;
  // Parent's local-to-world × local.
  void localToWorldMatrix(Mat4d& m) const override;
  // Inverse local × parent's world-to-local.
  void worldToLocalMatrix(Mat4d& m) const override;
  // m := m × inverse local, then the enclosing transform's turn.
  void multiplyInverseTransforms(double m[4][4]) const override;
  // Pops its fields off the viewer's transform stack, then the enclosing
  // transform's turn.
  void unwindViewerTransforms(Viewer* viewer) const override;

  // ---- Group ----
  // The children's union, carried through the local matrix.
  void rebuildBoundingSphere() const override;
  VrmlNode* childTransform() const override;

  // ---- Transform ----
  const VrmlSFVec3f& center() const noexcept { return center_; }
  const VrmlSFRotation& rotation() const noexcept { return rotation_; }
  const VrmlSFVec3f& scale() const noexcept { return scale_; }
  const VrmlSFRotation& scaleOrientation() const noexcept { return scaleOrientation_; }
  const VrmlSFVec3f& translation() const noexcept { return translation_; }
  // The local matrix and its inverse (16 row-major doubles), computed from
  // the fields as they are now. A scale component of 0 has no inverse: the
  // inverse then holds infinities (or NaN) where it divides by it.
  void localMatrix(double out[16]) const;
  void inverseLocalMatrix(double out[16]) const;

private:
  Mat4d computeLocal() const;
  Mat4d computeInverse() const;
  // The cached local matrix, recomputed first when a field changed.
  const Mat4d& cachedLocal() const;
  void pushTo(Viewer* viewer) const;
  void popFrom(Viewer* viewer) const;

  VrmlSFVec3f center_;
  VrmlSFRotation rotation_;
  VrmlSFVec3f scale_;
  VrmlSFRotation scaleOrientation_;
  VrmlSFVec3f translation_;
  VrmlViewerObject transformObject_;  // the transform's own beginGroup
  mutable Mat4d local_;
  mutable bool matrixStale_ = false;
};

#endif

/*
 * Builds a local matrix from five fields and uses it for drawing, bounds and conversion between
 * local and world coordinates. A field change marks the cached matrix stale, and cachedLocal()
 * recomputes it at the next use; the inverse is computed afresh on each call. accumTrans links the
 * transforms into a chain, and the matrix and unwind methods recurse along that chain towards the
 * root. While rendering, the viewer gets the raw fields through pushTo and popFrom, and the
 * children get the matrix product in their render state.
 */
#include "vrml/nodes/grouping/VrmlNodeTransform.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"
#include "vrml/scene/VrmlScene.h"

namespace {

constexpr int kRetainGroupObject = 1;

Mat4d translationOf(double x, double y, double z) {
  Mat4d m;
  m.setTranslation(Vec3d(x, y, z));
  return m;
}

// A sign of -1 turns by the same angle the other way about the same axis, which is the inverse
// rotation.
Mat4d rotationOf(const VrmlSFRotation& r, double sign) {
  Mat4d m;
  m.setRotation(sign * r.angle(), Vec3d(r.x(), r.y(), r.z()));
  return m;
}

Mat4d scalingOf(double x, double y, double z) {
  Mat4d m;
  m.setScaling(Vec3d(x, y, z));
  return m;
}

}  // namespace

// local_ is declared after the five fields, so they are already set when computeLocal() reads them
// here. That is why matrixStale_ can start out false.
VrmlNodeTransform::VrmlNodeTransform(VrmlScene* scene)
    : VrmlNodeClass(scene), scale_(1.0f, 1.0f, 1.0f), local_(computeLocal()) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeTransform::fieldTable() {
  using S = VrmlNodeTransform;
  static const VrmlFieldTable table = VrmlFieldTable("Transform", {
      vrmlExposedField<&S::center_>("center"),
      vrmlExposedField<&S::rotation_>("rotation"),
      vrmlExposedField<&S::scale_>("scale", VrmlSFVec3f(1.0f, 1.0f, 1.0f)),
      vrmlExposedField<&S::scaleOrientation_>("scaleOrientation"),
      vrmlExposedField<&S::translation_>("translation"),
  }).basePart(&VrmlNodeGroup::declareType).reachedByFieldName();
  return table;
}

void VrmlNodeTransform::fieldChanged(const char* name, const VrmlField* value) {
  VrmlNodeGroup::fieldChanged(name, value);
  matrixStale_ = true;
}

void VrmlNodeTransform::render(Viewer* viewer, VrmlRenderState state) {
  if (!viewer || !passesCull(viewer, state)) return;
  // The product lives on this frame of the walk, which outlives the
  // children's renders that point at it.
  Mat4d childModelview = cachedLocal();
  // The local matrix stands on the right, so it is applied to a child's point before the matrix
  // handed down from above.
  if (const double* mv = state.modelview()) childModelview = Mat4d(mv) * cachedLocal();
  state.setModelview(childModelview.data());

  const VrmlScene* world = scene();
  // A group kept from an earlier pass is drawn again without visiting the children; otherwise the
  // children are rendered inside a new group, whose handle is kept for next time.
  if (const int kept = transformObject_.replayable(viewer, world, isChanged())) {
    viewer->drawObject(kept);
  } else if (children().size() > 0) {
    transformObject_.keep(viewer->beginGroup(defName(), kRetainGroupObject), world);
    pushTo(viewer);
    renderChildren(viewer, state);
    popFrom(viewer);
    viewer->endGroup();
  }
  // A culled node returns before this line and keeps its changed flag, so the change is still
  // known when the node comes into view.
  setChangedFlag(false);
}

void VrmlNodeTransform::accumTrans(VrmlNode* transform) {
  setEnclosingTransform(transform);
  vrmlAccumTransIn({&children()}, this);
}

void VrmlNodeTransform::localToWorldMatrix(Mat4d& m) const {
  if (const VrmlNode* t = enclosingTransform())
    t->localToWorldMatrix(m);
  else
    m.setIdentity();
  m *= cachedLocal();
}

void VrmlNodeTransform::worldToLocalMatrix(Mat4d& m) const {
  Mat4d parent;
  if (const VrmlNode* t = enclosingTransform()) t->worldToLocalMatrix(parent);
  // The inverse of parent × local is inverse local × inverse parent, hence the reversed order
  // compared with localToWorldMatrix.
  m = computeInverse() * parent;
}

void VrmlNodeTransform::multiplyInverseTransforms(double m[4][4]) const {
  cachedLocal();
  const Mat4d inverse = computeInverse();
  // Each entry needs a full row of the old m, so the product is gathered apart and copied back
  // afterwards.
  double product[4][4];
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) {
      double sum = 0.0;
      for (int k = 0; k < 4; ++k) sum += m[r][k] * inverse.at(k, c);
      product[r][c] = sum;
    }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = product[r][c];
  if (const VrmlNode* t = enclosingTransform()) t->multiplyInverseTransforms(m);
}

// Pops from the innermost transform outwards, the reverse of the order in which nested renders
// push.
void VrmlNodeTransform::unwindViewerTransforms(Viewer* viewer) const {
  if (viewer) popFrom(viewer);
  if (const VrmlNode* t = enclosingTransform()) t->unwindViewerTransforms(viewer);
}

void VrmlNodeTransform::rebuildBoundingSphere() const {
  VrmlNodeGroup::rebuildBoundingSphere();
  // The Group rebuild leaves the union in the children's coordinates; this carries it into the
  // parent's.
  boundingSphere().applyMatrix(cachedLocal().data());
  clearBoundsDirty();
}

VrmlNode* VrmlNodeTransform::childTransform() const { return const_cast<VrmlNodeTransform*>(this); }

void VrmlNodeTransform::localMatrix(double out[16]) const {
  const Mat4d m = computeLocal();
  std::memcpy(out, m.data(), sizeof(double) * 16);
}

void VrmlNodeTransform::inverseLocalMatrix(double out[16]) const {
  const Mat4d m = computeInverse();
  std::memcpy(out, m.data(), sizeof(double) * 16);
}

Mat4d VrmlNodeTransform::computeLocal() const {
  const VrmlSFVec3f& c = center_;
  const VrmlSFVec3f& t = translation_;
  // The rightmost factor acts first. With center x 1, scale 2, translation x 5 and no rotation, a
  // point at x 3 goes to 2, 4, 5 and finally 10.
  return translationOf(t.x(), t.y(), t.z()) * translationOf(c.x(), c.y(), c.z()) * rotationOf(rotation_, 1.0) *
         rotationOf(scaleOrientation_, 1.0) * scalingOf(scale_.x(), scale_.y(), scale_.z()) *
         rotationOf(scaleOrientation_, -1.0) * translationOf(-c.x(), -c.y(), -c.z());
}

// The factors of computeLocal() inverted and in reverse order: in the example there, 10 goes back
// through 5, 4 and 2 to 3.
Mat4d VrmlNodeTransform::computeInverse() const {
  const VrmlSFVec3f& c = center_;
  const VrmlSFVec3f& t = translation_;
  // A zero scale divides by zero on purpose: the infinities say that the
  // children have collapsed, and the forward matrix stays usable.
  return translationOf(c.x(), c.y(), c.z()) * rotationOf(scaleOrientation_, 1.0) *
         scalingOf(1.0 / scale_.x(), 1.0 / scale_.y(), 1.0 / scale_.z()) * rotationOf(scaleOrientation_, -1.0) *
         rotationOf(rotation_, -1.0) * translationOf(-c.x(), -c.y(), -c.z()) *
         translationOf(-t.x(), -t.y(), -t.z());
}

const Mat4d& VrmlNodeTransform::cachedLocal() const {
  if (matrixStale_) {
    local_ = computeLocal();
    matrixStale_ = false;
  }
  return local_;
}

void VrmlNodeTransform::pushTo(Viewer* viewer) const {
  viewer->pushTransform(center_.get(), rotation_.get(), scale_.get(), scaleOrientation_.get(), translation_.get());
}

// Passes the same fields in the same order as pushTo, so the two must be changed together.
void VrmlNodeTransform::popFrom(Viewer* viewer) const {
  viewer->popTransform(center_.get(), rotation_.get(), scale_.get(), scaleOrientation_.get(), translation_.get());
}

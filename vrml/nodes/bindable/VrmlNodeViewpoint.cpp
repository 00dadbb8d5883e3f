/*
 * Implements the Viewpoint node, whose frame lies inside the enclosing transform's frame.
 * accumTrans records that transform, and both matrix methods and the unwinding of the viewer then
 * work outward through it, so their results depend on the transform recorded last. Binding ends in
 * setBindDone, which stores the time and sends it on.
 */
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/Mat4d.h"
#include "vrml/math/VrmlBSphere.h"

VrmlNodeViewpoint::VrmlNodeViewpoint(VrmlScene* scene)
    : VrmlNodeClass(scene), fieldOfView_(0.785398f), jump_(true), position_(0.0f, 0.0f, 10.0f) {
  joinWorld(scene);
}

VrmlNodeViewpoint::~VrmlNodeViewpoint() { leaveWorld(); }

VrmlBindableKind VrmlNodeViewpoint::bindableKind() const { return VrmlBindableKind::Viewpoint; }

const VrmlFieldTable& VrmlNodeViewpoint::fieldTable() {
  using S = VrmlNodeViewpoint;
  static const VrmlFieldTable table("Viewpoint", {
      vrmlEventIn("set_bind", VrmlField::SFBOOL),
      vrmlExposedField<&S::fieldOfView_>("fieldOfView", VrmlSFFloat(0.785398f)),
      vrmlExposedField<&S::jump_>("jump", VrmlSFBool(true)),
      vrmlExposedField<&S::orientation_>("orientation", VrmlSFRotation(0.0f, 0.0f, 1.0f, 0.0f)),
      vrmlExposedField<&S::position_>("position", VrmlSFVec3f(0.0f, 0.0f, 10.0f)),
      vrmlField<&S::description_>("description", VrmlSFString("")),
      vrmlEventOut<&S::bindTime_>("bindTime"),
      vrmlEventOut("isBound", VrmlField::SFBOOL),
  });
  return table;
}

void VrmlNodeViewpoint::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeViewpoint::enclosingTransform() const { return enclosingTransform_; }

const VrmlBVolume* VrmlNodeViewpoint::getBVolume() const {
  static const VrmlBSphere empty;
  // The sphere is constant, so there is nothing to recompute, but the node must not stay marked as
  // having changed bounds.
  clearBoundsDirty();
  return &empty;
}

void VrmlNodeViewpoint::localToWorldMatrix(Mat4d& m) const {
  if (enclosingTransform_)
    enclosingTransform_->localToWorldMatrix(m);
  else
    m.setIdentity();
  const VrmlSFRotation& r = orientation_;
  // Translation comes before rotation so that orientation turns the view in place. With position 0
  // 0 10 and a quarter turn about y, the frame's origin stays at 0 0 10; in the other order it
  // would swing round to 10 0 0.
  m *= Mat4d().setTranslation(Vec3d(position_.x(), position_.y(), position_.z()));
  m *= Mat4d().setRotation(r.angle(), Vec3d(r.x(), r.y(), r.z()));
}

void VrmlNodeViewpoint::worldToLocalMatrix(Mat4d& m) const {
  const VrmlSFRotation& r = orientation_;
  // The inverse takes the factors of localToWorldMatrix in reverse: first the opposite turn about
  // the same axis, then the negated position, then the enclosing inverse.
  m = Mat4d().setRotation(-r.angle(), Vec3d(r.x(), r.y(), r.z()));
  m *= Mat4d().setTranslation(Vec3d(-position_.x(), -position_.y(), -position_.z()));
  if (enclosingTransform_) {
    // A separate matrix is needed because worldToLocalMatrix overwrites its argument, and m
    // already holds this node's part.
    Mat4d outer;
    enclosingTransform_->worldToLocalMatrix(outer);
    m *= outer;
  }
}

void VrmlNodeViewpoint::unwindViewerTransforms(Viewer* viewer) const {
  if (viewer) {
    static const float kCentre[3] = {0, 0, 0}, kScale[3] = {1, 1, 1}, kNoTurn[4] = {0, 0, 1, 0};
    // This node's transform is the innermost, so it is popped before the enclosing ones. Centre,
    // scale and scale orientation are neutral because a Viewpoint has only position and
    // orientation.
    viewer->popTransform(kCentre, orientation_.get(), kScale, kNoTurn, position_.get());
  }
  if (enclosingTransform_) enclosingTransform_->unwindViewerTransforms(viewer);
}

void VrmlNodeViewpoint::setBindDone(double time) {
  bindTime_.setValue(time);
  eventOut(time, "bindTime", &bindTime_);
}

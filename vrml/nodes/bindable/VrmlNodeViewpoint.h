#ifndef LM_VRML_NODES_VRMLNODEVIEWPOINT_H
#define LM_VRML_NODES_VRMLNODEVIEWPOINT_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/bindable/VrmlNodeBindable.h"
#include "vrml/fields/VrmlFields.h"

class Mat4d;
class Viewer;
class VrmlBVolume;
class VrmlScene;

// A place to view the world from: position, orientation, field of view.
//
// Type "Viewpoint". Its frame is the enclosing transforms' frame, moved to
// position and turned by orientation: the viewer keeps its camera in it, so
// that the frame's origin looking down -Z is the Viewpoint's own view.
class VrmlNodeViewpoint : public VrmlNodeClass<VrmlNodeViewpoint, VrmlNodeBindable> {
public:
  // Made for a world, the node joins its registry at once.
  explicit VrmlNodeViewpoint(VrmlScene* scene = nullptr);
  VrmlNodeViewpoint(const VrmlNodeViewpoint&) = default;
  // Leaves its world's registry and bind stack.
  ~VrmlNodeViewpoint() override;

  VrmlBindableKind bindableKind() const override;

  static const VrmlFieldTable& fieldTable();

  // One empty sphere for every Viewpoint: it adds nothing to its group's
  // bounds.
  const VrmlBVolume* getBVolume() const override;
  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;
  // The frame to world: the enclosing transforms', times the translation by
  // position, times the rotation by orientation; and its inverse.
  void localToWorldMatrix(Mat4d& m) const override;
  void worldToLocalMatrix(Mat4d& m) const override;
  // Pops the Viewpoint's own transform from the viewer, then the enclosing
  // transforms'.
  void unwindViewerTransforms(Viewer* viewer) const override;

  // The field values (and the values of the eventOuts).
  const VrmlSFFloat& fieldOfView() const noexcept { return fieldOfView_; }
  const VrmlSFBool& jump() const noexcept { return jump_; }
  const VrmlSFRotation& orientation() const noexcept { return orientation_; }
  const VrmlSFVec3f& position() const noexcept { return position_; }
  const VrmlSFString& description() const noexcept { return description_; }
  const VrmlSFTime& bindTime() const noexcept { return bindTime_; }

private:
  // Records the time of the set_bind event and sends it as bindTime.
  void setBindDone(double time) override;

  VrmlSFFloat fieldOfView_;
  VrmlSFBool jump_;
  VrmlSFRotation orientation_;
  VrmlSFVec3f position_;
  VrmlSFString description_;
  VrmlSFTime bindTime_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif

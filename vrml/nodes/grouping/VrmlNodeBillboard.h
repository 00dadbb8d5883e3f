#ifndef LM_VRML_NODES_VRMLNODEBILLBOARD_H
#define LM_VRML_NODES_VRMLNODEBILLBOARD_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// A Group whose children turn towards the viewer about an axis (and face
// it fully when the axis is 0 0 0). It is the enclosing transform of its
// children but has no matrix of its own: the turn depends on where the
// viewer stands, so it is made by the viewer at each frame and not carried
// into the matrices or the render state of the nodes below.
//
// Type "Billboard". Its own fields are reached by their exact names, a value of
// the wrong type refused with the field-type message; the Group fields
// behave as in Group.
class VrmlNodeBillboard : public VrmlNodeClass<VrmlNodeBillboard, VrmlNodeGroup> {
public:
  explicit VrmlNodeBillboard(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The children (as a Group renders them, with its cull test) inside the
  // viewer's billboard turn about axisOfRotation.
  void render(Viewer* viewer, VrmlRenderState state) override;
  void accumTrans(VrmlNode* transform) override;
  VrmlNode* childTransform() const override;

  // The field values.
  const VrmlSFVec3f& axisOfRotation() const noexcept { return axisOfRotation_; }

private:
  VrmlSFVec3f axisOfRotation_;
  VrmlViewerObject billboardObject_;  // the billboard's own beginGroup
};

#endif

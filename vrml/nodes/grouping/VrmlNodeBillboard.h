#ifndef LM_VRML_NODES_VRMLNODEBILLBOARD_H
#define LM_VRML_NODES_VRMLNODEBILLBOARD_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A Group whose children turn towards the viewer about an axis. It is the
// enclosing transform of its children.
//
// Type "Billboard". Its own fields are reached by their exact names, a value of
// the wrong type refused with the field-type message; the Group fields
// behave as in Group.
class VrmlNodeBillboard : public VrmlNodeClass<VrmlNodeBillboard, VrmlNodeGroup> {
public:
  explicit VrmlNodeBillboard(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  void accumTrans(VrmlNode* transform) override;
  VrmlNode* childTransform() const override;

  // The field values.
  const VrmlSFVec3f& axisOfRotation() const noexcept { return axisOfRotation_; }

private:
  VrmlSFVec3f axisOfRotation_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODEVIEWPOINT_H
#define LM_VRML_NODES_VRMLNODEVIEWPOINT_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A place to view the world from: position, orientation, field of view.
//
// Type "Viewpoint".
class VrmlNodeViewpoint : public VrmlNodeClass<VrmlNodeViewpoint, VrmlNodeChild> {
public:
  explicit VrmlNodeViewpoint(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;

  // The field values (and the values of the eventOuts).
  const VrmlSFFloat& fieldOfView() const noexcept { return fieldOfView_; }
  const VrmlSFBool& jump() const noexcept { return jump_; }
  const VrmlSFRotation& orientation() const noexcept { return orientation_; }
  const VrmlSFVec3f& position() const noexcept { return position_; }
  const VrmlSFString& description() const noexcept { return description_; }
  const VrmlSFBool& isBound() const noexcept { return isBound_; }
  const VrmlSFTime& bindTime() const noexcept { return bindTime_; }

private:
  VrmlSFFloat fieldOfView_;
  VrmlSFBool jump_;
  VrmlSFRotation orientation_;
  VrmlSFVec3f position_;
  VrmlSFString description_;
  VrmlSFBool isBound_;
  VrmlSFTime bindTime_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif

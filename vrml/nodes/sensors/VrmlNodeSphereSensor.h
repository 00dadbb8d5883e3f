#ifndef LM_VRML_NODES_VRMLNODESPHERESENSOR_H
#define LM_VRML_NODES_VRMLNODESPHERESENSOR_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/sensors/VrmlNodeDragSensor.h"

// Turns a drag over its group's geometry into a rotation about its local
// origin.
//
// Type "SphereSensor" (VrmlNodeDragSensor.h): also exposedField SFRotation
// offset (0 1 0 0 when new, against the declared 0 0 1 0); eventOut
// SFRotation rotation_changed.
class VrmlNodeSphereSensor : public VrmlNodeClass<VrmlNodeSphereSensor, VrmlNodeDragSensor> {
public:
  explicit VrmlNodeSphereSensor(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  const VrmlSFRotation& offset() const noexcept { return offset_; }
  const VrmlSFRotation& rotation() const noexcept { return rotation_; }

private:
  VrmlSFRotation offset_;
  VrmlSFRotation rotation_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODESPHERESENSOR_H
#define LM_VRML_NODES_VRMLNODESPHERESENSOR_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/math/Vec3d.h"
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

  // The pointer pressed (isActive) on the group's geometry at point (world
  // coordinates), from the group's pointer dispatch. The press activates
  // the sensor (with autoOffset the rotation starts from offset); each drag
  // event sends trackPoint_changed (the point in the sensor's frame) and
  // rotation_changed: the turn from the press's bearing to the point's,
  // seen from the sensor's origin, its angle scaled by the point's
  // distance from the origin, after offset when autoOffset is set. The
  // release deactivates it and, with autoOffset, makes the rotation the
  // new offset (offset_changed). Every event carries time.
  void handlePointerEvent(double time, bool isActive, const double point[3]);

private:
  VrmlSFRotation offset_;
  VrmlSFRotation rotation_;
  VrmlSFVec3f activationPoint_;  // world coordinates
  Vec3d centre_;                 // the sensor's origin in world coordinates, at the press
};

#endif

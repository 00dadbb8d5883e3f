#ifndef LM_VRML_NODES_VRMLNODEPLANESENSOR_H
#define LM_VRML_NODES_VRMLNODEPLANESENSOR_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/sensors/VrmlNodeDragSensor.h"

// Turns a drag over its group's geometry into a translation in its local
// z = 0 plane.
//
// Type "PlaneSensor" (VrmlNodeDragSensor.h): also exposedFields SFVec2f
// maxPosition (-1 -1 when new, so that no component is clamped),
// minPosition, SFVec3f offset; eventOut SFVec3f translation_changed.
class VrmlNodePlaneSensor : public VrmlNodeClass<VrmlNodePlaneSensor, VrmlNodeDragSensor> {
public:
  explicit VrmlNodePlaneSensor(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  const VrmlSFVec2f& maxPosition() const noexcept { return maxPosition_; }
  const VrmlSFVec2f& minPosition() const noexcept { return minPosition_; }
  const VrmlSFVec3f& offset() const noexcept { return offset_; }
  const VrmlSFVec3f& translation() const noexcept { return translation_; }

  // The pointer pressed (isActive) on the group's geometry at point (world
  // coordinates), from the group's pointer dispatch. The press activates
  // the sensor and fixes its frame as it is then; each drag event sends
  // trackPoint_changed, the point in that frame, and translation_changed:
  // how far it moved in the frame's x and y since the press, from offset,
  // each component kept within minPosition and maxPosition unless the
  // minimum lies above the maximum. The release deactivates it, with
  // autoOffset first making the translation the new offset
  // (offset_changed). Every event carries time.
  void handlePointerEvent(double time, bool isActive, const double point[3]);

private:
  VrmlSFVec2f maxPosition_;
  VrmlSFVec2f minPosition_;
  VrmlSFVec3f offset_;
  VrmlSFVec3f translation_;
  VrmlSFVec3f activationPoint_;  // the press, in the frame of the press
};

#endif

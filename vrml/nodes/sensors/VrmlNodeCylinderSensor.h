#ifndef LM_VRML_NODES_VRMLNODECYLINDERSENSOR_H
#define LM_VRML_NODES_VRMLNODECYLINDERSENSOR_H

#include "vrml/math/Vec3d.h"
#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/sensors/VrmlNodeDragSensor.h"

// Turns a drag over its group's geometry into a rotation about its local y
// axis.
//
// Type "CylinderSensor" (VrmlNodeDragSensor.h): also exposedFields SFFloat
// diskAngle (0.262 when new), maxAngle (-1 when new, so that nothing is
// clamped), minAngle, offset; eventOut SFRotation rotation_changed.
class VrmlNodeCylinderSensor : public VrmlNodeClass<VrmlNodeCylinderSensor, VrmlNodeDragSensor> {
public:
  explicit VrmlNodeCylinderSensor(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  const VrmlSFFloat& diskAngle() const noexcept { return diskAngle_; }
  const VrmlSFFloat& maxAngle() const noexcept { return maxAngle_; }
  const VrmlSFFloat& minAngle() const noexcept { return minAngle_; }
  const VrmlSFFloat& offset() const noexcept { return offset_; }
  const VrmlSFRotation& rotation() const noexcept { return rotation_; }

  // The pointer pressed (isActive) on the group's geometry at point (world
  // coordinates), from the group's pointer dispatch. The press activates
  // the sensor and fixes its frame as it is then. Seen along a bearing
  // within diskAngle of the sensor's y axis (the line from the world's
  // viewer to the point), the sensor is a disk: a drag turns it by the angle
  // the pointer swept around the axis. Seen from the side it is a cylinder
  // through the pressed point: a drag across the view turns it by the arc
  // length over the cylinder's radius, so that the pressed point follows
  // the pointer. Each drag event sends trackPoint_changed (the point in the
  // frame of the press) and rotation_changed, 0 1 0 and offset plus the
  // turn, the angle kept within minAngle and maxAngle unless the minimum
  // lies above the maximum. The release deactivates it and, with
  // autoOffset, makes the angle the new offset (offset_changed). Every
  // event carries time.
  void handlePointerEvent(double time, bool isActive, const double point[3]);

private:
  // The angle the pointer has turned the sensor by since the press, with
  // the drag now at local (in the frame of the press).
  double turnTo(const Vec3d& local);

  VrmlSFFloat diskAngle_;
  VrmlSFFloat maxAngle_;
  VrmlSFFloat minAngle_;
  VrmlSFFloat offset_;
  VrmlSFRotation rotation_;
  // The press, in the sensor's frame as it was then.
  Vec3d activationPoint_;
  Vec3d across_;          // cylinder: the view's sideways direction, unit
  double radius_ = 1.0;   // cylinder: the pressed point's distance from the axis
  double lastDiskAngle_ = 0.0;  // disk: the last drag point's angle about the axis
  double diskTurn_ = 0.0;       // disk: the turn so far
  bool disk_ = false;
};

#endif

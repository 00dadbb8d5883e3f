#ifndef LM_VRML_NODES_VRMLNODECYLINDERSENSOR_H
#define LM_VRML_NODES_VRMLNODECYLINDERSENSOR_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A pointing-device sensor for rotations about its local y axis. It takes
// part in picking and pointer dispatch.
//
// Type "CylinderSensor".
class VrmlNodeCylinderSensor : public VrmlNodeClass<VrmlNodeCylinderSensor, VrmlNodeChild> {
public:
  explicit VrmlNodeCylinderSensor(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values (and the values of the eventOuts).
  const VrmlSFBool& autoOffset() const noexcept { return autoOffset_; }
  const VrmlSFFloat& diskAngle() const noexcept { return diskAngle_; }
  const VrmlSFBool& enabled() const noexcept { return enabled_; }
  const VrmlSFFloat& maxAngle() const noexcept { return maxAngle_; }
  const VrmlSFFloat& minAngle() const noexcept { return minAngle_; }
  const VrmlSFFloat& offset() const noexcept { return offset_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }
  const VrmlSFRotation& rotation() const noexcept { return rotation_; }
  const VrmlSFVec3f& trackPoint() const noexcept { return trackPoint_; }

  // The group's pointer dispatch reaches it like the other pointer sensors,
  // but it sends nothing: as the first enabled sensor of its group it only
  // keeps the events from the sensors after it.
  void handlePointerEvent(double time, bool isActive, const double point[3]);

private:
  VrmlSFBool autoOffset_;
  VrmlSFFloat diskAngle_;
  VrmlSFBool enabled_;
  VrmlSFFloat maxAngle_;
  VrmlSFFloat minAngle_;
  VrmlSFFloat offset_;
  VrmlSFBool isActive_;
  VrmlSFRotation rotation_;
  VrmlSFVec3f trackPoint_;
};

#endif

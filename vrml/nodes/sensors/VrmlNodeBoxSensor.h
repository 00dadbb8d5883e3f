#ifndef LM_VRML_NODES_VRMLNODEBOXSENSOR_H
#define LM_VRML_NODES_VRMLNODEBOXSENSOR_H

#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/nodes/base/VrmlNodeClass.h"

// What the ProximitySensor and the VisibilitySensor share: a box (center
// and size in the sensor's coordinates) that the viewer is watched against
// while the sensor renders; entering it sends isActive TRUE and enterTime,
// leaving it isActive FALSE and exitTime.
//
// Interface, declared before a class's own part: exposedFields SFVec3f
// center, SFBool enabled, SFVec3f size; eventOuts SFTime enterTime, SFTime
// exitTime, SFBool isActive. The fields are declared with their types' own
// defaults, while a new sensor is enabled, so the writer always writes
// enabled.
class VrmlNodeBoxSensor : public VrmlNodePart<VrmlNodeBoxSensor, VrmlNodeChild> {
public:
  static const VrmlFieldTable& fieldTable();

  // The field values (and the values of the eventOuts).
  const VrmlSFVec3f& center() const noexcept { return center_; }
  const VrmlSFBool& enabled() const noexcept { return enabled_; }
  const VrmlSFVec3f& size() const noexcept { return size_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }
  const VrmlSFTime& enterTime() const noexcept { return enterTime_; }
  const VrmlSFTime& exitTime() const noexcept { return exitTime_; }

protected:
  // A changed sensor, enabled.
  explicit VrmlNodeBoxSensor(VrmlScene* scene);
  VrmlNodeBoxSensor(const VrmlNodeBoxSensor&) = default;

  // The world's current time (0 for a sensor of no world): what every
  // eventOut of a render carries.
  double sceneTime() const noexcept;
  // The watched thing came in (isActive TRUE, then enterTime) or went out
  // (isActive FALSE, then exitTime), at time.
  void enter(double time);
  void leave(double time);

private:
  VrmlSFVec3f center_;
  VrmlSFBool enabled_;
  VrmlSFVec3f size_;
  VrmlSFBool isActive_;
  VrmlSFTime enterTime_;
  VrmlSFTime exitTime_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODETIMESENSOR_H
#define LM_VRML_NODES_VRMLNODETIMESENSOR_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// The clock of animations: sends fractions of its cycle and the time while
// it is active.
//
// Type "TimeSensor".
class VrmlNodeTimeSensor : public VrmlNodeClass<VrmlNodeTimeSensor, VrmlNodeChild> {
public:
  explicit VrmlNodeTimeSensor(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values (and the values of the eventOuts).
  const VrmlSFTime& cycleInterval() const noexcept { return cycleInterval_; }
  const VrmlSFBool& enabled() const noexcept { return enabled_; }
  const VrmlSFBool& loop() const noexcept { return loop_; }
  const VrmlSFTime& startTime() const noexcept { return startTime_; }
  const VrmlSFTime& stopTime() const noexcept { return stopTime_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }

private:
  VrmlSFTime cycleInterval_;
  VrmlSFBool enabled_;
  VrmlSFBool loop_;
  VrmlSFTime startTime_;
  VrmlSFTime stopTime_;
  VrmlSFBool isActive_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODETOUCHSENSOR_H
#define LM_VRML_NODES_VRMLNODETOUCHSENSOR_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/base/VrmlNodeChild.h"

class VrmlScene;

// Tells when the pointer is over its group's geometry, pressed on it and
// released on it.
//
// Type "TouchSensor". Fields (and the eventOut values, under their bare
// names) are reached through fieldByName: a value of another type is ignored
// without a message.
class VrmlNodeTouchSensor : public VrmlNodeClass<VrmlNodeTouchSensor, VrmlNodeChild> {
public:
  explicit VrmlNodeTouchSensor(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;

  // The pointer over (isOver) and pressed on (isActive) the group's
  // geometry at point (world coordinates), from the group's pointer
  // dispatch: a release over the geometry after a press sends touchTime;
  // isOver and isActive are sent when they change; hitPoint_changed, the
  // point in the sensor's own coordinates, every time. Every event carries
  // time.
  void handlePointerEvent(double time, bool isOver, bool isActive, const double point[3]);

  // The field values (and the values of the eventOuts).
  const VrmlSFBool& enabled() const noexcept { return enabled_; }
  const VrmlSFVec3f& hitNormal() const noexcept { return hitNormal_; }
  const VrmlSFVec3f& hitPoint() const noexcept { return hitPoint_; }
  const VrmlSFVec2f& hitTexCoord() const noexcept { return hitTexCoord_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }
  const VrmlSFBool& isOver() const noexcept { return isOver_; }
  const VrmlSFTime& touchTime() const noexcept { return touchTime_; }

private:
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
  VrmlSFBool enabled_;
  VrmlSFVec3f hitNormal_;
  VrmlSFVec3f hitPoint_;
  VrmlSFVec2f hitTexCoord_;
  VrmlSFBool isActive_;
  VrmlSFBool isOver_;
  VrmlSFTime touchTime_;
};

#endif

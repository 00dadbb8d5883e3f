/*
 * Runs a drag as a small state machine on activeState: the first pressed event stores the start
 * point, further ones send translations, and the release ends the drag. A release while inactive
 * does nothing.
 */
#include "vrml/nodes/sensors/VrmlNodePlaneSensor.h"

#include <algorithm>

VrmlNodePlaneSensor::VrmlNodePlaneSensor(VrmlScene* scene) : VrmlNodeClass(scene), maxPosition_(-1.0f, -1.0f) {}

const VrmlFieldTable& VrmlNodePlaneSensor::fieldTable() {
  using S = VrmlNodePlaneSensor;
  static const VrmlFieldTable table = dragSensorTable("PlaneSensor", {
      vrmlExposedField<&S::maxPosition_>("maxPosition"),
      vrmlExposedField<&S::minPosition_>("minPosition"),
      vrmlExposedField<&S::offset_>("offset"),
  }, vrmlEventOut<&S::translation_>("translation_changed"));
  return table;
}

void VrmlNodePlaneSensor::handlePointerEvent(double time, bool isActive, const double point[3]) {
  VrmlSFBool& active = activeState();
  const Vec3d world(point[0], point[1], point[2]);
  if (isActive && !active.get()) {
    active.setValue(true);
    const Vec3d a = fixFrameAt(world);
    activationPoint_.setValue(float(a.x()), float(a.y()), float(a.z()));
    eventOut(time, "isActive", &active);
  } else if (isActive) {
    const Vec3d p = trackInFixedFrame(time, world);
    // Measured from the press and not from the previous event, so no error builds up. Pressed at x
    // 2 with offset 1, a drag to x 5 gives 5 - 2 + 1 = 4, which a range of 0 to 3 cuts to 3.
    float t[2] = {float(p.x()) - activationPoint_.x() + offset_.x(), float(p.y()) - activationPoint_.y() + offset_.y()};
    const float lo[2] = {minPosition_.x(), minPosition_.y()}, hi[2] = {maxPosition_.x(), maxPosition_.y()};
    // Each axis is decided alone, so x may be limited while y runs free; equal limits pin the axis
    // to that value.
    for (int k = 0; k < 2; ++k)
      if (lo[k] <= hi[k]) t[k] = std::min(std::max(t[k], lo[k]), hi[k]);
    translation_.setValue(t[0], t[1], 0.0f);
    eventOut(time, "translation_changed", &translation_);
  } else if (active.get()) {
    active.setValue(false);
    if (autoOffset().get()) {
      offset_ = translation_;
      eventOut(time, "offset_changed", &offset_);
    }
    eventOut(time, "isActive", &active);
  }
}

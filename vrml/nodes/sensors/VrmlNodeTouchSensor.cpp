/*
 * Compares each pointer report with the stored isOver and isActive and sends events for the
 * differences, then the hit point whether or not anything changed. One call sends its events in
 * the order touchTime, isOver, isActive, hitPoint_changed.
 */
#include "vrml/nodes/sensors/VrmlNodeTouchSensor.h"

#include "vrml/math/Mat4d.h"

VrmlNodeTouchSensor::VrmlNodeTouchSensor(VrmlScene* scene) : VrmlNodeClass(scene), enabled_(true) {
  markChanged();
}

const VrmlFieldTable& VrmlNodeTouchSensor::fieldTable() {
  using S = VrmlNodeTouchSensor;
  static const VrmlFieldTable table = VrmlFieldTable("TouchSensor", {
      vrmlExposedField<&S::enabled_>("enabled"),
      vrmlEventOut<&S::hitNormal_>("hitNormal_changed"),
      vrmlEventOut<&S::hitPoint_>("hitPoint_changed"),
      vrmlEventOut<&S::hitTexCoord_>("hitTexCoord_changed"),
      vrmlEventOut<&S::isActive_>("isActive"),
      vrmlEventOut<&S::isOver_>("isOver"),
      vrmlEventOut<&S::touchTime_>("touchTime"),
  }).reachedByFieldName();
  return table;
}

void VrmlNodeTouchSensor::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeTouchSensor::enclosingTransform() const { return enclosingTransform_; }

void VrmlNodeTouchSensor::handlePointerEvent(double time, bool isOver, bool isActive, const double point[3]) {
  // This must come before isActive_ is updated below: the old value is what tells a release from a
  // pointer merely passing over. A release away from the geometry (isOver false) sends isActive
  // FALSE but no touchTime.
  if (isOver && !isActive && isActive_.get()) {
    touchTime_.setValue(time);
    eventOut(time, "touchTime", &touchTime_);
  }
  if (isOver != isOver_.get()) {
    isOver_.setValue(isOver);
    eventOut(time, "isOver", &isOver_);
  }
  if (isActive != isActive_.get()) {
    isActive_.setValue(isActive);
    eventOut(time, "isActive", &isActive_);
  }
  Mat4d toLocal;
  worldToLocalMatrix(toLocal);
  const Vec3d local = toLocal.transformPoint(Vec3d(point[0], point[1], point[2]));
  hitPoint_.setValue(float(local.x()), float(local.y()), float(local.z()));
  eventOut(time, "hitPoint_changed", &hitPoint_);
}

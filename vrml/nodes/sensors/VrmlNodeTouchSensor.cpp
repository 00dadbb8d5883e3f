#include "vrml/nodes/sensors/VrmlNodeTouchSensor.h"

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

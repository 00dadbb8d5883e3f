#include "vrml/nodes/sensors/VrmlNodeProximitySensor.h"

const VrmlFieldTable& VrmlNodeProximitySensor::fieldTable() {
  using S = VrmlNodeProximitySensor;
  static const VrmlFieldTable table = VrmlFieldTable("ProximitySensor", {
      vrmlEventOut<&S::orientation_>("orientation_changed"),
      vrmlEventOut<&S::position_>("position_changed"),
  }).basePart(&VrmlNodeBoxSensor::declareType);
  return table;
}

void VrmlNodeProximitySensor::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeProximitySensor::enclosingTransform() const { return enclosingTransform_; }

#include "vrml/nodes/sensors/VrmlNodeSphereSensor.h"

VrmlNodeSphereSensor::VrmlNodeSphereSensor(VrmlScene* scene)
    : VrmlNodeClass(scene), offset_(0.0f, 1.0f, 0.0f, 0.0f) {}

const VrmlFieldTable& VrmlNodeSphereSensor::fieldTable() {
  using S = VrmlNodeSphereSensor;
  static const VrmlFieldTable table = dragSensorTable("SphereSensor", {
      vrmlExposedField<&S::offset_>("offset"),
  }, vrmlEventOut<&S::rotation_>("rotation_changed"));
  return table;
}

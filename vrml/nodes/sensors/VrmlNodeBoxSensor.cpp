#include "vrml/nodes/sensors/VrmlNodeBoxSensor.h"

VrmlNodeBoxSensor::VrmlNodeBoxSensor(VrmlScene* scene) : VrmlNodePart(scene), enabled_(true) { markChanged(); }

const VrmlFieldTable& VrmlNodeBoxSensor::fieldTable() {
  using S = VrmlNodeBoxSensor;
  static const VrmlFieldTable table(nullptr, {
      vrmlExposedField<&S::center_>("center"),
      vrmlExposedField<&S::enabled_>("enabled"),
      vrmlExposedField<&S::size_>("size"),
      vrmlEventOut<&S::enterTime_>("enterTime"),
      vrmlEventOut<&S::exitTime_>("exitTime"),
      vrmlEventOut<&S::isActive_>("isActive"),
  });
  return table;
}

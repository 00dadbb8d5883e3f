#include "vrml/nodes/sensors/VrmlNodePlaneSensor.h"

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

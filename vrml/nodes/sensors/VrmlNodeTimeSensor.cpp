#include "vrml/nodes/sensors/VrmlNodeTimeSensor.h"

VrmlNodeTimeSensor::VrmlNodeTimeSensor(VrmlScene* scene)
    : VrmlNodeClass(scene), cycleInterval_(1.0), enabled_(true) {}

const VrmlFieldTable& VrmlNodeTimeSensor::fieldTable() {
  using S = VrmlNodeTimeSensor;
  static const VrmlFieldTable table("TimeSensor", {
      vrmlExposedField<&S::cycleInterval_>("cycleInterval"),
      vrmlExposedField<&S::enabled_>("enabled"),
      vrmlExposedField<&S::loop_>("loop"),
      vrmlExposedField<&S::startTime_>("startTime"),
      vrmlExposedField<&S::stopTime_>("stopTime"),
      vrmlEventOut("cycleTime", VrmlField::SFTIME),
      vrmlEventOut("fraction_changed", VrmlField::SFFLOAT),
      vrmlEventOut<&S::isActive_>("isActive"),
      vrmlEventOut("time", VrmlField::SFTIME),
  });
  return table;
}

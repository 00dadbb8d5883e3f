#include "vrml/nodes/sensors/VrmlNodeVisibilitySensor.h"

const VrmlFieldTable& VrmlNodeVisibilitySensor::fieldTable() {
  static const VrmlFieldTable table =
      VrmlFieldTable("VisibilitySensor", {}).basePart(&VrmlNodeBoxSensor::declareType);
  return table;
}

/*
 * Supplies the fields and the enter and leave events of box-watching sensors; the test against the
 * box is left to the derived class, which calls these on a change of state.
 */
#include "vrml/nodes/sensors/VrmlNodeBoxSensor.h"

#include "vrml/scene/VrmlScene.h"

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

double VrmlNodeBoxSensor::sceneTime() const noexcept { return scene() ? scene()->now() : 0.0; }

void VrmlNodeBoxSensor::enter(double time) {
  // Each value is stored before its eventOut, which is handed the field's address. enterTime keeps
  // its value after leave, as exitTime does after enter.
  isActive_.setValue(true);
  eventOut(time, "isActive", &isActive_);
  enterTime_.setValue(time);
  eventOut(time, "enterTime", &enterTime_);
}

void VrmlNodeBoxSensor::leave(double time) {
  isActive_.setValue(false);
  eventOut(time, "isActive", &isActive_);
  exitTime_.setValue(time);
  eventOut(time, "exitTime", &exitTime_);
}

#include "vrml/nodes/sensors/VrmlNodeCylinderSensor.h"

VrmlNodeCylinderSensor::VrmlNodeCylinderSensor(VrmlScene* scene)
    : VrmlNodeClass(scene), autoOffset_(true), diskAngle_(0.262f), enabled_(true), maxAngle_(-1.0f) {
  markChanged();
}

const VrmlFieldTable& VrmlNodeCylinderSensor::fieldTable() {
  using S = VrmlNodeCylinderSensor;
  static const VrmlFieldTable table("CylinderSensor", {
      vrmlExposedField<&S::autoOffset_>("autoOffset"),
      vrmlExposedField<&S::diskAngle_>("diskAngle"),
      vrmlExposedField<&S::enabled_>("enabled"),
      vrmlExposedField<&S::maxAngle_>("maxAngle"),
      vrmlExposedField<&S::minAngle_>("minAngle"),
      vrmlExposedField<&S::offset_>("offset"),
      vrmlEventOut<&S::isActive_>("isActive"),
      vrmlEventOut<&S::rotation_>("rotation_changed"),
      vrmlEventOut<&S::trackPoint_>("trackPoint_changed"),
  });
  return table;
}

void VrmlNodeCylinderSensor::handlePointerEvent(double, bool, const double*) {}

#include "vrml/nodes/sensors/VrmlNodeDragSensor.h"

#include <utility>
#include <vector>

VrmlNodeDragSensor::VrmlNodeDragSensor(VrmlScene* scene) : VrmlNodeChild(scene), autoOffset_(true), enabled_(true) {
  markChanged();
}

void VrmlNodeDragSensor::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeDragSensor::enclosingTransform() const { return enclosingTransform_; }

VrmlFieldTable VrmlNodeDragSensor::dragSensorTable(const char* typeName,
                                                   std::initializer_list<VrmlFieldEntry> ownFields,
                                                   const VrmlFieldEntry& output) {
  using D = VrmlNodeDragSensor;
  std::vector<VrmlFieldEntry> entries = {
      vrmlExposedField<&D::autoOffset_>("autoOffset"),
      vrmlExposedField<&D::enabled_>("enabled"),
  };
  entries.insert(entries.end(), ownFields);
  entries.push_back(vrmlEventOut<&D::isActive_>("isActive"));
  entries.push_back(output);
  entries.push_back(vrmlEventOut<&D::trackPoint_>("trackPoint_changed"));
  return VrmlFieldTable(typeName, std::move(entries));
}

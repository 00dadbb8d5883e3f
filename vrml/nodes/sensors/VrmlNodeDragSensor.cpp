/*
 * Keeps what the drag sensors have in common: the enclosing transform, the frame frozen at a press
 * and the layout of the field table. A subclass's pointer handler calls fixFrameAt on the press
 * and trackInFixedFrame on each later drag event, so both points share one coordinate system and
 * can be subtracted.
 */
#include "vrml/nodes/sensors/VrmlNodeDragSensor.h"

#include <utility>
#include <vector>

VrmlNodeDragSensor::VrmlNodeDragSensor(VrmlScene* scene) : VrmlNodeChild(scene), autoOffset_(true), enabled_(true) {
  markChanged();
}

void VrmlNodeDragSensor::accumTrans(VrmlNode* transform) { enclosingTransform_ = transform; }

VrmlNode* VrmlNodeDragSensor::enclosingTransform() const { return enclosingTransform_; }

Vec3d VrmlNodeDragSensor::fixFrameAt(const Vec3d& world) {
  // The frame is computed only here, so trackInFixedFrame depends on an earlier press.
  worldToLocalMatrix(pressFrame_);
  return pressFrame_.transformPoint(world);
}

Vec3d VrmlNodeDragSensor::trackInFixedFrame(double time, const Vec3d& world) {
  const Vec3d p = pressFrame_.transformPoint(world);
  // The event carries floats, while the caller gets the point back in doubles.
  trackPoint_.setValue(float(p.x()), float(p.y()), float(p.z()));
  eventOut(time, "trackPoint_changed", &trackPoint_);
  return p;
}

VrmlFieldTable VrmlNodeDragSensor::dragSensorTable(const char* typeName,
                                                   std::initializer_list<VrmlFieldEntry> ownFields,
                                                   const VrmlFieldEntry& output) {
  return dragSensorTable(typeName, {}, ownFields, output);
}

VrmlFieldTable VrmlNodeDragSensor::dragSensorTable(const char* typeName,
                                                   std::initializer_list<VrmlFieldEntry> beforeEnabled,
                                                   std::initializer_list<VrmlFieldEntry> afterEnabled,
                                                   const VrmlFieldEntry& output) {
  using D = VrmlNodeDragSensor;
  // CylinderSensor, for instance, gets autoOffset, diskAngle, enabled, maxAngle, minAngle, offset,
  // then isActive, rotation_changed, trackPoint_changed.
  std::vector<VrmlFieldEntry> entries = {vrmlExposedField<&D::autoOffset_>("autoOffset")};
  entries.insert(entries.end(), beforeEnabled);
  entries.push_back(vrmlExposedField<&D::enabled_>("enabled"));
  entries.insert(entries.end(), afterEnabled);
  entries.push_back(vrmlEventOut<&D::isActive_>("isActive"));
  entries.push_back(output);
  entries.push_back(vrmlEventOut<&D::trackPoint_>("trackPoint_changed"));
  return VrmlFieldTable(typeName, std::move(entries));
}

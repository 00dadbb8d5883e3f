#ifndef LM_VRML_NODES_VRMLNODEPROXIMITYSENSOR_H
#define LM_VRML_NODES_VRMLNODEPROXIMITYSENSOR_H

#include "vrml/nodes/sensors/VrmlNodeBoxSensor.h"

// Tells when the viewer enters, moves in and leaves a box.
//
// Type "ProximitySensor": the interface of VrmlNodeBoxSensor.h, then
// eventOuts SFRotation orientation_changed and SFVec3f position_changed
// (the viewer's, in the sensor's coordinates).
class VrmlNodeProximitySensor : public VrmlNodeClass<VrmlNodeProximitySensor, VrmlNodeBoxSensor> {
public:
  explicit VrmlNodeProximitySensor(VrmlScene* scene = nullptr) : VrmlNodeClass(scene) {}

  static const VrmlFieldTable& fieldTable();

  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;

  // The values of the eventOuts.
  const VrmlSFVec3f& position() const noexcept { return position_; }
  const VrmlSFRotation& orientation() const noexcept { return orientation_; }

private:
  VrmlSFVec3f position_;
  VrmlSFRotation orientation_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif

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
  // Draws nothing: it watches the viewer's camera, in every pass but a
  // picking one. The camera is inside when, in the sensor's coordinates, it
  // lies within the box (the faces included) of a sensor that is enabled
  // and has some size above 0. Coming in sends isActive TRUE and enterTime;
  // while it stays inside, every later render sends position_changed and
  // orientation_changed (the camera's, in the sensor's coordinates) when
  // they moved by more than 1e-7; going out sends isActive FALSE and
  // exitTime. A disabled sensor sends nothing and stays as it was.
  void render(Viewer* viewer, VrmlRenderState state) override;

  // The values of the eventOuts.
  const VrmlSFVec3f& position() const noexcept { return position_; }
  const VrmlSFRotation& orientation() const noexcept { return orientation_; }

private:
  VrmlSFVec3f position_;
  VrmlSFRotation orientation_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif

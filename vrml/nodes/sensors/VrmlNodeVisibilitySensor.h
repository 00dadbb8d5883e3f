#ifndef LM_VRML_NODES_VRMLNODEVISIBILITYSENSOR_H
#define LM_VRML_NODES_VRMLNODEVISIBILITYSENSOR_H

#include "vrml/nodes/sensors/VrmlNodeBoxSensor.h"

// Tells when a box comes into and goes out of the viewer's sight.
//
// Type "VisibilitySensor": the interface of VrmlNodeBoxSensor.h.
class VrmlNodeVisibilitySensor : public VrmlNodeClass<VrmlNodeVisibilitySensor, VrmlNodeBoxSensor> {
public:
  explicit VrmlNodeVisibilitySensor(VrmlScene* scene = nullptr) : VrmlNodeClass(scene) {}

  static const VrmlFieldTable& fieldTable();

  // Draws nothing: it tests its box against the view in every pass, picking
  // ones included. In eye coordinates (the modelview of this moment of the
  // render), with r the distance from center to center + size: the box is
  // in sight when its centre lies in front of the eye, no farther than the
  // bound NavigationInfo's visibilityLimit (when above 0), and within a cone
  // around the view axis whose half-width is r plus half the depth. Coming
  // into sight sends isActive TRUE and enterTime (and the debug text "VS
  // enter x, y, z"), going out of it isActive FALSE and exitTime ("VS exit
  // ..."). A disabled sensor sends nothing and stays as it was.
  void render(Viewer* viewer, VrmlRenderState state) override;
};

#endif

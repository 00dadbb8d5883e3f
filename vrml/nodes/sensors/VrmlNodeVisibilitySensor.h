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
};

#endif

#ifndef LM_VRML_NODES_VRMLNODESPHERE_H
#define LM_VRML_NODES_VRMLNODESPHERE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A sphere centred on the origin.
//
// Type "Sphere".
class VrmlNodeSphere : public VrmlNodeClass<VrmlNodeSphere, VrmlNodeGeometry> {
public:
  explicit VrmlNodeSphere(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values.
  const VrmlSFFloat& radius() const noexcept { return radius_; }

private:
  VrmlSFFloat radius_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODEBOX_H
#define LM_VRML_NODES_VRMLNODEBOX_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A box centred on the origin.
//
// Type "Box".
class VrmlNodeBox : public VrmlNodeClass<VrmlNodeBox, VrmlNodeGeometry> {
public:
  explicit VrmlNodeBox(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values.
  const VrmlSFVec3f& size() const noexcept { return size_; }

private:
  VrmlSFVec3f size_;
};

#endif

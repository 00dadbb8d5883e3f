#ifndef LM_VRML_NODES_VRMLNODESHAPE_H
#define LM_VRML_NODES_VRMLNODESHAPE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// One geometry with one appearance.
//
// Type "Shape".
class VrmlNodeShape : public VrmlNodeClass<VrmlNodeShape, VrmlNodeChild> {
public:
  explicit VrmlNodeShape(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values.
  const VrmlSFNode& appearance() const noexcept { return appearance_; }
  const VrmlSFNode& geometry() const noexcept { return geometry_; }

private:
  VrmlSFNode appearance_;
  VrmlSFNode geometry_;
};

#endif

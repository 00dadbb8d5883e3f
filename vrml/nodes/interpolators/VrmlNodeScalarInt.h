#ifndef LM_VRML_NODES_VRMLNODESCALARINT_H
#define LM_VRML_NODES_VRMLNODESCALARINT_H

#include "vrml/nodes/interpolators/VrmlNodeInterpolator.h"

// Turns a fraction into a float between keyframes and sends it as
// value_changed.
//
// Type "ScalarInterpolator" (VrmlNodeInterpolator.h).
class VrmlNodeScalarInt : public VrmlNodeInterpolator<VrmlNodeScalarInt, VrmlMFFloat, VrmlSFFloat, &vrmlLerp<1>> {
public:
  static constexpr const char* kTypeName = "ScalarInterpolator";

  explicit VrmlNodeScalarInt(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}
};

#endif

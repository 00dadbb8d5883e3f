#ifndef LM_VRML_NODES_VRMLNODECOORDINATEINT_H
#define LM_VRML_NODES_VRMLNODECOORDINATEINT_H

#include "vrml/nodes/interpolators/VrmlNodeInterpolator.h"

// Turns a fraction into a list of points between keyframes, blended point
// by point, and sends it as value_changed.
//
// Type "CoordinateInterpolator" (VrmlNodeInterpolator.h).
class VrmlNodeCoordinateInt : public VrmlNodeInterpolator<VrmlNodeCoordinateInt, VrmlMFVec3f, VrmlMFVec3f, &vrmlLerp<3>> {
public:
  static constexpr const char* kTypeName = "CoordinateInterpolator";

  explicit VrmlNodeCoordinateInt(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}
};

#endif

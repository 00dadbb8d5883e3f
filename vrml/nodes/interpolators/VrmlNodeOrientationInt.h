#ifndef LM_VRML_NODES_VRMLNODEORIENTATIONINT_H
#define LM_VRML_NODES_VRMLNODEORIENTATIONINT_H

#include "vrml/nodes/interpolators/VrmlNodeInterpolator.h"

// Turns a fraction into a rotation between keyframes (axis and angle
// blended the short way) and sends it as value_changed.
//
// Type "OrientationInterpolator" (VrmlNodeInterpolator.h).
class VrmlNodeOrientationInt : public VrmlNodeInterpolator<VrmlNodeOrientationInt, VrmlMFRotation, VrmlSFRotation, &vrmlLerpRotation> {
public:
  static constexpr const char* kTypeName = "OrientationInterpolator";

  explicit VrmlNodeOrientationInt(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}
};

#endif

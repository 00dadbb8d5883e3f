#ifndef LM_VRML_NODES_VRMLNODEPOSITIONINT_H
#define LM_VRML_NODES_VRMLNODEPOSITIONINT_H

#include "vrml/nodes/interpolators/VrmlNodeInterpolator.h"

// Turns a fraction into a point between keyframes and sends it as
// value_changed.
//
// Type "PositionInterpolator" (VrmlNodeInterpolator.h).
class VrmlNodePositionInt : public VrmlNodeInterpolator<VrmlNodePositionInt, VrmlMFVec3f, VrmlSFVec3f, &vrmlLerp<3>> {
public:
  static constexpr const char* kTypeName = "PositionInterpolator";

  explicit VrmlNodePositionInt(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}
};

#endif

#ifndef LM_VRML_NODES_VRMLNODENORMALINT_H
#define LM_VRML_NODES_VRMLNODENORMALINT_H

#include "vrml/nodes/interpolators/VrmlNodeInterpolator.h"

// Turns a fraction into a list of normals between keyframes, each blended
// along its great circle, and sends it as value_changed.
//
// Type "NormalInterpolator" (VrmlNodeInterpolator.h).
class VrmlNodeNormalInt : public VrmlNodeInterpolator<VrmlNodeNormalInt, VrmlMFVec3f, VrmlMFVec3f, &vrmlLerpNormal> {
public:
  static constexpr const char* kTypeName = "NormalInterpolator";

  explicit VrmlNodeNormalInt(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}
};

#endif

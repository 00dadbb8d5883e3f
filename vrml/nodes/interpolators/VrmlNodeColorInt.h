#ifndef LM_VRML_NODES_VRMLNODECOLORINT_H
#define LM_VRML_NODES_VRMLNODECOLORINT_H

#include "vrml/nodes/interpolators/VrmlNodeInterpolator.h"

// Turns a fraction into a colour between keyframes, blended through hue,
// saturation and value (the hue the short way round), and sends it as
// value_changed.
//
// Type "ColorInterpolator" (VrmlNodeInterpolator.h).
class VrmlNodeColorInt : public VrmlNodeInterpolator<VrmlNodeColorInt, VrmlMFColor, VrmlSFColor, &vrmlLerpColor> {
public:
  static constexpr const char* kTypeName = "ColorInterpolator";

  explicit VrmlNodeColorInt(VrmlScene* scene = nullptr) : VrmlNodeInterpolator(scene) {}
};

#endif

#ifndef LM_VRML_NODES_VRMLNODENORMAL_H
#define LM_VRML_NODES_VRMLNODENORMAL_H

#include "vrml/nodes/geometry/VrmlNodePointArray.h"

// The normal vectors of a vertex-based geometry.
//
// Type "Normal": exposedField MFVec3f vector (VrmlNodePointArray.h).
class VrmlNodeNormal : public VrmlNodePointArray<VrmlNodeNormal, VrmlMFVec3f> {
public:
  static constexpr const char* kTypeName = "Normal";
  static constexpr const char* kFieldName = "vector";

  explicit VrmlNodeNormal(VrmlScene* scene = nullptr) : VrmlNodePointArray(scene) {}

  const VrmlMFVec3f& vector() const noexcept { return values(); }
};

#endif

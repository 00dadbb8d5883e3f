#ifndef LM_VRML_NODES_VRMLNODECOORDINATE_H
#define LM_VRML_NODES_VRMLNODECOORDINATE_H

#include "vrml/nodes/geometry/VrmlNodePointArray.h"

// The points of a vertex-based geometry.
//
// Type "Coordinate": exposedField MFVec3f point (VrmlNodePointArray.h).
class VrmlNodeCoordinate : public VrmlNodePointArray<VrmlNodeCoordinate, VrmlMFVec3f> {
public:
  static constexpr const char* kTypeName = "Coordinate";
  static constexpr const char* kFieldName = "point";

  explicit VrmlNodeCoordinate(VrmlScene* scene = nullptr) : VrmlNodePointArray(scene) {}

  const VrmlMFVec3f& point() const noexcept { return values(); }
};

#endif

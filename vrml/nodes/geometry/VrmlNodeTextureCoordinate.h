#ifndef LM_VRML_NODES_VRMLNODETEXTURECOORDINATE_H
#define LM_VRML_NODES_VRMLNODETEXTURECOORDINATE_H

#include "vrml/nodes/geometry/VrmlNodePointArray.h"

// The texture coordinates (s t) of a vertex-based geometry.
//
// Type "TextureCoordinate": exposedField MFVec2f point (VrmlNodePointArray.h).
class VrmlNodeTextureCoordinate : public VrmlNodePointArray<VrmlNodeTextureCoordinate, VrmlMFVec2f> {
public:
  static constexpr const char* kTypeName = "TextureCoordinate";
  static constexpr const char* kFieldName = "point";

  explicit VrmlNodeTextureCoordinate(VrmlScene* scene = nullptr) : VrmlNodePointArray(scene) {}

  const VrmlMFVec2f& point() const noexcept { return values(); }
};

#endif

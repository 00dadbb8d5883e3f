#ifndef LM_VRML_NODES_VRMLNODECOLOR_H
#define LM_VRML_NODES_VRMLNODECOLOR_H

#include "vrml/nodes/geometry/VrmlNodePointArray.h"

// The colours a vertex-based geometry draws with: r g b, 0 to 1.
//
// Type "Color": exposedField MFColor color (VrmlNodePointArray.h).
class VrmlNodeColor : public VrmlNodePointArray<VrmlNodeColor, VrmlMFColor> {
public:
  static constexpr const char* kTypeName = "Color";
  static constexpr const char* kFieldName = "color";

  explicit VrmlNodeColor(VrmlScene* scene = nullptr) : VrmlNodePointArray(scene) {}

  const VrmlMFColor& color() const noexcept { return values(); }
};

#endif

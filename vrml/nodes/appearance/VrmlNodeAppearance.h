#ifndef LM_VRML_NODES_VRMLNODEAPPEARANCE_H
#define LM_VRML_NODES_VRMLNODEAPPEARANCE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// The material, texture and texture transform of a Shape.
//
// Type "Appearance".
class VrmlNodeAppearance : public VrmlNodeClass<VrmlNodeAppearance, VrmlNode> {
public:
  explicit VrmlNodeAppearance(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values.
  const VrmlSFNode& material() const noexcept { return material_; }
  const VrmlSFNode& texture() const noexcept { return texture_; }
  const VrmlSFNode& textureTransform() const noexcept { return textureTransform_; }

private:
  VrmlSFNode material_;
  VrmlSFNode texture_;
  VrmlSFNode textureTransform_;
};

#endif

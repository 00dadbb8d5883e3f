#ifndef LM_VRML_NODES_VRMLNODEAPPEARANCE_H
#define LM_VRML_NODES_VRMLNODEAPPEARANCE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlScene;

// The material, texture and texture transform of a Shape.
//
// Type "Appearance".
class VrmlNodeAppearance : public VrmlNodeClass<VrmlNodeAppearance, VrmlNode> {
public:
  explicit VrmlNodeAppearance(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  bool isChanged() const override;
  void clearVisited() override;
  void copyChildNodes(VrmlDefScope* scope) override;
  void propagateChange(VrmlAncestorPath& path, int flags) override;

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

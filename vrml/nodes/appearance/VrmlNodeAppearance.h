#ifndef LM_VRML_NODES_VRMLNODEAPPEARANCE_H
#define LM_VRML_NODES_VRMLNODEAPPEARANCE_H

#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// The material, texture and texture transform of a Shape.
//
// Type "Appearance". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeAppearance : public VrmlNode {
public:
  explicit VrmlNodeAppearance(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeAppearance(const VrmlNodeAppearance& other) = default;
  ~VrmlNodeAppearance() override;

  // The shared "Appearance" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  bool isChanged() const override;
  void clearVisited() override;
  void copyChildNodes(VrmlDefScope* scope) override;
  void propagateChange(VrmlAncestorPath& path, int flags) override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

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

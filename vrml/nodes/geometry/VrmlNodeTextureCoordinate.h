#ifndef LM_VRML_NODES_VRMLNODETEXTURECOORDINATE_H
#define LM_VRML_NODES_VRMLNODETEXTURECOORDINATE_H

#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// The texture coordinates (s t) of a vertex-based geometry. It draws
// nothing itself.
//
// Type "TextureCoordinate". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeTextureCoordinate : public VrmlNode {
public:
  explicit VrmlNodeTextureCoordinate(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeTextureCoordinate(const VrmlNodeTextureCoordinate& other) = default;
  ~VrmlNodeTextureCoordinate() override;

  // The shared "TextureCoordinate" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlMFVec2f& point() const noexcept { return point_; }

private:
  VrmlMFVec2f point_;
};

#endif

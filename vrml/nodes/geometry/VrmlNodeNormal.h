#ifndef LM_VRML_NODES_VRMLNODENORMAL_H
#define LM_VRML_NODES_VRMLNODENORMAL_H

#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// The normal vectors of a vertex-based geometry. It draws nothing itself.
//
// Type "Normal". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeNormal : public VrmlNode {
public:
  explicit VrmlNodeNormal(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeNormal(const VrmlNodeNormal& other) = default;
  ~VrmlNodeNormal() override;

  // The shared "Normal" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlMFVec3f& vector() const noexcept { return vector_; }

private:
  VrmlMFVec3f vector_;
};

#endif

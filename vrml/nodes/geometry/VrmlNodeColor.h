#ifndef LM_VRML_NODES_VRMLNODECOLOR_H
#define LM_VRML_NODES_VRMLNODECOLOR_H

#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// The colours a vertex-based geometry draws with: r g b, 0 to 1. It draws
// nothing itself.
//
// Type "Color". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeColor : public VrmlNode {
public:
  explicit VrmlNodeColor(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeColor(const VrmlNodeColor& other) = default;
  ~VrmlNodeColor() override;

  // The shared "Color" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlMFColor& color() const noexcept { return color_; }

private:
  VrmlMFColor color_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODECOORDINATE_H
#define LM_VRML_NODES_VRMLNODECOORDINATE_H

#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// The points of a vertex-based geometry. It draws nothing itself.
//
// Type "Coordinate". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeCoordinate : public VrmlNode {
public:
  explicit VrmlNodeCoordinate(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeCoordinate(const VrmlNodeCoordinate& other) = default;
  ~VrmlNodeCoordinate() override;

  // The shared "Coordinate" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlMFVec3f& point() const noexcept { return point_; }

private:
  VrmlMFVec3f point_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODEBILLBOARD_H
#define LM_VRML_NODES_VRMLNODEBILLBOARD_H

#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A Group whose children turn towards the viewer about an axis. It is the
// enclosing transform of its children.
//
// Type "Billboard". Its own fields are reached by their exact names, a value of
// the wrong type refused with the field-type message; the Group fields
// behave as in Group.
class VrmlNodeBillboard : public VrmlNodeGroup {
public:
  explicit VrmlNodeBillboard(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeBillboard(const VrmlNodeBillboard& other) = default;
  ~VrmlNodeBillboard() override;

  // The shared "Billboard" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  void accumTrans(VrmlNode* transform) override;
  VrmlNode* childTransform() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlSFVec3f& axisOfRotation() const noexcept { return axisOfRotation_; }

private:
  VrmlSFVec3f axisOfRotation_;
};

#endif

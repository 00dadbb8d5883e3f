#ifndef LM_VRML_NODES_VRMLNODEBOX_H
#define LM_VRML_NODES_VRMLNODEBOX_H

#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A box centred on the origin.
//
// Type "Box". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeBox : public VrmlNodeGeometry {
public:
  explicit VrmlNodeBox(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeBox(const VrmlNodeBox& other) = default;
  ~VrmlNodeBox() override;

  // The shared "Box" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlSFVec3f& size() const noexcept { return size_; }

private:
  VrmlSFVec3f size_;
};

#endif

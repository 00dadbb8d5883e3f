#ifndef LM_VRML_NODES_VRMLNODESPHERE_H
#define LM_VRML_NODES_VRMLNODESPHERE_H

#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A sphere centred on the origin.
//
// Type "Sphere". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeSphere : public VrmlNodeGeometry {
public:
  explicit VrmlNodeSphere(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeSphere(const VrmlNodeSphere& other) = default;
  ~VrmlNodeSphere() override;

  // The shared "Sphere" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlSFFloat& radius() const noexcept { return radius_; }

private:
  VrmlSFFloat radius_;
};

#endif

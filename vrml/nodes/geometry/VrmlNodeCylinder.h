#ifndef LM_VRML_NODES_VRMLNODECYLINDER_H
#define LM_VRML_NODES_VRMLNODECYLINDER_H

#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A cylinder along the y axis, centred on the origin.
//
// Type "Cylinder". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeCylinder : public VrmlNodeGeometry {
public:
  explicit VrmlNodeCylinder(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeCylinder(const VrmlNodeCylinder& other) = default;
  ~VrmlNodeCylinder() override;

  // The shared "Cylinder" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlSFBool& bottom() const noexcept { return bottom_; }
  const VrmlSFFloat& height() const noexcept { return height_; }
  const VrmlSFFloat& radius() const noexcept { return radius_; }
  const VrmlSFBool& side() const noexcept { return side_; }
  const VrmlSFBool& top() const noexcept { return top_; }

private:
  VrmlSFBool bottom_;
  VrmlSFFloat height_;
  VrmlSFFloat radius_;
  VrmlSFBool side_;
  VrmlSFBool top_;
};

#endif

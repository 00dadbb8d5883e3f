#ifndef LM_VRML_NODES_VRMLNODEPLANESENSOR_H
#define LM_VRML_NODES_VRMLNODEPLANESENSOR_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// Turns a drag over its group's geometry into a translation in its local
// z = 0 plane.
//
// Type "PlaneSensor". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodePlaneSensor : public VrmlNodeChild {
public:
  explicit VrmlNodePlaneSensor(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodePlaneSensor(const VrmlNodePlaneSensor& other) = default;
  ~VrmlNodePlaneSensor() override;

  // The shared "PlaneSensor" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values (and the values of the eventOuts).
  const VrmlSFBool& autoOffset() const noexcept { return autoOffset_; }
  const VrmlSFBool& enabled() const noexcept { return enabled_; }
  const VrmlSFVec2f& maxPosition() const noexcept { return maxPosition_; }
  const VrmlSFVec2f& minPosition() const noexcept { return minPosition_; }
  const VrmlSFVec3f& offset() const noexcept { return offset_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }
  const VrmlSFVec3f& translation() const noexcept { return translation_; }
  const VrmlSFVec3f& trackPoint() const noexcept { return trackPoint_; }

private:
  VrmlSFBool autoOffset_;
  VrmlSFBool enabled_;
  VrmlSFVec2f maxPosition_;
  VrmlSFVec2f minPosition_;
  VrmlSFVec3f offset_;
  VrmlSFBool isActive_;
  VrmlSFVec3f translation_;
  VrmlSFVec3f trackPoint_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif

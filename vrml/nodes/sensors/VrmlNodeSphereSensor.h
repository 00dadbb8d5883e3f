#ifndef LM_VRML_NODES_VRMLNODESPHERESENSOR_H
#define LM_VRML_NODES_VRMLNODESPHERESENSOR_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// Turns a drag over its group's geometry into a rotation about its local
// origin.
//
// Type "SphereSensor". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeSphereSensor : public VrmlNodeChild {
public:
  explicit VrmlNodeSphereSensor(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeSphereSensor(const VrmlNodeSphereSensor& other) = default;
  ~VrmlNodeSphereSensor() override;

  // The shared "SphereSensor" descriptor for a null t, made on the first call;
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
  const VrmlSFRotation& offset() const noexcept { return offset_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }
  const VrmlSFRotation& rotation() const noexcept { return rotation_; }
  const VrmlSFVec3f& trackPoint() const noexcept { return trackPoint_; }

private:
  VrmlSFBool autoOffset_;
  VrmlSFBool enabled_;
  VrmlSFRotation offset_;
  VrmlSFBool isActive_;
  VrmlSFRotation rotation_;
  VrmlSFVec3f trackPoint_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif

#ifndef LM_VRML_NODES_VRMLNODEVIEWPOINT_H
#define LM_VRML_NODES_VRMLNODEVIEWPOINT_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A place to view the world from: position, orientation, field of view.
//
// Type "Viewpoint". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeViewpoint : public VrmlNodeChild {
public:
  explicit VrmlNodeViewpoint(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeViewpoint(const VrmlNodeViewpoint& other) = default;
  ~VrmlNodeViewpoint() override;

  // The shared "Viewpoint" descriptor for a null t, made on the first call;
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
  const VrmlSFFloat& fieldOfView() const noexcept { return fieldOfView_; }
  const VrmlSFBool& jump() const noexcept { return jump_; }
  const VrmlSFRotation& orientation() const noexcept { return orientation_; }
  const VrmlSFVec3f& position() const noexcept { return position_; }
  const VrmlSFString& description() const noexcept { return description_; }
  const VrmlSFBool& isBound() const noexcept { return isBound_; }
  const VrmlSFTime& bindTime() const noexcept { return bindTime_; }

private:
  VrmlSFFloat fieldOfView_;
  VrmlSFBool jump_;
  VrmlSFRotation orientation_;
  VrmlSFVec3f position_;
  VrmlSFString description_;
  VrmlSFBool isBound_;
  VrmlSFTime bindTime_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif

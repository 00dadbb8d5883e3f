#ifndef LM_VRML_NODES_VRMLNODENORMALINT_H
#define LM_VRML_NODES_VRMLNODENORMALINT_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// Turns a fraction into a value between keyframes of lists of normals (along great circles)
// and sends it as value_changed.
//
// Type "NormalInterpolator". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeNormalInt : public VrmlNodeChild {
public:
  explicit VrmlNodeNormalInt(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeNormalInt(const VrmlNodeNormalInt& other) = default;
  ~VrmlNodeNormalInt() override;

  // The shared "NormalInterpolator" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  // set_fraction computes the value and sends it as value_changed, also when
  // it did not change (a fraction of another type is reported and sends
  // nothing); other events take the generic path, which leaves the node
  // unchanged for drawing.
  void eventIn(double time, const char* eventInName, const VrmlField* value) override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values (and the values of the eventOuts).
  const VrmlMFFloat& key() const noexcept { return key_; }
  const VrmlMFVec3f& keyValue() const noexcept { return keyValue_; }
  const VrmlMFVec3f& value() const noexcept { return value_; }

private:
  VrmlMFFloat key_;
  VrmlMFVec3f keyValue_;
  VrmlMFVec3f value_;
};

#endif

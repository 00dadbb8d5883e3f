#ifndef LM_VRML_NODES_VRMLNODEORIENTATIONINT_H
#define LM_VRML_NODES_VRMLNODEORIENTATIONINT_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// Turns a fraction into a value between keyframes of rotations
// and sends it as value_changed.
//
// Type "OrientationInterpolator". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeOrientationInt : public VrmlNodeChild {
public:
  explicit VrmlNodeOrientationInt(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeOrientationInt(const VrmlNodeOrientationInt& other) = default;
  ~VrmlNodeOrientationInt() override;

  // The shared "OrientationInterpolator" descriptor for a null t, made on the first call;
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
  const VrmlMFRotation& keyValue() const noexcept { return keyValue_; }
  const VrmlSFRotation& value() const noexcept { return value_; }

private:
  VrmlMFFloat key_;
  VrmlMFRotation keyValue_;
  VrmlSFRotation value_;
};

#endif

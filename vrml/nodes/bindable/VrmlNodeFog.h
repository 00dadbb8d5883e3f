#ifndef LM_VRML_NODES_VRMLNODEFOG_H
#define LM_VRML_NODES_VRMLNODEFOG_H

#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// The fog colour, kind and range of the world.
//
// Type "Fog". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeFog : public VrmlNodeChild {
public:
  explicit VrmlNodeFog(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeFog(const VrmlNodeFog& other) = default;
  ~VrmlNodeFog() override;

  // The shared "Fog" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values (and the values of the eventOuts).
  const VrmlSFColor& color() const noexcept { return color_; }
  const VrmlSFString& fogType() const noexcept { return fogType_; }
  const VrmlSFFloat& visibilityRange() const noexcept { return visibilityRange_; }
  const VrmlSFBool& isBound() const noexcept { return isBound_; }

private:
  VrmlSFColor color_;
  VrmlSFString fogType_;
  VrmlSFFloat visibilityRange_;
  VrmlSFBool isBound_;
};

#endif

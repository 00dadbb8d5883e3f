#ifndef LM_VRML_NODES_VRMLNODEDIRLIGHT_H
#define LM_VRML_NODES_VRMLNODEDIRLIGHT_H

#include "vrml/nodes/lights/VrmlNodeLight.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A light along one direction that lights only the siblings in its group.
//
// Type "DirectionalLight". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeDirLight : public VrmlNodeLight {
public:
  explicit VrmlNodeDirLight(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeDirLight(const VrmlNodeDirLight& other) = default;
  ~VrmlNodeDirLight() override;

  // The shared "DirectionalLight" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlSFVec3f& direction() const noexcept { return direction_; }

private:
  VrmlSFVec3f direction_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODEMATERIAL_H
#define LM_VRML_NODES_VRMLNODEMATERIAL_H

#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// The surface colours of a Shape under the lights.
//
// Type "Material". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeMaterial : public VrmlNode {
public:
  explicit VrmlNodeMaterial(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeMaterial(const VrmlNodeMaterial& other) = default;
  ~VrmlNodeMaterial() override;

  // The shared "Material" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlSFFloat& ambientIntensity() const noexcept { return ambientIntensity_; }
  const VrmlSFColor& diffuseColor() const noexcept { return diffuseColor_; }
  const VrmlSFColor& emissiveColor() const noexcept { return emissiveColor_; }
  const VrmlSFFloat& shininess() const noexcept { return shininess_; }
  const VrmlSFColor& specularColor() const noexcept { return specularColor_; }
  const VrmlSFFloat& transparency() const noexcept { return transparency_; }

private:
  VrmlSFFloat ambientIntensity_;
  VrmlSFColor diffuseColor_;
  VrmlSFColor emissiveColor_;
  VrmlSFFloat shininess_;
  VrmlSFColor specularColor_;
  VrmlSFFloat transparency_;
};

#endif

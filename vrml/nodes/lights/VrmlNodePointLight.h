#ifndef LM_VRML_NODES_VRMLNODEPOINTLIGHT_H
#define LM_VRML_NODES_VRMLNODEPOINTLIGHT_H

#include "vrml/nodes/lights/VrmlNodeLight.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A light at a point that lights the whole world within its radius.
//
// Type "PointLight". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodePointLight : public VrmlNodeLight {
public:
  explicit VrmlNodePointLight(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodePointLight(const VrmlNodePointLight& other) = default;
  ~VrmlNodePointLight() override;

  // The shared "PointLight" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlSFVec3f& attenuation() const noexcept { return attenuation_; }
  const VrmlSFVec3f& location() const noexcept { return location_; }
  const VrmlSFFloat& radius() const noexcept { return radius_; }

private:
  VrmlSFVec3f attenuation_;
  VrmlSFVec3f location_;
  VrmlSFFloat radius_;
};

#endif

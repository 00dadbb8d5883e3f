#ifndef LM_VRML_NODES_VRMLNODESPOTLIGHT_H
#define LM_VRML_NODES_VRMLNODESPOTLIGHT_H

#include "vrml/nodes/lights/VrmlNodeLight.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// A cone of light from a point that lights the whole world within its
// radius.
//
// Type "SpotLight". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeSpotLight : public VrmlNodeLight {
public:
  explicit VrmlNodeSpotLight(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeSpotLight(const VrmlNodeSpotLight& other) = default;
  ~VrmlNodeSpotLight() override;

  // The shared "SpotLight" descriptor for a null t, made on the first call;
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
  const VrmlSFFloat& beamWidth() const noexcept { return beamWidth_; }
  const VrmlSFFloat& cutOffAngle() const noexcept { return cutOffAngle_; }
  const VrmlSFVec3f& direction() const noexcept { return direction_; }
  const VrmlSFVec3f& location() const noexcept { return location_; }
  const VrmlSFFloat& radius() const noexcept { return radius_; }

private:
  VrmlSFVec3f attenuation_;
  VrmlSFFloat beamWidth_;
  VrmlSFFloat cutOffAngle_;
  VrmlSFVec3f direction_;
  VrmlSFVec3f location_;
  VrmlSFFloat radius_;
};

#endif

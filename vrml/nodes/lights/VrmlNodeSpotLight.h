#ifndef LM_VRML_NODES_VRMLNODESPOTLIGHT_H
#define LM_VRML_NODES_VRMLNODESPOTLIGHT_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/lights/VrmlNodeLight.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlScene;

// A cone of light from a point that lights the whole world within its
// radius.
//
// Type "SpotLight".
class VrmlNodeSpotLight : public VrmlNodeClass<VrmlNodeSpotLight, VrmlNodeLight> {
public:
  explicit VrmlNodeSpotLight(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Joins the world's scoped lights (leaving another world's).
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  // Switched on in the viewer when on and with a radius above 0, at the
  // location and direction of its fields in world coordinates.
  void insertScopedLight(Viewer* viewer) override;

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

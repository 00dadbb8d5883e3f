#ifndef LM_VRML_NODES_VRMLNODEPOINTLIGHT_H
#define LM_VRML_NODES_VRMLNODEPOINTLIGHT_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/lights/VrmlNodeLight.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlScene;

// A light at a point that lights the whole world within its radius.
//
// Type "PointLight".
class VrmlNodePointLight : public VrmlNodeClass<VrmlNodePointLight, VrmlNodeLight> {
public:
  explicit VrmlNodePointLight(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Joins the world's scoped lights (leaving another world's).
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  // Switched on in the viewer when on and with a radius above 0, at the
  // location and direction of its fields in world coordinates.
  void insertScopedLight(Viewer* viewer) override;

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

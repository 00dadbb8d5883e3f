#ifndef LM_VRML_NODES_VRMLNODEPOINTLIGHT_H
#define LM_VRML_NODES_VRMLNODEPOINTLIGHT_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/lights/VrmlNodeLight.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A light at a point that lights the whole world within its radius.
//
// Type "PointLight".
class VrmlNodePointLight : public VrmlNodeClass<VrmlNodePointLight, VrmlNodeLight> {
public:
  explicit VrmlNodePointLight(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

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

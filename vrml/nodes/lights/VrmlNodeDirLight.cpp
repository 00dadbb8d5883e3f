/*
 * Hands its light to the viewer from render, and unlike the point and spot lights it joins no
 * scene's list of scoped lights.
 */
#include "vrml/nodes/lights/VrmlNodeDirLight.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"

VrmlNodeDirLight::VrmlNodeDirLight(VrmlScene* scene)
    : VrmlNodeClass(scene), direction_(0.0f, 0.0f, -1.0f) {}

const VrmlFieldTable& VrmlNodeDirLight::fieldTable() {
  using S = VrmlNodeDirLight;
  static const VrmlFieldTable table("DirectionalLight", {
      lightField("ambientIntensity"),
      lightField("color"),
      vrmlExposedField<&S::direction_>("direction", VrmlSFVec3f(0.0f, 0.0f, -1.0f)),
      lightField("intensity"),
      lightField("on"),
  });
  return table;
}

void VrmlNodeDirLight::render(Viewer* viewer, VrmlRenderState) {
  // Intensity goes before color here, whereas addPointLight and addSpotLight take color first.
  if (viewer && on().get())
    viewer->addDirectionalLight(ambientIntensity().get(), intensity().get(), color().get(), direction_.get());
  setChangedFlag(false);
}

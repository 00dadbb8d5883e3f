#ifndef LM_VRML_NODES_VRMLNODEDIRLIGHT_H
#define LM_VRML_NODES_VRMLNODEDIRLIGHT_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/lights/VrmlNodeLight.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// A light along one direction that lights only the siblings in its group.
//
// Type "DirectionalLight".
class VrmlNodeDirLight : public VrmlNodeClass<VrmlNodeDirLight, VrmlNodeLight> {
public:
  explicit VrmlNodeDirLight(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Adds the light to the viewer when on; its group renders it before the
  // other children and it goes out with the group.
  void render(Viewer* viewer, VrmlRenderState state) override;

  // The field values.
  const VrmlSFVec3f& direction() const noexcept { return direction_; }

private:
  VrmlSFVec3f direction_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODESPHERE_H
#define LM_VRML_NODES_VRMLNODESPHERE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/VrmlBSphere.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// A sphere centred on the origin.
//
// Type "Sphere".
class VrmlNodeSphere : public VrmlNodeClass<VrmlNodeSphere, VrmlNodeGeometry> {
public:
  explicit VrmlNodeSphere(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Built with the viewer's makeSphere.
  int insertIntoViewer(Viewer* viewer, VrmlRenderState state) override;
  // A sphere about the origin through the surface.
  const VrmlBVolume* getBVolume() const override;

  // The field values.
  const VrmlSFFloat& radius() const noexcept { return radius_; }

private:
  VrmlSFFloat radius_;
  // Kept up to date by getBVolume.
  mutable VrmlBSphere boundingSphere_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODEBOX_H
#define LM_VRML_NODES_VRMLNODEBOX_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/VrmlBSphere.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// A box centred on the origin.
//
// Type "Box".
class VrmlNodeBox : public VrmlNodeClass<VrmlNodeBox, VrmlNodeGeometry> {
public:
  explicit VrmlNodeBox(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Built with the viewer's makeBox.
  int insertIntoViewer(Viewer* viewer, VrmlRenderState state) override;
  // A sphere about the origin through the corners.
  const VrmlBVolume* getBVolume() const override;

  // The field values.
  const VrmlSFVec3f& size() const noexcept { return size_; }

private:
  VrmlSFVec3f size_;
  // Kept up to date by getBVolume.
  mutable VrmlBSphere boundingSphere_;
};

#endif

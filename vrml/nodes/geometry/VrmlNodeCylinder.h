#ifndef LM_VRML_NODES_VRMLNODECYLINDER_H
#define LM_VRML_NODES_VRMLNODECYLINDER_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// A cylinder along the y axis, centred on the origin.
//
// Type "Cylinder".
class VrmlNodeCylinder : public VrmlNodeClass<VrmlNodeCylinder, VrmlNodeGeometry> {
public:
  explicit VrmlNodeCylinder(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Built with the viewer's makeCylinder.
  int insertIntoViewer(Viewer* viewer, VrmlRenderState state) override;

  // The field values.
  const VrmlSFBool& bottom() const noexcept { return bottom_; }
  const VrmlSFFloat& height() const noexcept { return height_; }
  const VrmlSFFloat& radius() const noexcept { return radius_; }
  const VrmlSFBool& side() const noexcept { return side_; }
  const VrmlSFBool& top() const noexcept { return top_; }

private:
  VrmlSFBool bottom_;
  VrmlSFFloat height_;
  VrmlSFFloat radius_;
  VrmlSFBool side_;
  VrmlSFBool top_;
};

#endif

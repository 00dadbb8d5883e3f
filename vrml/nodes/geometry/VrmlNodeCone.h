#ifndef LM_VRML_NODES_VRMLNODECONE_H
#define LM_VRML_NODES_VRMLNODECONE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// A cone along the y axis, centred on the origin.
//
// Type "Cone".
class VrmlNodeCone : public VrmlNodeClass<VrmlNodeCone, VrmlNodeGeometry> {
public:
  explicit VrmlNodeCone(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Built with the viewer's makeCone.
  int insertIntoViewer(Viewer* viewer, VrmlRenderState state) override;

  // The field values.
  const VrmlSFBool& bottom() const noexcept { return bottom_; }
  const VrmlSFFloat& bottomRadius() const noexcept { return bottomRadius_; }
  const VrmlSFFloat& height() const noexcept { return height_; }
  const VrmlSFBool& side() const noexcept { return side_; }

private:
  VrmlSFBool bottom_;
  VrmlSFFloat bottomRadius_;
  VrmlSFFloat height_;
  VrmlSFBool side_;
};

#endif

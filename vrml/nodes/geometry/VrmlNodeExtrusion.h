#ifndef LM_VRML_NODES_VRMLNODEEXTRUSION_H
#define LM_VRML_NODES_VRMLNODEEXTRUSION_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// A cross-section swept along a spine.
//
// Type "Extrusion".
class VrmlNodeExtrusion : public VrmlNodeClass<VrmlNodeExtrusion, VrmlNodeGeometry> {
public:
  explicit VrmlNodeExtrusion(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Built with the viewer's makeExtrusion, which makes the vertices; 0 for
  // an empty cross section or a spine of fewer than two points.
  int insertIntoViewer(Viewer* viewer, VrmlRenderState state) override;

  // The field values.
  const VrmlSFBool& beginCap() const noexcept { return beginCap_; }
  const VrmlSFBool& ccw() const noexcept { return ccw_; }
  const VrmlSFBool& convex() const noexcept { return convex_; }
  const VrmlSFFloat& creaseAngle() const noexcept { return creaseAngle_; }
  const VrmlMFVec2f& crossSection() const noexcept { return crossSection_; }
  const VrmlSFBool& endCap() const noexcept { return endCap_; }
  const VrmlMFRotation& orientation() const noexcept { return orientation_; }
  const VrmlMFVec2f& scale() const noexcept { return scale_; }
  const VrmlSFBool& solid() const noexcept { return solid_; }
  const VrmlMFVec3f& spine() const noexcept { return spine_; }

private:
  VrmlSFBool beginCap_;
  VrmlSFBool ccw_;
  VrmlSFBool convex_;
  VrmlSFFloat creaseAngle_;
  VrmlMFVec2f crossSection_;
  VrmlSFBool endCap_;
  VrmlMFRotation orientation_;
  VrmlMFVec2f scale_;
  VrmlSFBool solid_;
  VrmlMFVec3f spine_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODEPOINTSET_H
#define LM_VRML_NODES_VRMLNODEPOINTSET_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/VrmlBSphere.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// The points of a Coordinate, with optional colours, one per point.
//
// Type "PointSet". It reports no Color node to its Shape (colorNode stays
// the base's null), although it draws with its colours.
class VrmlNodePointSet : public VrmlNodeClass<VrmlNodePointSet, VrmlNodeGeometry> {
public:
  explicit VrmlNodePointSet(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Built with the viewer's makePointSet; 0 without a Coordinate. Colours
  // fewer than the points are left out (with a debug message). Clears the
  // changed flags of the property nodes it holds.
  int insertIntoViewer(Viewer* viewer, VrmlRenderState state) override;
  // The sphere around the points; without a Coordinate the last one made
  // (empty at first), still dirty.
  const VrmlBVolume* getBVolume() const override;

  // The field values.
  const VrmlSFNode& color() const noexcept { return color_; }
  const VrmlSFNode& coord() const noexcept { return coord_; }

private:
  VrmlSFNode color_;
  VrmlSFNode coord_;
  mutable VrmlBSphere boundingSphere_;
};

#endif

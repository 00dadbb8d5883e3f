#ifndef LM_VRML_NODES_VRMLNODEPOINTSET_H
#define LM_VRML_NODES_VRMLNODEPOINTSET_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// The points of a Coordinate, with optional colours.
//
// Type "PointSet".
class VrmlNodePointSet : public VrmlNodeClass<VrmlNodePointSet, VrmlNodeGeometry> {
public:
  explicit VrmlNodePointSet(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values.
  const VrmlSFNode& color() const noexcept { return color_; }
  const VrmlSFNode& coord() const noexcept { return coord_; }

private:
  VrmlSFNode color_;
  VrmlSFNode coord_;
};

#endif

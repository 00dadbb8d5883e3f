#ifndef LM_VRML_NODES_VRMLNODEPOINTSET_H
#define LM_VRML_NODES_VRMLNODEPOINTSET_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlScene;

// The points of a Coordinate, with optional colours.
//
// Type "PointSet".
class VrmlNodePointSet : public VrmlNodeClass<VrmlNodePointSet, VrmlNodeGeometry> {
public:
  explicit VrmlNodePointSet(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  bool isChanged() const override;
  void clearVisited() override;
  void copyChildNodes(VrmlDefScope* scope) override;
  void propagateChange(VrmlAncestorPath& path, int flags) override;

  // The field values.
  const VrmlSFNode& color() const noexcept { return color_; }
  const VrmlSFNode& coord() const noexcept { return coord_; }

private:
  VrmlSFNode color_;
  VrmlSFNode coord_;
};

#endif

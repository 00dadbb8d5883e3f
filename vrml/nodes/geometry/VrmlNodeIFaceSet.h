#ifndef LM_VRML_NODES_VRMLNODEIFACESET_H
#define LM_VRML_NODES_VRMLNODEIFACESET_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeIndexedSet.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// Polygons over the points of a Coordinate, with optional colours, normals
// and texture coordinates chosen by index lists.
//
// Type "IndexedFaceSet".
class VrmlNodeIFaceSet : public VrmlNodeClass<VrmlNodeIFaceSet, VrmlNodeIndexedSet> {
public:
  explicit VrmlNodeIFaceSet(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values.
  const VrmlSFBool& ccw() const noexcept { return ccw_; }
  const VrmlSFBool& convex() const noexcept { return convex_; }
  const VrmlSFFloat& creaseAngle() const noexcept { return creaseAngle_; }
  const VrmlSFNode& normal() const noexcept { return normal_; }
  const VrmlMFInt32& normalIndex() const noexcept { return normalIndex_; }
  const VrmlSFBool& normalPerVertex() const noexcept { return normalPerVertex_; }
  const VrmlSFBool& solid() const noexcept { return solid_; }
  const VrmlSFNode& texCoord() const noexcept { return texCoord_; }
  const VrmlMFInt32& texCoordIndex() const noexcept { return texCoordIndex_; }

private:
  VrmlSFBool ccw_;
  VrmlSFBool convex_;
  VrmlSFFloat creaseAngle_;
  VrmlSFNode normal_;
  VrmlMFInt32 normalIndex_;
  VrmlSFBool normalPerVertex_;
  VrmlSFBool solid_;
  VrmlSFNode texCoord_;
  VrmlMFInt32 texCoordIndex_;
};

#endif

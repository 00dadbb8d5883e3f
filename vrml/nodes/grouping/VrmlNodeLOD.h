#ifndef LM_VRML_NODES_VRMLNODELOD_H
#define LM_VRML_NODES_VRMLNODELOD_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/VrmlBSphere.h"

class Viewer;
class VrmlRenderState;
class VrmlScene;

// Levels of detail: shows one of its levels, chosen by the viewer's
// distance from its centre.
//
// Type "LOD". Every assignment by name marks the bounds dirty. All levels
// count for the bounds, for isChanged and for change propagation, not only
// the one on show.
class VrmlNodeLOD : public VrmlNodeClass<VrmlNodeLOD, VrmlNodeChild> {
public:
  explicit VrmlNodeLOD(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Renders level i, where range[i - 1] <= d < range[i] for the distance d
  // of the viewer's camera from center, measured in the LOD's own
  // coordinates; beyond the last range, or with no ranges, the last level
  // (also when there are fewer levels than the ranges name). No cull test.
  // Then every level counts as drawn: their own changed flags are cleared
  // (not those of the nodes below them, which still rebuild what changed
  // when they are next shown).
  void render(Viewer* viewer, VrmlRenderState state) override;
  // The union of every level's volume, rebuilt when dirty.
  const VrmlBVolume* getBVolume() const override;
  void setOwnerProto(VrmlNodeProto* proto) override;
  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;

  // The level render would choose for the viewer's camera now (-1 with no
  // levels).
  int levelFor(const Viewer& viewer) const;
  virtual void rebuildBoundingSphere() const;

  // The field values.
  const VrmlMFNode& level() const noexcept { return level_; }
  const VrmlSFVec3f& center() const noexcept { return center_; }
  const VrmlMFFloat& range() const noexcept { return range_; }

private:
  VrmlMFNode level_;
  VrmlSFVec3f center_;
  VrmlMFFloat range_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
  mutable VrmlBSphere boundingSphere_;
};

#endif

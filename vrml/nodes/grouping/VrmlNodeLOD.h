#ifndef LM_VRML_NODES_VRMLNODELOD_H
#define LM_VRML_NODES_VRMLNODELOD_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// Levels of detail: shows one of its levels, chosen by the viewer's
// distance from its centre.
//
// Type "LOD".
class VrmlNodeLOD : public VrmlNodeClass<VrmlNodeLOD, VrmlNodeChild> {
public:
  explicit VrmlNodeLOD(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  void accumTrans(VrmlNode* transform) override;
  VrmlNode* enclosingTransform() const override;

  // The field values.
  const VrmlMFNode& level() const noexcept { return level_; }
  const VrmlSFVec3f& center() const noexcept { return center_; }
  const VrmlMFFloat& range() const noexcept { return range_; }

private:
  VrmlMFNode level_;
  VrmlSFVec3f center_;
  VrmlMFFloat range_;
  VrmlNode* enclosingTransform_ = nullptr;  // the nearest enclosing transform, not referenced
};

#endif

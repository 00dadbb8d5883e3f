#ifndef LM_VRML_NODES_VRMLNODECHILD_H
#define LM_VRML_NODES_VRMLNODECHILD_H

#include "vrml/core/VrmlNode.h"

// The mark of every node that may stand among a grouping node's children.
// It adds nothing: it exists so that a node-valued field can demand a child
// node (Collision's proxy) with a plain class test.
class VrmlNodeChild : public VrmlNode {
protected:
  explicit VrmlNodeChild(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
  VrmlNodeChild(const VrmlNodeChild&) = default;
};

#endif

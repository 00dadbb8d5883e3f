#ifndef LM_VRML_CORE_VRMLNODECHILD_H
#define LM_VRML_CORE_VRMLNODECHILD_H

#include "vrml/core/VrmlNode.h"

// The base of every node that may stand in a grouping node's children. It
// adds nothing: it exists so that a node-valued field can demand a child
// node (a Collision's proxy, a Group's children).
class VrmlNodeChild : public VrmlNode {
public:
  using VrmlNode::VrmlNode;
  VrmlNodeChild(const VrmlNodeChild&) = default;
  VrmlNodeChild& operator=(const VrmlNodeChild&) = delete;
};

#endif

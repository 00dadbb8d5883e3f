/*
 * Implements the Color node around one exposed field, color, which is read and assigned by
 * comparing names; other names go on to VrmlNode. Nodes find their type through typeDecl, which
 * has declareType build the shared declaration on first use.
 */
#include "vrml/nodes/geometry/VrmlNodeColor.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeColor::VrmlNodeColor(VrmlScene* scene)
    : VrmlNode(scene) {}

VrmlNodeColor::~VrmlNodeColor() = default;

VrmlNodeTypeDecl* VrmlNodeColor::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  // Null asks for the shared declaration, and the early return keeps its field from being declared
  // a second time. A declaration passed in is filled without touching the shared one.
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Color", &VrmlNodeColor::construct))->retain();
  }
  t->declareExposedField("color", VrmlField::MFCOLOR);
  return t;
}

VrmlNode* VrmlNodeColor::construct(VrmlScene* scene) { return new VrmlNodeColor(scene); }

VrmlNodeTypeDecl* VrmlNodeColor::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeColor::copyNode() const { return new VrmlNodeColor(*this); }

const VrmlField* VrmlNodeColor::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "color") == 0) return &color_;
  }
  return VrmlNode::fieldValue(name);
}

void VrmlNodeColor::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "color") == 0) {
    vrmlAssignField(*this, name, color_, value);
  } else {
    VrmlNode::assignField(name, value);
  }
}

#include "vrml/nodes/grouping/VrmlNodeInline.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeInline::VrmlNodeInline(VrmlScene* scene)
    : VrmlNodeGroup(scene) {
  markBoundsDirty(true);
}

VrmlNodeInline::~VrmlNodeInline() = default;

VrmlNodeTypeDecl* VrmlNodeInline::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Inline", &VrmlNodeInline::construct))->retain();
  }
  VrmlNodeGroup::declareType(t);
  t->declareExposedField("url", VrmlField::MFSTRING);
  return t;
}

VrmlNode* VrmlNodeInline::construct(VrmlScene* scene) { return new VrmlNodeInline(scene); }

VrmlNodeTypeDecl* VrmlNodeInline::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeInline::copyNode() const { return new VrmlNodeInline(*this); }

const VrmlField* VrmlNodeInline::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "url") == 0) return &url_;
  }
  return VrmlNodeGroup::fieldValue(name);
}

void VrmlNodeInline::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "url") == 0) {
    vrmlAssignField(*this, name, url_, value);
  } else {
    VrmlNodeGroup::assignField(name, value);
  }
}

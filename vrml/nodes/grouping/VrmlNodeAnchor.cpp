#include "vrml/nodes/grouping/VrmlNodeAnchor.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeAnchor::VrmlNodeAnchor(VrmlScene* scene)
    : VrmlNodeGroup(scene) {
  markBoundsDirty(true);
}

VrmlNodeAnchor::~VrmlNodeAnchor() = default;

VrmlNodeTypeDecl* VrmlNodeAnchor::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Anchor", &VrmlNodeAnchor::construct))->retain();
  }
  VrmlNodeGroup::declareType(t);
  t->declareExposedField("description", VrmlField::SFSTRING);
  t->declareExposedField("parameter", VrmlField::MFSTRING);
  t->declareExposedField("url", VrmlField::MFSTRING);
  return t;
}

VrmlNode* VrmlNodeAnchor::construct(VrmlScene* scene) { return new VrmlNodeAnchor(scene); }

VrmlNodeTypeDecl* VrmlNodeAnchor::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeAnchor::copyNode() const { return new VrmlNodeAnchor(*this); }

const VrmlField* VrmlNodeAnchor::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "description") == 0) return &description_;
    if (std::strcmp(name, "parameter") == 0) return &parameter_;
    if (std::strcmp(name, "url") == 0) return &url_;
  }
  return VrmlNodeGroup::fieldValue(name);
}

void VrmlNodeAnchor::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    markBoundsDirty(true);
    return;
  }
  if (std::strcmp(name, "description") == 0) {
    vrmlAssignField(*this, name, description_, value);
  } else if (std::strcmp(name, "parameter") == 0) {
    vrmlAssignField(*this, name, parameter_, value);
  } else if (std::strcmp(name, "url") == 0) {
    vrmlAssignField(*this, name, url_, value);
  } else {
    VrmlNodeGroup::assignField(name, value);
  }
  markBoundsDirty(true);
}

#include "vrml/nodes/geometry/VrmlNodeBox.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeBox::VrmlNodeBox(VrmlScene* scene)
    : VrmlNodeGeometry(scene), size_(2.0f, 2.0f, 2.0f) {
  markBoundsDirty(true);
}

VrmlNodeBox::~VrmlNodeBox() = default;

VrmlNodeTypeDecl* VrmlNodeBox::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Box", &VrmlNodeBox::construct))->retain();
  }
  VrmlNodeGeometry::declareType(t);
  t->declareField("size", VrmlField::SFVEC3F);
  return t;
}

VrmlNode* VrmlNodeBox::construct(VrmlScene* scene) { return new VrmlNodeBox(scene); }

VrmlNodeTypeDecl* VrmlNodeBox::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeBox::copyNode() const { return new VrmlNodeBox(*this); }

const VrmlField* VrmlNodeBox::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "size") == 0) return &size_;
  }
  return VrmlNodeGeometry::fieldValue(name);
}

void VrmlNodeBox::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    markBoundsDirty(true);
    return;
  }
  if (std::strcmp(name, "size") == 0) {
    vrmlAssignField(*this, name, size_, value);
  } else {
    VrmlNodeGeometry::assignField(name, value);
  }
  markBoundsDirty(true);
}

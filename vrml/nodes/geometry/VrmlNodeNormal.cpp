/*
 * Implements the Normal node around a single list, vector. The type declaration is made once and
 * shared, and typeDecl answers it. Reads and writes by name handle that one field here and pass
 * other names on to VrmlNode.
 */
#include "vrml/nodes/geometry/VrmlNodeNormal.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeNormal::VrmlNodeNormal(VrmlScene* scene)
    : VrmlNode(scene) {}

VrmlNodeNormal::~VrmlNodeNormal() = default;

VrmlNodeTypeDecl* VrmlNodeNormal::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  // With a null t the shared declaration is answered, made on the first such call; a given t only
  // gets the field added.
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Normal", &VrmlNodeNormal::construct))->retain();
  }
  // Reached once for the shared declaration, since later calls return above.
  t->declareExposedField("vector", VrmlField::MFVEC3F);
  return t;
}

VrmlNode* VrmlNodeNormal::construct(VrmlScene* scene) { return new VrmlNodeNormal(scene); }

VrmlNodeTypeDecl* VrmlNodeNormal::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeNormal::copyNode() const { return new VrmlNodeNormal(*this); }

const VrmlField* VrmlNodeNormal::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "vector") == 0) return &vector_;
  }
  return VrmlNode::fieldValue(name);
}

void VrmlNodeNormal::assignField(const char* name, const VrmlField* value) {
  // Both are tested first: strcmp must not be given a null name, and a null value leaves the list
  // as it is.
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "vector") == 0) {
    vrmlAssignField(*this, name, vector_, value);
  } else {
    VrmlNode::assignField(name, value);
  }
}

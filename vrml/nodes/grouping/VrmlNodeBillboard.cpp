#include "vrml/nodes/grouping/VrmlNodeBillboard.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodeBillboard::VrmlNodeBillboard(VrmlScene* scene)
    : VrmlNodeGroup(scene), axisOfRotation_(0.0f, 1.0f, 0.0f) {}

VrmlNodeBillboard::~VrmlNodeBillboard() = default;

VrmlNodeTypeDecl* VrmlNodeBillboard::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Billboard", &VrmlNodeBillboard::construct))->retain();
  }
  VrmlNodeGroup::declareType(t);
  t->declareExposedField("axisOfRotation", VrmlField::SFVEC3F);
  return t;
}

VrmlNode* VrmlNodeBillboard::construct(VrmlScene* scene) { return new VrmlNodeBillboard(scene); }

VrmlNodeTypeDecl* VrmlNodeBillboard::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeBillboard::copyNode() const { return new VrmlNodeBillboard(*this); }

void VrmlNodeBillboard::accumTrans(VrmlNode* transform) {
  // The children turn with the Billboard, so it is their enclosing
  // transform; it keeps the one above it for its own matrices.
  setEnclosingTransform(transform);
  vrmlAccumTransIn({&children()}, this);
}

VrmlNode* VrmlNodeBillboard::childTransform() const { return const_cast<VrmlNodeBillboard*>(this); }

const VrmlField* VrmlNodeBillboard::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "axisOfRotation") == 0) return &axisOfRotation_;
  }
  return VrmlNodeGroup::fieldValue(name);
}

void VrmlNodeBillboard::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "axisOfRotation") == 0) {
    vrmlAssignField(*this, name, axisOfRotation_, value);
  } else {
    VrmlNodeGroup::assignField(name, value);
  }
}

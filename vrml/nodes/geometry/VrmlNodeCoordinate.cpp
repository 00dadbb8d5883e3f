/*
 * Implements the Coordinate node, which stores the points in one exposed field and answers for it
 * by name. The field table lives in a type declaration shared by the nodes, while construct and
 * copyNode supply new instances.
 */
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeCoordinate::VrmlNodeCoordinate(VrmlScene* scene)
    : VrmlNode(scene) {}

VrmlNodeCoordinate::~VrmlNodeCoordinate() = default;

// A null argument returns the shared declaration, created on the first call; later calls leave
// before the field is declared again. Any other argument receives the point field and is handed
// back.
VrmlNodeTypeDecl* VrmlNodeCoordinate::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Coordinate", &VrmlNodeCoordinate::construct))->retain();
  }
  t->declareExposedField("point", VrmlField::MFVEC3F);
  return t;
}

VrmlNode* VrmlNodeCoordinate::construct(VrmlScene* scene) { return new VrmlNodeCoordinate(scene); }

VrmlNodeTypeDecl* VrmlNodeCoordinate::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeCoordinate::copyNode() const { return new VrmlNodeCoordinate(*this); }

const VrmlField* VrmlNodeCoordinate::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "point") == 0) return &point_;
  }
  return VrmlNode::fieldValue(name);
}

void VrmlNodeCoordinate::assignField(const char* name, const VrmlField* value) {
  // A null name or value is ignored, so the current points stay as they are.
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "point") == 0) {
    vrmlAssignField(*this, name, point_, value);
  } else {
    VrmlNode::assignField(name, value);
  }
}

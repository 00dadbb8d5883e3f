#include "vrml/nodes/geometry/VrmlNodeSphere.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeSphere::VrmlNodeSphere(VrmlScene* scene)
    : VrmlNodeGeometry(scene), radius_(1.0f) {
  markBoundsDirty(true);
}

VrmlNodeSphere::~VrmlNodeSphere() = default;

VrmlNodeTypeDecl* VrmlNodeSphere::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Sphere", &VrmlNodeSphere::construct))->retain();
  }
  VrmlNodeGeometry::declareType(t);
  t->declareField("radius", VrmlField::SFFLOAT);
  return t;
}

VrmlNode* VrmlNodeSphere::construct(VrmlScene* scene) { return new VrmlNodeSphere(scene); }

VrmlNodeTypeDecl* VrmlNodeSphere::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeSphere::copyNode() const { return new VrmlNodeSphere(*this); }

const VrmlField* VrmlNodeSphere::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "radius") == 0) return &radius_;
  }
  return VrmlNodeGeometry::fieldValue(name);
}

void VrmlNodeSphere::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    markBoundsDirty(true);
    return;
  }
  if (std::strcmp(name, "radius") == 0) {
    vrmlAssignField(*this, name, radius_, value);
  } else {
    VrmlNodeGeometry::assignField(name, value);
  }
  markBoundsDirty(true);
}

#include "vrml/nodes/appearance/VrmlNodeShape.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/appearance/VrmlNodeAppearance.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodeShape::VrmlNodeShape(VrmlScene* scene)
    : VrmlNodeChild(scene) {}

VrmlNodeShape::~VrmlNodeShape() = default;

VrmlNodeTypeDecl* VrmlNodeShape::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Shape", &VrmlNodeShape::construct))->retain();
  }
  t->declareExposedField("appearance", VrmlField::SFNODE);
  t->declareExposedField("geometry", VrmlField::SFNODE);
  return t;
}

VrmlNode* VrmlNodeShape::construct(VrmlScene* scene) { return new VrmlNodeShape(scene); }

VrmlNodeTypeDecl* VrmlNodeShape::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeShape::copyNode() const { return new VrmlNodeShape(*this); }

void VrmlNodeShape::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&appearance_, &geometry_}, scene, relativeUrl);
}

bool VrmlNodeShape::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&appearance_, &geometry_}); }

void VrmlNodeShape::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&appearance_, &geometry_});
}

void VrmlNodeShape::copyChildNodes(VrmlDefScope* scope) { vrmlCopyChildNodesIn({&appearance_, &geometry_}, scope); }

void VrmlNodeShape::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&appearance_, &geometry_}, path, flags);
}

const VrmlField* VrmlNodeShape::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "appearance") == 0) return &appearance_;
    if (std::strcmp(name, "geometry") == 0) return &geometry_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeShape::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    markBoundsDirty(true);
    return;
  }
  if (std::strcmp(name, "appearance") == 0) {
    vrmlAssignNodeField(*this, name, appearance_, value, vrmlAcceptsNode<VrmlNodeAppearance>, "Appearance");
  } else if (std::strcmp(name, "geometry") == 0) {
    vrmlAssignNodeField(*this, name, geometry_, value, vrmlAcceptsNode<VrmlNodeGeometry>, "Geometry");
  } else {
    VrmlNodeChild::assignField(name, value);
  }
  markBoundsDirty(true);
}

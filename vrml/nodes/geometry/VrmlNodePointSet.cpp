#include "vrml/nodes/geometry/VrmlNodePointSet.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodePointSet::VrmlNodePointSet(VrmlScene* scene)
    : VrmlNodeGeometry(scene) {
  markBoundsDirty(true);
}

VrmlNodePointSet::~VrmlNodePointSet() = default;

VrmlNodeTypeDecl* VrmlNodePointSet::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("PointSet", &VrmlNodePointSet::construct))->retain();
  }
  VrmlNodeGeometry::declareType(t);
  t->declareExposedField("color", VrmlField::SFNODE);
  t->declareExposedField("coord", VrmlField::SFNODE);
  return t;
}

VrmlNode* VrmlNodePointSet::construct(VrmlScene* scene) { return new VrmlNodePointSet(scene); }

VrmlNodeTypeDecl* VrmlNodePointSet::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodePointSet::copyNode() const { return new VrmlNodePointSet(*this); }

void VrmlNodePointSet::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&color_, &coord_}, scene, relativeUrl);
}

bool VrmlNodePointSet::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&color_, &coord_}); }

void VrmlNodePointSet::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&color_, &coord_});
}

void VrmlNodePointSet::copyChildNodes(VrmlDefScope* scope) { vrmlCopyChildNodesIn({&color_, &coord_}, scope); }

void VrmlNodePointSet::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&color_, &coord_}, path, flags);
}

const VrmlField* VrmlNodePointSet::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "color") == 0) return &color_;
    if (std::strcmp(name, "coord") == 0) return &coord_;
  }
  return VrmlNodeGeometry::fieldValue(name);
}

void VrmlNodePointSet::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    markBoundsDirty(true);
    return;
  }
  if (std::strcmp(name, "color") == 0) {
    vrmlAssignNodeField(*this, name, color_, value, vrmlAcceptsNode<VrmlNodeColor>, "Color");
  } else if (std::strcmp(name, "coord") == 0) {
    vrmlAssignNodeField(*this, name, coord_, value, vrmlAcceptsNode<VrmlNodeCoordinate>, "Coordinate");
  } else {
    VrmlNodeGeometry::assignField(name, value);
  }
  markBoundsDirty(true);
}

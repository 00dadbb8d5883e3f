#include "vrml/nodes/grouping/VrmlNodeLOD.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodeLOD::VrmlNodeLOD(VrmlScene* scene)
    : VrmlNodeChild(scene) {
  markBoundsDirty(true);
}

VrmlNodeLOD::~VrmlNodeLOD() = default;

VrmlNodeTypeDecl* VrmlNodeLOD::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("LOD", &VrmlNodeLOD::construct))->retain();
  }
  t->declareExposedField("level", VrmlField::MFNODE);
  t->declareField("center", VrmlField::SFVEC3F);
  t->declareField("range", VrmlField::MFFLOAT);
  return t;
}

VrmlNode* VrmlNodeLOD::construct(VrmlScene* scene) { return new VrmlNodeLOD(scene); }

VrmlNodeTypeDecl* VrmlNodeLOD::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeLOD::copyNode() const { return new VrmlNodeLOD(*this); }

void VrmlNodeLOD::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&level_}, scene, relativeUrl);
}

bool VrmlNodeLOD::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&level_}); }

void VrmlNodeLOD::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&level_});
}

void VrmlNodeLOD::copyChildNodes(VrmlDefScope* scope) { vrmlCopyChildNodesIn({&level_}, scope); }

void VrmlNodeLOD::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&level_}, path, flags);
}

void VrmlNodeLOD::accumTrans(VrmlNode* transform) {
  enclosingTransform_ = transform;
  vrmlAccumTransIn({&level_}, transform);
}

VrmlNode* VrmlNodeLOD::enclosingTransform() const { return enclosingTransform_; }

const VrmlField* VrmlNodeLOD::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "level") == 0) return &level_;
    if (std::strcmp(name, "center") == 0) return &center_;
    if (std::strcmp(name, "range") == 0) return &range_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeLOD::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    markBoundsDirty(true);
    return;
  }
  if (std::strcmp(name, "level") == 0) {
    vrmlAssignField(*this, name, level_, value);
  } else if (std::strcmp(name, "center") == 0) {
    vrmlAssignField(*this, name, center_, value);
  } else if (std::strcmp(name, "range") == 0) {
    vrmlAssignField(*this, name, range_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
  markBoundsDirty(true);
}

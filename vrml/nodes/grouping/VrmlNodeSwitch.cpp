#include "vrml/nodes/grouping/VrmlNodeSwitch.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodeSwitch::VrmlNodeSwitch(VrmlScene* scene)
    : VrmlNodeChild(scene), whichChoice_(-1) {
  markBoundsDirty(true);
}

VrmlNodeSwitch::~VrmlNodeSwitch() = default;

VrmlNodeTypeDecl* VrmlNodeSwitch::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Switch", &VrmlNodeSwitch::construct))->retain();
  }
  t->declareExposedField("choice", VrmlField::MFNODE);
  t->declareExposedField("whichChoice", VrmlField::SFINT32, VrmlSFInt32(-1));
  return t;
}

VrmlNode* VrmlNodeSwitch::construct(VrmlScene* scene) { return new VrmlNodeSwitch(scene); }

VrmlNodeTypeDecl* VrmlNodeSwitch::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeSwitch::copyNode() const { return new VrmlNodeSwitch(*this); }

void VrmlNodeSwitch::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&choice_}, scene, relativeUrl);
}

bool VrmlNodeSwitch::isChanged() const {
  // Only the child on show counts: the others are not drawn.
  if (changedFlag()) return true;
  const int i = whichChoice_.get();
  const VrmlNode* shown = (i >= 0 && i < choice_.size()) ? choice_.element(i) : nullptr;
  return shown && shown->isChanged();
}

void VrmlNodeSwitch::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&choice_});
}

void VrmlNodeSwitch::copyChildNodes(VrmlDefScope* scope) { vrmlCopyChildNodesIn({&choice_}, scope); }

void VrmlNodeSwitch::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&choice_}, path, flags);
}

void VrmlNodeSwitch::accumTrans(VrmlNode* transform) {
  enclosingTransform_ = transform;
  vrmlAccumTransIn({&choice_}, transform);
}

VrmlNode* VrmlNodeSwitch::enclosingTransform() const { return enclosingTransform_; }

const VrmlField* VrmlNodeSwitch::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "choice") == 0) return &choice_;
    if (std::strcmp(name, "whichChoice") == 0) return &whichChoice_;
  }
  return VrmlNodeChild::fieldValue(name);
}

void VrmlNodeSwitch::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    markBoundsDirty(true);
    return;
  }
  if (std::strcmp(name, "choice") == 0) {
    vrmlAssignField(*this, name, choice_, value);
  } else if (std::strcmp(name, "whichChoice") == 0) {
    vrmlAssignField(*this, name, whichChoice_, value);
  } else {
    VrmlNodeChild::assignField(name, value);
  }
  markBoundsDirty(true);
}

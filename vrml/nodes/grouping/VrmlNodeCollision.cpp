#include "vrml/nodes/grouping/VrmlNodeCollision.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodeCollision::VrmlNodeCollision(VrmlScene* scene)
    : VrmlNodeGroup(scene), collide_(true) {}

VrmlNodeCollision::~VrmlNodeCollision() = default;

VrmlNodeTypeDecl* VrmlNodeCollision::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Collision", &VrmlNodeCollision::construct))->retain();
  }
  VrmlNodeGroup::declareType(t);
  t->declareExposedField("collide", VrmlField::SFBOOL);
  t->declareField("proxy", VrmlField::SFNODE);
  t->declareEventOut("collideTime", VrmlField::SFTIME);
  return t;
}

VrmlNode* VrmlNodeCollision::construct(VrmlScene* scene) { return new VrmlNodeCollision(scene); }

VrmlNodeTypeDecl* VrmlNodeCollision::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeCollision::copyNode() const { return new VrmlNodeCollision(*this); }

void VrmlNodeCollision::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNodeGroup::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&proxy_}, scene, relativeUrl);
}

bool VrmlNodeCollision::isChanged() const { return vrmlAnyNodeChanged({&proxy_}) || VrmlNodeGroup::isChanged(); }

void VrmlNodeCollision::clearVisited() {
  VrmlNodeGroup::clearVisited();
  vrmlClearVisitedIn({&proxy_});
}

void VrmlNodeCollision::copyChildNodes(VrmlDefScope* scope) {
  VrmlNodeGroup::copyChildNodes(scope);
  vrmlCopyChildNodesIn({&proxy_}, scope);
}

const VrmlField* VrmlNodeCollision::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "collide") == 0) return &collide_;
    if (std::strcmp(name, "proxy") == 0) return &proxy_;
    if (std::strcmp(name, "collideTime") == 0) return &collideTime_;
  }
  return VrmlNodeGroup::fieldValue(name);
}

void VrmlNodeCollision::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "collide") == 0) {
    vrmlAssignField(*this, name, collide_, value);
  } else if (std::strcmp(name, "proxy") == 0) {
    vrmlAssignNodeField(*this, name, proxy_, value, vrmlAcceptsNode<VrmlNodeChild>, "Child");
  } else {
    VrmlNodeGroup::assignField(name, value);
  }
}

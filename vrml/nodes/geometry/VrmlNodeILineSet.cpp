#include "vrml/nodes/geometry/VrmlNodeILineSet.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodeILineSet::VrmlNodeILineSet(VrmlScene* scene)
    : VrmlNodeIndexedSet(scene) {}

VrmlNodeILineSet::~VrmlNodeILineSet() = default;

VrmlNodeTypeDecl* VrmlNodeILineSet::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("IndexedLineSet", &VrmlNodeILineSet::construct))->retain();
  }
  VrmlNodeIndexedSet::declareType(t);
  return t;
}

VrmlNode* VrmlNodeILineSet::construct(VrmlScene* scene) { return new VrmlNodeILineSet(scene); }

VrmlNodeTypeDecl* VrmlNodeILineSet::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeILineSet::copyNode() const { return new VrmlNodeILineSet(*this); }

void VrmlNodeILineSet::copyChildNodes(VrmlDefScope* scope) {
  vrmlCopyChildNodesIn({colorField(), coordField()}, scope);
}


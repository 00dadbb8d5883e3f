/*
 * Provides the type declaration, creation, copying and by-name field access of a node whose one
 * field of its own is point. Names other than point are passed on to VrmlNode.
 */
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"

#include <cstring>

VrmlNodeTextureCoordinate::VrmlNodeTextureCoordinate(VrmlScene* scene)
    : VrmlNode(scene) {}

VrmlNodeTextureCoordinate::~VrmlNodeTextureCoordinate() = default;

// A null t asks for the shared declaration, built on the first call and returned unchanged
// afterwards. A declaration passed in gains the point field and is handed back, leaving the shared
// one alone.
VrmlNodeTypeDecl* VrmlNodeTextureCoordinate::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("TextureCoordinate", &VrmlNodeTextureCoordinate::construct))->retain();
  }
  t->declareExposedField("point", VrmlField::MFVEC2F);
  return t;
}

VrmlNode* VrmlNodeTextureCoordinate::construct(VrmlScene* scene) { return new VrmlNodeTextureCoordinate(scene); }

VrmlNodeTypeDecl* VrmlNodeTextureCoordinate::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeTextureCoordinate::copyNode() const { return new VrmlNodeTextureCoordinate(*this); }

const VrmlField* VrmlNodeTextureCoordinate::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "point") == 0) return &point_;
  }
  return VrmlNode::fieldValue(name);
}

// A null name or value leaves the node as it is, without reaching the base.
void VrmlNodeTextureCoordinate::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "point") == 0) {
    vrmlAssignField(*this, name, point_, value);
  } else {
    VrmlNode::assignField(name, value);
  }
}

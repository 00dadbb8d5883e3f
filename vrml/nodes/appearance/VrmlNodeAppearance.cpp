#include "vrml/nodes/appearance/VrmlNodeAppearance.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/appearance/VrmlNodeMaterial.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/nodes/appearance/VrmlNodeTextureTransform.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodeAppearance::VrmlNodeAppearance(VrmlScene* scene)
    : VrmlNode(scene) {}

VrmlNodeAppearance::~VrmlNodeAppearance() = default;

VrmlNodeTypeDecl* VrmlNodeAppearance::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Appearance", &VrmlNodeAppearance::construct))->retain();
  }
  t->declareExposedField("material", VrmlField::SFNODE);
  t->declareExposedField("texture", VrmlField::SFNODE);
  t->declareExposedField("textureTransform", VrmlField::SFNODE);
  return t;
}

VrmlNode* VrmlNodeAppearance::construct(VrmlScene* scene) { return new VrmlNodeAppearance(scene); }

VrmlNodeTypeDecl* VrmlNodeAppearance::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeAppearance::copyNode() const { return new VrmlNodeAppearance(*this); }

void VrmlNodeAppearance::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&material_, &texture_, &textureTransform_}, scene, relativeUrl);
}

bool VrmlNodeAppearance::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&material_, &texture_, &textureTransform_}); }

void VrmlNodeAppearance::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&material_, &texture_, &textureTransform_});
}

void VrmlNodeAppearance::copyChildNodes(VrmlDefScope* scope) { vrmlCopyChildNodesIn({&material_, &texture_, &textureTransform_}, scope); }

void VrmlNodeAppearance::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&material_, &texture_, &textureTransform_}, path, flags);
}

const VrmlField* VrmlNodeAppearance::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "material") == 0) return &material_;
    if (std::strcmp(name, "texture") == 0) return &texture_;
    if (std::strcmp(name, "textureTransform") == 0) return &textureTransform_;
  }
  return VrmlNode::fieldValue(name);
}

void VrmlNodeAppearance::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "material") == 0) {
    vrmlAssignNodeField(*this, name, material_, value, vrmlAcceptsNode<VrmlNodeMaterial>, "Material");
  } else if (std::strcmp(name, "texture") == 0) {
    vrmlAssignNodeField(*this, name, texture_, value, vrmlAcceptsNode<VrmlNodeTexture>, "Texture");
  } else if (std::strcmp(name, "textureTransform") == 0) {
    vrmlAssignNodeField(*this, name, textureTransform_, value, vrmlAcceptsNode<VrmlNodeTextureTransform>, "TextureTransform");
  } else {
    VrmlNode::assignField(name, value);
  }
}

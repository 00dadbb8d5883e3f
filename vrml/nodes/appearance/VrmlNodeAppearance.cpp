#include "vrml/nodes/appearance/VrmlNodeAppearance.h"

#include "vrml/nodes/appearance/VrmlNodeMaterial.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/nodes/appearance/VrmlNodeTextureTransform.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeAppearance::VrmlNodeAppearance(VrmlScene* scene)
    : VrmlNodeClass(scene) {}

const VrmlFieldTable& VrmlNodeAppearance::fieldTable() {
  using S = VrmlNodeAppearance;
  static const VrmlFieldTable table("Appearance", {
      vrmlExposedField<&S::material_>("material", vrmlNodeKind<VrmlNodeMaterial>("Material")),
      vrmlExposedField<&S::texture_>("texture", vrmlNodeKind<VrmlNodeTexture>("Texture")),
      vrmlExposedField<&S::textureTransform_>("textureTransform", vrmlNodeKind<VrmlNodeTextureTransform>("TextureTransform")),
  });
  return table;
}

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

#include "vrml/nodes/geometry/VrmlNodeText.h"

#include "vrml/nodes/geometry/VrmlNodeFontStyle.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeText::VrmlNodeText(VrmlScene* scene)
    : VrmlNodeClass(scene) {}

const VrmlFieldTable& VrmlNodeText::fieldTable() {
  using S = VrmlNodeText;
  static const VrmlFieldTable table("Text", {
      vrmlExposedField<&S::string_>("string"),
      vrmlExposedField<&S::fontStyle_>("fontStyle", vrmlNodeKind<VrmlNodeFontStyle>("FontStyle")),
      vrmlExposedField<&S::length_>("length"),
      vrmlExposedField<&S::maxExtent_>("maxExtent"),
  });
  return table;
}

void VrmlNodeText::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&fontStyle_}, scene, relativeUrl);
}

bool VrmlNodeText::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&fontStyle_}); }

void VrmlNodeText::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&fontStyle_});
}

void VrmlNodeText::copyChildNodes(VrmlDefScope* scope) { vrmlCopyChildNodesIn({&fontStyle_}, scope); }

void VrmlNodeText::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&fontStyle_}, path, flags);
}

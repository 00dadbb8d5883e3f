#include "vrml/nodes/geometry/VrmlNodeText.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/geometry/VrmlNodeFontStyle.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodeText::VrmlNodeText(VrmlScene* scene)
    : VrmlNodeGeometry(scene) {}

VrmlNodeText::~VrmlNodeText() = default;

VrmlNodeTypeDecl* VrmlNodeText::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("Text", &VrmlNodeText::construct))->retain();
  }
  VrmlNodeGeometry::declareType(t);
  t->declareExposedField("string", VrmlField::MFSTRING);
  t->declareExposedField("fontStyle", VrmlField::SFNODE);
  t->declareExposedField("length", VrmlField::MFFLOAT);
  t->declareExposedField("maxExtent", VrmlField::SFFLOAT);
  return t;
}

VrmlNode* VrmlNodeText::construct(VrmlScene* scene) { return new VrmlNodeText(scene); }

VrmlNodeTypeDecl* VrmlNodeText::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeText::copyNode() const { return new VrmlNodeText(*this); }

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

const VrmlField* VrmlNodeText::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "string") == 0) return &string_;
    if (std::strcmp(name, "fontStyle") == 0) return &fontStyle_;
    if (std::strcmp(name, "length") == 0) return &length_;
    if (std::strcmp(name, "maxExtent") == 0) return &maxExtent_;
  }
  return VrmlNodeGeometry::fieldValue(name);
}

void VrmlNodeText::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "string") == 0) {
    vrmlAssignField(*this, name, string_, value);
  } else if (std::strcmp(name, "fontStyle") == 0) {
    vrmlAssignNodeField(*this, name, fontStyle_, value, vrmlAcceptsNode<VrmlNodeFontStyle>, "FontStyle");
  } else if (std::strcmp(name, "length") == 0) {
    vrmlAssignField(*this, name, length_, value);
  } else if (std::strcmp(name, "maxExtent") == 0) {
    vrmlAssignField(*this, name, maxExtent_, value);
  } else {
    VrmlNodeGeometry::assignField(name, value);
  }
}

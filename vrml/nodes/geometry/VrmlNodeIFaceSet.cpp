#include "vrml/nodes/geometry/VrmlNodeIFaceSet.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/geometry/VrmlNodeNormal.h"
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodeIFaceSet::VrmlNodeIFaceSet(VrmlScene* scene)
    : VrmlNodeIndexedSet(scene), ccw_(true), convex_(true), normalPerVertex_(true), solid_(true) {
  markBoundsDirty(true);
}

VrmlNodeIFaceSet::~VrmlNodeIFaceSet() = default;

VrmlNodeTypeDecl* VrmlNodeIFaceSet::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("IndexedFaceSet", &VrmlNodeIFaceSet::construct))->retain();
  }
  t->declareEventIn("set_colorIndex", VrmlField::MFINT32);
  t->declareEventIn("set_coordIndex", VrmlField::MFINT32);
  t->declareEventIn("set_normalIndex", VrmlField::MFINT32);
  t->declareEventIn("set_texCoordIndex", VrmlField::MFINT32);
  t->declareExposedField("color", VrmlField::SFNODE);
  t->declareExposedField("coord", VrmlField::SFNODE);
  t->declareExposedField("normal", VrmlField::SFNODE);
  t->declareExposedField("texCoord", VrmlField::SFNODE);
  t->declareField("ccw", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("colorIndex", VrmlField::MFINT32);
  t->declareField("colorPerVertex", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("convex", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("coordIndex", VrmlField::MFINT32);
  t->declareField("creaseAngle", VrmlField::SFFLOAT, VrmlSFFloat(0.0f));
  t->declareField("normalIndex", VrmlField::MFINT32);
  t->declareField("normalPerVertex", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("solid", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("texCoordIndex", VrmlField::MFINT32);
  return t;
}

VrmlNode* VrmlNodeIFaceSet::construct(VrmlScene* scene) { return new VrmlNodeIFaceSet(scene); }

VrmlNodeTypeDecl* VrmlNodeIFaceSet::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeIFaceSet::copyNode() const { return new VrmlNodeIFaceSet(*this); }

void VrmlNodeIFaceSet::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNodeIndexedSet::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&normal_, &texCoord_}, scene, relativeUrl);
}

bool VrmlNodeIFaceSet::isChanged() const {
  return VrmlNodeIndexedSet::isChanged() || vrmlAnyNodeChanged({&normal_, &texCoord_});
}

void VrmlNodeIFaceSet::clearVisited() {
  VrmlNodeIndexedSet::clearVisited();
  vrmlClearVisitedIn({&normal_, &texCoord_});
}

void VrmlNodeIFaceSet::copyChildNodes(VrmlDefScope* scope) {
  vrmlCopyChildNodesIn({colorField(), coordField(), &normal_, &texCoord_}, scope);
}

void VrmlNodeIFaceSet::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&color(), &coord(), &normal_, &texCoord_}, path, flags);
}

const VrmlField* VrmlNodeIFaceSet::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "ccw") == 0) return &ccw_;
    if (std::strcmp(name, "convex") == 0) return &convex_;
    if (std::strcmp(name, "creaseAngle") == 0) return &creaseAngle_;
    if (std::strcmp(name, "normal") == 0) return &normal_;
    if (std::strcmp(name, "normalIndex") == 0) return &normalIndex_;
    if (std::strcmp(name, "normalPerVertex") == 0) return &normalPerVertex_;
    if (std::strcmp(name, "solid") == 0) return &solid_;
    if (std::strcmp(name, "texCoord") == 0) return &texCoord_;
    if (std::strcmp(name, "texCoordIndex") == 0) return &texCoordIndex_;
  }
  return VrmlNodeIndexedSet::fieldValue(name);
}

void VrmlNodeIFaceSet::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    markBoundsDirty(true);
    return;
  }
  if (std::strcmp(name, "ccw") == 0) {
    vrmlAssignField(*this, name, ccw_, value);
  } else if (std::strcmp(name, "convex") == 0) {
    vrmlAssignField(*this, name, convex_, value);
  } else if (std::strcmp(name, "creaseAngle") == 0) {
    vrmlAssignField(*this, name, creaseAngle_, value);
  } else if (std::strcmp(name, "normal") == 0) {
    vrmlAssignNodeField(*this, name, normal_, value, vrmlAcceptsNode<VrmlNodeNormal>, "Normal");
  } else if (std::strcmp(name, "normalIndex") == 0) {
    vrmlAssignField(*this, name, normalIndex_, value);
  } else if (std::strcmp(name, "normalPerVertex") == 0) {
    vrmlAssignField(*this, name, normalPerVertex_, value);
  } else if (std::strcmp(name, "solid") == 0) {
    vrmlAssignField(*this, name, solid_, value);
  } else if (std::strcmp(name, "texCoord") == 0) {
    vrmlAssignNodeField(*this, name, texCoord_, value, vrmlAcceptsNode<VrmlNodeTextureCoordinate>, "TextureCoordinate");
  } else if (std::strcmp(name, "texCoordIndex") == 0) {
    vrmlAssignField(*this, name, texCoordIndex_, value);
  } else {
    VrmlNodeIndexedSet::assignField(name, value);
  }
  markBoundsDirty(true);
}

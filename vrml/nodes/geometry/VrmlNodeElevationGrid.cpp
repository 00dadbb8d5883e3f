#include "vrml/nodes/geometry/VrmlNodeElevationGrid.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/geometry/VrmlNodeNormal.h"
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodeElevationGrid::VrmlNodeElevationGrid(VrmlScene* scene)
    : VrmlNodeGeometry(scene), ccw_(true), colorPerVertex_(true), normalPerVertex_(true), solid_(true), xSpacing_(1.0f), zSpacing_(1.0f) {}

VrmlNodeElevationGrid::~VrmlNodeElevationGrid() = default;

VrmlNodeTypeDecl* VrmlNodeElevationGrid::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    if (shared) return shared;
    // Held for the life of the process, never released.
    shared = t = (new VrmlNodeTypeDecl("ElevationGrid", &VrmlNodeElevationGrid::construct))->retain();
  }
  VrmlNodeGeometry::declareType(t);
  t->declareEventIn("set_height", VrmlField::MFFLOAT);
  t->declareExposedField("color", VrmlField::SFNODE);
  t->declareExposedField("normal", VrmlField::SFNODE);
  t->declareExposedField("texCoord", VrmlField::SFNODE);
  t->declareField("height", VrmlField::MFFLOAT);
  t->declareField("ccw", VrmlField::SFBOOL);
  t->declareField("colorPerVertex", VrmlField::SFBOOL);
  t->declareField("creaseAngle", VrmlField::SFFLOAT);
  t->declareField("normalPerVertex", VrmlField::SFBOOL);
  t->declareField("solid", VrmlField::SFBOOL);
  t->declareField("xDimension", VrmlField::SFINT32);
  t->declareField("xSpacing", VrmlField::SFFLOAT);
  t->declareField("zDimension", VrmlField::SFINT32);
  t->declareField("zSpacing", VrmlField::SFFLOAT);
  return t;
}

VrmlNode* VrmlNodeElevationGrid::construct(VrmlScene* scene) { return new VrmlNodeElevationGrid(scene); }

VrmlNodeTypeDecl* VrmlNodeElevationGrid::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeElevationGrid::copyNode() const { return new VrmlNodeElevationGrid(*this); }

void VrmlNodeElevationGrid::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&color_, &normal_, &texCoord_}, scene, relativeUrl);
}

bool VrmlNodeElevationGrid::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&color_, &normal_, &texCoord_}); }

void VrmlNodeElevationGrid::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&color_, &normal_, &texCoord_});
}

void VrmlNodeElevationGrid::copyChildNodes(VrmlDefScope* scope) { vrmlCopyChildNodesIn({&color_, &normal_, &texCoord_}, scope); }

void VrmlNodeElevationGrid::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&color_, &normal_, &texCoord_}, path, flags);
}

VrmlNodeColor* VrmlNodeElevationGrid::colorNode() const { return nodeAsColor(color_.get()); }

const VrmlField* VrmlNodeElevationGrid::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "color") == 0) return &color_;
    if (std::strcmp(name, "normal") == 0) return &normal_;
    if (std::strcmp(name, "texCoord") == 0) return &texCoord_;
    if (std::strcmp(name, "ccw") == 0) return &ccw_;
    if (std::strcmp(name, "colorPerVertex") == 0) return &colorPerVertex_;
    if (std::strcmp(name, "creaseAngle") == 0) return &creaseAngle_;
    if (std::strcmp(name, "height") == 0) return &height_;
    if (std::strcmp(name, "normalPerVertex") == 0) return &normalPerVertex_;
    if (std::strcmp(name, "solid") == 0) return &solid_;
    if (std::strcmp(name, "xDimension") == 0) return &xDimension_;
    if (std::strcmp(name, "xSpacing") == 0) return &xSpacing_;
    if (std::strcmp(name, "zDimension") == 0) return &zDimension_;
    if (std::strcmp(name, "zSpacing") == 0) return &zSpacing_;
  }
  return VrmlNodeGeometry::fieldValue(name);
}

void VrmlNodeElevationGrid::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "color") == 0) {
    vrmlAssignNodeField(*this, name, color_, value, vrmlAcceptsNode<VrmlNodeColor>, "Color");
  } else if (std::strcmp(name, "normal") == 0) {
    vrmlAssignNodeField(*this, name, normal_, value, vrmlAcceptsNode<VrmlNodeNormal>, "Normal");
  } else if (std::strcmp(name, "texCoord") == 0) {
    vrmlAssignNodeField(*this, name, texCoord_, value, vrmlAcceptsNode<VrmlNodeTextureCoordinate>, "TextureCoordinate");
  } else if (std::strcmp(name, "ccw") == 0) {
    vrmlAssignField(*this, name, ccw_, value);
  } else if (std::strcmp(name, "colorPerVertex") == 0) {
    vrmlAssignField(*this, name, colorPerVertex_, value);
  } else if (std::strcmp(name, "creaseAngle") == 0) {
    vrmlAssignField(*this, name, creaseAngle_, value);
  } else if (std::strcmp(name, "height") == 0) {
    vrmlAssignField(*this, name, height_, value);
  } else if (std::strcmp(name, "normalPerVertex") == 0) {
    vrmlAssignField(*this, name, normalPerVertex_, value);
  } else if (std::strcmp(name, "solid") == 0) {
    vrmlAssignField(*this, name, solid_, value);
  } else if (std::strcmp(name, "xDimension") == 0) {
    vrmlAssignField(*this, name, xDimension_, value);
  } else if (std::strcmp(name, "xSpacing") == 0) {
    vrmlAssignField(*this, name, xSpacing_, value);
  } else if (std::strcmp(name, "zDimension") == 0) {
    vrmlAssignField(*this, name, zDimension_, value);
  } else if (std::strcmp(name, "zSpacing") == 0) {
    vrmlAssignField(*this, name, zSpacing_, value);
  } else {
    VrmlNodeGeometry::assignField(name, value);
  }
}

#include "vrml/nodes/geometry/VrmlNodeIndexedSet.h"

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <cstring>

VrmlNodeIndexedSet::VrmlNodeIndexedSet(VrmlScene* scene)
    : VrmlNodeGeometry(scene), colorPerVertex_(true) {}

VrmlNodeIndexedSet::~VrmlNodeIndexedSet() = default;

VrmlNodeTypeDecl* VrmlNodeIndexedSet::declareType(VrmlNodeTypeDecl* t) {
  t->declareEventIn("set_colorIndex", VrmlField::MFINT32);
  t->declareEventIn("set_coordIndex", VrmlField::MFINT32);
  t->declareExposedField("color", VrmlField::SFNODE);
  t->declareExposedField("coord", VrmlField::SFNODE);
  t->declareField("colorIndex", VrmlField::MFINT32);
  t->declareField("colorPerVertex", VrmlField::SFBOOL, VrmlSFBool(true));
  t->declareField("coordIndex", VrmlField::MFINT32);
  return t;
}

void VrmlNodeIndexedSet::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  vrmlAddToSceneIn({&color_, &coord_}, scene, relativeUrl);
}

bool VrmlNodeIndexedSet::isChanged() const { return changedFlag() || vrmlAnyNodeChanged({&color_, &coord_}); }

void VrmlNodeIndexedSet::clearVisited() {
  VrmlNode::clearVisited();
  vrmlClearVisitedIn({&color_, &coord_});
}

void VrmlNodeIndexedSet::propagateChange(VrmlAncestorPath& path, int flags) {
  vrmlPropagateChangeIn(*this, {&color_, &coord_}, path, flags);
}

VrmlNodeColor* VrmlNodeIndexedSet::colorNode() const { return nodeAsColor(color_.get()); }

VrmlNode* VrmlNodeIndexedSet::coordNode() const { return coord_.get(); }

const VrmlMFInt32& VrmlNodeIndexedSet::coordIndex() const { return coordIndex_; }

bool VrmlNodeIndexedSet::colorPerVertex() const { return colorPerVertex_.get(); }

const VrmlMFInt32& VrmlNodeIndexedSet::colorIndex() const { return colorIndex_; }

const VrmlField* VrmlNodeIndexedSet::fieldValue(const char* name) const {
  if (name) {
    if (std::strcmp(name, "color") == 0) return &color_;
    if (std::strcmp(name, "colorIndex") == 0) return &colorIndex_;
    if (std::strcmp(name, "colorPerVertex") == 0) return &colorPerVertex_;
    if (std::strcmp(name, "coord") == 0) return &coord_;
    if (std::strcmp(name, "coordIndex") == 0) return &coordIndex_;
  }
  return VrmlNodeGeometry::fieldValue(name);
}

void VrmlNodeIndexedSet::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) {
    return;
  }
  if (std::strcmp(name, "color") == 0) {
    vrmlAssignNodeField(*this, name, color_, value, vrmlAcceptsNode<VrmlNodeColor>, "Color");
  } else if (std::strcmp(name, "colorIndex") == 0) {
    vrmlAssignField(*this, name, colorIndex_, value);
  } else if (std::strcmp(name, "colorPerVertex") == 0) {
    vrmlAssignField(*this, name, colorPerVertex_, value);
  } else if (std::strcmp(name, "coord") == 0) {
    vrmlAssignNodeField(*this, name, coord_, value, vrmlAcceptsNode<VrmlNodeCoordinate>, "Coordinate");
  } else if (std::strcmp(name, "coordIndex") == 0) {
    vrmlAssignField(*this, name, coordIndex_, value);
  } else {
    VrmlNodeGeometry::assignField(name, value);
  }
}

/*
 * Holds the colour and point fields common to the indexed sets and declares them once. The derived
 * sets read them through the virtual getters when they build, and either take the whole table as a
 * part or pick single entries from it by name.
 */
#include "vrml/nodes/geometry/VrmlNodeIndexedSet.h"

#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

VrmlNodeIndexedSet::VrmlNodeIndexedSet(VrmlScene* scene)
    : VrmlNodePart(scene), colorPerVertex_(true) {}

const VrmlFieldTable& VrmlNodeIndexedSet::fieldTable() {
  using S = VrmlNodeIndexedSet;
  // The null type name marks a part that is no node type by itself. Renaming an entry here also
  // breaks the indexedSetField lookups of a derived set, which go by the same string.
  static const VrmlFieldTable table = VrmlFieldTable(nullptr, {
      vrmlEventIn("set_colorIndex", VrmlField::MFINT32),
      vrmlEventIn("set_coordIndex", VrmlField::MFINT32),
      vrmlExposedField<&S::color_>("color", vrmlNodeKind<VrmlNodeColor>("Color")),
      vrmlExposedField<&S::coord_>("coord", vrmlNodeKind<VrmlNodeCoordinate>("Coordinate")),
      vrmlField<&S::colorIndex_>("colorIndex"),
      vrmlField<&S::colorPerVertex_>("colorPerVertex", VrmlSFBool(true)),
      vrmlField<&S::coordIndex_>("coordIndex"),
  }).walksNodeFields();
  return table;
}

// Answers null when the held node is no Color, so callers must test it.
VrmlNodeColor* VrmlNodeIndexedSet::colorNode() const { return nodeAsColor(color_.get()); }

VrmlNode* VrmlNodeIndexedSet::coordNode() const { return coord_.get(); }

const VrmlMFInt32& VrmlNodeIndexedSet::coordIndex() const { return coordIndex_; }

bool VrmlNodeIndexedSet::colorPerVertex() const { return colorPerVertex_.get(); }

const VrmlMFInt32& VrmlNodeIndexedSet::colorIndex() const { return colorIndex_; }

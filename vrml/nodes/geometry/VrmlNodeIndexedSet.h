#ifndef LM_VRML_NODES_VRMLNODEINDEXEDSET_H
#define LM_VRML_NODES_VRMLNODEINDEXEDSET_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// The fields the two indexed sets share: points and colours chosen by
// index lists. Interface: eventIns MFInt32 set_colorIndex, set_coordIndex;
// exposedFields SFNode color (a Color), coord (a Coordinate); fields MFInt32
// colorIndex, SFBool colorPerVertex (declared TRUE), MFInt32 coordIndex.
// IndexedLineSet declares it as this part; IndexedFaceSet takes the entries
// into its own order.
class VrmlNodeIndexedSet : public VrmlNodePart<VrmlNodeIndexedSet, VrmlNodeGeometry> {
public:
  static const VrmlFieldTable& fieldTable();

  // The Color node held in color (through a PROTO instance), or null.
  VrmlNodeColor* colorNode() const override;

  // The node held in coord, as held (null when none).
  virtual VrmlNode* coordNode() const;
  virtual const VrmlMFInt32& coordIndex() const;
  virtual bool colorPerVertex() const;
  virtual const VrmlMFInt32& colorIndex() const;

  // The field values.
  const VrmlSFNode& color() const noexcept { return color_; }
  const VrmlSFNode& coord() const noexcept { return coord_; }

protected:
  explicit VrmlNodeIndexedSet(VrmlScene* scene = nullptr);
  VrmlNodeIndexedSet(const VrmlNodeIndexedSet& other) = default;
  // One of the shared entries, for a set that declares them in its own
  // order.
  static const VrmlFieldEntry& indexedSetField(const char* name) { return fieldTable().entry(name); }

private:
  VrmlSFNode color_;
  VrmlMFInt32 colorIndex_;
  VrmlSFBool colorPerVertex_;
  VrmlSFNode coord_;
  VrmlMFInt32 coordIndex_;
};

#endif

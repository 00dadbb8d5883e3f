#ifndef LM_VRML_NODES_VRMLNODEINDEXEDSET_H
#define LM_VRML_NODES_VRMLNODEINDEXEDSET_H

#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// The fields the two indexed sets share: points and colours chosen by
// index lists.
class VrmlNodeIndexedSet : public VrmlNodeGeometry {
public:
  ~VrmlNodeIndexedSet() override;

  // Declares the shared part of the interface into t (non-null) and
  // answers it.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);

  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  bool isChanged() const override;
  void clearVisited() override;
  void propagateChange(VrmlAncestorPath& path, int flags) override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;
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
  // The node-valued members, for the derived classes' copies.
  VrmlSFNode* colorField() noexcept { return &color_; }
  VrmlSFNode* coordField() noexcept { return &coord_; }

private:
  VrmlSFNode color_;
  VrmlMFInt32 colorIndex_;
  VrmlSFBool colorPerVertex_;
  VrmlSFNode coord_;
  VrmlMFInt32 coordIndex_;
};

#endif

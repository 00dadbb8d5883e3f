#ifndef LM_VRML_NODES_VRMLNODEPOINTSET_H
#define LM_VRML_NODES_VRMLNODEPOINTSET_H

#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// The points of a Coordinate, with optional colours.
//
// Type "PointSet". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodePointSet : public VrmlNodeGeometry {
public:
  explicit VrmlNodePointSet(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodePointSet(const VrmlNodePointSet& other) = default;
  ~VrmlNodePointSet() override;

  // The shared "PointSet" descriptor for a null t, made on the first call;
  // otherwise the interface is declared into t, which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene);

  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  bool isChanged() const override;
  void clearVisited() override;
  void copyChildNodes(VrmlDefScope* scope) override;
  void propagateChange(VrmlAncestorPath& path, int flags) override;
  const VrmlField* fieldValue(const char* name) const override;
  void assignField(const char* name, const VrmlField* value) override;

  // The field values.
  const VrmlSFNode& color() const noexcept { return color_; }
  const VrmlSFNode& coord() const noexcept { return coord_; }

private:
  VrmlSFNode color_;
  VrmlSFNode coord_;
};

#endif

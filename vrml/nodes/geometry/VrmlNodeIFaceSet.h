#ifndef LM_VRML_NODES_VRMLNODEIFACESET_H
#define LM_VRML_NODES_VRMLNODEIFACESET_H

#include "vrml/nodes/geometry/VrmlNodeIndexedSet.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;

// Polygons over the points of a Coordinate, with optional colours, normals
// and texture coordinates chosen by index lists.
//
// Type "IndexedFaceSet". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeIFaceSet : public VrmlNodeIndexedSet {
public:
  explicit VrmlNodeIFaceSet(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeIFaceSet(const VrmlNodeIFaceSet& other) = default;
  ~VrmlNodeIFaceSet() override;

  // The shared "IndexedFaceSet" descriptor for a null t, made on the first call;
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
  const VrmlSFBool& ccw() const noexcept { return ccw_; }
  const VrmlSFBool& convex() const noexcept { return convex_; }
  const VrmlSFFloat& creaseAngle() const noexcept { return creaseAngle_; }
  const VrmlSFNode& normal() const noexcept { return normal_; }
  const VrmlMFInt32& normalIndex() const noexcept { return normalIndex_; }
  const VrmlSFBool& normalPerVertex() const noexcept { return normalPerVertex_; }
  const VrmlSFBool& solid() const noexcept { return solid_; }
  const VrmlSFNode& texCoord() const noexcept { return texCoord_; }
  const VrmlMFInt32& texCoordIndex() const noexcept { return texCoordIndex_; }

private:
  VrmlSFBool ccw_;
  VrmlSFBool convex_;
  VrmlSFFloat creaseAngle_;
  VrmlSFNode normal_;
  VrmlMFInt32 normalIndex_;
  VrmlSFBool normalPerVertex_;
  VrmlSFBool solid_;
  VrmlSFNode texCoord_;
  VrmlMFInt32 texCoordIndex_;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODEELEVATIONGRID_H
#define LM_VRML_NODES_VRMLNODEELEVATIONGRID_H

#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class VrmlDefScope;
class VrmlNodeTypeDecl;
class VrmlScene;
class VrmlNodeColor;

// A height field over a regular grid in the x-z plane.
//
// Type "ElevationGrid". Fields are reached by their exact names; a value of the
// wrong type is refused with the field-type message.
class VrmlNodeElevationGrid : public VrmlNodeGeometry {
public:
  explicit VrmlNodeElevationGrid(VrmlScene* scene = nullptr);
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNodeElevationGrid(const VrmlNodeElevationGrid& other) = default;
  ~VrmlNodeElevationGrid() override;

  // The shared "ElevationGrid" descriptor for a null t, made on the first call;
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
  // The Color node held in color (through a PROTO instance), or null.
  VrmlNodeColor* colorNode() const override;

  // The field values.
  const VrmlSFNode& color() const noexcept { return color_; }
  const VrmlSFNode& normal() const noexcept { return normal_; }
  const VrmlSFNode& texCoord() const noexcept { return texCoord_; }
  const VrmlSFBool& ccw() const noexcept { return ccw_; }
  const VrmlSFBool& colorPerVertex() const noexcept { return colorPerVertex_; }
  const VrmlSFFloat& creaseAngle() const noexcept { return creaseAngle_; }
  const VrmlMFFloat& height() const noexcept { return height_; }
  const VrmlSFBool& normalPerVertex() const noexcept { return normalPerVertex_; }
  const VrmlSFBool& solid() const noexcept { return solid_; }
  const VrmlSFInt32& xDimension() const noexcept { return xDimension_; }
  const VrmlSFFloat& xSpacing() const noexcept { return xSpacing_; }
  const VrmlSFInt32& zDimension() const noexcept { return zDimension_; }
  const VrmlSFFloat& zSpacing() const noexcept { return zSpacing_; }

private:
  VrmlSFNode color_;
  VrmlSFNode normal_;
  VrmlSFNode texCoord_;
  VrmlSFBool ccw_;
  VrmlSFBool colorPerVertex_;
  VrmlSFFloat creaseAngle_;
  VrmlMFFloat height_;
  VrmlSFBool normalPerVertex_;
  VrmlSFBool solid_;
  VrmlSFInt32 xDimension_;
  VrmlSFFloat xSpacing_;
  VrmlSFInt32 zDimension_;
  VrmlSFFloat zSpacing_;
};

#endif

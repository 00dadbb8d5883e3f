#ifndef LM_VRML_NODES_VRMLNODEELEVATIONGRID_H
#define LM_VRML_NODES_VRMLNODEELEVATIONGRID_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"
#include "vrml/fields/VrmlFields.h"

class Viewer;
class VrmlNodeColor;
class VrmlRenderState;
class VrmlScene;

// A height field over a regular grid in the x-z plane.
//
// Type "ElevationGrid". The fields are declared without defaults, so ccw,
// colorPerVertex, normalPerVertex and solid (TRUE) and xSpacing and
// zSpacing (1) are always written.
class VrmlNodeElevationGrid : public VrmlNodeClass<VrmlNodeElevationGrid, VrmlNodeGeometry> {
public:
  explicit VrmlNodeElevationGrid(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Built with the viewer's makeElevationGrid; 0 for an empty height list
  // and for a grid its heights do not fill (with a debug message). Colours,
  // normals and texture coordinates fewer than the grid needs are left out
  // (with a debug message). Clears the changed flags of the property nodes
  // it holds in every case.
  int insertIntoViewer(Viewer* viewer, VrmlRenderState state) override;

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

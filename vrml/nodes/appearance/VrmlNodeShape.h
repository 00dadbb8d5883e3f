#ifndef LM_VRML_NODES_VRMLNODESHAPE_H
#define LM_VRML_NODES_VRMLNODESHAPE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/scene/VrmlViewerObject.h"

class Viewer;
class VrmlBVolume;
class VrmlRenderState;
class VrmlScene;

// One geometry with one appearance.
//
// Type "Shape".
class VrmlNodeShape : public VrmlNodeClass<VrmlNodeShape, VrmlNodeChild> {
public:
  explicit VrmlNodeShape(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // Draws in one of the viewer's two passes only: with a transparent
  // Material in the transparent pass, else in the opaque one (every other
  // pass, picking say, draws all). Sets lighting, material, texture mode and
  // matrix from the Appearance (unlit white without one), then lets the
  // geometry draw its kept object. A Shape without geometry draws nothing.
  void render(Viewer* viewer, VrmlRenderState state) override;
  // The geometry's volume; null without geometry.
  const VrmlBVolume* getBVolume() const override;

  // The held nodes, as they stand in the fields.
  virtual VrmlNode* appearanceNode() const;
  virtual VrmlNode* geometryNode() const;

  // The field values.
  const VrmlSFNode& appearance() const noexcept { return appearance_; }
  const VrmlSFNode& geometry() const noexcept { return geometry_; }

private:
  VrmlSFNode appearance_;
  VrmlSFNode geometry_;
  // What the viewer's beginGroup answered (0: nothing kept).
  VrmlViewerObject viewerObject_;
};

#endif

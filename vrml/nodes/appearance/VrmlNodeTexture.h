#ifndef LM_VRML_NODES_VRMLNODETEXTURE_H
#define LM_VRML_NODES_VRMLNODETEXTURE_H

#include "vrml/core/VrmlNode.h"

class VrmlNodeTypeDecl;
class VrmlScene;

// The base of the texture nodes: what may stand in an Appearance's texture
// field. It declares no fields of its own.
class VrmlNodeTexture : public VrmlNode {
public:
  ~VrmlNodeTexture() override;

  // Declares nothing: the texture part of an interface is empty. Answers t.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);

  // 1 grey, 2 grey and alpha, 3 RGB, 4 RGBA; 0 without an image. The
  // Shape chooses the viewer's texture mode by it.
  virtual int componentCount() const;

protected:
  explicit VrmlNodeTexture(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
  VrmlNodeTexture(const VrmlNodeTexture&) = default;
};

#endif

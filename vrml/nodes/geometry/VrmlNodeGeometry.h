#ifndef LM_VRML_NODES_VRMLNODEGEOMETRY_H
#define LM_VRML_NODES_VRMLNODEGEOMETRY_H

#include "vrml/core/VrmlNode.h"

class VrmlNodeColor;
class VrmlNodeTypeDecl;
class VrmlScene;

// The base of every geometry node: what may stand in a Shape's geometry
// field. It declares no fields of its own.
class VrmlNodeGeometry : public VrmlNode {
public:
  ~VrmlNodeGeometry() override;

  // Declares nothing: the geometry part of an interface is empty. Answers t.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);

  // The node's Color node, which tells the Shape that the geometry carries
  // its own colours; null in the base.
  virtual VrmlNodeColor* colorNode() const;

protected:
  explicit VrmlNodeGeometry(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
  VrmlNodeGeometry(const VrmlNodeGeometry&) = default;
};

#endif

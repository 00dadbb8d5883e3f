#ifndef LM_VRML_NODES_VRMLNODEGEOMETRY_H
#define LM_VRML_NODES_VRMLNODEGEOMETRY_H

#include "vrml/core/VrmlNode.h"
#include "vrml/scene/VrmlViewerObject.h"

class Viewer;
class VrmlBSphere;
class VrmlBVolume;
class VrmlNodeColor;
class VrmlNodeTypeDecl;
class VrmlRenderState;
class VrmlScene;

// The base of every geometry node: what may stand in a Shape's geometry
// field. It declares no fields of its own.
//
// A geometry is built once into a display object of the viewer and kept:
// while the node is unchanged and the object is one of its world's current
// viewers (VrmlViewerObject), a render replays it, also a render later in
// the frame that made it; a change deletes it and the next render builds it
// again from the fields as they are then. The object belongs to the viewer
// that made it; the node only keeps its id, and a node that goes leaves it
// to its world's viewers to delete at their next frame.
class VrmlNodeGeometry : public VrmlNode {
public:
  ~VrmlNodeGeometry() override;

  // Declares nothing: the geometry part of an interface is empty. Answers t.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);

  // Replays the kept object, or builds one (insertIntoViewer) when there is
  // none, it was dropped after a change, or the viewers it was made for went
  // away; a build clears the changed flag, a replay leaves it.
  void render(Viewer* viewer, VrmlRenderState state) override;

  // Builds the geometry with one of the viewer's make operations and
  // answers the object id (0: nothing kept). The base has nothing to draw.
  virtual int insertIntoViewer(Viewer* viewer, VrmlRenderState state);
  // The node's Color node, which tells the Shape that the geometry carries
  // its own colours; null in the base.
  virtual VrmlNodeColor* colorNode() const;

  // The kept display object, 0 for none.
  int viewerObject() const noexcept { return viewerObject_.kept(); }

protected:
  explicit VrmlNodeGeometry(VrmlScene* scene = nullptr) : VrmlNode(scene) {}
  // A copy builds an object of its own: one id deleted by two nodes would
  // take the other's shape with it.
  VrmlNodeGeometry(const VrmlNodeGeometry&) = default;

  // Makes sphere the one of that radius about the origin (a radius of 0 or
  // less: a point) and answers it.
  static const VrmlBVolume* sphereAboutOrigin(VrmlBSphere& sphere, float radius);

private:
  VrmlViewerObject viewerObject_;
};

#endif

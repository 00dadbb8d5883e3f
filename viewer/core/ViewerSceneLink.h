// ViewerSceneLink: everything the base viewer asks of its world (VrmlScene)
// and of the four bindable node kinds (Viewpoint, NavigationInfo, Background,
// Fog).
//
// The camera, binding and reload logic of Viewer is written against this
// interface alone, so the viewer core needs no header of the world or of the
// node classes, and its behaviour can be checked against a small stand-in
// world. Each operation is the one of the same name on VrmlScene or on the
// node, as the world's code defines it; the standard link is meant to forward
// to them one for one (see standard()).
//
// The viewer only ever passes pointers it got from the same link (bound
// nodes, viewpoint list entries, casts), and a non-null scene.
#ifndef LM_VIEWER_CORE_VIEWERSCENELINK_H
#define LM_VIEWER_CORE_VIEWERSCENELINK_H

#include "vrml/math/Mat4d.h"

#include <string>

class Viewer;
class VrmlNode;
class VrmlNodeBackground;
class VrmlNodeFog;
class VrmlNodeNavigationInfo;
class VrmlNodeViewpoint;
class VrmlScene;

class ViewerSceneLink {
public:
  // The link a viewer uses unless it is given another: the world's own
  // registries, stacks and viewer list. It lives for the whole program.
  static ViewerSceneLink& standard() noexcept;

  // --- The world ---

  // VrmlScene::attachViewer / detachViewer: the world's list of viewers.
  // Detaching the active viewer makes another one active (Viewer::activate
  // when it was also the program-wide current viewer).
  virtual void attachViewer(VrmlScene& scene, Viewer& viewer) = 0;
  virtual void detachViewer(VrmlScene& scene, Viewer& viewer) = 0;
  // VrmlScene::setActiveViewer (viewer may be null) and the world's active
  // viewer.
  virtual void setActiveViewer(VrmlScene& scene, Viewer* viewer) = 0;
  virtual Viewer* activeViewer(const VrmlScene& scene) const = 0;

  // The top of each bind stack, cast through a PROTO instance; null when the
  // stack is empty.
  virtual VrmlNodeViewpoint* boundViewpoint(const VrmlScene& scene) const = 0;
  virtual VrmlNodeNavigationInfo* boundNavigationInfo(const VrmlScene& scene) const = 0;
  virtual VrmlNodeBackground* boundBackground(const VrmlScene& scene) const = 0;
  virtual VrmlNodeFog* boundFog(const VrmlScene& scene) const = 0;

  // VrmlScene::sendSetBind: set_bind TRUE at the world's time, when the
  // Viewpoint belongs to the world.
  virtual void sendSetBind(VrmlScene& scene, VrmlNodeViewpoint* viewpoint) = 0;

  // The world's Viewpoints in document order. viewpointAt answers null past
  // either end; indexOfViewpoint answers -1 for a Viewpoint of no world or of
  // another. viewpointAfter / viewpointBefore wrap around, start from the
  // first / the last for null, and answer null for an unlisted Viewpoint or
  // an empty list.
  virtual VrmlNodeViewpoint* viewpointAt(const VrmlScene& scene, int index) const = 0;
  virtual int indexOfViewpoint(const VrmlScene& scene, const VrmlNodeViewpoint* viewpoint) const = 0;
  virtual VrmlNodeViewpoint* viewpointAfter(const VrmlScene& scene,
                                            const VrmlNodeViewpoint* viewpoint) const = 0;
  virtual VrmlNodeViewpoint* viewpointBefore(const VrmlScene& scene,
                                             const VrmlNodeViewpoint* viewpoint) const = 0;
  // The first Viewpoint whose description (a missing one counts as "") or
  // whose DEF name ("" when unnamed) equals the text exactly; null when none
  // does.
  virtual VrmlNodeViewpoint* findViewpointByDescription(const VrmlScene& scene,
                                                        const std::string& text) const = 0;
  virtual VrmlNodeViewpoint* findViewpointByName(const VrmlScene& scene,
                                                 const std::string& text) const = 0;

  // --- The bindable nodes ---

  // nodeAsViewpoint and its siblings: the node as that class, looking through
  // a PROTO instance to its first implementation node; null otherwise or for
  // a null node.
  virtual VrmlNodeViewpoint* nodeAsViewpoint(VrmlNode* node) const = 0;
  virtual VrmlNodeNavigationInfo* nodeAsNavigationInfo(VrmlNode* node) const = 0;
  virtual VrmlNodeBackground* nodeAsBackground(VrmlNode* node) const = 0;
  virtual VrmlNodeFog* nodeAsFog(VrmlNode* node) const = 0;

  // The Viewpoint's frame: its enclosing transforms, then its position and
  // orientation, and the inverse.
  virtual Mat4d localToWorldMatrix(const VrmlNodeViewpoint& viewpoint) const = 0;
  virtual Mat4d worldToLocalMatrix(const VrmlNodeViewpoint& viewpoint) const = 0;
  // The Viewpoint's description, "" when it never got one.
  virtual std::string description(const VrmlNodeViewpoint& viewpoint) const = 0;
  // DEF names, "" for unnamed nodes.
  virtual std::string viewpointName(const VrmlNodeViewpoint& viewpoint) const = 0;
  virtual std::string navigationInfoName(const VrmlNodeNavigationInfo& info) const = 0;
  virtual std::string backgroundName(const VrmlNodeBackground& background) const = 0;
  virtual std::string fogName(const VrmlNodeFog& fog) const = 0;
  // The NavigationInfo's speed field.
  virtual double navigationSpeed(const VrmlNodeNavigationInfo& info) const = 0;

protected:
  ViewerSceneLink() = default;
  // Links are not owned through this interface.
  ~ViewerSceneLink() = default;
  ViewerSceneLink(const ViewerSceneLink&) = default;
  ViewerSceneLink& operator=(const ViewerSceneLink&) = default;
};

#endif  // LM_VIEWER_CORE_VIEWERSCENELINK_H

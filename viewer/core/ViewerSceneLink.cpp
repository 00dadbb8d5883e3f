/*
 * Forwards what the base viewer asks of its world to the VrmlScene or bindable node passed with
 * each call. The object doing so has no fields, so all state stays in the scene and its nodes, and
 * one instance can serve several viewers and worlds at once. Along the way it only adapts types:
 * viewer references become pointers, list entries are cast to Viewpoints, matrices filled in place
 * are returned by value, and a null description becomes an empty string. Viewers reach it through
 * the accessor at the end, the default link of the Viewer constructor.
 */
#include "viewer/core/ViewerSceneLink.h"

#include "vrml/nodes/bindable/VrmlNodeBackground.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/bindable/VrmlNodeFog.h"
#include "vrml/nodes/bindable/VrmlNodeNavigationInfo.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/scene/VrmlScene.h"

namespace {

// The standard link: the world's own registries, stacks and viewer list, and
// the bindable node classes' fields. Casts look through PROTO instances.
class WorldLink final : public ViewerSceneLink {
public:
  void attachViewer(VrmlScene& scene, Viewer& viewer) override { scene.attachViewer(&viewer); }
  void detachViewer(VrmlScene& scene, Viewer& viewer) override { scene.detachViewer(&viewer); }
  void setActiveViewer(VrmlScene& scene, Viewer* viewer) override { scene.setActiveViewer(viewer); }
  Viewer* activeViewer(const VrmlScene& scene) const override { return scene.activeViewer(); }

  VrmlNodeViewpoint* boundViewpoint(const VrmlScene& scene) const override { return scene.boundViewpoint(); }
  VrmlNodeNavigationInfo* boundNavigationInfo(const VrmlScene& scene) const override {
    return scene.boundNavigationInfo();
  }
  VrmlNodeBackground* boundBackground(const VrmlScene& scene) const override { return scene.boundBackground(); }
  VrmlNodeFog* boundFog(const VrmlScene& scene) const override { return scene.boundFog(); }

  void sendSetBind(VrmlScene& scene, VrmlNodeViewpoint* viewpoint) override { scene.sendSetBind(viewpoint); }

  // The scene's answer goes through the cast before the viewer sees it, here and in the four
  // lookups below. An index past either end therefore arrives as null by way of the cast, which
  // answers null for null.
  VrmlNodeViewpoint* viewpointAt(const VrmlScene& scene, int index) const override {
    return ::nodeAsViewpoint(scene.viewpointAt(index));
  }
  int indexOfViewpoint(const VrmlScene& scene, const VrmlNodeViewpoint* viewpoint) const override {
    return scene.indexOfViewpoint(viewpoint);
  }
  VrmlNodeViewpoint* viewpointAfter(const VrmlScene& scene, const VrmlNodeViewpoint* viewpoint) const override {
    return ::nodeAsViewpoint(scene.viewpointAfter(viewpoint));
  }
  VrmlNodeViewpoint* viewpointBefore(const VrmlScene& scene, const VrmlNodeViewpoint* viewpoint) const override {
    return ::nodeAsViewpoint(scene.viewpointBefore(viewpoint));
  }
  // Only the characters are handed on, not the length, so a text with an embedded NUL is matched
  // up to that NUL.
  VrmlNodeViewpoint* findViewpointByDescription(const VrmlScene& scene, const std::string& text) const override {
    return ::nodeAsViewpoint(scene.findViewpointByDescription(text.c_str()));
  }
  VrmlNodeViewpoint* findViewpointByName(const VrmlScene& scene, const std::string& name) const override {
    return ::nodeAsViewpoint(scene.findViewpointByName(name.c_str()));
  }

  // The leading :: is essential in these four casts: without it the name would find this member
  // itself and the call would recurse without end.
  VrmlNodeViewpoint* nodeAsViewpoint(VrmlNode* node) const override { return ::nodeAsViewpoint(node); }
  VrmlNodeNavigationInfo* nodeAsNavigationInfo(VrmlNode* node) const override {
    return ::nodeAsNavigationInfo(node);
  }
  VrmlNodeBackground* nodeAsBackground(VrmlNode* node) const override { return ::nodeAsBackground(node); }
  VrmlNodeFog* nodeAsFog(VrmlNode* node) const override { return ::nodeAsFog(node); }

  Mat4d localToWorldMatrix(const VrmlNodeViewpoint& viewpoint) const override {
    Mat4d m;
    // The node fills m in place; the caller gets a snapshot that does not follow later changes to
    // the Viewpoint.
    viewpoint.localToWorldMatrix(m);
    return m;
  }
  Mat4d worldToLocalMatrix(const VrmlNodeViewpoint& viewpoint) const override {
    Mat4d m;
    viewpoint.worldToLocalMatrix(m);
    return m;
  }
  std::string description(const VrmlNodeViewpoint& viewpoint) const override {
    // d can be null, and building a std::string from a null pointer is undefined, hence the test.
    const char* d = viewpoint.description().get();
    return d ? d : "";
  }
  std::string viewpointName(const VrmlNodeViewpoint& viewpoint) const override { return viewpoint.defName(); }
  std::string navigationInfoName(const VrmlNodeNavigationInfo& info) const override { return info.defName(); }
  std::string backgroundName(const VrmlNodeBackground& background) const override {
    return background.defName();
  }
  std::string fogName(const VrmlNodeFog& fog) const override { return fog.defName(); }
  double navigationSpeed(const VrmlNodeNavigationInfo& info) const override { return info.speed().get(); }
};

}  // namespace

ViewerSceneLink& ViewerSceneLink::standard() noexcept {
  // Built on the first call, which the language makes safe across threads, so a viewer created
  // during static initialisation also finds it ready.
  static WorldLink link;
  return link;
}

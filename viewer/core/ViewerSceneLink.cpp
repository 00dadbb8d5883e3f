#include "viewer/core/ViewerSceneLink.h"

namespace {

// The world and the bindable node classes do not offer the viewer's
// operations yet. Until they do, the standard link is this one: a world that
// holds nothing. When they exist, each operation here forwards to the one of
// the same name (VrmlScene::attachViewer, VrmlNodeViewpoint's matrices, ...),
// and nothing in Viewer changes.
class UnconnectedLink final : public ViewerSceneLink {
public:
  void attachViewer(VrmlScene&, Viewer&) override {}
  void detachViewer(VrmlScene&, Viewer&) override {}
  void setActiveViewer(VrmlScene&, Viewer*) override {}
  Viewer* activeViewer(const VrmlScene&) const override { return nullptr; }

  VrmlNodeViewpoint* boundViewpoint(const VrmlScene&) const override { return nullptr; }
  VrmlNodeNavigationInfo* boundNavigationInfo(const VrmlScene&) const override { return nullptr; }
  VrmlNodeBackground* boundBackground(const VrmlScene&) const override { return nullptr; }
  VrmlNodeFog* boundFog(const VrmlScene&) const override { return nullptr; }

  void sendSetBind(VrmlScene&, VrmlNodeViewpoint*) override {}

  VrmlNodeViewpoint* viewpointAt(const VrmlScene&, int) const override { return nullptr; }
  int indexOfViewpoint(const VrmlScene&, const VrmlNodeViewpoint*) const override { return -1; }
  VrmlNodeViewpoint* viewpointAfter(const VrmlScene&, const VrmlNodeViewpoint*) const override {
    return nullptr;
  }
  VrmlNodeViewpoint* viewpointBefore(const VrmlScene&, const VrmlNodeViewpoint*) const override {
    return nullptr;
  }
  VrmlNodeViewpoint* findViewpointByDescription(const VrmlScene&, const std::string&) const override {
    return nullptr;
  }
  VrmlNodeViewpoint* findViewpointByName(const VrmlScene&, const std::string&) const override {
    return nullptr;
  }

  VrmlNodeViewpoint* nodeAsViewpoint(VrmlNode*) const override { return nullptr; }
  VrmlNodeNavigationInfo* nodeAsNavigationInfo(VrmlNode*) const override { return nullptr; }
  VrmlNodeBackground* nodeAsBackground(VrmlNode*) const override { return nullptr; }
  VrmlNodeFog* nodeAsFog(VrmlNode*) const override { return nullptr; }

  // No node ever reaches these: every lookup above answers null.
  Mat4d localToWorldMatrix(const VrmlNodeViewpoint&) const override { return Mat4d(); }
  Mat4d worldToLocalMatrix(const VrmlNodeViewpoint&) const override { return Mat4d(); }
  std::string description(const VrmlNodeViewpoint&) const override { return std::string(); }
  std::string viewpointName(const VrmlNodeViewpoint&) const override { return std::string(); }
  std::string navigationInfoName(const VrmlNodeNavigationInfo&) const override { return std::string(); }
  std::string backgroundName(const VrmlNodeBackground&) const override { return std::string(); }
  std::string fogName(const VrmlNodeFog&) const override { return std::string(); }
  double navigationSpeed(const VrmlNodeNavigationInfo&) const override { return 1.0; }
};

}  // namespace

ViewerSceneLink& ViewerSceneLink::standard() noexcept {
  static UnconnectedLink link;
  return link;
}

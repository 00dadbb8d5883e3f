#include "vrml/nodes/grouping/VrmlNodeAnchor.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include <string>
#include <vector>

VrmlNodeAnchor::VrmlNodeAnchor(VrmlScene* scene)
    : VrmlNodeClass(scene) {
  markBoundsDirty(true);
}

const VrmlFieldTable& VrmlNodeAnchor::fieldTable() {
  using S = VrmlNodeAnchor;
  static const VrmlFieldTable table = VrmlFieldTable("Anchor", {
      vrmlExposedField<&S::description_>("description"),
      vrmlExposedField<&S::parameter_>("parameter"),
      vrmlExposedField<&S::url_>("url"),
  }).basePart(&VrmlNodeGroup::declareType).boundsDirtyAfterAssign();
  return table;
}

void VrmlNodeAnchor::render(Viewer* viewer, VrmlRenderState state) {
  if (!viewer) return;
  viewer->registerPickTarget(this);
  VrmlNodeGroup::render(viewer, state);
  viewer->registerPickTarget(nullptr);
}

void VrmlNodeAnchor::followLink() {
  VrmlScene* world = scene();
  if (!world || url_.size() == 0) return;
  for (int i = 0; i < url_.size(); ++i) {
    const char* u = url_.element(i);
    if (u && u[0] == '#')
      if (VrmlNode* viewpoint = world->findViewpointByName(u + 1)) {
        world->sendSetBind(viewpoint);
        return;
      }
  }
  // Loading a world releases this Anchor with the old one: it is held for
  // the call, which works on copies of its fields.
  retain();
  const Doc2 base(relativeUrl(), nullptr);
  std::vector<std::string> resolved;
  for (int i = 0; i < url_.size(); ++i) {
    if (!url_.element(i)) continue;
    const Doc2 link(url_.element(i), &base);
    resolved.push_back(link.url() ? link.url() : "");
  }
  std::vector<const char*> texts;
  for (const std::string& r : resolved) texts.push_back(r.c_str());
  const VrmlMFString urls(static_cast<int>(texts.size()), texts.data());
  const VrmlMFString parameters(parameter_);
  try {
    // Resolved against the Anchor's own file, which need not be the
    // world's (an Anchor inside an Inline): the world must not resolve them
    // a second time.
    world->loadURL(&urls, &parameters, true);
  } catch (const VrmlLoadingError& e) {
    activeSystem->reportWarning("Could not load Anchor URL: %s", e.message());
  }
  release();
}

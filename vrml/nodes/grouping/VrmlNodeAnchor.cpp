#include "vrml/nodes/grouping/VrmlNodeAnchor.h"

#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// The world resolves what it loads against its own document once more, so
// a link resolved here must come out unchanged by that: a relative file name
// (relative to the working directory, as files open) is made absolute.
std::string unambiguousLink(const char* url) {
  if (!url || url[0] == '/' || url[0] == '#' || std::strchr(url, ':')) return url ? url : "";
  char cwd[PATH_MAX];
  if (!getcwd(cwd, sizeof cwd)) return url;
  return std::string(cwd) + "/" + url;
}

}  // namespace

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
  // Loading a world releases this Anchor with the old one: the call works
  // on copies of what it needs.
  const Doc2 base(relativeUrl(), nullptr);
  std::vector<std::string> resolved;
  for (int i = 0; i < url_.size(); ++i) {
    if (!url_.element(i)) continue;
    const Doc2 link(url_.element(i), &base);
    resolved.push_back(unambiguousLink(link.url()));
  }
  std::vector<const char*> texts;
  for (const std::string& r : resolved) texts.push_back(r.c_str());
  const VrmlMFString urls(static_cast<int>(texts.size()), texts.data());
  const VrmlMFString parameters(parameter_);
  try {
    world->loadURL(&urls, &parameters);
  } catch (const VrmlLoadingError& e) {
    activeSystem->reportWarning("Could not load Anchor URL: %s\n", e.message());
  }
}

#include "vrml/nodes/bindable/VrmlNodeBackground.h"

#include "viewer/core/Viewer.h"
#include "vrml/media/TextureImageCache.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/Doc2.h"

#include <iostream>

namespace {

// The declared sky: one black colour. A new node starts with no sky colour
// at all, which draws the same.
const float kBlack[] = {0.0f, 0.0f, 0.0f};

}  // namespace

VrmlNodeBackground::VrmlNodeBackground(VrmlScene* scene)
    : VrmlNodeClass(scene) {
  joinWorld(scene);
}

VrmlNodeBackground::~VrmlNodeBackground() { leaveWorld(); }

VrmlBindableKind VrmlNodeBackground::bindableKind() const { return VrmlBindableKind::Background; }

const VrmlFieldTable& VrmlNodeBackground::fieldTable() {
  using S = VrmlNodeBackground;
  static const VrmlFieldTable table("Background", {
      vrmlEventIn("set_bind", VrmlField::SFBOOL),
      vrmlExposedField<&S::groundAngle_>("groundAngle"),
      vrmlExposedField<&S::groundColor_>("groundColor"),
      vrmlExposedField<&S::backUrl_>("backUrl"),
      vrmlExposedField<&S::bottomUrl_>("bottomUrl"),
      vrmlExposedField<&S::frontUrl_>("frontUrl"),
      vrmlExposedField<&S::leftUrl_>("leftUrl"),
      vrmlExposedField<&S::rightUrl_>("rightUrl"),
      vrmlExposedField<&S::topUrl_>("topUrl"),
      vrmlExposedField<&S::skyAngle_>("skyAngle"),
      vrmlExposedField<&S::skyColor_>("skyColor", VrmlMFColor(1, kBlack)),
      vrmlEventOut("isBound", VrmlField::SFBOOL),
  });
  return table;
}

void VrmlNodeBackground::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNodeClass::addToScene(scene, relativeUrl);
  relativeUrl_.setValue(relativeUrl);
}

bool VrmlNodeBackground::isChanged() const {
  const VrmlScene* world = scene();
  return changedFlag() || (world && world->forceRefresh());
}

std::shared_ptr<SharedTextureImage> VrmlNodeBackground::loadFace(const VrmlMFString& urls, Doc2* base) {
  // A face whose list was emptied shows nothing (not its old image).
  if (urls.size() == 0) return nullptr;
  std::shared_ptr<SharedTextureImage> image = VrmlNodeTexture::sharedImage(scene(), urls, base);
  if (!image) {
    std::cerr << "Error: couldn't read Background texture from URL ";
    urls.printValue(std::cerr, 0);
    std::cerr << std::endl;
  }
  return image;
}

void VrmlNodeBackground::resolveFaces() {
  const char* baseUrl = relativeUrl_.get() ? relativeUrl_.get() : scene() ? scene()->worldUrl() : nullptr;
  Doc2 base(baseUrl);
  // The faces held so far stay until the new ones are read, so an image
  // that did not change is found again rather than read again.
  [[maybe_unused]] const auto previous = built_.faces;
  const VrmlMFString* lists[6] = {&backUrl_, &bottomUrl_, &frontUrl_, &leftUrl_, &rightUrl_, &topUrl_};
  for (int i = 0; i < 6; ++i) built_.faces[std::size_t(i)] = loadFace(*lists[i], &base);
  built_.resolved = true;
}

void VrmlNodeBackground::renderBackground(Viewer* viewer) {
  if (!viewer || viewer->isPicking()) return;
  // Rebuilt once per forced refresh, also when the flag dropped before this
  // frame's background (a selection pass renders the world first).
  const VrmlScene* world = scene();
  const bool changed = changedFlag() || (world && world->forceRefreshCount() != built_.refreshSeen);
  if (const int kept = built_.viewerObject.replayable(viewer, world, changed)) {
    viewer->drawObject(kept);
    return;
  }
  if (changed || !built_.resolved) resolveFaces();

  int whc[18] = {};
  const unsigned char* pixels[6] = {};
  bool usable = false;
  for (std::size_t i = 0; i < 6; ++i) {
    SharedTextureImage* face = built_.faces[i].get();
    if (!face) continue;
    int w = 0, h = 0;
    pixels[i] = VrmlNodeTexture::fittedFrame(*face, 0, viewer, &w, &h);
    if (!pixels[i]) continue;
    whc[3 * i] = w;
    whc[3 * i + 1] = h;
    whc[3 * i + 2] = face->components();
    usable = true;
  }
  const int made = viewer->makeBackground(groundAngle_.size(), groundAngle_.get(), groundColor_.size(),
                                          groundColor_.get(), skyAngle_.size(), skyAngle_.get(), skyColor_.size(),
                                          skyColor_.get(), usable ? whc : nullptr, usable ? pixels : nullptr);
  built_.viewerObject.keep(made, world);
  setChangedFlag(false);
  if (world) built_.refreshSeen = world->forceRefreshCount();
}

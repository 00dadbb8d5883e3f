/*
 * Gives texture nodes their common machinery: fitting sizes, loading shared images and keeping one
 * viewer texture object per node. A derived render asks whether a rebuild is due, drops the old
 * object, binds the kept one or makes and keeps a new one, and ends with drew. Without that last
 * call a forced refresh would stay due and the texture would be rebuilt at every render.
 */
#include "vrml/nodes/appearance/VrmlNodeTexture.h"

#include "viewer/core/Viewer.h"
#include "vrml/media/TextureImageCache.h"
#include "vrml/scene/VrmlScene.h"

namespace {

// Stands in for an unknown texture limit: the power of two that fits any
// image a reader can return.
constexpr int kNoLimit = 1 << 30;

}  // namespace

// refreshSeen_ starts at 0 again, so a world that has already forced a refresh makes the copy's
// first render count as due.
VrmlNodeTexture::VrmlNodeTexture(const VrmlNodeTexture& other)
    : VrmlNode(other), relativeUrl_(other.relativeUrl_) {}

VrmlNodeTexture::~VrmlNodeTexture() = default;

VrmlNodeTypeDecl* VrmlNodeTexture::declareType(VrmlNodeTypeDecl* t) { return t; }

void VrmlNodeTexture::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  relativeUrl_.setValue(relativeUrl);
}

bool VrmlNodeTexture::isChanged() const {
  const VrmlScene* world = scene();
  return changedFlag() || (world && world->forceRefresh());
}

const char* VrmlNodeTexture::baseUrl() const {
  if (relativeUrl_.get()) return relativeUrl_.get();
  return scene() ? scene()->worldUrl() : nullptr;
}

int VrmlNodeTexture::fittedEdge(int limit, int edge) noexcept {
  // Limit 64 and edge 300 give 64; limit 0 and edge 300 come down from 1 << 30 to 256. Halving
  // keeps powers of two, so the result is one whenever the limit is.
  int m = limit > 0 ? limit : kNoLimit;
  while (m > edge && m > 1) m >>= 1;
  return m;
}

int VrmlNodeTexture::keptTexture() const noexcept { return textureObject_.id(scene()); }

void VrmlNodeTexture::keepTexture(int id) noexcept { textureObject_.keep(id, scene()); }

void VrmlNodeTexture::dropTexture(Viewer* viewer) {
  // Only an id that still belongs to the current viewers is deleted; an older number might name
  // something else by now.
  if (const int id = keptTexture()) viewer->deleteTexture(id);
  textureObject_.forget();
}

bool VrmlNodeTexture::refreshDue() const noexcept {
  const VrmlScene* world = scene();
  // Compared for difference, not order, so a counter that wraps round still shows a new refresh.
  return world && world->forceRefreshCount() != refreshSeen_;
}

void VrmlNodeTexture::drew() noexcept {
  setChangedFlag(false);
  if (const VrmlScene* world = scene()) refreshSeen_ = world->forceRefreshCount();
}

const unsigned char* VrmlNodeTexture::fittedFrame(SharedTextureImage& image, int i, Viewer* viewer, int* width,
                                                  int* height) {
  *width = *height = 0;
  // fittedEdge needs edges of at least 1. The sizes are zeroed before this return so that a null
  // answer comes with 0 by 0.
  if (image.width() < 1 || image.height() < 1) return nullptr;
  const int limit = viewer->maxTextureSize();
  const int w = fittedEdge(limit, image.width()), h = fittedEdge(limit, image.height());
  const unsigned char* pixels =
      image.fitted(i, w, h, [viewer](int w0, int h0, int w1, int h1, int c, unsigned char* p) {
        viewer->scaleTextureImage(w0, h0, w1, h1, c, p);
      });
  if (pixels) {
    *width = w;
    *height = h;
  }
  return pixels;
}

namespace {

template <class Base>
std::shared_ptr<SharedTextureImage> loadThrough(VrmlScene* world, const VrmlMFString& urls, Base* base) {
  // This cache lives only for the call; the image outlasts it through the returned shared pointer.
  TextureImageCache own;
  return (world ? world->textureImages() : own).loadFirstUsable(urls, base);
}

}  // namespace

std::shared_ptr<SharedTextureImage> VrmlNodeTexture::sharedImage(VrmlScene* world, const VrmlMFString& urls,
                                                                 Doc* base) {
  return loadThrough(world, urls, base);
}

std::shared_ptr<SharedTextureImage> VrmlNodeTexture::sharedImage(VrmlScene* world, const VrmlMFString& urls,
                                                                 Doc2* base) {
  return loadThrough(world, urls, base);
}

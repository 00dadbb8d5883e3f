/*
 * Lets callers that name the same picture share one decoded copy, keyed by resolved URL. A load
 * walks the URL list, returns an image that is still alive if the map has one, and otherwise
 * decodes and remembers it. The map holds weak references, so an image lasts only as long as some
 * caller keeps its shared_ptr. Each shared image also caches reduced copies of its frames.
 */
#include "vrml/media/TextureImageCache.h"

#include "vrml/fields/VrmlMFString.h"
#include "vrml/media/TextureImage.h"
#include "vrml/system/Doc.h"
#include "vrml/system/Doc2.h"

#include <algorithm>
#include <iterator>

// ---- SharedTextureImage ----

SharedTextureImage::SharedTextureImage(std::unique_ptr<TextureImage> image) : image_(std::move(image)) {}

SharedTextureImage::~SharedTextureImage() = default;

int SharedTextureImage::width() const noexcept { return image_->width(); }
int SharedTextureImage::height() const noexcept { return image_->height(); }
int SharedTextureImage::components() const noexcept { return image_->components(); }

// A still image reports frameCount 0 but has one picture, so it counts as 1 here; an image without
// pixels counts as 0.
int SharedTextureImage::frames() const noexcept {
  if (!image_->pixels()) return 0;
  return image_->frameCount() > 0 ? image_->frameCount() : 1;
}

const unsigned char* SharedTextureImage::frame(int i) const noexcept {
  if (image_->frameCount() == 0) return i == 0 ? image_->pixels() : nullptr;
  return image_->frame(i);
}

// Gives frame i at a size no larger than the decoded one, or null. The full size returns the
// decoded pixels themselves; a reduced copy stays valid until a call asks for another reduced
// size.
const unsigned char* SharedTextureImage::fitted(int i, int width, int height, const Scaler& scale) {
  const unsigned char* source = frame(i);
  const int w = image_->width(), h = image_->height(), c = image_->components();
  if (!source || width < 1 || height < 1 || width > w || height > h) return nullptr;
  if (width == w && height == h) return source;
  // One reduced size is kept at a time for all frames, so a new size drops every copy made for the
  // old one.
  if (width != fittedWidth_ || height != fittedHeight_) {
    fitted_.clear();
    fittedWidth_ = width;
    fittedHeight_ = height;
  }
  if (fitted_.size() < std::size_t(frames())) fitted_.resize(std::size_t(frames()));
  std::vector<unsigned char>& copy = fitted_[std::size_t(i)];
  // An empty slot means this frame is not scaled yet. For RGB, 100x50 reduced to 64x32 starts with
  // 15000 bytes and keeps 6144.
  if (copy.empty()) {
    // Scaled in place: the buffer starts at the decoded size, which is the
    // larger one, and keeps only the scaled bytes afterwards.
    copy.assign(source, source + std::size_t(w) * h * c);
    if (scale) scale(w, h, width, height, c, copy.data());
    copy.resize(std::size_t(width) * height * c);
    copy.shrink_to_fit();
  }
  return copy.data();
}

// ---- TextureImageCache ----

TextureImageCache::TextureImageCache() = default;

TextureImageCache::~TextureImageCache() = default;

std::shared_ptr<SharedTextureImage> TextureImageCache::find(const std::string& url) {
  const auto it = images_.find(url);
  return it == images_.end() ? nullptr : it->second.lock();
}

void TextureImageCache::remember(const std::string& url, const std::shared_ptr<SharedTextureImage>& image) {
  // Expired entries are swept only when the map reaches pruneAt_, which is then set to twice the
  // survivors but at least 64: 100 left gives 200, 10 left gives 64. This keeps sweeps rare as the
  // map grows.
  if (images_.size() >= pruneAt_) {
    for (auto it = images_.begin(); it != images_.end();)
      it = it->second.expired() ? images_.erase(it) : std::next(it);
    pruneAt_ = std::max<std::size_t>(64, 2 * images_.size());
  }
  images_[url] = image;
}

template <class Base>
std::shared_ptr<SharedTextureImage> TextureImageCache::load(const VrmlMFString& urls, Base* base) {
  for (int i = 0; i < urls.size(); ++i) {
    const char* url = urls.element(i);
    if (!url) continue;
    // The key is the URL as the document layer resolves it, so "a.png",
    // "./a.png" and the full path of one file share one image.
    const Doc resolved(url, base);
    const std::string key = resolved.url() ? resolved.url() : "";
    if (std::shared_ptr<SharedTextureImage> held = find(key)) return held;
    auto image = std::make_unique<TextureImage>();
    // A failed URL is not remembered, so a later call tries it again.
    if (!image->loadUrl(url, base)) continue;
    auto shared = std::make_shared<SharedTextureImage>(std::move(image));
    remember(key, shared);
    return shared;
  }
  return nullptr;
}

std::shared_ptr<SharedTextureImage> TextureImageCache::loadFirstUsable(const VrmlMFString& urls, Doc* base) {
  return load(urls, base);
}

std::shared_ptr<SharedTextureImage> TextureImageCache::loadFirstUsable(const VrmlMFString& urls, Doc2* base) {
  return load(urls, base);
}

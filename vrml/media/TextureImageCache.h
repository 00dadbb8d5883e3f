// TextureImageCache: decoded texture images shared by the nodes of one world.
//
// A world whose shapes name one image file a hundred times reads and decodes
// it once: every texture node (and Background face) that loads a URL asks its
// world's cache, which answers the image already decoded from that resolved
// URL while some node still holds it. Nodes hold a SharedTextureImage through
// a shared pointer; the cache only remembers it (a weak pointer), so an image
// no node uses any more is freed, and the next load reads the file again (a
// reopened world sees an edited file).
//
//   std::shared_ptr<SharedTextureImage> image = world->textureImages().loadFirstUsable(urls, &base);
//   if (image) pixels = image->fitted(0, 256, 128, scale);
//
// The pixels of a shared image never change: a node that needs them at
// another size (within a viewer's texture limit) asks fitted(), which scales
// a copy once per frame and size and keeps it for every node that asks.
#ifndef LM_VRML_MEDIA_TEXTUREIMAGECACHE_H
#define LM_VRML_MEDIA_TEXTUREIMAGECACHE_H

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Doc;
class Doc2;
class TextureImage;
class VrmlMFString;

// One decoded image or movie, shared read-only.
class SharedTextureImage {
public:
  // Rescales width × height × components bytes in place to newWidth ×
  // newHeight (the buffer holds the larger size): the viewer's
  // scaleTextureImage.
  using Scaler = std::function<void(int width, int height, int newWidth, int newHeight, int components,
                                    unsigned char* pixels)>;

  // Takes the decoded image over (non-null).
  explicit SharedTextureImage(std::unique_ptr<TextureImage> image);
  SharedTextureImage(const SharedTextureImage&) = delete;
  SharedTextureImage& operator=(const SharedTextureImage&) = delete;
  ~SharedTextureImage();

  const TextureImage& image() const noexcept { return *image_; }
  int width() const noexcept;
  int height() const noexcept;
  int components() const noexcept;
  // The frames held: a movie's or animated GIF's frame count, 1 for a still
  // image (whose reader keeps no frame table).
  int frames() const noexcept;
  // Frame i as decoded, or null when there is no frame i.
  const unsigned char* frame(int i) const noexcept;

  // Frame i at width × height: the decoded pixels when that is their size,
  // else a copy scaled with scale the first time that frame is asked for at
  // that size and kept until another size is asked for. Null when there is
  // no frame i or the size is not within 1 ... the decoded size. Valid while
  // the image lives and no other size is asked for.
  const unsigned char* fitted(int i, int width, int height, const Scaler& scale);

private:
  std::unique_ptr<TextureImage> image_;
  int fittedWidth_ = 0, fittedHeight_ = 0;
  std::vector<std::vector<unsigned char>> fitted_;  // per frame; empty until asked for
};

class TextureImageCache {
public:
  TextureImageCache();
  ~TextureImageCache();
  TextureImageCache(const TextureImageCache&) = delete;
  TextureImageCache& operator=(const TextureImageCache&) = delete;

  // The image of the first URL of the list that loads, each resolved against
  // the base document (may be null) as TextureImage::loadUrl resolves it: one
  // that a holder still shares when it was loaded from the same resolved URL
  // before, else decoded now (with TextureImage's messages for files that do
  // not decode). Null when no URL loads.
  std::shared_ptr<SharedTextureImage> loadFirstUsable(const VrmlMFString& urls, Doc* base);
  std::shared_ptr<SharedTextureImage> loadFirstUsable(const VrmlMFString& urls, Doc2* base);

private:
  template <class Base>
  std::shared_ptr<SharedTextureImage> load(const VrmlMFString& urls, Base* base);
  std::shared_ptr<SharedTextureImage> find(const std::string& url);
  void remember(const std::string& url, const std::shared_ptr<SharedTextureImage>& image);

  std::unordered_map<std::string, std::weak_ptr<SharedTextureImage>> images_;
  std::size_t pruneAt_ = 64;  // forget freed entries when the table grows past this
};

#endif

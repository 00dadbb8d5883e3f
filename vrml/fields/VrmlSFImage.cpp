/*
 * Stores an image's dimensions together with a private pixel buffer. Construction, copying and
 * assignment all go through setValue, which keeps the dimensions and the buffer size in step.
 * Printing packs each pixel's components into one number.
 */
#include "vrml/fields/VrmlSFImage.h"

#include "vrml/fields/VrmlFieldText.h"

#include <cstring>
#include <ostream>

VrmlSFImage::VrmlSFImage(int width, int height, int components, const unsigned char* pixels) {
  setValue(width, height, components, pixels);
}

VrmlSFImage::VrmlSFImage(const VrmlSFImage& o) : VrmlField(o) {
  setValue(o.width_, o.height_, o.components_, o.pixels_.get());
}

VrmlSFImage& VrmlSFImage::operator=(const VrmlSFImage& o) {
  if (this != &o) setValue(o.width_, o.height_, o.components_, o.pixels_.get());
  return *this;
}

bool VrmlSFImage::setValue(int width, int height, int components, const unsigned char* pixels) {
  if (width < 0 || height < 0 || components < 0 || components > 4) return false;
  // Cannot wrap in 64 bits: both sizes are below 2^31 and components is at most 4. Negative values
  // must be refused first, as the casts would make them huge.
  const std::uint64_t bytes = std::uint64_t(width) * std::uint64_t(height) * std::uint64_t(components);
  if (bytes > kMaxPixelBytes) return false;
  std::unique_ptr<unsigned char[]> copy;
  if (bytes) {
    copy.reset(new unsigned char[bytes]);
    if (pixels)
      std::memcpy(copy.get(), pixels, bytes);
    else
      std::memset(copy.get(), 0, bytes);
  }
  // Members change only after the copy is complete, so a failed allocation leaves the image intact
  // and pixels may point into the current buffer. A 4 by 4 image with 0 components keeps its size
  // but has null pixels.
  width_ = width;
  height_ = height;
  components_ = components;
  pixels_ = std::move(copy);
  return true;
}

std::ostream& VrmlSFImage::printValue(std::ostream& os, int) const {
  VrmlTextSink sink(os);
  char* p = sink.reserve();
  p = vrmlFormatInt(p, width_);
  *p++ = ' ';
  p = vrmlFormatInt(p, height_);
  *p++ = ' ';
  p = vrmlFormatInt(p, components_);
  sink.commit(p);
  if (!pixels_) return os;
  sink.put(' ');
  const std::size_t n = std::size_t(width_) * height_;
  const unsigned char* px = pixels_.get();
  for (std::size_t i = 0; i < n; ++i) {
    std::uint32_t v = 0;
    // RGB 255, 128, 0 becomes 0xFF8000 and prints as 16744448. Four components fill the 32 bits
    // exactly.
    for (int c = 0; c < components_; ++c) v = (v << 8) | *px++;
    char* q = sink.reserve();
    q = vrmlFormatInt(q, v);
    *q++ = ' ';
    sink.commit(q);
  }
  return os;
}

bool VrmlSFImage::equals(const VrmlField& other) const {
  if (other.typeCode() != SFIMAGE) return false;
  const auto& o = static_cast<const VrmlSFImage&>(other);
  if (o.width_ != width_ || o.height_ != height_ || o.components_ != components_) return false;
  const std::size_t n = byteCount();
  if (n == 0) return true;
  if (!pixels_ || !o.pixels_) return pixels_ == o.pixels_;
  return std::memcmp(pixels_.get(), o.pixels_.get(), n) == 0;
}

bool VrmlSFImage::assign(const VrmlField& other) {
  if (other.typeCode() != SFIMAGE) return false;
  if (&other != this) *this = static_cast<const VrmlSFImage&>(other);
  return true;
}

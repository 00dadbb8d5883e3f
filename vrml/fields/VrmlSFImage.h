#ifndef LM_VRML_FIELDS_VRMLSFIMAGE_H
#define LM_VRML_FIELDS_VRMLSFIMAGE_H

#include "vrml/fields/VrmlField.h"

#include <cstdint>
#include <memory>

// An image: width × height pixels of 1 to 4 components (grey, grey and alpha,
// RGB, RGBA), rows bottom-up, each pixel's components in order. The default
// is 0 by 0 with 0 components and no pixels. The pixel bytes are a private
// copy.
class VrmlSFImage : public VrmlField {
public:
  // Largest pixel storage accepted, in bytes.
  static constexpr std::uint64_t kMaxPixelBytes = std::uint64_t(1) << 28;

  VrmlSFImage() noexcept = default;
  // Copies width × height × components bytes. Sizes that setValue refuses
  // give the empty image.
  VrmlSFImage(int width, int height, int components, const unsigned char* pixels);
  VrmlSFImage(const VrmlSFImage& o);
  VrmlSFImage& operator=(const VrmlSFImage& o);

  int width() const noexcept { return width_; }
  int height() const noexcept { return height_; }
  int components() const noexcept { return components_; }
  // width × height × components bytes, or null.
  const unsigned char* pixels() const noexcept { return pixels_.get(); }

  // Replaces all four members with a private copy of the pixels (null pixels
  // give zero bytes). False, and no change, for a negative size, components
  // outside 0 ... 4 or storage above kMaxPixelBytes.
  bool setValue(int width, int height, int components, const unsigned char* pixels);

  VrmlSFImage* duplicate() const override { return new VrmlSFImage(*this); }
  // "width height components", then " " and each pixel as one unsigned number
  // (first component most significant) followed by a blank.
  std::ostream& printValue(std::ostream& os, int indent) const override;
  VrmlFieldTypeCode typeCode() const override { return SFIMAGE; }
  bool equals(const VrmlField& other) const override;
  bool assign(const VrmlField& other) override;

private:
  std::size_t byteCount() const noexcept { return std::size_t(width_) * height_ * components_; }

  int width_ = 0;
  int height_ = 0;
  int components_ = 0;
  std::unique_ptr<unsigned char[]> pixels_;
};

#endif

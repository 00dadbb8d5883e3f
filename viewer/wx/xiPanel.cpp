#include "viewer/wx/xiPanel.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

bool readU8(std::FILE* f, uint8_t* v) { return std::fread(v, 1, 1, f) == 1; }

bool readU32(std::FILE* f, uint32_t* v) {
  unsigned char b[4];
  if (std::fread(b, 1, 4, f) != 4) return false;
  *v = uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
  return true;
}

// The bytes left in the file after the current position; -1 when the file
// cannot tell (a pipe).
int64_t bytesLeft(std::FILE* f) {
  const long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(f);
  if (std::fseek(f, here, SEEK_SET) != 0) return -1;
  return end < here ? -1 : int64_t(end) - here;
}

// The smallest power of two not below side, at least 2 (side is at most
// kMaxImageSide, so this cannot overflow).
uint32_t textureSide(uint32_t side) {
  uint32_t t = 2;
  while (t < side) t *= 2;
  return t;
}

// Reads rows 0..height-1 of a picture into a texture buffer of rows
// textureWidth pixels long.
bool readPicture(std::FILE* f, uint8_t* buffer, uint32_t width, uint32_t height, uint32_t textureWidth) {
  const size_t rowBytes = size_t(width) * 4;
  for (uint32_t row = 0; row < height; ++row)
    if (std::fread(buffer + size_t(row) * textureWidth * 4, 1, rowBytes, f) != rowBytes) return false;
  return true;
}

}  // namespace

// ===== Buttons =====

bool xiButton::press() {
  if (pressed_) return false;
  pressed_ = true;
  if (type_ == kToggle) lit_ = !lit_;
  return true;
}

bool xiButton::release() {
  if (!pressed_) return false;
  pressed_ = false;
  return true;
}

bool xiRectButton::contains(int px, int py) const {
  const int64_t left = x(), top = y();
  return px >= left && px < left + width() && py >= top && py < top + height();
}

bool xiConvexButton::contains(int px, int py) const {
  if (vertices_.empty()) return true;
  // Inside a convex polygon the point lies on the same side of every edge,
  // whichever way the polygon runs; a point on an edge's line counts as
  // the side of e >= 0.
  bool allNonNegative = true, allNegative = true;
  const size_t n = vertices_.size();
  for (size_t i = 0; i < n; ++i) {
    const double x0 = vertices_[i].first, y0 = vertices_[i].second;
    const double x1 = vertices_[(i + 1) % n].first, y1 = vertices_[(i + 1) % n].second;
    const double e = (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
    if (e >= 0)
      allNegative = false;
    else
      allNonNegative = false;
  }
  return allNonNegative || allNegative;
}

// ===== Loading =====

bool xiPanel::loadImageFile(const std::string& path, const char** warning) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    if (warning) *warning = kCannotOpen;
    return false;
  }
  const bool ok = loadImageStream(f, warning);
  std::fclose(f);
  return ok;
}

bool xiPanel::blockInside(uint64_t x, uint64_t y, uint64_t width, uint64_t height) const noexcept {
  // The lit look lies two rows below the rectangle: file rows
  // H - y - height - 1 .. H - y - 2 must exist.
  return x + width <= imageWidth_ && y + height + 1 <= imageHeight_;
}

bool xiPanel::loadImageStream(std::FILE* f, const char** warning) {
  const auto invalid = [warning] {
    if (warning) *warning = kInvalidData;
    return false;
  };
  uint32_t width = 0, height = 0, count = 0;
  if (!readU32(f, &width) || !readU32(f, &height) || !readU32(f, &count)) return invalid();
  if (width > kMaxImageSide || height > kMaxImageSide || count > kMaxButtons) return invalid();
  // A file too short for both pictures is refused before they are made.
  const uint64_t pictureBytes = uint64_t(width) * height * 4;
  const int64_t left = bytesLeft(f);
  if (left >= 0 && uint64_t(left) < 2 * pictureBytes) return invalid();

  const uint32_t textureWidth = textureSide(width), textureHeight = textureSide(height);
  const size_t textureBytes = size_t(textureWidth) * textureHeight * 4;
  std::vector<uint8_t> highlighted(textureBytes, 0), normal(textureBytes, 0);
  if (!readPicture(f, highlighted.data(), width, height, textureWidth) ||
      !readPicture(f, normal.data(), width, height, textureWidth))
    return invalid();

  // The new pictures replace the old ones together with their buttons.
  highlighted_ = std::move(highlighted);
  normal_ = std::move(normal);
  composed_.clear();
  buttons_.clear();
  pressed_ = hovered_ = nullptr;
  imageWidth_ = width;
  imageHeight_ = height;
  textureWidth_ = textureWidth;
  textureHeight_ = textureHeight;

  bool skipped = false;
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t type = 0, shape = 0;
    uint32_t x = 0, y = 0, w = 0, h = 0, id = 0, group = 0;
    if (!readU8(f, &type) || !readU8(f, &shape) || !readU32(f, &x) || !readU32(f, &y) || !readU32(f, &w) ||
        !readU32(f, &h) || !readU32(f, &id))
      return invalid();
    if (type == xiButton::kRadio && !readU32(f, &group)) return invalid();
    const int behaviour = type >= xiButton::kPush && type <= xiButton::kRadio ? int(type) : int(xiButton::kPush);
    std::unique_ptr<xiButton> button;
    if (shape == 2) {
      uint32_t n = 0;
      if (!readU32(f, &n) || n > kMaxVertices) return invalid();
      std::vector<xiConvexButton::Vertex> vertices(n);
      for (auto& v : vertices)
        if (!readU32(f, &v.first) || !readU32(f, &v.second)) return invalid();
      button = std::make_unique<xiConvexButton>(behaviour, int(id), int(group), x, y, w, h, std::move(vertices));
    } else {
      button = std::make_unique<xiRectButton>(behaviour, int(id), int(group), x, y, w, h);
    }
    // A lit look outside the picture has nothing to show: the button is
    // left out and the rest of the panel still works.
    if (!blockInside(x, y, w, h)) {
      skipped = true;
      continue;
    }
    buttons_.insert(buttons_.begin(), std::move(button));
  }
  if (skipped) invalid();
  return true;
}

// ===== Pointer =====

bool xiPanel::hitTest(int x, int y) const {
  const int64_t px = int64_t(x) - originX_, py = int64_t(y) - originY_;
  if (px < 0 || px >= imageWidth_ || py < 1 || py > imageHeight_) return false;
  const size_t row = size_t(imageHeight_ - py);
  return highlighted_[(row * textureWidth_ + size_t(px)) * 4 + 3] > 0;
}

xiButton* xiPanel::buttonAt(int x, int y) const {
  const auto panelCoordinate = [](int64_t v) { return int(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
  const int px = panelCoordinate(int64_t(x) - originX_), py = panelCoordinate(int64_t(y) - originY_);
  for (const auto& b : buttons_)
    if (b->contains(px, py)) return b.get();
  return nullptr;
}

xiButton* xiPanel::findButton(int id) const {
  for (const auto& b : buttons_)
    if (b->id() == id) return b.get();
  return nullptr;
}

bool xiPanel::press(int x, int y) {
  if (!hitTest(x, y)) return false;
  if (hovered_) {
    hovered_->setLit(false);
    hovered_ = nullptr;
  }
  xiButton* b = buttonAt(x, y);
  if (!b) return false;
  bool changed = false;
  if (b->press()) {
    if (b->type() == xiButton::kRadio) releaseRadioGroup(*b);
    if (b->type() == xiButton::kToggle || b->type() == xiButton::kRadio) call(*b);
    changed = true;
  }
  // Sliding onto another button lets the held one go without its call.
  if (pressed_ && pressed_ != b && pressed_->release()) changed = true;
  pressed_ = b;
  return changed;
}

bool xiPanel::release(int x, int y) {
  bool changed = false;
  if (xiButton* b = pressed_) {
    pressed_ = nullptr;
    changed = b->release();
    // Wherever the pointer is now: the press was on the button.
    if (b->type() == xiButton::kPush) call(*b);
  }
  return hover(x, y, false) || changed;
}

bool xiPanel::hover(int x, int y, bool leaving) {
  xiButton* candidate = nullptr;
  if (!leaving && hitTest(x, y)) {
    candidate = buttonAt(x, y);
    if (candidate && candidate->type() != xiButton::kAutoRepeatLitOnHover) candidate = nullptr;
  }
  if (candidate == hovered_) return false;
  if (hovered_) hovered_->setLit(false);
  if (candidate) candidate->setLit(true);
  hovered_ = candidate;
  return true;
}

void xiPanel::fireRepeatCallbacks() {
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const xiButton& b = *buttons_[i];
    if (b.pressed() && (b.type() == xiButton::kAutoRepeat || b.type() == xiButton::kAutoRepeatLitOnHover))
      call(b);
  }
}

bool xiPanel::releaseRadioGroup(const xiButton& b) {
  bool changed = false;
  for (const auto& other : buttons_) {
    if (other.get() == &b || other->type() != xiButton::kRadio || other->group() != b.group() || !other->lit())
      continue;
    other->setLit(false);
    changed = true;
  }
  return changed;
}

bool xiPanel::setLit(int id, bool lit) {
  xiButton* b = findButton(id);
  if (!b || b->lit() == lit) return false;
  b->setLit(lit);
  return true;
}

// ===== Look =====

const std::vector<uint8_t>& xiPanel::composeImage() {
  composed_.assign(normal_.begin(), normal_.end());
  const size_t stride = size_t(textureWidth_) * 4;
  // The lit look is read from the highlighted picture itself, which stays
  // as it was loaded; later buttons of the list cover earlier ones.
  for (const auto& b : buttons_) {
    if (!b->shown() || b->width() == 0) continue;
    const size_t firstRow = size_t(imageHeight_) - b->y() - b->height() - 1;
    for (size_t r = 0; r < b->height(); ++r) {
      const size_t at = (firstRow + r) * stride + size_t(b->x()) * 4;
      std::memcpy(composed_.data() + at, highlighted_.data() + at, size_t(b->width()) * 4);
    }
  }
  return composed_;
}

// ===== List =====

bool xiPanelList::press(int x, int y) {
  bool changed = false;
  for (xiPanel* p : panels_) changed = p->press(x, y) || changed;
  return changed;
}

bool xiPanelList::release(int x, int y) {
  bool changed = false;
  for (xiPanel* p : panels_) changed = p->release(x, y) || changed;
  return changed;
}

bool xiPanelList::hover(int x, int y, bool leaving) {
  bool changed = false;
  for (xiPanel* p : panels_) changed = p->hover(x, y, leaving) || changed;
  return changed;
}

void xiPanelList::fireRepeatCallbacks() {
  for (xiPanel* p : panels_) p->fireRepeatCallbacks();
}

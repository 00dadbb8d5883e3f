// The navigation panel of a figure: a picture of buttons drawn over the
// bottom of the 3-D view or into the strip below it, read from the panel
// file "navpanel.dat" of the module's resource directory.
//
// xiButton is one clickable part of the picture (a rectangle, xiRectButton,
// or a convex polygon, xiConvexButton); xiPanel holds the two pictures (the
// normal look and the look with every button lit), the buttons, and the
// pointer state (the pressed and the hovered button); xiPanelList holds the
// panels of one window and asks each in turn.
//
// The figure window and its canvas drive a panel: it is loaded once, placed
// whenever the canvas changes size (setOrigin), asked whether a pointer
// position lies on it (hitTest), told of presses, releases and hovering,
// asked by the poll to repeat held buttons (fireRepeatCallbacks), and drawn
// by the window's overlay from composeImage. press, release and hover answer
// true when the look changed (the window then redraws). A button calls back
// with its id: a push button when it is released, wherever the pointer then
// is; an auto-repeat button at every repeat while it is held (never at the
// press); a toggle (which flips its lit state) and a radio button (which
// puts out the others of its group) when pressed.
//
// A panel that was never loaded, or whose file could not be read, has no
// picture and no buttons: it draws nothing and catches no pointer events.
// Nothing here touches the window system or GL.
//
// The file (every integer an unsigned 32-bit big-endian number):
//   width W, height H, button count N;
//   the highlighted picture, then the normal one: H rows of W pixels, red,
//   green, blue and alpha bytes, the first row the bottom one on screen;
//   N button records: type byte (1 push, 2 auto-repeat, 3 auto-repeat lit
//   while hovered, 4 toggle, 5 radio; other values count as push), shape
//   byte (2 convex polygon, else a rectangle), x, y, width, height, id, the
//   group (radio buttons only), and for a polygon its vertex count and each
//   vertex's x and y.
// Button coordinates are panel coordinates: from the picture's top left
// corner, y downward, the top row being y = 1. A button's lit look is the
// block of the highlighted picture two rows below its rectangle; a button
// whose block would reach outside the picture is skipped.
#ifndef LM_VIEWER_WX_XIPANEL_H
#define LM_VIEWER_WX_XIPANEL_H

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class xiButton {
public:
  enum Type { kPush = 1, kAutoRepeat = 2, kAutoRepeatLitOnHover = 3, kToggle = 4, kRadio = 5 };

  virtual ~xiButton() = default;
  // Whether the panel point (px, py) lies on the button.
  virtual bool contains(int px, int py) const = 0;

  // false when the button is already held; a toggle flips its lit state.
  bool press();
  // false when the button was not held.
  bool release();

  int type() const noexcept { return type_; }
  int id() const noexcept { return id_; }
  int group() const noexcept { return group_; }
  bool pressed() const noexcept { return pressed_; }
  bool lit() const noexcept { return lit_; }
  void setLit(bool lit) noexcept { lit_ = lit; }
  // Shown in its highlighted look.
  bool shown() const noexcept { return pressed_ || lit_; }
  uint32_t x() const noexcept { return x_; }
  uint32_t y() const noexcept { return y_; }
  uint32_t width() const noexcept { return width_; }
  uint32_t height() const noexcept { return height_; }

protected:
  xiButton(int type, int id, int group, uint32_t x, uint32_t y, uint32_t width, uint32_t height)
      : type_(type), id_(id), group_(group), x_(x), y_(y), width_(width), height_(height) {}

private:
  int type_;
  bool pressed_ = false;
  bool lit_ = false;
  int id_;
  int group_;
  uint32_t x_, y_, width_, height_;
};

class xiRectButton : public xiButton {
public:
  xiRectButton(int type, int id, int group, uint32_t x, uint32_t y, uint32_t width, uint32_t height)
      : xiButton(type, id, group, x, y, width, height) {}
  bool contains(int px, int py) const override;
};

// A convex polygon, either way round; its rectangle only bounds the lit
// look. A polygon without vertices contains every point.
class xiConvexButton : public xiButton {
public:
  using Vertex = std::pair<uint32_t, uint32_t>;
  xiConvexButton(int type, int id, int group, uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                 std::vector<Vertex> vertices)
      : xiButton(type, id, group, x, y, width, height), vertices_(std::move(vertices)) {}
  bool contains(int px, int py) const override;
  const std::vector<Vertex>& vertices() const noexcept { return vertices_; }

private:
  std::vector<Vertex> vertices_;
};

class xiPanel {
public:
  // What a button calls: its id and the data given with the callback.
  using Callback = void (*)(int buttonId, void* data);

  // The largest picture side a panel file may have, the most buttons and the
  // most vertices of one polygon.
  static constexpr uint32_t kMaxImageSide = 4096;
  static constexpr uint32_t kMaxButtons = 4096;
  static constexpr uint32_t kMaxVertices = 4096;

  // The two warnings of the loader.
  static constexpr const char* kCannotOpen = "Unable to open navigation panel image file.";
  static constexpr const char* kInvalidData = "Invalid navigation panel image data.";

  xiPanel() = default;
  xiPanel(const xiPanel&) = delete;
  xiPanel& operator=(const xiPanel&) = delete;

  // Reads a panel file. A file that cannot be opened answers false with
  // kCannotOpen in *warning; a short or malformed one false with
  // kInvalidData. When the failure comes before both pictures are read the
  // panel stays as it was; once they are read, the panel has the new
  // pictures and the buttons read before the failure. A button whose lit
  // look would reach outside the picture is left out, the load goes on and
  // *warning is kInvalidData. A successful load replaces the old buttons
  // and the pointer state. warning may be null; it is left alone when there
  // is nothing to warn about.
  bool loadImageFile(const std::string& path, const char** warning = nullptr);
  // The same from an open file, read from its current position (not closed).
  bool loadImageStream(std::FILE* file, const char** warning = nullptr);

  void setCallback(Callback callback, void* data) noexcept {
    callback_ = callback;
    callbackData_ = data;
  }

  // No picture: nothing loaded yet, or the file could not be read.
  bool empty() const noexcept { return imageWidth_ == 0 || imageHeight_ == 0; }
  // Size of the picture in pixels, and of the texture that holds it (powers
  // of two, at least 2); all 0 for a panel never loaded.
  uint32_t imageWidth() const noexcept { return imageWidth_; }
  uint32_t imageHeight() const noexcept { return imageHeight_; }
  uint32_t textureWidth() const noexcept { return textureWidth_; }
  uint32_t textureHeight() const noexcept { return textureHeight_; }
  // Canvas position (pixels from the top left) of panel point (0, 0).
  void setOrigin(int x, int y) noexcept {
    originX_ = x;
    originY_ = y;
  }
  int originX() const noexcept { return originX_; }
  int originY() const noexcept { return originY_; }

  // Whether the canvas point (x, y) lies on the picture where it is not
  // wholly transparent (in the highlighted picture).
  bool hitTest(int x, int y) const;
  // The first button of the list that contains the canvas point, or null.
  xiButton* buttonAt(int x, int y) const;
  // The first button with the id, or null.
  xiButton* findButton(int id) const;

  bool press(int x, int y);
  bool release(int x, int y);
  bool hover(int x, int y, bool leaving);
  // Calls back for every held auto-repeat button, in list order.
  void fireRepeatCallbacks();
  // Puts out every other lit radio button of b's group; true when one was.
  bool releaseRadioGroup(const xiButton& b);
  // Lights or puts out the buttons with the id (a mode or switch the figure
  // shows); true when one changed.
  bool setLit(int id, bool lit);

  // The picture as it looks now: the normal picture with the highlighted
  // look of every held or lit button. textureWidth x textureHeight RGBA
  // pixels, bottom row first; the picture fills the lower left corner, the
  // rest is transparent. Valid until the next call or load.
  const std::vector<uint8_t>& composeImage();

  // The buttons in list order (the reverse of the file's order).
  const std::vector<std::unique_ptr<xiButton>>& buttons() const noexcept { return buttons_; }
  xiButton* pressedButton() const noexcept { return pressed_; }
  xiButton* hoveredButton() const noexcept { return hovered_; }

private:
  void call(const xiButton& b) const {
    if (callback_) callback_(b.id(), callbackData_);
  }
  // Whether the lit look of a button with this rectangle lies inside the
  // picture.
  bool blockInside(uint64_t x, uint64_t y, uint64_t width, uint64_t height) const noexcept;

  std::vector<std::unique_ptr<xiButton>> buttons_;
  xiButton* pressed_ = nullptr;
  xiButton* hovered_ = nullptr;
  std::vector<uint8_t> highlighted_;
  std::vector<uint8_t> normal_;
  std::vector<uint8_t> composed_;
  Callback callback_ = nullptr;
  void* callbackData_ = nullptr;
  int originX_ = 0;
  int originY_ = 0;
  uint32_t textureWidth_ = 0;
  uint32_t textureHeight_ = 0;
  uint32_t imageWidth_ = 0;
  uint32_t imageHeight_ = 0;
};

// The panels of one window; the one added last is asked first.
class xiPanelList {
public:
  void add(xiPanel* panel) { panels_.insert(panels_.begin(), panel); }
  int count() const noexcept { return static_cast<int>(panels_.size()); }
  const std::vector<xiPanel*>& panels() const noexcept { return panels_; }
  // Each asks every panel; true when any answered true.
  bool press(int x, int y);
  bool release(int x, int y);
  bool hover(int x, int y, bool leaving);
  void fireRepeatCallbacks();

private:
  std::vector<xiPanel*> panels_;  // not owned
};

#endif  // LM_VIEWER_WX_XIPANEL_H

// xiPanel: the navigation panel of a figure, a picture of buttons drawn over
// the bottom of the 3-D view or into the strip below it; xiPanelList: the
// panels of one window, asked in turn.
//
// The figure window and its canvas drive a panel through the operations
// below: it is loaded once from the panel file, placed whenever the canvas
// changes size, asked whether a pointer position lies on it, told of
// presses, releases and hovering, asked by the poll to repeat held buttons,
// and drawn by the window's overlay. Each answers true when the panel's look
// changed (the window then redraws).
//
// A panel that holds no buttons (the file is missing or damaged, or not read
// yet) draws nothing and catches no pointer events; the figure works without
// it. This is all a panel does until the panel file is read.
#ifndef LM_VIEWER_WX_XIPANEL_H
#define LM_VIEWER_WX_XIPANEL_H

#include <string>
#include <vector>

class xiPanel {
public:
  // What a button calls: its id and the data given with the callback.
  using Callback = void (*)(int buttonId, void* data);

  // Reads the panel file; false (the panel then holds no buttons) when it
  // cannot be read.
  bool load(const std::string& fileName);
  bool empty() const noexcept { return true; }
  void setCallback(Callback callback, void* data) noexcept {
    callback_ = callback;
    callbackData_ = data;
  }

  // Size of the panel's picture in pixels; 0 for an empty panel.
  int imageWidth() const noexcept { return 0; }
  int imageHeight() const noexcept { return 0; }
  // Canvas position of the picture's top left corner.
  void setOrigin(int x, int y) noexcept {
    originX_ = x;
    originY_ = y;
  }

  // Whether (x, y), in canvas pixels from the top left, lies on a button.
  bool hitTest(int x, int y) const;
  bool press(int x, int y);
  bool release(int x, int y);
  bool hover(int x, int y, bool leaving);
  // Repeats the held buttons that repeat, at most every 25 ms of engine
  // time now.
  bool repeat(double now);
  // Shows the button lit (a switch or mode it stands for is on).
  void setLit(int buttonId, bool lit);

private:
  Callback callback_ = nullptr;
  void* callbackData_ = nullptr;
  int originX_ = 0;
  int originY_ = 0;
};

// The panels of one window, in the order they are asked.
class xiPanelList {
public:
  void add(xiPanel* panel) { panels_.push_back(panel); }
  bool press(int x, int y);
  bool release(int x, int y);
  bool hover(int x, int y, bool leaving);
  bool repeat(double now);

private:
  std::vector<xiPanel*> panels_;  // not owned
};

#endif  // LM_VIEWER_WX_XIPANEL_H

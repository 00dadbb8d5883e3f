// ViewerInputEvent: one keyboard or pointer event as the GL canvas hands it
// to the renderer.
#ifndef LM_VIEWER_CORE_VIEWERINPUTEVENT_H
#define LM_VIEWER_CORE_VIEWERINPUTEVENT_H

struct ViewerInputEvent {
  enum Type { kKey = 0, kMotion = 1, kButtonPress = 2, kDrag = 3, kButtonRelease = 4 };
  // The left button; the others follow in the window system's numbering.
  static constexpr int kLeftButton = 1;

  int type = kMotion;
  // The key code for kKey, the button number for presses, drags and releases;
  // unused for plain motion.
  int keyOrButton = 0;
  // Window pixels, origin at the top left.
  int x = 0;
  int y = 0;
};

#endif  // LM_VIEWER_CORE_VIEWERINPUTEVENT_H

// Viewer: the rendering and navigation interface through which nodes draw and
// figures navigate.
//
// The figure registry of the host owns figure windows through this interface
// and deletes them through its virtual destructor; the operations are added
// as the renderer is built.
#ifndef LM_VIEWER_CORE_VIEWER_H
#define LM_VIEWER_CORE_VIEWER_H

class Viewer {
public:
  Viewer() = default;
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;
  virtual ~Viewer();
};

#endif  // LM_VIEWER_CORE_VIEWER_H

#ifndef LM_VRML_MATH_VRMLRENDERSTATE_H
#define LM_VRML_MATH_VRMLRENDERSTATE_H

// What a node's render receives by value from its parent.
class VrmlRenderState {
public:
  // How the enclosing volume lies against the view.
  enum { kCullOutside = -1, kCullPartly = 0, kCullInside = 1 };

  // cullFlag: 1 wholly inside the view (nothing below needs testing), 0 partly
  // inside, -1 outside. modelview: 16 row-major doubles owned by the caller,
  // which keeps them alive while the state is in use; may be null.
  explicit VrmlRenderState(int cullFlag = kCullInside, const double* modelview = nullptr) noexcept
      : cullFlag_(cullFlag), modelview_(modelview) {}

  int cullFlag() const noexcept { return cullFlag_; }
  void setCullFlag(int flag) noexcept { cullFlag_ = flag; }
  const double* modelview() const noexcept { return modelview_; }
  void setModelview(const double* m) noexcept { modelview_ = m; }
  bool drawBSpheres() const noexcept { return drawBSpheres_; }
  void setDrawBSpheres(bool on) noexcept { drawBSpheres_ = on; }

private:
  int cullFlag_;
  const double* modelview_;  // borrowed
  bool drawBSpheres_ = false;
};

#endif

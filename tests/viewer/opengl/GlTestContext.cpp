/*
 * Makes a GLX pbuffer context current in the constructor and reads its back buffer into memory.
 * Construction stops at the first step that fails, leaving the reason in error_ and ok_ false, so
 * callers check ok() before any GL call. The reads go to whichever context is current, so they
 * belong to this object only until another one is constructed.
 */
#include "GlTestContext.h"

#include <GL/gl.h>
#include <GL/glx.h>

namespace {

// One connection for the whole program: pbuffers and contexts come and go.
Display* display() {
  // Opened on first use; a failed open is kept too, so every later context reports the same error.
  static Display* d = XOpenDisplay(nullptr);
  return d;
}

}  // namespace

GlTestContext::GlTestContext(int width, int height) : width_(width), height_(height) {
  Display* d = display();
  if (!d) {
    error_ = "no X display: run the tests under xvfb-run";
    return;
  }
  const int attributes[] = {GLX_DRAWABLE_TYPE, GLX_PBUFFER_BIT, GLX_RENDER_TYPE, GLX_RGBA_BIT,
                            GLX_RED_SIZE,      8,               GLX_GREEN_SIZE,  8,
                            GLX_BLUE_SIZE,     8,               GLX_ALPHA_SIZE,  8,
                            GLX_DEPTH_SIZE,    24,              GLX_DOUBLEBUFFER, True,
                            None};
  int count = 0;
  GLXFBConfig* configs = glXChooseFBConfig(d, DefaultScreen(d), attributes, &count);
  if (!configs || count == 0) {
    error_ = "no GLX pbuffer configuration";
    return;
  }
  const int size[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
  const GLXPbuffer pbuffer = glXCreatePbuffer(d, configs[0], size);
  const GLXContext context = glXCreateNewContext(d, configs[0], GLX_RGBA_TYPE, nullptr, True);
  // Frees the list only after both creations above have used configs[0].
  XFree(configs);
  if (!pbuffer || !context || !glXMakeContextCurrent(d, pbuffer, pbuffer, context)) {
    error_ = "cannot make a GLX pbuffer context current";
    return;
  }
  pbuffer_ = pbuffer;
  context_ = context;
  ok_ = true;
}

GlTestContext::~GlTestContext() {
  Display* d = display();
  if (!d) return;
  // Released first, because GLX puts off destroying a context while it is still current.
  glXMakeContextCurrent(d, None, None, nullptr);
  if (context_) glXDestroyContext(d, static_cast<GLXContext>(context_));
  if (pbuffer_) glXDestroyPbuffer(d, pbuffer_);
}

std::array<int, 3> GlTestContext::pixel(int x, int y) const {
  unsigned char p[4] = {0, 0, 0, 0};
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return {p[0], p[1], p[2]};
}

std::vector<unsigned char> GlTestContext::frame() const {
  std::vector<unsigned char> rgb(std::size_t(width_) * height_ * 3);
  // With GL's default alignment of 4, a 201 pixel row of 603 bytes would be padded to 604 and the
  // read would run past rgb.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rgb.data());
  return rgb;
}

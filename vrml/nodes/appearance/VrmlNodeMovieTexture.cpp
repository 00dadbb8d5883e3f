/*
 * Plays a movie as a texture: ticks of world time move a frame number, and drawing turns the frame
 * of that number into a viewer texture. updateTime loads the movie, starts, stops and steps it;
 * render shows the frame it finds in frame_ and reads isActive_ to choose the kind of texture.
 * Assigning url raises a flag that the next tick acts on, rather than reading a file at once.
 * joinWorld and leaveWorld must stay paired around a change of scene, because the scene keeps a
 * plain pointer to the node.
 */
#include "vrml/nodes/appearance/VrmlNodeMovieTexture.h"

#include "viewer/core/Viewer.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/media/TextureImage.h"
#include "vrml/media/TextureImageCache.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>

VrmlNodeMovieTexture::VrmlNodeMovieTexture(VrmlScene* scene)
    : VrmlNodeClass(scene), speed_(1.0f), repeatS_(true), repeatT_(true) {
  joinWorld();
}

// The copy shares image_ by pointer and is not registered here; addToScene does that. lastFrame_
// is copied too, but the base class passes on no texture object, so the copy's first render makes
// one.
VrmlNodeMovieTexture::VrmlNodeMovieTexture(const VrmlNodeMovieTexture& other) = default;

VrmlNodeMovieTexture::~VrmlNodeMovieTexture() { leaveWorld(); }

const VrmlFieldTable& VrmlNodeMovieTexture::fieldTable() {
  using S = VrmlNodeMovieTexture;
  // speed stands in the table because it still has to be declared, although eventIn takes its
  // events before the table sees them.
  static const VrmlFieldTable table("MovieTexture", {
      vrmlExposedField<&S::loop_>("loop"),
      vrmlExposedField<&S::speed_>("speed"),
      vrmlExposedField<&S::startTime_>("startTime"),
      vrmlExposedField<&S::stopTime_>("stopTime"),
      vrmlExposedField<&S::url_>("url").thenCall<&S::urlAssigned>(),
      vrmlField<&S::repeatS_>("repeatS"),
      vrmlField<&S::repeatT_>("repeatT"),
      vrmlEventOut<&S::duration_>("duration_changed"),
      vrmlEventOut<&S::isActive_>("isActive"),
  });
  return table;
}

// ---- World ----

void VrmlNodeMovieTexture::joinWorld() {
  if (VrmlScene* world = scene()) world->registerMovieTexture(this);
}

void VrmlNodeMovieTexture::leaveWorld() {
  if (VrmlScene* world = scene()) world->unregisterMovieTexture(this);
}

void VrmlNodeMovieTexture::addToScene(VrmlScene* scene, const char* relativeUrl) {
  if (scene == this->scene()) return VrmlNodeClass::addToScene(scene, relativeUrl);
  // The old world holds a plain pointer: it must not tick a movie that now
  // belongs to another.
  leaveWorld();
  VrmlNodeClass::addToScene(scene, relativeUrl);
  // scene() answers the new world only after the base call; joining earlier would register the
  // node with the old one.
  joinWorld();
}

// ---- Events ----

void VrmlNodeMovieTexture::urlAssigned(bool) {
  // Also after a refused value: the next tick compares the movie with url.
  urlModified_ = true;
}

void VrmlNodeMovieTexture::eventIn(double time, const char* eventInName, const VrmlField* value) {
  // "set_speed" and "speed" are treated alike. Every other event goes on under its full name,
  // prefix included.
  const char* bare = eventInName && std::strncmp(eventInName, "set_", 4) == 0 ? eventInName + 4 : eventInName;
  if (!bare || std::strcmp(bare, "speed") != 0) return VrmlNodeClass::eventIn(time, eventInName, value);
  // A playing movie keeps its pace.
  if (isActive_.get()) return;
  // Checked before assignField, so a value of the wrong type leaves the speed as it was and sends
  // no speed_changed.
  if (!value || value->typeCode() != VrmlField::SFFLOAT) {
    const char* got = value ? value->typeName() : nullptr;
    activeSystem->reportError("Invalid type (%s) for %s field of %s node (expected %s).\n", got ? got : "NULL",
                              "speed", "MovieTexture", "SFFloat");
    return;
  }
  assignField("speed", value);
  eventOut(time, "speed_changed", &speed_);
  markChanged();
}

int VrmlNodeMovieTexture::frameCount() const { return image_ ? image_->image().frameCount() : 0; }

int VrmlNodeMovieTexture::firstFrame() const noexcept {
  // For 10 frames this is 0 at speed 1 and 9 at speed -1; without a movie a negative speed gives
  // -1, which updateTime never plays because it returns first when there are no frames.
  return speed_.get() >= 0.0f ? 0 : frameCount() - 1;
}

// Needs a loaded movie: image_ is used unchecked. The ending counts because the loaded URL may be
// the resolved form: "films/a.mpg" matches a url entry "a.mpg".
bool VrmlNodeMovieTexture::loadedFromUrl() const {
  const char* loaded = image_->image().url();
  if (!loaded) return false;
  const std::size_t length = std::strlen(loaded);
  for (int i = 0; i < url_.size(); ++i) {
    const char* u = url_.element(i);
    if (!u) continue;
    const std::size_t n = std::strlen(u);
    if (std::strcmp(loaded, u) == 0 || (length > n && std::strcmp(loaded + length - n, u) == 0)) return true;
  }
  return false;
}

void VrmlNodeMovieTexture::load(double now) {
  Doc2 base(baseUrl());
  image_ = sharedImage(scene(), url_, &base);
  if (!image_) {
    // Keeps updateTime from reading the same URLs again at every tick; only an assignment to url
    // clears it.
    loadFailed_ = true;
    std::cerr << "Error: couldn't read MovieTexture from URL ";
    url_.printValue(std::cerr, 0);
    std::cerr << std::endl;
  }
  // Counted in frames: the playing time in seconds at speed 1.
  duration_.setValue(frameCount());
  eventOut(now, "duration_changed", &duration_);
  // isActive_ is left alone, so when url changes in mid-play a new movie with frames goes on from
  // its first frame.
  frame_ = firstFrame();
  lastFrame_ = -1;  // the kept texture shows the movie that went
}

void VrmlNodeMovieTexture::updateTime(const VrmlSFTime& time) {
  const double now = time.get();
  if (urlModified_) {
    urlModified_ = false;
    loadFailed_ = false;
    // A movie whose URL is still listed is kept: no second load, no new duration_changed, and the
    // current frame stays.
    if (image_ && !loadedFromUrl()) image_.reset();
  }
  if (!image_ && !loadFailed_ && url_.size() > 0) load(now);
  // Still images have no frames to play.
  const int n = frameCount();
  if (n <= 0) return;

  const double start = startTime_.get(), stop = stopTime_.get();
  if (!isActive_.get()) {
    // A start time not below the last start or step: once per setting.
    if (now >= start && start >= lastFrameTime_ && (start > stop || now < stop || loop_.get())) {
      isActive_.setValue(true);
      eventOut(now, "isActive", &isActive_);
      lastFrameTime_ = now;
      frame_ = firstFrame();
      markChanged();
    }
    return;
  }
  // A stopTime not above startTime is ignored. Of 3 frames, frame 2 lasts its full period, then
  // the step makes frame_ 3 and the following tick stops the movie here.
  if ((start < stop && now >= stop) || frame_ < 0 || frame_ >= n) {
    isActive_.setValue(false);
    eventOut(now, "isActive", &isActive_);
    markChanged();
    return;
  }
  const double speed = speed_.get();
  // The test for 0 guards the division. At speed 2 a step is due after 0.5 s; if the tick comes
  // 0.8 s after the last step, the next one is due 0.5 s after that tick, so lateness adds up.
  if (speed != 0.0 && now >= lastFrameTime_ + std::fabs(1.0 / speed)) {
    frame_ += speed > 0.0 ? 1 : -1;
    lastFrameTime_ = now;
    markChanged();
  }
}

// ---- Drawing ----

void VrmlNodeMovieTexture::render(Viewer* viewer, VrmlRenderState) {
  if (!viewer) return;
  const int n = frameCount();
  if (n > 0) {
    // Off the end the frame it left stays.
    const int shown = std::clamp(frame_, 0, n - 1);
    // The node's changed flag is not asked: starting and stopping raise it too, and they alone
    // don't make a kept picture wrong.
    if (shown != lastFrame_ || refreshDue()) dropTexture(viewer);
    if (const int id = keptTexture()) {
      viewer->bindTexture(id, image_->components());
    } else {
      int w = 0, h = 0;
      if (const unsigned char* pixels = fittedFrame(*image_, shown, viewer, &w, &h)) {
        // Playing, each frame goes into the viewer's shared texture (which
        // answers 0); a still movie keeps a texture of its own.
        keepTexture(viewer->makeTexture(w, h, image_->components(), repeatS_.get(), repeatT_.get(), pixels,
                                        !isActive_.get()));
      }
    }
    lastFrame_ = shown;
  }
  // Also without a movie, or the node would go on counting as changed.
  drew();
}

int VrmlNodeMovieTexture::componentCount() const { return image_ ? image_->components() : 0; }

int VrmlNodeMovieTexture::width() const { return image_ ? image_->width() : 0; }

int VrmlNodeMovieTexture::height() const { return image_ ? image_->height() : 0; }

const unsigned char* VrmlNodeMovieTexture::pixelData() const { return image_ ? image_->frame(0) : nullptr; }

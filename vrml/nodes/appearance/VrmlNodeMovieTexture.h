#ifndef LM_VRML_NODES_VRMLNODEMOVIETEXTURE_H
#define LM_VRML_NODES_VRMLNODEMOVIETEXTURE_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/nodes/appearance/VrmlNodeTexture.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/scene/VrmlTimeDependent.h"

#include <memory>

class SharedTextureImage;
class Viewer;
class VrmlRenderState;
class VrmlScene;

// A texture that plays the frames of a movie (MPEG-1 video or an animated
// GIF) in world time.
//
// The node joins its world's movie list; each tick in which the world's
// time changed calls updateTime, which loads the movie when needed (every
// frame is decoded at load; nodes naming one file share it), sends
// "duration_changed" with the number of frames (the playing time in seconds
// at speed 1; 0 when no URL reads, after "Error: couldn't read MovieTexture
// from URL <url>" on the standard error stream) and steps the movie:
//   - inactive, it starts at the first tick with now >= startTime, where
//     startTime is not below the time of its last start or frame step (one
//     start per setting of startTime), and startTime > stopTime, now <
//     stopTime or loop holds; it sends isActive TRUE and shows the first
//     frame (the last one when speed is negative);
//   - active, it stops when startTime < stopTime and now >= stopTime, or
//     when it ran off its frames (sending isActive FALSE); otherwise it
//     steps one frame (down for a negative speed) when |1 / speed| seconds
//     passed since the last step: at most one a tick, no catch-up, never at
//     speed 0, and never wrapping, so loop only allows a start after
//     stopTime passed.
// A speed event is ignored while the movie plays.
//
// render shows the current frame, the nearest end frame once the movie ran
// off its frames. A playing movie loads each frame into the viewer's shared
// texture; a still one keeps a texture object of its own. Frames are fitted
// to the viewer's texture limit once each, not at every render.
//
// Type "MovieTexture".
class VrmlNodeMovieTexture : public VrmlNodeClass<VrmlNodeMovieTexture, VrmlNodeTexture>,
                             public VrmlTimeDependent {
public:
  explicit VrmlNodeMovieTexture(VrmlScene* scene = nullptr);
  // A copy shares the loaded movie and belongs to no world yet.
  VrmlNodeMovieTexture(const VrmlNodeMovieTexture& other);
  ~VrmlNodeMovieTexture() override;

  static const VrmlFieldTable& fieldTable();

  // Leaves the old world's movie list and joins the new one's.
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  // "speed" / "set_speed" is ignored while active; otherwise it sets the
  // speed and sends "speed_changed". Other events as for every node.
  void eventIn(double time, const char* eventInName, const VrmlField* value) override;
  void updateTime(const VrmlSFTime& now) override;
  void render(Viewer* viewer, VrmlRenderState state) override;

  // The movie's (0 and null without one); pixelData is the first frame.
  int componentCount() const override;
  int width() const override;
  int height() const override;
  int frameCount() const override;
  const unsigned char* pixelData() const override;

  // The frame the movie stands at: -1 or the frame count once it ran off
  // its frames.
  int currentFrame() const noexcept { return frame_; }

  // The field values (and the values of the eventOuts).
  const VrmlSFBool& loop() const noexcept { return loop_; }
  const VrmlSFFloat& speed() const noexcept { return speed_; }
  const VrmlSFTime& startTime() const noexcept { return startTime_; }
  const VrmlSFTime& stopTime() const noexcept { return stopTime_; }
  const VrmlMFString& url() const noexcept { return url_; }
  const VrmlSFBool& repeatS() const noexcept { return repeatS_; }
  const VrmlSFBool& repeatT() const noexcept { return repeatT_; }
  const VrmlSFTime& duration() const noexcept { return duration_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }

private:
  void urlAssigned(bool accepted);
  void joinWorld();
  void leaveWorld();
  // The loaded movie's URL is one of url (equal, or ending in it).
  bool loadedFromUrl() const;
  void load(double now);
  int firstFrame() const noexcept;

  VrmlSFBool loop_;
  VrmlSFFloat speed_;
  VrmlSFTime startTime_;
  VrmlSFTime stopTime_;
  VrmlMFString url_;
  VrmlSFBool repeatS_;
  VrmlSFBool repeatT_;
  VrmlSFTime duration_;
  VrmlSFBool isActive_;
  std::shared_ptr<SharedTextureImage> image_;
  bool loadFailed_ = false;   // no URL read since url last changed
  bool urlModified_ = false;  // url assigned since the last tick looked
  int frame_ = 0;
  int lastFrame_ = -1;        // the frame the kept texture shows
  double lastFrameTime_ = -1.0;
};

#endif

#ifndef LM_VRML_NODES_VRMLNODEAUDIOCLIP_H
#define LM_VRML_NODES_VRMLNODEAUDIOCLIP_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/scene/VrmlTimeDependent.h"

#include <memory>

class AudioClipSamples;
class VrmlScene;

// A sound file named by URL. No sound is decoded or played: the clip keeps
// its fields, looks at its url once per tick after it was assigned (no
// reader takes any file), and never becomes active, so it sends neither
// isActive nor duration_changed.
//
// Type "AudioClip". A new clip holds pitch 1 while its type declares 0, so
// every clip whose pitch is not 0 is written with it.
//
// A clip made with a world, or added to one, joins that world's audio
// clips; it leaves them when it dies or moves to another world.
class VrmlNodeAudioClip : public VrmlNodeClass<VrmlNodeAudioClip, VrmlNode>, public VrmlTimeDependent {
public:
  explicit VrmlNodeAudioClip(VrmlScene* scene = nullptr);
  // Every field value; no world, no sound and no url waiting to be read.
  VrmlNodeAudioClip(const VrmlNodeAudioClip& other);
  ~VrmlNodeAudioClip() override;

  static const VrmlFieldTable& fieldTable();

  // Also keeps relativeUrl, against which the url entries resolve.
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  // The tick: after a url assignment, an attempt to read the sound.
  void updateTime(const VrmlSFTime& now) override;

  // The field values (and the values of the eventOuts).
  const VrmlSFString& description() const noexcept { return description_; }
  const VrmlSFBool& loop() const noexcept { return loop_; }
  const VrmlSFFloat& pitch() const noexcept { return pitch_; }
  const VrmlSFTime& startTime() const noexcept { return startTime_; }
  const VrmlSFTime& stopTime() const noexcept { return stopTime_; }
  const VrmlMFString& url() const noexcept { return url_; }
  const VrmlSFTime& duration() const noexcept { return duration_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }
  const char* relativeUrl() const noexcept { return relativeUrl_.get(); }
  // A url was assigned and the next tick will look at it.
  bool urlModified() const noexcept { return urlModified_; }
  // The decoded sound; never any.
  const AudioClipSamples* samples() const noexcept { return samples_.get(); }

private:
  // After every assignment of url by name, whatever became of the value.
  void urlAssigned(bool accepted);
  void joinWorld();
  void leaveWorld();

  VrmlSFString description_;
  VrmlSFBool loop_;
  VrmlSFFloat pitch_;
  VrmlSFTime startTime_;
  VrmlSFTime stopTime_;
  VrmlMFString url_;
  VrmlSFString relativeUrl_;
  VrmlSFTime duration_;
  VrmlSFBool isActive_;
  std::unique_ptr<AudioClipSamples> samples_;
  bool urlModified_ = false;  // a url arrived since the clip last looked
};

#endif

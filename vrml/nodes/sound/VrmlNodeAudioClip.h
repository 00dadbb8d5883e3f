#ifndef LM_VRML_NODES_VRMLNODEAUDIOCLIP_H
#define LM_VRML_NODES_VRMLNODEAUDIOCLIP_H

#include "vrml/nodes/base/VrmlNodeClass.h"
#include "vrml/fields/VrmlFields.h"

class VrmlScene;

// A sound file named by URL. No sound is decoded or played: the clip keeps
// its fields and never becomes active.
//
// Type "AudioClip".
class VrmlNodeAudioClip : public VrmlNodeClass<VrmlNodeAudioClip, VrmlNode> {
public:
  explicit VrmlNodeAudioClip(VrmlScene* scene = nullptr);

  static const VrmlFieldTable& fieldTable();

  // The field values (and the values of the eventOuts).
  const VrmlSFString& description() const noexcept { return description_; }
  const VrmlSFBool& loop() const noexcept { return loop_; }
  const VrmlSFFloat& pitch() const noexcept { return pitch_; }
  const VrmlSFTime& startTime() const noexcept { return startTime_; }
  const VrmlSFTime& stopTime() const noexcept { return stopTime_; }
  const VrmlMFString& url() const noexcept { return url_; }
  const VrmlSFTime& duration() const noexcept { return duration_; }
  const VrmlSFBool& isActive() const noexcept { return isActive_; }

private:
  // After every assignment of url by name, whatever became of the value.
  void urlAssigned(bool accepted);

  VrmlSFString description_;
  VrmlSFBool loop_;
  VrmlSFFloat pitch_;
  VrmlSFTime startTime_;
  VrmlSFTime stopTime_;
  VrmlMFString url_;
  VrmlSFTime duration_;
  VrmlSFBool isActive_;
  bool urlModified_ = false;  // a url arrived since the clip last looked
};

#endif

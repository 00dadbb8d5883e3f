#include "vrml/nodes/sound/VrmlNodeAudioClip.h"

#include "vrml/scene/VrmlScene.h"
#include "vrml/system/Doc.h"
#include "vrml/system/Doc2.h"

// The decoded sound of a clip. The module has no sound output and reads no
// sound format, so no file loads and no object of it ever holds a sound.
class AudioClipSamples {
public:
  bool load(Doc&) { return false; }
};

VrmlNodeAudioClip::VrmlNodeAudioClip(VrmlScene* scene) : VrmlNodeClass(scene), pitch_(1.0f) { joinWorld(); }

VrmlNodeAudioClip::VrmlNodeAudioClip(const VrmlNodeAudioClip& other)
    : VrmlNodeClass(other),
      description_(other.description_),
      loop_(other.loop_),
      pitch_(other.pitch_),
      startTime_(other.startTime_),
      stopTime_(other.stopTime_),
      url_(other.url_),
      relativeUrl_(other.relativeUrl_),
      duration_(other.duration_),
      isActive_(other.isActive_) {}

VrmlNodeAudioClip::~VrmlNodeAudioClip() { leaveWorld(); }

const VrmlFieldTable& VrmlNodeAudioClip::fieldTable() {
  using S = VrmlNodeAudioClip;
  static const VrmlFieldTable table("AudioClip", {
      vrmlExposedField<&S::description_>("description"),
      vrmlExposedField<&S::loop_>("loop"),
      vrmlExposedField<&S::pitch_>("pitch"),
      vrmlExposedField<&S::startTime_>("startTime"),
      vrmlExposedField<&S::stopTime_>("stopTime"),
      vrmlExposedField<&S::url_>("url").thenCall<&S::urlAssigned>(),
      vrmlEventOut<&S::duration_>("duration_changed"),
      vrmlEventOut<&S::isActive_>("isActive"),
  });
  return table;
}

void VrmlNodeAudioClip::joinWorld() {
  if (VrmlScene* world = scene()) world->registerAudioClip(this);
}

void VrmlNodeAudioClip::leaveWorld() {
  if (VrmlScene* world = scene()) world->unregisterAudioClip(this);
}

void VrmlNodeAudioClip::addToScene(VrmlScene* scene, const char* relativeUrl) {
  relativeUrl_.setValue(relativeUrl);
  if (scene == this->scene()) return;
  // The old world ticks its clips through plain pointers: it must not keep
  // one that now belongs to another.
  leaveWorld();
  VrmlNodeClass::addToScene(scene, relativeUrl);
  joinWorld();
}

void VrmlNodeAudioClip::urlAssigned(bool) {
  // Also after a refused value: the next tick looks at the url again.
  urlModified_ = true;
  markChanged();
}

void VrmlNodeAudioClip::updateTime(const VrmlSFTime&) {
  if (!urlModified_) return;
  urlModified_ = false;
  samples_.reset();
  // The first entry that loads would be the clip's sound; none does, and
  // without a sound the clip stays inactive whatever its times say.
  auto samples = std::make_unique<AudioClipSamples>();
  const Doc2 base(relativeUrl_.get());
  for (int i = 0; i < url_.size(); ++i) {
    const char* entry = url_.element(i);
    if (!entry || !*entry) continue;
    Doc doc(entry, &base);
    if (samples->load(doc)) {
      samples_ = std::move(samples);
      break;
    }
  }
}

// The sound nodes' own field rules: a clip looks at its url again after
// every assignment of it, and a sound plays a clip or a movie.

#include "NodeTestSupport.h"

#include "vrml/nodes/appearance/VrmlNodeMovieTexture.h"
#include "vrml/nodes/sound/VrmlNodeAudioClip.h"
#include "vrml/nodes/sound/VrmlNodeSound.h"

#include <gtest/gtest.h>

namespace {

TEST(SoundNodes, EveryAssignmentOfAClipsUrlMarksItChangedARefusedOneToo) {
  const VrmlMFString url("a.wav");
  const VrmlSFFloat notAUrl(1.0f);
  const struct {
    const char* field;
    const VrmlField* value;
    bool changed;
  } kCases[] = {
      {"url", &url, true},
      {"url", &notAUrl, true},
      {"pitch", &notAUrl, false},  // other fields mark nothing by themselves
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.field);
    Held<VrmlNodeAudioClip> clip(new VrmlNodeAudioClip);
    CapturedMessages quiet;
    clip->assignField(c.field, c.value);
    EXPECT_EQ(clip->isChanged(), c.changed);
  }
}

TEST(SoundNodes, ASoundPlaysAClipOrAMovie) {
  Held<VrmlNodeSound> sound(new VrmlNodeSound);
  CapturedMessages messages;
  const VrmlSFNode clip(new VrmlNodeAudioClip);
  sound->assignField("source", &clip);
  EXPECT_EQ(sound->source().get(), clip.get());
  const VrmlSFNode movie(new VrmlNodeMovieTexture);
  sound->assignField("source", &movie);
  EXPECT_EQ(sound->source().get(), movie.get());
  EXPECT_TRUE(messages.errors.empty());
}

}  // namespace

// The sound nodes' own field rules: a clip looks at its url again after
// every assignment of it, and a sound plays a clip or a movie; in a world a
// clip ticks without ever playing, and the first WorldInfo title describes
// the world.

#include "NodeTestSupport.h"

#include "vrml/nodes/appearance/VrmlNodeMovieTexture.h"
#include "vrml/nodes/sound/VrmlNodeAudioClip.h"
#include "vrml/nodes/sound/VrmlNodeSound.h"
#include "vrml/nodes/sensors/VrmlNodeTimeSensor.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Checks what the sound nodes do with their fields and, in a loaded world, at each tick. Some
// tests build bare nodes and assign fields directly. Others write a small world to a temporary
// folder, open it and look its nodes up by name, setting the clock by hand so that results don't
// depend on real time. Clips register with the scene that owns them, so several checks count
// entries in that scene's list.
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
    // A fresh clip for each row, so that a mark left by one row can't satisfy the next.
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

namespace {

// A world read from text in a temporary folder, open while it lives.
class SoundWorld {
public:
  explicit SoundWorld(const std::string& body, const char* description = nullptr) {
    installNodeLibrary();
    char dir[] = "/tmp/lmsoundXXXXXX";
    // mkdtemp writes the chosen name over the X's, so dir has to be a writable array and not a
    // pointer to a literal.
    dir_ = mkdtemp(dir);
    file_ = dir_ + "/world.wrl";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // scene opens the file.
    std::ofstream(file_) << "#VRML V2.0 utf8\n" << body;
    world = std::make_unique<VrmlScene>(file_.c_str());
    // Set before open(), because the titles are met while the world loads and must find the host's
    // description already there.
    if (description) world->setDescription(description);
    world->open();
  }
  ~SoundWorld() {
    // The world goes before its file, and the file before the folder, since rmdir removes only an
    // empty directory.
    world.reset();
    std::remove(file_.c_str());
    rmdir(dir_.c_str());
  }
  template <class N>
  N* node(const char* name) const {
    return dynamic_cast<N*>(world->findNodeByName(name));
  }
  void tickAt(double t) {
    world->setTime(t);
    world->tick();
  }

  std::unique_ptr<VrmlScene> world;

private:
  std::string dir_, file_;
};

TEST(SoundNodes, AClipInAWorldTriesItsUrlAtTheNextTickAndNeverPlays) {
  CapturedMessages messages;
  // The routes make stray events visible: a duration or an isActive sent by the clip would
  // overwrite the idle sensor's cycleInterval or loop.
  SoundWorld w(
      "DEF S Sound { source DEF C AudioClip { url \"missing.wav\" loop TRUE startTime 1 } }\n"
      "DEF T TimeSensor { }\n"
      "ROUTE C.duration_changed TO T.set_cycleInterval\n"
      "ROUTE C.isActive TO T.set_loop\n");
  auto* clip = w.node<VrmlNodeAudioClip>("C");
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(std::count(w.world->audioClips().begin(), w.world->audioClips().end(),
                       static_cast<VrmlTimeDependent*>(clip)),
            1);
  EXPECT_STREQ(clip->relativeUrl(), w.world->worldUrl());
  // Ticks before, at and after startTime 1, so neither the start time nor loop TRUE sets the clip
  // playing.
  for (double t : {0.5, 1.0, 2.0, 30.0}) {
    SCOPED_TRACE(t);
    w.tickAt(t);
    EXPECT_FALSE(clip->urlModified());
    EXPECT_EQ(clip->samples(), nullptr);
    EXPECT_FALSE(clip->isActive().get());
  }
  // Nothing reached the routes' targets.
  auto* sensor = w.node<VrmlNodeTimeSensor>("T");
  // 1 and FALSE are the sensor's defaults, as the world text sets neither.
  EXPECT_EQ(sensor->cycleInterval().get(), 1.0);
  EXPECT_FALSE(sensor->loop().get());

  // A new url, even a refused one, is looked at again at the next tick.
  const VrmlSFBool notAUrl(true);
  clip->assignField("url", &notAUrl);
  EXPECT_TRUE(clip->urlModified());
  w.tickAt(31);
  EXPECT_FALSE(clip->urlModified());
  EXPECT_TRUE(messages.warnings.empty());
}

TEST(SoundNodes, ACopiedClipHasNoWorldAndAMovedOneLeavesItsOldWorld) {
  VrmlScene first, second;
  Held<VrmlNodeAudioClip> clip(new VrmlNodeAudioClip(&first));
  const VrmlMFString url("a.wav");
  const VrmlSFFloat pitch(2);
  clip->assignField("url", &url);
  clip->assignField("pitch", &pitch);
  Held<VrmlNode> copy(clip->copyNode());
  auto* c = dynamic_cast<VrmlNodeAudioClip*>(copy.get());
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->scene(), nullptr);
  // The original was assigned a url and not ticked since, yet the copy starts with the flag down.
  EXPECT_FALSE(c->urlModified());
  EXPECT_EQ(c->pitch().get(), 2.0f);
  EXPECT_STREQ(c->url().element(0), "a.wav");
  // Still one entry: copying registered nothing.
  EXPECT_EQ(first.audioClips().size(), 1u);

  clip->addToScene(&second, "http://example.org/worlds/");
  EXPECT_TRUE(first.audioClips().empty());
  EXPECT_EQ(second.audioClips().size(), 1u);
  EXPECT_STREQ(clip->relativeUrl(), "http://example.org/worlds/");
}

TEST(SoundNodes, ASoundRendersAChangedSourceOnly) {
  Held<VrmlNodeSound> sound(new VrmlNodeSound);
  const VrmlSFNode clip(new VrmlNodeAudioClip);
  sound->assignField("source", &clip);
  clip.get()->markChanged();
  ASSERT_TRUE(sound->isChanged());
  sound->render(nullptr, VrmlRenderState());
  EXPECT_FALSE(clip.get()->isChanged());
  EXPECT_FALSE(sound->isChanged());
}

TEST(WorldInfo, TheFirstTitleOfAWorldBecomesItsDescriptionUnlessTheHostGaveOne) {
  // The untitled node comes first, so "A" wins as the first title, not the first node, and "B"
  // must not replace it.
  const char* kInfos = "WorldInfo { info \"no title\" }\nWorldInfo { title \"A\" }\nWorldInfo { title \"B\" }\n";
  const struct {
    const char* given;
    const char* description;
  } kCases[] = {{nullptr, "A"}, {"Given", "Given"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.description);
    SoundWorld w(kInfos, c.given);
    EXPECT_EQ(w.world->description(), c.description);
  }
}

}  // namespace

// Animation recording: what a recording keeps, the record file it makes at
// its start and fills at its stop, and the replay text after the world's own.
#include "vrml/scene/VrmlScene.h"

#include "CapturedMessages.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/fields/VrmlFields.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A directory of the test's own with the world robot.wrl in it.
struct RecordDir {
  // mkdtemp fills in the X characters in place, so the pattern has to be a writable local array;
  // path takes its own copy of the result. The temporary stream that writes the world closes at
  // the end of its statement, so the file is complete before a world opens it.
  RecordDir() {
    char pattern[] = "/tmp/lmrecordXXXXXX";
    path = mkdtemp(pattern);
    world = path + "/robot.wrl";
    std::ofstream(world) << "#VRML V2.0 utf8\n"
                            "DEF ball Transform { }\n"
                            "DEF mat Material { }\n"
                            "DEF sw Switch { }\n"
                            "DEF info WorldInfo { }\n"
                            "DEF touch TouchSensor { }\n";
  }
  // Takes every record file with it. The tests declare the directory before the RecordingWorld, so
  // the world is destroyed first and its files still have a place to go.
  ~RecordDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string file(const char* name) const { return path + "/" + name; }
  // In the tests %f turns into the world's file name without its extension and %n into the first
  // free number, so the first recording of robot.wrl goes to robot_anim_1.wrl.
  std::string pattern() const { return path + "/%f_anim_%n.wrl"; }
  std::string path, world;
};

// A file that cannot be opened reads as an empty string, the same as an empty file. Where the
// difference matters, the tests ask exists() as well.
std::string contents(const std::string& file) {
  std::ifstream in(file);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool exists(const std::string& file) { return access(file.c_str(), F_OK) == 0; }

// An open world recording to file in the directory.
struct RecordingWorld {
  // Leaves the world open and set up but not recording; each test starts the recording itself, by
  // call or by schedule.
  explicit RecordingWorld(const RecordDir& dir) : world(dir.world.c_str()) {
    world.open();
    world.setRecordToFile(true);
    world.setRecordFilePattern(dir.pattern().c_str());
  }
  // The world as write() puts it out, which is also the text a record file is expected to begin
  // with.
  std::string worldText() {
    std::ostringstream s;
    world.write(s);
    return s.str();
  }
  VrmlScene world;
};

// The replay the samples below make, after the world's own text.
const char* const kReplay =
    "\n###### Recorded animation START ######\n\n"
    "DEF Replay_control TimeSensor {\n"
    "  cycleInterval 2\n"
    "  enabled TRUE\n"
    "  loop TRUE\n"
    "}\n"
    "DEF ball_translation_recorded PositionInterpolator {\n"
    "  key [0, 0.5, 1 ]\n"
    "  keyValue [0 0 0, 1 2 3, 2 4 6 ]\n"
    "}\n"
    "ROUTE ball_translation_recorded.value_changed TO ball.translation\n"
    "ROUTE Replay_control.fraction_changed TO ball_translation_recorded.set_fraction\n"
    "DEF sw_whichChoice_recorded ScalarInterpolator {\n"
    "  key [0, 1 ]\n"
    "  keyValue [-1, 2 ]\n"
    "}\n"
    "DEF sw_whichChoice_recorded_converter Script {\n"
    "  eventIn SFFloat i\n"
    "  eventOut SFInt32 o\n"
    "  url \"vrmlscript: function i(value) { o = value; }\"\n"
    "}\n"
    "ROUTE sw_whichChoice_recorded.value_changed TO sw_whichChoice_recorded_converter.i\n"
    "ROUTE sw_whichChoice_recorded_converter.o TO sw.whichChoice\n"
    "ROUTE Replay_control.fraction_changed TO sw_whichChoice_recorded.set_fraction\n"
    "DEF ball_set_rotation_recorded OrientationInterpolator {\n"
    "  key 0.5\n"
    "  keyValue 0 1 0 1.5\n"
    "}\n"
    "ROUTE ball_set_rotation_recorded.value_changed TO ball.set_rotation\n"
    "ROUTE Replay_control.fraction_changed TO ball_set_rotation_recorded.set_fraction\n"
    "DEF mat_diffuseColor_recorded ColorInterpolator {\n"
    "  key 0.5\n"
    "  keyValue 1 0.5 0\n"
    "}\n"
    "ROUTE mat_diffuseColor_recorded.value_changed TO mat.diffuseColor\n"
    "ROUTE Replay_control.fraction_changed TO mat_diffuseColor_recorded.set_fraction\n"
    "DEF mat_transparency_recorded ScalarInterpolator {\n"
    "  key 0.5\n"
    "  keyValue 0.25\n"
    "}\n"
    "ROUTE mat_transparency_recorded.value_changed TO mat.transparency\n"
    "ROUTE Replay_control.fraction_changed TO mat_transparency_recorded.set_fraction\n"
    "DEF touch_enabled_recorded ScalarInterpolator {\n"
    "  key [0.5, 1 ]\n"
    "  keyValue [1, 0 ]\n"
    "}\n"
    "DEF touch_enabled_recorded_converter Script {\n"
    "  eventIn SFFloat i\n"
    "  eventOut SFBool o\n"
    "  url \"vrmlscript: function i(value) { o = (value!=0); }\"\n"
    "}\n"
    "ROUTE touch_enabled_recorded.value_changed TO touch_enabled_recorded_converter.i\n"
    "ROUTE touch_enabled_recorded_converter.o TO touch.enabled\n"
    "ROUTE Replay_control.fraction_changed TO touch_enabled_recorded.set_fraction\n"
    "\n###### Recorded animation END ######\n\n";

// Samples at 1, 2 and 3 after a start at 1: the keys run 0, 0.5, 1 over a
// cycle of 2. Fields appear in the order of their first sample, an eventIn
// name stays the route's target, and a text field is not replayed.
void recordSamples(VrmlScene& world) {
  // The clock is set before the start because the start time is the zero of the keys: a sample at
  // time t gets the key (t - 1) / 2, so time 2 gives 0.5. The recording is left running, and the
  // caller stops it at time 3.
  world.setTime(1);
  world.startRecording();
  world.recordFieldEvent("ball", "translation", VrmlSFVec3f(0, 0, 0));
  world.recordFieldEvent("sw", "whichChoice", VrmlSFInt32(-1));
  world.setTime(2);
  // A field with a single sample has its key and value written without brackets, as "key 0.5".
  world.recordFieldEvent("ball", "set_rotation", VrmlSFRotation(0, 1, 0, 1.5f));
  world.recordFieldEvent("ball", "translation", VrmlSFVec3f(1, 2, 3));
  world.recordFieldEvent("mat", "diffuseColor", VrmlSFColor(1, 0.5f, 0));
  world.recordFieldEvent("mat", "transparency", VrmlSFFloat(0.25f));
  world.recordFieldEvent("info", "title", VrmlSFString("not replayed"));
  // Booleans replay through a ScalarInterpolator as 1 and 0, and the converter script turns them
  // back with value!=0. The integers of whichChoice take the same way with a plain assignment.
  world.recordFieldEvent("touch", "enabled", VrmlSFBool(true));
  world.setTime(3);
  world.recordFieldEvent("ball", "translation", VrmlSFVec3f(2, 4, 6));
  world.recordFieldEvent("sw", "whichChoice", VrmlSFInt32(2));
  world.recordFieldEvent("touch", "enabled", VrmlSFBool(false));
}

TEST(SceneRecord, TheStopWritesTheWorldAndAReplayOfEveryRecordedField) {
  RecordDir dir;
  RecordingWorld w(dir);
  // Taken before any recording, so it serves both as the expected start of the record file and as
  // proof at the end that the world itself is unchanged.
  const std::string world = w.worldText();
  const std::size_t defNodes = w.world.scope()->defNodes().size();
  // In place before the samples, so it collects warnings from the recording as well as from the
  // stop.
  CapturedMessages messages;
  recordSamples(w.world);
  w.world.stopRecording();
  EXPECT_EQ(contents(dir.file("robot_anim_1.wrl")), world + kReplay);
  ASSERT_EQ(messages.warnings.size(), 1u);
  EXPECT_EQ(messages.warnings[0], "Recording for field info.title not yet supported.\n");
  // The replay's nodes were made only to be written.
  EXPECT_EQ(w.world.scope()->defNodes().size(), defNodes);
  EXPECT_EQ(w.world.findNodeByName("Replay_control"), nullptr);
  EXPECT_TRUE(w.world.timeSensors().empty());
  EXPECT_EQ(w.worldText(), world);
}

TEST(SceneRecord, TheRecordFileIsMadeAtTheStartAndWrittenOnceAtTheStop) {
  RecordDir dir;
  // Occupies number 1, so the recording has to move on to robot_anim_2.wrl and leave this file's
  // text alone.
  std::ofstream(dir.file("robot_anim_1.wrl")) << "taken";
  RecordingWorld w(dir);
  w.world.startRecording();
  const std::string file = dir.file("robot_anim_2.wrl");
  ASSERT_NE(w.world.recordFileName(), nullptr);
  EXPECT_EQ(w.world.recordFileName(), file);
  EXPECT_TRUE(exists(file));
  EXPECT_EQ(contents(file), "");
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(1, 0, 0));
  w.world.setTime(4);
  // Starting again while recording changes nothing.
  w.world.startRecording();
  // Still the first start at time 0; a restart would have moved it to 4 and changed the cycle
  // length below.
  EXPECT_EQ(w.world.recordStartedAt(), 0);
  EXPECT_EQ(w.world.recordFileName(), file);
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(2, 0, 0));
  // Written while recording, the file holds what was kept so far.
  EXPECT_TRUE(w.world.saveRecording());
  // The cycle runs from the start at 0 to the value at 4.
  EXPECT_NE(contents(file).find("cycleInterval 4\n"), std::string::npos);

  w.world.stopRecording();
  const std::string saved = contents(file);
  // Both values are there, so the save in the middle did not use up what had been kept.
  EXPECT_NE(saved.find("  keyValue [1 0 0, 2 0 0 ]\n"), std::string::npos);
  EXPECT_EQ(w.world.recordFileName(), nullptr);
  EXPECT_FALSE(w.world.saveRecording());
  // Marker text: if the second stop wrote the file again, "edited" would be gone.
  std::ofstream(file) << "edited";
  w.world.stopRecording();
  EXPECT_EQ(contents(file), "edited");
  EXPECT_EQ(contents(dir.file("robot_anim_1.wrl")), "taken");

  // A new recording starts from nothing, in a new file.
  w.world.startRecording();
  // This recording started at 4, where the clock stood, so its value at 5 gets the key (5 - 4) / 1
  // = 1. Numbers 1 and 2 are taken, which makes its file number 3.
  w.world.setTime(5);
  w.world.recordFieldEvent("mat", "transparency", VrmlSFFloat(0.5f));
  w.world.stopRecording();
  const std::string next = contents(dir.file("robot_anim_3.wrl"));
  EXPECT_EQ(next.find("ball_translation"), std::string::npos);
  EXPECT_NE(next.find("DEF mat_transparency_recorded ScalarInterpolator {\n  key 1\n"), std::string::npos);
}

TEST(SceneRecord, OnlyARecordingToFileKeepsValues) {
  RecordDir dir;
  RecordingWorld w(dir);
  w.world.setRecordToFile(false);
  w.world.startRecording();
  EXPECT_EQ(w.world.recordFileName(), nullptr);
  w.world.setTime(1);
  // No file is being recorded to at this point, so this value is not kept, although the world is
  // recording.
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(1, 0, 0));
  // Switched on while recording: the file is made now, and only what comes
  // from now on is kept.
  w.world.setRecordToFile(true);
  ASSERT_NE(w.world.recordFileName(), nullptr);
  EXPECT_EQ(w.world.recordFileName(), dir.file("robot_anim_1.wrl"));
  w.world.setTime(2);
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(2, 0, 0));
  // Switched off and on again: what was kept is dropped with its file, and
  // the new file takes the free name.
  w.world.setRecordToFile(false);
  // The file was still empty, as values reach it at a save or stop, so dropping the recording
  // removes it and frees number 1.
  EXPECT_FALSE(exists(dir.file("robot_anim_1.wrl")));
  w.world.setRecordToFile(true);
  EXPECT_EQ(w.world.recordFileName(), dir.file("robot_anim_1.wrl"));
  w.world.setTime(4);
  w.world.recordFieldEvent("mat", "transparency", VrmlSFFloat(0.5f));
  w.world.stopRecording();
  const std::string saved = contents(dir.file("robot_anim_1.wrl"));
  EXPECT_EQ(saved.find("ball_translation"), std::string::npos);
  // Switching the file off and on dropped the values but not the start time: the cycle still
  // counts from 0 to 4, not from the switch at 2.
  EXPECT_NE(saved.find("  cycleInterval 4\n"), std::string::npos);
  EXPECT_NE(saved.find("mat_transparency_recorded"), std::string::npos);
  EXPECT_FALSE(exists(dir.file("robot_anim_2.wrl")));

  // Without it, a recording keeps nothing and makes no file.
  w.world.setRecordToFile(false);
  w.world.startRecording();
  w.world.setTime(5);
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(1, 0, 0));
  w.world.stopRecording();
  // Number 1 is held by the file saved above, so a file made by this recording would have been
  // number 2.
  EXPECT_FALSE(exists(dir.file("robot_anim_2.wrl")));
}

TEST(SceneRecord, ADroppedRecordingRemovesOnlyAnEmptyFileItMade) {
  // Record3D switched off mid-recording: the file goes only when the
  // recording made it (not when it emptied one that was there) and nothing
  // was written to it since (neither a save nor anyone else).
  RecordDir dir;
  const std::string there = dir.file("there.wrl");
  std::ofstream(there) << "old";
  const struct {
    const char* what;
    std::string pattern;
    std::function<void(VrmlScene&)> meanwhile;
    bool kept;
  } kCases[] = {
      {"made, untouched", dir.pattern(), nullptr, false},
      {"there before", there, nullptr, true},
      {"saved", dir.pattern(), [](VrmlScene& w) { w.saveRecording(); }, true},
      {"written by someone else", dir.pattern(),
       [](VrmlScene& w) { std::ofstream(w.recordFileName()) << "notes"; }, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    RecordingWorld w(dir);
    w.world.setRecordFilePattern(c.pattern.c_str());
    w.world.startRecording();
    ASSERT_NE(w.world.recordFileName(), nullptr);
    const std::string file = w.world.recordFileName();
    // The cases that do nothing in between hold an empty function, which must not be called.
    if (c.meanwhile) c.meanwhile(w.world);
    w.world.setRecordToFile(false);
    EXPECT_EQ(exists(file), c.kept);
    // Switching the file off drops the values and perhaps the file, but the recording itself goes
    // on.
    EXPECT_TRUE(w.world.recording());
    // Clears away a kept file so the next case starts with its name free. The file that was there
    // before stays for the check after the loop.
    if (exists(file) && file != there) unlink(file.c_str());
  }
  EXPECT_TRUE(exists(there));
}

TEST(SceneRecord, AReplayNeedsValuesLaterThanTheStart) {
  RecordDir dir;
  RecordingWorld w(dir);
  const std::string world = w.worldText();
  w.world.setTime(2);
  w.world.startRecording();
  // Nothing was recorded, so the file gets the world's text with no replay block after it.
  w.world.stopRecording();
  EXPECT_EQ(contents(dir.file("robot_anim_1.wrl")), world);

  w.world.startRecording();
  // The value falls at time 2, the same as the start. The cycle would last 0 seconds and leave no
  // range to spread keys over, so again only the world is written.
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(1, 0, 0));
  w.world.stopRecording();
  EXPECT_EQ(contents(dir.file("robot_anim_2.wrl")), world);
}

TEST(SceneRecord, FilesThatCannotBeMadeOrWrittenAreWarnedAbout) {
  RecordDir dir;
  RecordingWorld w(dir);
  CapturedMessages messages;
  // The directory "missing" is never created, so no file can be made under it.
  w.world.setRecordFilePattern((dir.path + "/missing/%f.wrl").c_str());
  w.world.startRecording();
  // The recording starts even without a file; the failure costs only the saving.
  EXPECT_TRUE(w.world.recording());
  EXPECT_EQ(messages.warnings, std::vector<std::string>({"Can't open VRML record file.\n"}));
  w.world.setTime(1);
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(1, 0, 0));
  EXPECT_FALSE(w.world.saveRecording());
  w.world.stopRecording();
  // With no file made at the start, neither the save nor the stop adds a second warning; the save
  // just answers false.
  EXPECT_EQ(messages.warnings.size(), 1u);

  // A file that went away (its name now a directory) cannot take the save.
  messages.warnings.clear();
  w.world.setRecordFilePattern(dir.pattern().c_str());
  w.world.startRecording();
  const std::string file = dir.file("robot_anim_1.wrl");
  ASSERT_EQ(unlink(file.c_str()), 0);
  // A directory under the file's name makes opening it for writing fail for every user, root
  // included, which changed permissions would not.
  ASSERT_EQ(mkdir(file.c_str(), 0700), 0);
  w.world.setTime(2);
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(1, 0, 0));
  w.world.stopRecording();
  // Here the file had been made at the start, so the failed save at the stop is reported, with the
  // path in quotes.
  EXPECT_EQ(messages.warnings, std::vector<std::string>({"Could not save the recording to \"" + file + "\".\n"}));
}

TEST(SceneRecord, AScheduledRecordingIsTimedFromWhereTheClockStartedIt) {
  RecordDir dir;
  RecordingWorld w(dir);
  w.world.setRecordScheduled(true);
  // The clock jumps from 0 to 1.5 and so passes the start at 1. The recording counts from 1.5, the
  // time it really began, not from the 1 of the interval.
  w.world.setRecordInterval(1, 3.5);
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(9, 9, 9));  // not yet recording
  w.world.setTime(1.5);
  EXPECT_EQ(w.world.recordStartedAt(), 1.5);
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(1, 0, 0));
  w.world.setTime(3);
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(2, 0, 0));
  // Going from 3 to 4 passes the end at 3.5.
  w.world.setTime(4);  // stops and saves
  // Comes after the stop, so it must not appear in the file.
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(3, 0, 0));
  const std::string saved = contents(dir.file("robot_anim_1.wrl"));
  // The cycle is 3 - 1.5 = 1.5: it ends with the last value kept at 3, not at the 4 that triggered
  // the stop. The two values therefore get the keys 0 and 1.
  EXPECT_NE(saved.find("  cycleInterval 1.5\n"), std::string::npos);
  EXPECT_NE(saved.find("  key [0, 1 ]\n  keyValue [1 0 0, 2 0 0 ]\n"), std::string::npos);
}

TEST(SceneRecord, ClosingTheWorldStopsAndSavesItsRecording) {
  RecordDir dir;
  RecordingWorld w(dir);
  w.world.startRecording();
  w.world.setTime(1);
  w.world.recordFieldEvent("ball", "translation", VrmlSFVec3f(1, 0, 0));
  // No stopRecording() before this: the close has to do it while the nodes still exist, since the
  // saved file needs both the world's text and the replay.
  w.world.close();
  EXPECT_FALSE(w.world.recording());
  const std::string saved = contents(dir.file("robot_anim_1.wrl"));
  EXPECT_NE(saved.find("DEF ball Transform"), std::string::npos);
  EXPECT_NE(saved.find("ROUTE ball_translation_recorded.value_changed TO ball.translation\n"), std::string::npos);
  // The settings stay for the next open.
  EXPECT_TRUE(w.world.recordToFile());
  EXPECT_EQ(w.world.recordPattern(), dir.pattern());
}

}  // namespace

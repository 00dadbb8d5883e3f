// World commands and world properties as a host program sees them. Each test
// runs in a process of its own, so world ids start at 1 in every test.
#include "kaldor/host.h"
#include "kaldor/interpreter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

// What the parser says about the truncated world.
const std::string kBrokenMessage = "line 3: Unexpected end of file in a node list";

// This path is put both into the command and into the expected error text, so the check holds
// wherever the sources lie.
const std::string kBroken = std::string(LM_SOURCE_DIR) + "/tests/vrml/scene/data/broken.wrl";

// Google Test runs this once before the first test of the process. A program that calls standard
// functions or the module needs this set-up first, so the tests themselves do none.
class HostEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    kaldor::installStandardFunctions();
    kaldor::setModulePath("/opt/lm/bin/lmqfunc.so");
  }
};
// The initialiser runs before main, which is early enough for the environment to be picked up.
// Google Test takes ownership of the object, so nothing here may delete it.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

// Runs a program with -k semantics and answers everything it printed.
std::string run(const std::string& program) {
  // After an error the program goes on with its next statement, so one program can check many
  // failures in a row. A value is printed only where the statement has no closing semicolon. The
  // module keeps its worlds between two calls of run within one test.
  return kaldor::runProgramCaptured(nuxFunction, program, true).output;
}

// A directory of the test's own, holding a small world file.
struct WorldDir {
  // mkdtemp writes the chosen name over the X characters, so the pattern has to be a writable
  // array and not a pointer to a literal.
  WorldDir() {
    char pattern[] = "/tmp/lmworldsXXXXXX";
    path = mkdtemp(pattern);
    world = path + "/w.wrl";
    // The stream is a temporary that closes at the end of this statement, so the whole file is on
    // disk before a command opens it.
    std::ofstream(world) << "#VRML V2.0 utf8\nDEF T Transform { translation 1 2 3 }\n";
  }
  // rm -r also takes whatever a test saved into the directory. The single quotes suffice because
  // the path is made from the fixed pattern above and holds no quote itself.
  ~WorldDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path, world;
};

// Loading only registers a name: 'other.wrl' gets an id although no such file is made here. The
// file is first read when the world is opened.
TEST(WorldCommands, IdsAreNeverReusedAndOpenWorldsStay) {
  WorldDir dir;
  const std::string w = "'" + dir.world + "'";
  // Loading one file twice gives two worlds, 1 and 2, and the lookup by name answers the lower id.
  // Removing 2 leaves a gap: the next load gets 4, not 2. The lookup minds case and answers 0 for
  // no match. Removing the unknown id 99 prints nothing, while removing the open world 1 is an
  // error that leaves the list as it was.
  EXPECT_EQ(run("a = lmqfunc('LMX3LoadScene', " + w + ")\n"
                "b = lmqfunc('LMX3LoadScene', " + w + ")\n"
                "c = lmqfunc('LMX3LoadScene', 'other.wrl')\n"
                "lmqfunc('LMX3RemoveScene', 2);\n"
                "d = lmqfunc('LMX3LoadScene', 'x.wrl')\n"
                "ids = lmqfunc('LMX3ListScenes')\n"
                "first = lmqfunc('LMX3SceneByFilename', " + w + ")\n"
                "none = lmqfunc('LMX3SceneByFilename', 'OTHER.wrl')\n"
                "v = lmqfunc('LMX3SceneValid', 2)\n"
                "lmqfunc('LMX3RemoveScene', 99);\n"
                "lmqfunc('LMX3SceneOpen', 1);\n"
                "lmqfunc('LMX3RemoveScene', 1);\n"
                "ids = lmqfunc('LMX3ListScenes')\n"),
            "a = double 1x1 [1]\n"
            "b = double 1x1 [2]\n"
            "c = double 1x1 [3]\n"
            "d = double 1x1 [4]\n"
            "ids = double 3x1 [1; 3; 4]\n"
            "first = double 1x1 [1]\n"
            "none = double 1x1 [0]\n"
            "v = logical 1x1 [0]\n"
            "error(LM:worldisopen): Cannot delete an open world.\n"
            "ids = double 3x1 [1; 3; 4]\n");
}

// Slashes are treated alike in a lookup but letters are not: 'C:\w\robot.wrl' finds world 1, while
// 'Robot' with a capital answers 0. Each doubled backslash in the C++ text reaches the program as
// a single one.
TEST(WorldCommands, BackslashNamesFindForwardSlashWorlds) {
  EXPECT_EQ(run("lmqfunc('LMX3LoadScene', 'C:/w/robot.wrl');\n"
                "id = lmqfunc('LMX3SceneByFilename', 'C:\\w\\robot.wrl')\n"
                "id = lmqfunc('LMX3SceneByFilename', 'C:\\w\\Robot.wrl')\n"
                "ids = lmqfunc('LMX3ListScenes');\n"),
            "id = double 1x1 [1]\n"
            "id = double 1x1 [0]\n");
  // World 1 comes from the program before. With no world left the list is 0x1, so it stays a
  // column even when empty.
  EXPECT_EQ(run("lmqfunc('LMX3RemoveScene', 1); ids = lmqfunc('LMX3ListScenes')\n"), "ids = double 0x1 []\n");
}

TEST(WorldCommands, OpenErrorsSavingAndTheSimpleChain) {
  WorldDir dir;
  const std::string saved = dir.path + "/saved.wrl";
  // The missing file raises no error until the open, and the failed open leaves the world
  // registered but closed. GetRemoteCount still answers 0 for it. The record error carries no
  // identifier, hence the bare "error:". Only ids 1 and 2 exist by the last line, so 7 is invalid.
  EXPECT_EQ(run("w = lmqfunc('LMX3LoadScene', '" + dir.path + "/missing.wrl');\n"
                "lmqfunc('LMX3SceneOpen', w);\n"
                "lmqfunc('SaveScene', w, 'x.wrl');\n"
                "lmqfunc('GetSceneSimpleChain', w);\n"
                "lmqfunc('Reload', w);\n"
                "lmqfunc('SaveSceneRecord', w);\n"
                "n = lmqfunc('GetRemoteCount', w)\n"
                "b = lmqfunc('LMX3LoadScene', '" + kBroken + "');\n"
                "lmqfunc('LMX3SceneOpen', b);\n"
                "lmqfunc('LMX3SceneOpen', 7);\n"),
            "error(LM:vrmlfileerror): Error reading VRML file: " + dir.path +
                "/missing.wrl: Can't open file for reading\n"
                "error(LM:worldnotopen): World is not open.\n"
                "error(LM:worldnotopen): World is not open.\n"
                "error: Can't open file for writing.\n"
                "n = double 1x1 [0]\n"
                "error(LM:vrmlfileerror): Error reading VRML file: " + kBroken + ", " + kBrokenMessage + "\n"
                "error(LM:invalidworld): Invalid world.\n");

  // The save comes before the description is set and before the reload, so the file shows the
  // world just as it was opened. Every line ends in a semicolon, so the last save, into a
  // directory that does not exist, is the only one to print anything.
  EXPECT_EQ(run("w = lmqfunc('LMX3LoadScene', '" + dir.world + "');\n"
                "lmqfunc('LMX3SceneOpen', w);\n"
                "lmqfunc('SaveScene', w, '" + saved + "');\n"
                "lmqfunc('SetSceneProperty', w, 'Description', 'demo');\n"
                "c = lmqfunc('GetSceneSimpleChain', w);\n"
                "lmqfunc('Reload', w);\n"
                "lmqfunc('SaveScene', w, '" + dir.path + "/no/dir/x.wrl');\n"),
            "error(LM:errorwritingfile): Error writing VRML file.\n");
  std::ifstream in(saved);
  // The extra parentheses around the first iterator keep the compiler from reading this line as
  // the declaration of a function.
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The source had the node on one line; the saved text has one field per line, indented by two
  // spaces. Saving therefore writes the nodes out anew and does not copy the source file.
  EXPECT_EQ(text, "#VRML V2.0 utf8\n\nDEF T Transform {\n  translation 1 2 3\n}\n\n");
}

TEST(WorldCommands, GenerateFileNumbersItsFiles) {
  WorldDir dir;
  const std::string pattern = dir.path + "/%f_anim_%n.wrl";
  // %f becomes the world's file name without directory and extension, %n a number that rises with
  // the second call. The 17 is the length of "/robot_anim_1.wrl", which follows the directory in
  // the printed size.
  EXPECT_EQ(run("a = lmqfunc('GenerateFile', '" + pattern + "', 'C:/w/robot.wrl')\n"
                "b = lmqfunc('GenerateFile', '" + pattern + "', 'C:/w/robot.wrl')\n"),
            "a = char 1x" + std::to_string(dir.path.size() + 17) + " '" + dir.path + "/robot_anim_1.wrl'\n" +
                "b = char 1x" + std::to_string(dir.path.size() + 17) + " '" + dir.path + "/robot_anim_2.wrl'\n");
  // The command must leave a file under the name it answers, not just make up the name.
  EXPECT_EQ(access((dir.path + "/robot_anim_2.wrl").c_str(), F_OK), 0);
}

// Property names match in any case but only in full, so 'Tim' is not taken for 'Time'. The world
// is checked before the property: world 5 with the bad name 'Tim' reports the world.
TEST(WorldProperties, DefaultsNamesAndValueChecks) {
  // A refused value changes nothing: 'Time' is set to 2.5 between four refusals and still reads
  // 2.5. A logical, NaN and an infinity are refused like a vector. The read-only error repeats the
  // name as the caller typed it, while value errors use a fixed name, so 'time' is reported as
  // 'Time' and 'Record3DFileName' as 'RecordFile'.
  EXPECT_EQ(run("w = lmqfunc('LMX3LoadScene', 'C:/w/robot.wrl');\n"
                "v = lmqfunc('GetSceneProperty', w, 'View')\n"
                "r = lmqfunc('GetSceneProperty', w, 'remoteview')\n"
                "c = lmqfunc('GetSceneProperty', w, 'CLIENTUPDATES')\n"
                "s = lmqfunc('GetSceneProperty', w, 'TimeSource')\n"
                "p = lmqfunc('GetSceneProperty', w, 'Record3DFileName')\n"
                "m = lmqfunc('GetSceneProperty', w, 'RecordMode')\n"
                "f = lmqfunc('GetSceneProperty', w, 'FileName')\n"
                "o = lmqfunc('GetSceneProperty', w, 'Open')\n"
                "n = lmqfunc('GetSceneProperty', w, 'OpenCount')\n"
                "i = lmqfunc('GetSceneProperty', w, 'RecordInterval')\n"
                "lmqfunc('GetSceneProperty', w, 'Tim')\n"  // no output asked: nothing looked up
                "x = lmqfunc('GetSceneProperty', w, 'Tim')\n"
                "x = lmqfunc('GetSceneProperty', 5, 'Tim')\n"
                "lmqfunc('SetSceneProperty', w, 'openCount', 3)\n"
                "lmqfunc('SetSceneProperty', w, 'ClientUpdates', 'off')\n"
                "c = lmqfunc('GetSceneProperty', w, 'ClientUpdates')\n"
                "lmqfunc('SetSceneProperty', w, 'time', [1 2])\n"
                "lmqfunc('SetSceneProperty', w, 'Time', true)\n"
                "lmqfunc('SetSceneProperty', w, 'TIME', 2.5)\n"
                "lmqfunc('SetSceneProperty', w, 'Time', NaN)\n"
                "lmqfunc('SetSceneProperty', w, 'Time', -Inf)\n"
                "t = lmqfunc('GetSceneProperty', w, 'Time')\n"
                "lmqfunc('SetSceneProperty', w, 'RecordMode', 'Manual')\n"
                "lmqfunc('SetSceneProperty', w, 'RecordMode', 'auto')\n"
                "lmqfunc('SetSceneProperty', w, 'RecordMode', 3)\n"
                "lmqfunc('SetSceneProperty', w, 'TimeSource', 'clock')\n"
                "lmqfunc('SetSceneProperty', w, 'TimeSource', 1)\n"
                "lmqfunc('SetSceneProperty', w, 'Description', 1)\n"
                "lmqfunc('SetSceneProperty', w, 'Record3DFileName', 1)\n"
                "lmqfunc('SetSceneProperty', w, 'RecordInterval', 1)\n"
                "lmqfunc('SetSceneProperty', w, 'RecordInterval', [2 4])\n"
                "i = lmqfunc('GetSceneProperty', w, 'RecordInterval')\n"
                "lmqfunc('SetSceneProperty', w, 'View', 'maybe')\n"
                "lmqfunc('SetSceneProperty', w, 'Description', 'A world')\n"
                "d = lmqfunc('GetSceneProperty', w, 'Description')\n"),
            "v = char 1x2 'on'\n"
            "r = char 1x3 'off'\n"
            "c = char 1x2 'on'\n"
            "s = char 1x8 'external'\n"
            "p = char 1x14 '%f_anim_%n.wrl'\n"
            "m = char 1x6 'manual'\n"
            "f = char 1x14 'C:/w/robot.wrl'\n"
            "o = char 1x3 'off'\n"
            "n = double 1x1 [0]\n"
            "i = double 1x2 [0 0]\n"
            "error(LM:badprop): Invalid scene property: 'Tim'.\n"
            "error(LM:invalidworld): Invalid world.\n"
            "error(LM:propreadonly): Scene property 'openCount' is read-only.\n"
            "c = char 1x3 'off'\n"
            "error(LM:badpropval): Value for 'Time' must be a single number.\n"
            "error(LM:badpropval): Value for 'Time' must be a single number.\n"
            "error(LM:badpropval): Value for 'Time' must be a single number.\n"
            "error(LM:badpropval): Value for 'Time' must be a single number.\n"
            "t = double 1x1 [2.5]\n"
            "error(LM:badpropval): Value for 'RecordMode' must be 'scheduled' or 'manual'.\n"
            "error(LM:badpropval): Value for 'RecordMode' must be a string.\n"
            "error(LM:badpropval): Value for 'TimeSource' must be 'external' or 'freerun'.\n"
            "error(LM:badpropval): Value for 'TimeSource' must be a string.\n"
            "error(LM:badpropval): Value for 'Description' must be a string.\n"
            "error(LM:badpropval): Value for 'RecordFile' must be a string.\n"
            "error(LM:badpropval): Value for 'RecordInterval' must be a 2-element vector.\n"
            "i = double 1x2 [2 4]\n"
            "error(LM:badpropval): Values for switches must be 'on' or 'off'.\n"
            "d = char 1x7 'A world'\n");
}

TEST(WorldProperties, VrmlTextAndTheClockSources) {
  WorldDir dir;
  // The mode is given as 'FreeRun' and read back in lower case. The time read after the free run
  // depends on how long the run took, so the test checks only that it has not fallen below the 5
  // set before.
  EXPECT_EQ(run("w = lmqfunc('LMX3LoadScene', '" + dir.world + "');\n"
                "lmqfunc('LMX3SceneOpen', w);\n"
                "o = lmqfunc('GetSceneProperty', w, 'Open')\n"
                "lmqfunc('SetSceneProperty', w, 'Time', 5);\n"
                "lmqfunc('SetSceneProperty', w, 'TimeSource', 'FreeRun');\n"
                "s = lmqfunc('GetSceneProperty', w, 'TimeSource')\n"
                "lmqfunc('SetSceneProperty', w, 'TimeSource', 'external');\n"
                "early = lmqfunc('GetSceneProperty', w, 'Time') < 5\n"),
            "o = char 1x2 'on'\n"
            "s = char 1x7 'freerun'\n"
            "early = logical 1x1 [0]\n");
}

}  // namespace

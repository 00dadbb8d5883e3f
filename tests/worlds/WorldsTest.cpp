// The worlds of this folder, written the way authors write them, run end to
// end through lmhost as a host program runs them: each is opened, shown in
// a figure, animated at times the host sets, driven by host events, captured
// and read back; then saved, read from the saved file into a world of its
// own, shown and saved again. The two saved texts must match byte for byte,
// the saved world must look and read as the original did, and nothing may
// report an error or a warning it was not expected to. One world is also
// fetched over HTTP while the program waits.
//
// Every world runs in a copy of this folder, so that saved files land
// beside the originals and their relative URLs keep working.
//
// images/clip.mpg was made with ImageMagick and ffmpeg from eight frames of
// a yellow bar moving across navy:
//   for i in 0 1 2 3 4 5 6 7; do x=$((i*4));
//     convert -size 32x32 xc:navy -fill yellow -draw "rectangle $x,0 $((x+7)),31" -strip f$i.png; done
//   ffmpeg -framerate 25 -i f%d.png -c:v mpeg1video -g 1 -bf 0 -q:v 1 -pix_fmt yuv420p -f mpeg1video clip.mpg
#include "../vrml/system/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using testsupport::readFile;
using testsupport::TempDir;

const std::string kCorpus = std::string(LM_SOURCE_DIR) + "/tests/worlds";
const std::string kLmhost = std::string(LM_BINARY_DIR) + "/bin/lmhost";

// ---- lmhost as a child process ----

// lmhost running a program in a directory, its standard streams on pipes.
class Lmhost {
public:
  Lmhost(const std::string& dir, const std::vector<std::string>& arguments) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_adddup2(&actions, err[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) posix_spawn_file_actions_addclose(&actions, fd);
    posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
    std::vector<std::string> args = {kLmhost};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(&a[0]);
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, kLmhost.c_str(), &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    in_ = in[1];
    out_ = out[0];
    err_ = err[0];
  }
  ~Lmhost() {
    for (int fd : {in_, out_, err_})
      if (fd >= 0) close(fd);
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  Lmhost(const Lmhost&) = delete;
  Lmhost& operator=(const Lmhost&) = delete;

  bool started() const { return pid_ > 0; }
  const std::string& out() const { return outText_; }
  const std::string& err() const { return errText_; }
  int status() const { return status_; }

  // Reads until the program printed the line, ended, or the time ran out.
  bool waitForLine(const std::string& line, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (("\n" + outText_).find("\n" + line + "\n") != std::string::npos) return true;
      if (!readSome(100)) return false;
    }
    return false;
  }

  void send(const std::string& text) {
    if (in_ >= 0 && write(in_, text.data(), text.size()) != ssize_t(text.size())) ADD_FAILURE() << "stdin closed";
  }

  // Closes the program's input, reads to the end and waits for it; false
  // when it had to be killed.
  bool finish(int seconds) {
    if (in_ >= 0) close(in_);
    in_ = -1;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end && readSome(200)) {
    }
    if (out_ >= 0 || err_ >= 0 || pid_ <= 0) return false;
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    status_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return true;
  }

private:
  // Takes what the streams hold; false once both have ended.
  bool readSome(int timeoutMs) {
    pollfd fds[2];
    int n = 0;
    for (int fd : {out_, err_})
      if (fd >= 0) fds[n++] = pollfd{fd, POLLIN, 0};
    if (n == 0) return false;
    if (poll(fds, nfds_t(n), timeoutMs) < 0) return false;
    for (int i = 0; i < n; ++i) {
      if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      int& fd = fds[i].fd == out_ ? out_ : err_;
      std::string& text = fds[i].fd == out_ ? outText_ : errText_;
      if (got > 0) {
        text.append(buffer, std::size_t(got));
      } else {
        close(fd);
        fd = -1;
      }
    }
    return out_ >= 0 || err_ >= 0;
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1, err_ = -1;
  std::string outText_, errText_;
  int status_ = -1;
};

// ---- What a run printed ----

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) lines.push_back(line);
  return lines;
}

// The value printed for a variable ("name = value"), or "" when none was.
std::string printed(const std::string& out, const std::string& name) {
  const std::string head = name + " = ";
  for (const std::string& line : linesOf(out))
    if (line.compare(0, head.size(), head) == 0) return line.substr(head.size());
  return "";
}

// What the window system's libraries write on their own ("(lmhost:123):
// Gtk-WARNING **: ..."), which is not the module's.
bool isToolkitLine(const std::string& line) {
  static const std::regex toolkit(R"(^\(\S+:\d+\): \S+)");
  return std::regex_search(line, toolkit);
}

// ---- Frames ----

struct Frame {
  int width = 0, height = 0;
  std::string rgb;  // rows of RGB pixels, as the capture delivers them
};

// A frame written by the program: its size printed as "NAME = double 1x3
// [3 W H]", its bytes in FILE.
Frame frameOf(const std::string& out, const std::string& sizeName, const std::string& file) {
  Frame f;
  std::sscanf(printed(out, sizeName).c_str(), "double 1x3 [3 %d %d]", &f.width, &f.height);
  f.rgb = readFile(file);
  return f;
}

// A frame shows something when more than a few pixels differ from its most
// common colour and it holds a handful of colours.
void expectShowsSomething(const Frame& f) {
  ASSERT_GT(f.width, 0);
  ASSERT_EQ(f.rgb.size(), std::size_t(3) * f.width * f.height);
  std::map<std::string, int> counts;
  for (std::size_t i = 0; i < f.rgb.size(); i += 3) ++counts[f.rgb.substr(i, 3)];
  int most = 0;
  for (const auto& c : counts) most = std::max(most, c.second);
  const int pixels = f.width * f.height;
  EXPECT_GE(counts.size(), 3u) << "the frame is nearly one colour";
  EXPECT_GT(pixels - most, pixels / 200) << "the frame is blank";
}

// How many pixels of two frames of one size differ, and the first of them
// with both colours; "" when none does. Colours a level or two apart are
// the same: a view whose camera went to another viewpoint and back may
// round a few pixels the other way.
std::string differingPixels(const Frame& a, const Frame& b) {
  if (a.rgb.size() != b.rgb.size()) return "frames of different sizes";
  const auto apart = [&](std::size_t i) {
    return std::abs(int(std::uint8_t(a.rgb[i])) - int(std::uint8_t(b.rgb[i]))) > 2;
  };
  std::size_t count = 0, first = 0;
  for (std::size_t i = 0; i < a.rgb.size(); i += 3)
    if ((apart(i) || apart(i + 1) || apart(i + 2)) && count++ == 0) first = i;
  if (count == 0) return "";
  const auto colour = [](const std::string& rgb, std::size_t i) {
    return std::to_string(std::uint8_t(rgb[i])) + " " + std::to_string(std::uint8_t(rgb[i + 1])) + " " +
           std::to_string(std::uint8_t(rgb[i + 2]));
  };
  const std::size_t pixel = first / 3;
  return std::to_string(count) + " pixels, the first at " + std::to_string(pixel % std::size_t(a.width)) + ", " +
         std::to_string(pixel / std::size_t(a.width)) + ": " + colour(a.rgb, first) + " and " + colour(b.rgb, first);
}

// ---- The corpus ----

// A field read from the host, and the value lmhost prints for it.
struct Read {
  const char* node;
  const char* field;
  const char* value;
};

struct World {
  const char* name;               // the file NAME.wrl
  std::vector<double> times;      // world times set in turn, each followed by a poll
  const char* drive;              // host statements after the first time (the world is w)
  std::vector<Read> reads;        // read after the drive, in the original only
  std::vector<Read> kept;         // read after the drive, and again after the reload
  std::vector<const char*> warnings;  // each warning the run gives must hold one of these
  // Variables the drive prints, and their values.
  std::vector<std::pair<const char*, const char*>> shown = {};
  // Whether the view at the last time differs from the view at the first.
  bool moves = false;
};

const World kWorlds[] = {
    {"room",
     {0, 1},
     "",
     {},
     {{"Chair", "translation", "single 1x3 [0 0 1.2]"},
      {"ShadeMat", "transparency", "single 1x1 [0.2]"},
      {"LampLight", "location", "single 1x3 [0 1.6 0]"}},
     {}},
    {"solar",
     {0.5, 2.5, 5},
     "",
     {},
     {{"EarthOrbit", "rotation", "single 1x4 [0 1 0 1.5708]"},
      {"MoonPath", "rotation", "single 1x4 [0 1 0 1.570795]"},
      // A quarter of the way from hue 45 to hue 26.7, in HSV.
      {"SunMat", "emissiveColor", "single 1x3 [1 0.6576389 0.15]"},
      {"CometBody", "translation", "single 1x3 [0 1 -6]"},
      {"Clouds", "transparency", "single 1x1 [0.53333336]"}},
     {},
     {},
     true},
    {"protos",
     {0, 1.6},
     "lmqfunc('LMX3SetField', w, {'FrontDoor', 'Lamp1', 'Logic', 'Fan1'}, "
     "{'set_open', 'set_level', 'frontPressed', 'set_start'}, {true, 0.5, 1.5, 0.5});",
     {{"Lamp1", "glow_now", "single 1x3 [0.5 0.4 0.15]"}},
     {{"FrontDoor", "hinge", "single 1x4 [0 1 0 1.3]"},
      {"BackDoor", "hinge", "single 1x4 [0 1 0 1.3]"},
      {"Lamp1", "glow", "single 1x3 [0.5 0.4 0.15]"},
      {"Lamp2", "glow", "single 1x3 [0.5 0.4 0.15]"},
      {"Gate", "stone", "single 1x3 [0.8 0.7 0.5]"},
      {"Fan1", "start", "double 1x1 [0.5]"},
      {"Statue", "translation", "single 1x3 [0 0.5 0]"}},
     {},
     {},
     true},
    {"terrain", {0}, "", {}, {{"Grid", "xDimension", "int32 1x1 [65]"}, {"Grid", "creaseAngle", "single 1x1 [1.2]"}}, {}},
    {"model", {0}, "", {}, {{"RingFaces", "colorPerVertex", "logical 1x1 [0]"}, {"RingFaces", "solid", "logical 1x1 [1]"}}, {}},
    {"extrusions", {0}, "", {}, {{"Vase", "translation", "single 1x3 [3 -1.5 0]"}}, {}},
    {"sign", {0}, "", {}, {{"TitleText", "string", "cell 1x1 {char 1x7 'Welcome'}"},
      {"Heading", "justify", "cell 2x1 {char 1x6 'MIDDLE'; char 1x6 'MIDDLE'}"}}, {}},
    {"museum",
     {0, 1},
     "lmqfunc('LMX3SetField', w, {'View2'}, {'set_bind'}, {true});\n"
     "lmqfunc('DrawNow');\n"
     "bound = lmqfunc('GetFigureProperty', f, 'Viewpoint')\n"
     "lmqfunc('LMX3SetField', w, {'View2'}, {'set_bind'}, {false});",
     {{"View2", "isBound", "logical 1x1 [0]"}, {"Entrance", "isBound", "logical 1x1 [1]"}},
     {{"Nav", "type", "cell 2x1 {char 1x4 'WALK'; char 1x3 'ANY'}"}, {"Sky", "skyAngle", "single 2x1 [0.9; 1.5]"}},
     {},
     {{"bound", "char 1x15 'Cones, close up'"}}},
    {"interaction",
     {0, 1},
     "lmqfunc('LMX3SetField', w, {'Count', 'Count', 'Count'}, {'press', 'press', 'press'}, {1.0, 1.5, 2.0});\n"
     "lmqfunc('LMX3SetField', w, {'Level', 'Turner', 'Gauge', 'Kinds'}, "
     "{'set_position', 'spin', 'set_rotation', 'check'}, {[0.75 0 0], [1 0 0 0.5], [0 1 0 1.5], true});",
     {{"Count", "presses", "int32 1x1 [3]"},
      {"Level", "level", "single 1x1 [0.75]"},
      {"Turner", "angle", "single 1x1 [0.5]"},
      {"Gauge", "degrees", "char 1x2 '86'"},
      {"Kinds", "report", "char 1x14 'bcfinorstvwMNT'"},
      {"Wiring", "world", "char 1x13 'LMVRML 0.10.0'"}},
     {{"CountText", "string", "cell 1x1 {char 1x9 '3 presses'}"},
      {"ButtonMat", "diffuseColor", "single 1x3 [0.8 0.1 0.1]"},
      {"Knob", "translation", "single 1x3 [0.75 0 0]"},
      {"KnobMat", "emissiveColor", "single 1x3 [0.75 0.75 0]"},
      {"Ball", "rotation", "single 1x4 [1 0 0 0.5]"},
      {"Pointer", "rotation", "single 1x4 [1 0 0 0.5]"},
      {"Dial", "rotation", "single 1x4 [0 1 0 1.5]"},
      {"GlassMat", "transparency", "single 1x1 [0.75]"}},
     {}},
    {"choices",
     {0, 2, 4.5},
     "lmqfunc('LMX3SetField', w, {'GateClock', 'GateClock'}, {'set_startTime', 'set_stopTime'}, {0.5, 2.5});",
     {},
     {{"Look", "whichChoice", "int32 1x1 [1]"},
      {"Hidden", "whichChoice", "int32 1x1 [-1]"},
      {"Bench", "collide", "logical 1x1 [1]"},
      {"GateLeaf", "rotation", "single 1x4 [0 1 0 4.7831855]"}},
     {},
     {},
     true},
    {"village",
     {0, 1},
     "",
     {},
     {{"House1", "translation", "single 1x3 [-4 0 0]"}, {"HouseInline", "url", "cell 1x1 {char 1x15 'parts/house.wrl'}"}},
     {"Could not load Inline URL: parts/no-such-tree.wrl: Can't open file for reading"},
     {},
     true},
    {"textures",
     {0, 0.3},
     "",
     {},
     {{"Brick", "url", "cell 1x1 {char 1x16 'images/brick.png'}"}, {"Film", "duration", "double 1x1 [9]"}},
     {}},
    {"lexical",
     {0, 1},
     "",
     {},
     {{"_first-box+1", "translation", "single 1x3 [-3 1.5 0]"},
      {"T\xC3\xBCrme", "translation", "single 1x3 [3 1.5 0]"},
      {"Picker", "whichChoice", "int32 1x1 [1]"},
      {"Chosen", "translation", "single 1x3 [0 -3.25 0]"},
      {"a|b~c", "rotation", "single 1x4 [0 1 0 0.7853975]"}},
     {},
     {},
     true},
    {"exporter",
     {0, 2},
     "",
     {},
     {{"Bird01", "translation", "single 1x3 [2 3 1]"},
      {"Flag01-MAT", "diffuseColor", "single 1x3 [0.8 0.1 0.1]"},
      {"Camera01", "position", "single 1x3 [2.48 1.9 7.9]"}},
     {},
     {},
     true},
    {"workshop",
     {0, 1, 5.75},
     "lmqfunc('LMX3SetField', w, {'Post2', 'Post1'}, {'set_lampColour', 'dim'}, {[0.2 1 0.2], 0.7});",
     {{"Tally", "count", "int32 1x1 [3]"}},
     {{"Post2", "lampColour", "single 1x3 [0.2 1 0.2]"},
      {"Post1", "lampColour", "single 1x3 [0.8 0.8 1]"},
      {"Flip", "whichChoice", "int32 1x1 [3]"},
      {"Flop", "whichChoice", "int32 1x1 [1]"},
      {"Walker", "translation", "single 1x3 [0 0 -14.7]"}},
     {},
     {},
     true},
    {"valley",
     {0, 4},
     "title = lmqfunc('GetSceneProperty', w, 'Description')",
     {},
     {{"ToMuseum", "parameter", "cell 2x1 {char 1x13 'target=museum'; char 1x11 'Fenster=neu'}"},
      {"ToVillage", "description", "char 1x12 'Zum Dorf \u2192'"},
      {"Greeting", "string", "cell 2x1 {char 1x12 'Gr\u00fc\u00df Gott!'; char 1x12 '\u3088\u3046\u3053\u305d'}"},
      {"Ground", "zDimension", "int32 1x1 [100]"},
      {"Sun", "direction", "single 1x3 [-0.6 -0.64 -0.3]"}},
     {},
     {{"title", "char 1x27 'Das Tal \u2013 ein Spaziergang'"}},
     true},
    {"ride",
     {0, 1, 2},
     "",
     {},
     {{"Carousel", "rotation", "single 1x4 [0 1 0 1.0472]"}, {"Seat", "description", "char 1x15 'On the carousel'"}},
     {},
     {},
     true},
    {"damaged",
     {0, 0.5},
     "",
     {},
     {{"Crate", "rotation", "single 1x4 [0 1 0 0.785]"}, {"Lost", "tint", "single 1x3 [1 0 0]"}},
     {"Couldn't read ImageTexture from URL images/crate.jpg",
      "Could not read URL 'gone/statues.wrl#Statue'",
      "Couldn't read EXTERNPROTO Statue",
      "Could not load Inline URL: parts/broken.wrl, line 3",
      "Could not load Inline 'parts/broken.wrl'",
      // The script's error in one warning (its source line, the marker
      // and the failed step follow on lines of their own).
      "engineerr): javascript: expected expression, got ';':",
      "unhandled eventIn Transform::Crate.set_rotaton"},
     {},
     true},
    {"generated",
     {0, 1},
     "lmqfunc('LMX3SetField', w, {'Maker'}, {'build'}, {0.5});",
     {{"Maker", "count", "int32 1x1 [5]"}},
     {{"Ring", "rotation", "single 1x4 [0 0 1 0.7854]"}},
     {},
     {},
     true},
};

// Names the world in test output.
void PrintTo(const World& w, std::ostream* os) { *os << w.name; }

// The statements that show world w in figure f and poll.
std::string showStatements() {
  return "f = lmqfunc('LMX3ViewScene', w, [30 30 640 400]);\n"
         "lmqfunc('SetFigureProperty', f, 'NavPanel', 'none');\n";
}

std::string readStatements(const World& world, const std::string& prefix, bool original) {
  std::string s;
  int k = 0;
  for (const std::vector<Read>* list : {&world.reads, &world.kept}) {
    if (list == &world.reads && !original) continue;
    for (const Read& r : *list)
      s += prefix + std::to_string(++k) + " = lmqfunc('LMX3GetField', w, {'" + r.node + "'}, {'" + r.field + "'})\n";
  }
  return s;
}

// The statements that capture figure f into NAME.frameK. A view's first
// frame is drawn while its display lists are built, and may differ from the
// later ones in the last bit of a colour or at a texel's edge: the capture
// kept is never a first frame.
std::string captureStatements(const std::string& name, int k) {
  const std::string n = std::to_string(k);
  return "img = lmqfunc('CaptureFigure', f);\n"
         "img = lmqfunc('CaptureFigure', f);\n"
         "size" + n + " = size(img)\n"
         "n = writebytes('" + name + ".frame" + n + "', img);\n";
}

std::string programFor(const World& world) {
  const std::string name = world.name;
  std::ostringstream p;
  p << "w = lmqfunc('LMX3LoadScene', '" << name << ".wrl');\n"
    << "lmqfunc('LMX3SceneOpen', w);\n"
    << showStatements();
  for (std::size_t i = 0; i < world.times.size(); ++i) {
    p << "lmqfunc('SetSceneProperty', w, 'Time', " << world.times[i] << ");\nlmqfunc('DrawNow');\n";
    if (i == 0) p << captureStatements(name, 0) << world.drive << "\nlmqfunc('DrawNow');\n";
  }
  p << captureStatements(name, 1)
    << "names1 = lmqfunc('ListSceneNodes', w)\n"
    << readStatements(world, "a", true)
    << "lmqfunc('SaveScene', w, '" << name << ".saved1.wrl');\n"
    << "lmqfunc('LMX3SceneClose', w);\n"
    << "w = lmqfunc('LMX3LoadScene', '" << name << ".saved1.wrl');\n"
    << "lmqfunc('LMX3SceneOpen', w);\n"
    << showStatements()
    << "lmqfunc('SetSceneProperty', w, 'Time', " << (world.times.empty() ? 0.0 : world.times.back()) << ");\n"
    << captureStatements(name, 2)
    << "names2 = lmqfunc('ListSceneNodes', w)\n"
    << readStatements(world, "b", false)
    << "lmqfunc('SaveScene', w, '" << name << ".saved2.wrl');\n"
    << "disp('done')\n";
  return p.str();
}

// A copy of the corpus to run in.
struct CorpusCopy {
  CorpusCopy() { fs::copy(kCorpus, dir.path(), fs::copy_options::recursive); }
  std::string file(const std::string& name) const { return dir.file(name); }
  TempDir dir;
};

void expectOnlyExpectedWarnings(const std::string& out, const std::vector<const char*>& expected) {
  std::vector<bool> seen(expected.size(), false);
  for (const std::string& line : linesOf(out)) {
    EXPECT_NE(line.compare(0, 6, "error("), 0) << line;
    if (line.compare(0, 8, "warning(") != 0) continue;
    bool known = false;
    for (std::size_t i = 0; i < expected.size(); ++i)
      if (line.find(expected[i]) != std::string::npos) known = seen[i] = true;
    EXPECT_TRUE(known) << line;
  }
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_TRUE(seen[i]) << "no warning " << expected[i];
}

class Worlds : public testing::TestWithParam<World> {};

TEST_P(Worlds, RunEndToEnd) {
  const World& world = GetParam();
  const std::string name = world.name;
  CorpusCopy copy;
  testsupport::writeFile(copy.file(name + ".m"), programFor(world));
  Lmhost run(copy.dir.path(), {name + ".m"});
  ASSERT_TRUE(run.started());
  ASSERT_TRUE(run.finish(240)) << "lmhost did not end:\n" << run.out();
  const std::string& out = run.out();
  SCOPED_TRACE("lmhost printed:\n" + out + "and on standard error:\n" + run.err());
  ASSERT_EQ(run.status(), 0);
  ASSERT_EQ(linesOf(out).back(), "done");
  expectOnlyExpectedWarnings(out, world.warnings);
  for (const std::string& line : linesOf(run.err())) EXPECT_TRUE(isToolkitLine(line)) << line;

  const Frame first = frameOf(out, "size1", copy.file(name + ".frame1"));
  expectShowsSomething(first);
  const Frame start = frameOf(out, "size0", copy.file(name + ".frame0"));
  if (world.moves) {
    EXPECT_NE(differingPixels(start, first), "") << "nothing moved";
  }
  const Frame again = frameOf(out, "size2", copy.file(name + ".frame2"));
  EXPECT_EQ(again.width, first.width);
  EXPECT_EQ(again.height, first.height);
  EXPECT_EQ(differingPixels(first, again), "") << "the saved world looks different";

  const std::string saved = readFile(copy.file(name + ".saved1.wrl"));
  EXPECT_FALSE(saved.empty());
  EXPECT_TRUE(saved == readFile(copy.file(name + ".saved2.wrl"))) << "saving the saved world changed it";

  EXPECT_NE(printed(out, "names1"), "");
  EXPECT_EQ(printed(out, "names2"), printed(out, "names1"));
  int k = 0;
  for (const std::vector<Read>* list : {&world.reads, &world.kept}) {
    for (const Read& r : *list) {
      const std::string a = "a" + std::to_string(++k);
      SCOPED_TRACE(std::string(r.node) + "." + r.field);
      EXPECT_EQ(printed(out, a), std::string("cell 1x1 {") + r.value + "}");
    }
  }
  for (const auto& v : world.shown) EXPECT_EQ(printed(out, v.first), v.second) << v.first;
  k = 0;
  for (const Read& r : world.kept) {
    const std::string b = "b" + std::to_string(++k);
    SCOPED_TRACE(std::string(r.node) + "." + r.field + " after the reload");
    EXPECT_EQ(printed(out, b), std::string("cell 1x1 {") + r.value + "}");
  }
}

INSTANTIATE_TEST_SUITE_P(Corpus, Worlds, testing::ValuesIn(kWorlds),
                         [](const testing::TestParamInfo<World>& i) { return std::string(i.param.name); });

// ---- Over HTTP ----

// The body of a GET from the loopback port ("" when the server gave none).
std::string httpGet(int port, const std::string& path) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return "";
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(std::uint16_t(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string response;
  if (connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
    const std::string request = "GET " + path + " HTTP/1.1\r\nHost: localhost\r\n\r\n";
    if (send(fd, request.data(), request.size(), MSG_NOSIGNAL) == ssize_t(request.size())) {
      char buffer[65536];
      for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) response.append(buffer, std::size_t(n));
    }
  }
  close(fd);
  const std::size_t body = response.find("\r\n\r\n");
  if (response.compare(0, 15, "HTTP/1.1 200 OK") != 0 || body == std::string::npos) return "";
  return response.substr(body + 4);
}

// While the program waits, a remote client gets the world's live text (the
// text the world saved), the files beside it and the world list.
TEST(WorldsOverHttp, TheLiveTextIsTheSavedText) {
  CorpusCopy copy;
  testsupport::writeFile(copy.file("served.m"),
                         "w = lmqfunc('LMX3LoadScene', 'village.wrl');\n"
                         "lmqfunc('LMX3SceneOpen', w);\n"
                         "f = lmqfunc('LMX3ViewScene', w, [30 30 640 400]);\n"
                         "lmqfunc('SetSceneProperty', w, 'Time', 1);\n"
                         "lmqfunc('SaveScene', w, 'village.saved.wrl');\n"
                         "disp('serving')\n"
                         "x = input('');\n"
                         "disp('done')\n");
  // A port that was free a moment ago; another program may take it first,
  // and then the module warns and serves nothing: try again.
  for (int attempt = 0; attempt < 5; ++attempt) {
    const int port = testsupport::refusedPort();
    Lmhost run(copy.dir.path(), {"--pref", "HttpPort=" + std::to_string(port), "served.m"});
    ASSERT_TRUE(run.started());
    ASSERT_TRUE(run.waitForLine("serving", 120)) << run.out() << run.err();
    if (run.out().find("Could not start HTTP server") != std::string::npos) continue;
    const std::string live = httpGet(port, "/worlds/1/world.wrl");
    const std::string house = httpGet(port, "/worlds/1/parts/house.wrl");
    const std::string list = httpGet(port, "/worldlist.html");
    run.send("\n");
    ASSERT_TRUE(run.finish(60));
    EXPECT_EQ(run.status(), 0) << run.out();
    EXPECT_EQ(linesOf(run.out()).back(), "done");
    EXPECT_FALSE(live.empty());
    EXPECT_TRUE(live == readFile(copy.file("village.saved.wrl"))) << live;
    EXPECT_TRUE(house == readFile(copy.file("parts/house.wrl"))) << house;
    EXPECT_NE(list.find("<a href=\"/worlds/1/index.html\" target=\"_top\">Village</a>"), std::string::npos) << list;
    return;
  }
  FAIL() << "no free port for the HTTP server";
}

}  // namespace

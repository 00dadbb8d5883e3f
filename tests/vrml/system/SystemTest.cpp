/*
 * Exercises the engine's System services, partly through activeSystem and partly through System
 * objects of its own: messages, time, formatting, URL and path splitting, file name patterns and
 * TCP connections. Message tests put the calls between CaptureStderr and GetCapturedStderr and
 * compare the whole text. Char arrays handed over by the engine go into a Text, which frees them
 * with delete[]. Pattern expansion creates the file it names, so those tests run inside a
 * temporary directory made current by their fixture.
 */
#include "vrml/system/System.h"

#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>

using testsupport::CurrentDirectory;
using testsupport::TempDir;
using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

// Frees what System hands out.
struct ArrayDeleter {
  void operator()(char* p) const { delete[] p; }
};
using Text = std::unique_ptr<char[], ArrayDeleter>;

// A null result becomes "<null>", so a failed call and an empty string stay apart in comparisons.
std::string textOf(const Text& t) { return t ? std::string(t.get()) : std::string("<null>"); }

TEST(System, ActiveSystemStartsAtTheBaseClass) {
  ASSERT_NE(activeSystem, nullptr);
  CaptureStderr();
  activeSystem->reportError("early %d\n", 1);
  EXPECT_EQ(GetCapturedStderr(), "early 1\n");
}

TEST(System, CurrentTimeIsWallClockInWholeMilliseconds) {
  // The same clock as the engine's: std::time reads a coarser one that can
  // lag a few milliseconds behind it across a second's boundary.
  const auto wall = [] {
    return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
  };
  const double before = wall();
  const double now = activeSystem->currentTime();
  const double after = wall();
  // Cut to whole milliseconds, so up to one below the moment it was read.
  EXPECT_GE(now, before - 0.001);
  EXPECT_LE(now, after + 1e-6);  // and a double that large is good to about 1e-7
  const double ms = now * 1000.0;
  // Near 1.7e9 seconds neighbouring doubles lie about 2.4e-7 s apart, or 0.00024 ms, so 0.01
  // leaves room for rounding but not for a stray fraction of a millisecond.
  EXPECT_NEAR(ms, std::round(ms), 0.01);
}

TEST(System, ErrorAndWarningTextReachStandardError) {
  System base;
  CaptureStderr();
  base.reportError("bad %s at %d\n", "node", 3);
  base.reportWarning("odd %s\n", "field");
  base.reportWarning("Could not load %s", "x.wrl");  // a warning without its own line end gets one
  base.reportDebug("never %s\n", "shown");
  EXPECT_EQ(GetCapturedStderr(), "bad node at 3\nWarning: odd field\nWarning: Could not load x.wrl\n");
}

TEST(System, RepeatedInformationIsShownOnce) {
  System base;
  CaptureStderr();
  base.reportInfo("Loading %s", "world one");
  base.reportInfo("Loading %s", "world one");
  base.reportInfo("Loading %s", "world two");
  // Shown again although it was seen before: a message is dropped when it equals the one just
  // before it, and "world two" came between.
  base.reportInfo("Loading %s", "world one");
  EXPECT_EQ(GetCapturedStderr(), "Loading world one\nLoading world two\nLoading world one\n");
}

TEST(System, LongInformationIsCutToTheBuffer) {
  System base;
  // Must stay longer than kBufferSize, or nothing is cut. The expected text has kBufferSize - 1
  // characters, as the terminator takes one byte, and the line end comes on top of that.
  const std::string longText(3000, 'x');
  CaptureStderr();
  base.reportInfo("%s", longText.c_str());
  EXPECT_EQ(GetCapturedStderr(), std::string(System::kBufferSize - 1, 'x') + "\n");
}

// What a host subclass does: format once, then pass the text on as data.
class RecordingSystem : public System {
public:
  void reportWarning(const char* format, ...) override {
    char text[kBufferSize];
    va_list args;
    va_start(args, format);
    vformat(text, sizeof text, format, args);
    va_end(args);
    last = text;
  }
  std::string last;
};

TEST(System, SubclassesSeePercentSignsUnchanged) {
  RecordingSystem s;
  // Both arguments hold percent signs. Using the finished text as a format a second time would
  // read "%d %s" as conversions with no arguments behind them.
  s.reportWarning("Could not read URL '%s': %s", "100%25.wrl", "50% done %d %s");
  EXPECT_EQ(s.last, "Could not read URL '100%25.wrl': 50% done %d %s");
}

// Declared apart from its definition because GCC takes the attribute in this place on a
// declaration only. It lets the compiler check the arguments (from the 3rd on) against the format
// (the 2nd).
std::string vformatted(size_t size, const char* format, ...) __attribute__((format(printf, 2, 3)));
std::string vformatted(size_t size, const char* format, ...) {
  // One byte more than vformat is told of, all '#'. If the terminator were missing, '#' would show
  // up in the result, and the string's own end would still stop strlen.
  std::string buffer(size + 1, '#');
  va_list args;
  va_start(args, format);
  // The return value is the length stored, not the length wanted as with vsnprintf: "abcdefgh" in
  // 5 bytes gives "abcd" and 4.
  const size_t n = System::vformat(&buffer[0], size, format, args);
  va_end(args);
  EXPECT_EQ(n, std::strlen(buffer.c_str()));
  return buffer.c_str();
}

TEST(System, VformatCutsToTheBufferAndAlwaysTerminates) {
  EXPECT_EQ(vformatted(32, "%d-%s", 7, "seven"), "7-seven");
  EXPECT_EQ(vformatted(5, "%s", "abcdefgh"), "abcd");
  EXPECT_EQ(vformatted(1, "%s", "abc"), "");
}

TEST(System, OpensNoUrlExternally) {
  char parameter[] = "target=_blank";
  char* parameters[] = {parameter};
  EXPECT_FALSE(activeSystem->openUrlExternally("http://example.org/", 1, parameters));
}

TEST(System, ParseHostPort) {
  const std::string longHost(2000, 'h');
  const std::string longUrl = "http://" + longHost + "/x";
  const struct {
    const char* url;
    const char* host;
    int port;  // expected, starting from 80
  } kCases[] = {
      {"http://www.example.org:8080/w/a.wrl", "www.example.org", 8080},
      {"http://www.example.org/w/a.wrl", "www.example.org", 80},
      {"http://127.0.0.1:8123", "127.0.0.1", 8123},
      {"http://host:/a", "host", 80},
      {"http://host:x/a", "host", 80},
      {"http://host", "host", 80},
      {"a.wrl", "", 80},
      {"C:/w/a.wrl", "", 80},
      {"file://C:/w/a.wrl", "C", 80},
      {nullptr, "", 80},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url ? c.url : "<null>");
    int port = 80;
    EXPECT_STREQ(activeSystem->parseHostPort(c.url, &port), c.host);
    EXPECT_EQ(port, c.port);
  }
  int port = 80;
  EXPECT_EQ(std::string(activeSystem->parseHostPort(longUrl.c_str(), &port)),
            longHost.substr(0, System::kBufferSize - 1));
  // A number past any port must not overflow; it is simply not a usable port.
  for (const char* huge : {"http://h:99999999999999999999/", "http://h:2147483649/"}) {
    SCOPED_TRACE(huge);
    activeSystem->parseHostPort(huge, &port);
    EXPECT_GT(port, 65535);
  }
}

TEST(System, DuplicateString) {
  Text copy(activeSystem->duplicateString("abc"));
  EXPECT_STREQ(copy.get(), "abc");
  Text empty(activeSystem->duplicateString(nullptr));
  EXPECT_STREQ(empty.get(), "");
}

// Both kinds of slash separate, and the extension starts at the last dot of the last part, so the
// dot in "/w.d/robot" does not count. Parts that are missing come back as empty strings, not null.
TEST(System, SplitPath) {
  const struct {
    const char* path;
    const char* directory;
    const char* name;
    const char* extension;
  } kCases[] = {
      {"/w/robot.wrl", "/w", "robot", "wrl"},
      {"C:\\w\\robot.wrl", "C:\\w", "robot", "wrl"},
      {"C:/w/robot.anim.wrl", "C:/w", "robot.anim", "wrl"},
      {"robot.wrl", "", "robot", "wrl"},
      {"/w.d/robot", "/w.d", "robot", ""},
      {"/w/", "/w", "", ""},
      {"", "", "", ""},
      {nullptr, "", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.path ? c.path : "<null>");
    // Null at first, so a part left unset fails its comparison instead of making Text free a stray
    // pointer.
    char *d = nullptr, *n = nullptr, *e = nullptr;
    activeSystem->splitPath(c.path, &d, &n, &e);
    Text directory(d), name(n), extension(e);
    EXPECT_STREQ(directory.get(), c.directory);
    EXPECT_STREQ(name.get(), c.name);
    EXPECT_STREQ(extension.get(), c.extension);
  }
  char* name = nullptr;
  // Parts the caller does not want are passed as null.
  activeSystem->splitPath("/a/b.c", nullptr, &name, nullptr);
  Text kept(name);
  EXPECT_STREQ(kept.get(), "b");
}

TEST(System, DeleteFileRemovesItAndIgnoresNothing) {
  TempDir dir;
  const std::string path = dir.file("gone.txt");
  testsupport::writeFile(path, "x");
  activeSystem->deleteFile(path.c_str());
  EXPECT_FALSE(testsupport::fileExists(path));
  // The file is already gone here; this call and the next two need only return quietly.
  activeSystem->deleteFile(path.c_str());
  activeSystem->deleteFile(nullptr);
  activeSystem->deleteFile("");
}

class FilePattern : public testing::Test {
protected:
  // Stops the test body when the directory could not be entered; otherwise its files would land
  // wherever the program was started.
  void SetUp() override { ASSERT_TRUE(cwd_.ok()); }
  std::string expand(const char* pattern, const char* world = "C:/w/robot.wrl") {
    return textOf(Text(activeSystem->expandFilePattern(pattern, world)));
  }

  // Must be declared before cwd_, which is built from its path. Destruction runs the other way, so
  // the old directory is current again before this one is removed.
  TempDir dir_;
  CurrentDirectory cwd_{dir_.path()};
};

// The call creates the file it names, which is what makes the next call move on to the following
// number.
TEST_F(FilePattern, SequenceNumbersTakeTheFirstFreeName) {
  EXPECT_EQ(expand("%f_anim_%n.wrl"), "robot_anim_1.wrl");
  EXPECT_TRUE(testsupport::fileExists(dir_.file("robot_anim_1.wrl")));
  EXPECT_EQ(expand("%f_anim_%n.wrl"), "robot_anim_2.wrl");
  // A taken name is never overwritten.
  testsupport::writeFile(dir_.file("robot_anim_3.wrl"), "keep");
  EXPECT_EQ(expand("%f_anim_%n.wrl"), "robot_anim_4.wrl");
  EXPECT_EQ(testsupport::readFile(dir_.file("robot_anim_3.wrl")), "keep");
}

TEST_F(FilePattern, TheCallerHearsWhetherTheFileWasMadeByTheCall) {
  // The rows depend on their order: the second finds the robot.txt that the first one made.
  const struct {
    const char* pattern;
    bool created;
  } kCases[] = {{"%f.txt", true}, {"%f.txt", false}, {"%f_%n.txt", true}, {"missing/%f.txt", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pattern);
    // Starts as the opposite of the expected value, so a flag the call never sets fails the check.
    bool created = !c.created;
    Text name(activeSystem->expandFilePattern(c.pattern, "robot.wrl", &created));
    EXPECT_EQ(created, c.created);
  }
}

TEST_F(FilePattern, AllHundredNumbersTakenAnswersNull) {
  for (int n = 1; n <= 99; ++n) testsupport::writeFile(dir_.file("f_" + std::to_string(n)), "");
  EXPECT_EQ(expand("f_%n"), "f_100");
  EXPECT_EQ(expand("f_%n"), "<null>");
  EXPECT_FALSE(testsupport::fileExists(dir_.file("f_101")));
}

TEST_F(FilePattern, WithoutNumberAnExistingFileIsTruncated) {
  // On POSIX "C:" is an ordinary directory name, so the drive path resolves inside the temporary
  // directory.
  ASSERT_EQ(mkdir("C:", 0700), 0);
  ASSERT_EQ(mkdir("C:/w", 0700), 0);
  testsupport::writeFile(dir_.file("C:/w/robot.txt"), "old contents");
  EXPECT_EQ(expand("%d/%f.txt"), "C:/w/robot.txt");
  EXPECT_EQ(testsupport::readFile(dir_.file("C:/w/robot.txt")), "");
  EXPECT_EQ(expand("%d/%f.txt", "C:\\w\\robot.wrl"), "C:/w/robot.txt");
}

// An unknown letter stands for itself and a lone % at the end is dropped, so "a%%%" gives "a%".
// Without a world %d is "." and %f is empty.
TEST_F(FilePattern, Expansions) {
  const std::string fileUrl = "file://" + dir_.path() + "/sub/world.v2.wrl";
  const struct {
    const char* pattern;
    const char* world;
    std::string expected;
  } kCases[] = {
      {"100%%", "C:/w/robot.wrl", "100%"},
      {"%q", "C:/w/robot.wrl", "q"},
      {"end%", "C:/w/robot.wrl", "end"},
      {"a%%%", "C:/w/robot.wrl", "a%"},
      {"%f.x", "robot.wrl", "robot.x"},
      {"%f.x", "http://host/dir/robot.wrl", "robot.x"},
      {"[%d]%f.x", nullptr, "[.].x"},
      {"%d/%f.x", "robot.wrl", "./robot.x"},
      {"%f.x", "file:noext", "noext.x"},
      {"%d|%f", fileUrl.c_str(), dir_.path() + "/sub|world.v2"},
      {"%d|%f", "file://C:/w/robot.wrl", "C:/w|robot"},
      {"%d|%f", "file:/robot.wrl", "/|robot"},
  };
  // Each expansion creates its file, so its directory must exist: "C:/w|robot" is a file named
  // "w|robot" inside "C:".
  ASSERT_EQ(mkdir("C:", 0700), 0);
  ASSERT_EQ(mkdir((dir_.path() + "/sub").c_str(), 0700), 0);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(expand(c.pattern, c.world), c.expected);
  }
}

TEST_F(FilePattern, TimeFieldsComeFromOneLocalTime) {
  const std::time_t before = std::time(nullptr);
  // The letters are not strftime's: here %M is the month and %m the minute, the reverse of the
  // format below.
  const std::string name = expand("%Y-%M-%D_%h-%m-%s");
  const std::time_t after = std::time(nullptr);
  bool matched = false;
  // The second may change during the call, so each one from before to after is tried; the name
  // must match one of them as a whole.
  for (std::time_t t = before; t <= after; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    char expected[64];
    std::strftime(expected, sizeof expected, "%Y-%m-%d_%H-%M-%S", &local);
    matched = matched || name == expected;
  }
  EXPECT_TRUE(matched) << name;
}

TEST_F(FilePattern, UncreatableFileAnswersNull) {
  EXPECT_EQ(expand("missing/dir/%f.wrl"), "<null>");
  EXPECT_EQ(expand("missing/dir/%f_%n.wrl"), "<null>");
  EXPECT_EQ(textOf(Text(activeSystem->expandFilePattern(nullptr, "a.wrl"))), "<null>");
}

// Nobody accepts on the listener; the kernel completes the connections, and its queue of 4 has
// room for both.
TEST(System, OpenTcpConnection) {
  int port = 0;
  const int listener = testsupport::listenOnLoopback(&port);
  ASSERT_GE(listener, 0);
  for (const char* host : {"127.0.0.1", "localhost"}) {
    SCOPED_TRACE(host);
    const int fd = activeSystem->openTcpConnection(host, port);
    EXPECT_GE(fd, 0);
    if (fd >= 0) close(fd);
  }
  // The port is still listening, so the bad host alone must cause the failure.
  EXPECT_EQ(activeSystem->openTcpConnection(nullptr, port), -1);
  EXPECT_EQ(activeSystem->openTcpConnection("", port), -1);
  EXPECT_EQ(activeSystem->openTcpConnection("127.0.0.1", 0), -1);
  // Must be refused rather than cut to 16 bits, which would give port 4464.
  EXPECT_EQ(activeSystem->openTcpConnection("127.0.0.1", 70000), -1);
  EXPECT_EQ(activeSystem->openTcpConnection("1.2.3.4.5", port), -1);
  // Closed before the last check, so that the same address and port now refuse the connection.
  close(listener);
  EXPECT_EQ(activeSystem->openTcpConnection("127.0.0.1", port), -1);
}

}  // namespace

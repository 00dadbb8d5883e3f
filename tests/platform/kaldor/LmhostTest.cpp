// lmhost end to end: the executable loads the test module with dlopen, runs
// programs and reports through its output and exit status.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The status stays at -1 when the command could not be started or did not end by a normal exit, so
// it matches none of the expected statuses 0, 1 and 2.
struct Result {
  std::string output;
  int status = -1;
};

// Makes one shell word of s. A single quote cannot be escaped within single quotes, so each one
// closes the word, adds an escaped quote and opens the word again: a'b becomes 'a'\''b'. Line
// breaks and semicolons in a program pass through unchanged.
std::string quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs the host through the shell and collects its standard output. A test that gives its own
// --module passes withModule as false. The cd comes first, so with a directory a relative
// LMHOST_PATH would be looked up from there.
Result lmhost(const std::vector<std::string>& args, bool withModule = true, const std::string& directory = "") {
  std::string command = directory.empty() ? std::string() : "cd " + quote(directory) + " && ";
  command += quote(LMHOST_PATH);
  if (withModule) command += " --module " + quote(TEST_MODULE_PATH);
  for (const auto& a : args) command += " " + quote(a);
  // Standard error is dropped, so the expected texts cover only what the host writes to standard
  // output, its error reports included.
  command += " 2>/dev/null";
  Result r;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.output.append(buf, n);
  // pclose waits for the command to end. The output has been read to its end by then, so the host
  // is not left blocked on a full pipe.
  const int status = pclose(p);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return r;
}

TEST(Lmhost, AnErrorPrintsItsIdentifierAndExitsWithOne) {
  const Result r = lmhost({"-e", "lmqfunc('error', 'LM:invalidfn', 'Ambiguous function name')"});
  EXPECT_EQ(r.output, "error(LM:invalidfn): Ambiguous function name\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Lmhost, OutputWarningsAndErrorsKeepTheirOrder) {
  const Result r = lmhost({"-e",
                           "lmqfunc('print', 'one '); lmqfunc('warn', 'LM:enginewarn', 'two')\n"
                           "x = lmqfunc('echo', [1 2; 3 4])\n"
                           "lmqfunc('eval', 'disp(''nested'')');\n"
                           "lmqfunc('echo', {'a', int8(3)})\n"
                           "lmqfunc('error', 'plain failure')\n"
                           "disp('not reached')"});
  // 'one ' has no line break, so the warning continues its line. The echo calls have no semicolon
  // and show their values, under x or under ans; the eval call ends with one, so its line comes
  // from the module's own print. The plain error ends the program before the last disp.
  EXPECT_EQ(r.output,
            "one warning(LM:enginewarn): two\n"
            "x = double 2x2 [1 2; 3 4]\n"
            "nested\n"
            "eval answered 0\n"
            "ans = cell 1x2 {char 1x1 'a', int8 1x1 [3]}\n"
            "error: plain failure\n");
  EXPECT_EQ(r.status, 1);
}

TEST(Lmhost, KeepGoingRunsTheRestAndStillExitsWithOne) {
  // With -k the statement after the error still runs, but the failure is remembered for the exit
  // status. The second run shows that -k alone does not change a status of 0.
  const Result r = lmhost({"-k", "-e", "lmqfunc('error', 'A:b', 'first'); disp('second')"});
  EXPECT_EQ(r.output, "error(A:b): first\nsecond\n");
  EXPECT_EQ(r.status, 1);
  const Result clean = lmhost({"-k", "-e", "disp('fine')"});
  EXPECT_EQ(clean.output, "fine\n");
  EXPECT_EQ(clean.status, 0);
}

TEST(Lmhost, PreferencesReachTheModule) {
  // The host starts with the environment's preferences; the command line's
  // come after them or replace them.
  setenv("KALDOR_PREFERENCES", "LmPort=7,Verbose=off", 1);
  // Both spellings of --pref are used. Verbose is replaced where it stands, second in the struct,
  // while the new names are appended in the order given. The environment variable stays set for
  // later tests in this process.
  const Result r = lmhost({"--pref", "HttpPort=8200", "--pref=DataTypeBool=char", "--pref", "Verbose=on", "-e",
                           "p = lmqfunc('call', 'lmgetpref'), v = lmqfunc('call', 'lmgetpref', 'Verbose')"});
  EXPECT_EQ(r.output,
            "p = struct 1x1 {LmPort: double 1x1 [7], Verbose: char 1x2 'on', HttpPort: double 1x1 [8200], "
            "DataTypeBool: char 1x4 'char'}\n"
            "v = char 1x2 'on'\n");
  EXPECT_EQ(r.status, 0);
}

TEST(Lmhost, WhichAnswersTheModulesRealPath) {
  char real[PATH_MAX];
  // The host answers with symbolic links resolved, so the expected path must be resolved in the
  // same way.
  ASSERT_NE(realpath(TEST_MODULE_PATH, real), nullptr);
  const std::string path = real;
  const Result r = lmhost({"-e", "disp(lmqfunc('call', 'which', 'lmqfunc'))"});
  EXPECT_EQ(r.output, path + "\n");
}

TEST(Lmhost, ExitHooksRunAtTheEndMostRecentFirst) {
  const Result r = lmhost({"-e", "lmqfunc('atexit'); disp('program done')"});
  // The module registers exitHook before secondExitHook, so the reversed order in the output comes
  // from the host.
  EXPECT_EQ(r.output, "program done\nsecond exit hook ran\nexit hook ran\n");
  EXPECT_EQ(r.status, 0);
  // Also after a failing program.
  const Result f = lmhost({"-e", "lmqfunc('atexit'); lmqfunc('error', 'x')"});
  EXPECT_EQ(f.output, "error: x\nsecond exit hook ran\nexit hook ran\n");
  EXPECT_EQ(f.status, 1);
}

TEST(Lmhost, ClearRunsTheExitHooksAndTheNextCallLoadsTheModuleAgain) {
  const Result r = lmhost({"-e", "lmqfunc('atexit'); clear('lmqfunc'); disp('cleared');"
                                 " disp(lmqfunc('echo', 'loaded again')); lmqfunc('atexit')"});
  // Each pair of lines belongs to one atexit call. Had the hooks survived clear, the first pair
  // would run again at the end.
  EXPECT_EQ(r.output,
            "second exit hook ran\nexit hook ran\ncleared\nloaded again\n"
            "second exit hook ran\nexit hook ran\n");
  EXPECT_EQ(r.status, 0);
}

TEST(Lmhost, PersistentMemoryMayOutliveTheProgram) {
  // Under the sanitizers a leak report would change the exit status.
  const Result r = lmhost({"-e", "lmqfunc('keep'); lmqfunc('alloc')"});
  EXPECT_EQ(r.output, "");
  EXPECT_EQ(r.status, 0);
}

TEST(Lmhost, RunsAProgramFile) {
  const std::string file = std::string(LM_BINARY_DIR) + "/tests/lmhost_test_program.m";
  {
    // The inner block closes the stream, which writes the text out before the host opens the file.
    std::ofstream out(file);
    out << "% a program file\n"
           "a = lmqfunc('echo', 'from a file');\n"
           "disp(a)\n";
  }
  const Result r = lmhost({file});
  EXPECT_EQ(r.output, "from a file\n");
  EXPECT_EQ(r.status, 0);
  // Removing the file also prepares the next run, which needs the same path to be missing.
  std::remove(file.c_str());
  const Result missing = lmhost({file});
  EXPECT_EQ(missing.output, "error: Cannot read '" + file + "'.\n");
  EXPECT_EQ(missing.status, 1);
}

TEST(Lmhost, AMalformedProgramNamesLineAndColumn) {
  const Result r = lmhost({"-e", "disp('x')\ny = [1 2"});
  // The second line has eight characters, so column 9 is the place just past its end, where the
  // bracket is missed.
  EXPECT_EQ(r.output, "error: line 2, column 9: expected ']'\n");
  EXPECT_EQ(r.status, 1);
}

// A command line that cannot be used exits with 2; a module that fails to load exits with 1, like
// a failing program.
TEST(Lmhost, CommandLineAndLoadFailures) {
  EXPECT_EQ(lmhost({}).status, 2);
  EXPECT_EQ(lmhost({"--bogus", "-e", "1"}).status, 2);
  EXPECT_EQ(lmhost({"-e"}).status, 2);
  EXPECT_EQ(lmhost({"--pref", "novalue", "-e", "1"}).status, 2);
  EXPECT_EQ(lmhost({"-e", "1", "extra"}).status, 2);
  const Result r = lmhost({"--module", "/nonexistent/lmqfunc.so", "-e", "1"}, false);
  // Searching backwards from position 0 tests for a prefix. The rest of the message is left open
  // because the reason given for the failure differs between systems.
  EXPECT_EQ(r.output.rfind("error: Cannot load module '/nonexistent/lmqfunc.so': ", 0), 0u) << r.output;
  EXPECT_EQ(r.status, 1);
}

TEST(Lmhost, AModuleNameWithoutFolderIsTakenFromTheCurrentFolder) {
  const std::string module = TEST_MODULE_PATH;
  const size_t slash = module.rfind('/');
  // dlopen searches the library folders for a name without a slash, not the current folder, so the
  // host has to turn the bare name into a path. The split needs a TEST_MODULE_PATH that contains a
  // slash.
  const Result r = lmhost({"--module", module.substr(slash + 1), "-e", "disp(lmqfunc('echo', 'here'))"}, false,
                          module.substr(0, slash));
  EXPECT_EQ(r.output, "here\n");
  EXPECT_EQ(r.status, 0);
}

TEST(Lmhost, PauseDispatchesTheModulesMainContext) {
  if (!TEST_HAS_GLIB) GTEST_SKIP() << "GLib is not available";
  // The timer is due after one millisecond, well within the pause of 0.2 seconds, yet 'armed'
  // comes first because nothing dispatches the timer until pause runs.
  const Result r = lmhost({"-e", "lmqfunc('timer'); disp('armed'); pause(0.2); disp('after')"});
  EXPECT_EQ(r.output, "armed\ntimer fired\nafter\n");
  EXPECT_EQ(r.status, 0);
  // Without pause the timer never runs.
  const Result idle = lmhost({"-e", "lmqfunc('timer'); disp('armed')"});
  EXPECT_EQ(idle.output, "armed\n");
}

}  // namespace

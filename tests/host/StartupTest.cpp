// Start-up runs once per process, so each test here checks one start-up from
// a fresh process (CTest runs every test in its own process).
#include "HostCall.h"

#include "host/Registries.h"
#include "host/Servers.h"
#include "host/Startup.h"
#include "host/SystemNux.h"
#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlDefScope.h"

#include <gtest/gtest.h>

#include <string>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

struct Captured {
  std::string text;
};
Captured gOutput;

// A socket bound to the port on every address, or -1 when another holds it.
int boundSocket(int type, int port) {
  const int fd = socket(AF_INET, type, 0);
  // The module's listener reuses an address that closed connections leave
  // waiting; holding the port against it needs the same, or a connection
  // to the port in the last minute would let the module in after all.
  const int on = 1;
  if (type == SOCK_STREAM) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  if (bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || (type == SOCK_STREAM && listen(fd, 1) != 0)) {
    close(fd);
    return -1;
  }
  return fd;
}

void useStandardHost() {
  kaldor::installStandardFunctions();
  kaldor::setModulePath("/opt/lm/bin/lmqfunc.so");
  kaldor::setOutputSink([](const std::string& s) { gOutput.text += s; });
}

TEST(Startup, AFailedStartupRunsAgainOnTheNextCall) {
  useStandardHost();
  kaldor::registerFunction("lmgetpref", [](int, nxArray*[], int, nxArray*[]) {
    kaldor::raiseError("KALDOR:undefined", "Undefined function 'lmgetpref'.");
  });
  const HostCallResult failed = callLm(0, {text("DrawNow")});
  EXPECT_TRUE(failed.raised);
  EXPECT_EQ(failed.message, "Undefined function 'lmgetpref'.");
  EXPECT_FALSE(moduleStarted());

  // A different command on the next call runs start-up again.
  kaldor::installStandardFunctions();
  kaldor::setPreference("HttpPort", "0");  // a port the system picks
  const HostCallResult retried = callLm(0, {text("Get")});
  EXPECT_TRUE(moduleStarted());
  EXPECT_EQ(retried.message, "Ambiguous function name");
  EXPECT_EQ(moduleSettings().httpPort, 0);  // read on the second run: the default is 8123
}

TEST(Startup, PreferencesAndDefaults) {
  useStandardHost();
  kaldor::clearPreferences();  // not even the ports the test run gives
  kaldor::setPreference("DataTypeInt32", "Double");
  kaldor::setPreference("DataTypeFloat", "single");
  kaldor::setPreference("DataTypeBool", "characters");  // longer than 7: ignored
  kaldor::setPreference("LmPort", "8124.9");
  // The default ports are held here (or by someone else on the machine), so
  // the module's servers cannot start: each warns and start-up goes on.
  const int tcp = boundSocket(SOCK_STREAM, 8123);
  const int udp = boundSocket(SOCK_DGRAM, 8124);
  if (tcp < 0 || udp < 0) {
    // Another program (another run of this test) holds them just now and may
    // let go before the module binds: nothing certain to check.
    if (tcp >= 0) close(tcp);
    if (udp >= 0) close(udp);
    GTEST_SKIP() << "ports 8123 and 8124 are in use elsewhere";
  }
  gOutput.text.clear();
  ASSERT_FALSE(callLm(0, {text("DrawNow")}).raised);
  EXPECT_EQ(gOutput.text,
            "warning(LM:httperr): Could not start HTTP server: Could not bind socket to port\n"
            "warning(LM:lmperr): Could not start LMP server: Could not bind socket to port\n");
  close(tcp);
  close(udp);

  const ModuleSettings& s = moduleSettings();
  EXPECT_EQ(s.httpPort, 8123);  // absent from the answer
  EXPECT_EQ(s.lmPort, 8124);
  EXPECT_EQ(s.transportTimeout, 10);
  EXPECT_TRUE(s.int32AsDouble);
  EXPECT_FALSE(s.floatAsDouble);
  EXPECT_FALSE(s.boolAsText);
  EXPECT_FALSE(s.verbose);
  EXPECT_EQ(s.resourceDirectory, "/opt/lm/bin/../resource/");
  EXPECT_EQ(s.pageDirectory, "/opt/lm/bin/../mainpage/");
}

TEST(Startup, ModuleDirectoryFromABackslashPath) {
  useStandardHost();
  kaldor::setModulePath("C:\\kaldor\\lm\\lmqfunc.dll");
  ASSERT_FALSE(callLm(0, {text("DrawNow")}).raised);
  EXPECT_EQ(moduleSettings().resourceDirectory, "C:/kaldor/lm/../resource/");
}

TEST(Startup, EngineMessagesReachTheHost) {
  useStandardHost();
  kaldor::setPreference("Verbose", "ON");
  ASSERT_FALSE(callLm(0, {text("DrawNow")}).raised);
  ASSERT_EQ(activeSystem, static_cast<System*>(&systemNux()));

  gOutput.text.clear();
  activeSystem->reportDebug("loaded %d nodes", 3);
  activeSystem->reportInfo("%s", "100% done, %d stays");
  EXPECT_EQ(gOutput.text, "LM: loaded 3 nodes\n100% done, %d stays");

  activeSystem->reportWarning("%s", "width %d unchanged");
  EXPECT_EQ(kaldor::lastWarning().id, "LM:enginewarn");
  EXPECT_EQ(kaldor::lastWarning().message, "width %d unchanged");
  activeSystem->reportError("bad %s\n", "thing");
  EXPECT_EQ(kaldor::lastWarning().id, "LM:engineerr");
  EXPECT_EQ(kaldor::lastWarning().message, "bad thing\n");
}

TEST(Startup, QuietUnlessVerbose) {
  useStandardHost();
  kaldor::setPreference("Verbose", "yes");
  ASSERT_FALSE(callLm(0, {text("DrawNow")}).raised);
  gOutput.text.clear();
  activeSystem->reportDebug("hidden");
  EXPECT_EQ(gOutput.text, "");
}

TEST(Shutdown, TheExitHookLeavesNoWorldAndNoNodeTypeBehind) {
  // Hosts load and unload the module again and again; each unloading must
  // free what the module made, and nothing may reach a freed node type.
  useStandardHost();
  const std::string world = std::string(LM_TEST_DATA_DIR) + "/nodes.wrl";
  const HostCallResult loaded = callLm(1, {text("LMX3LoadScene"), text(world.c_str())});
  ASSERT_FALSE(loaded.raised) << loaded.message;
  ASSERT_FALSE(callLm(0, {text("LMX3SceneOpen"), number(nxGetScalar(loaded.outputs[0]))}).raised);
  ASSERT_FALSE(VrmlDefScope::builtInTypes().empty());
  kaldor::runExitHooks();
  EXPECT_TRUE(worldRegistry().ids().empty());
  EXPECT_TRUE(VrmlDefScope::builtInTypes().empty());
}

TEST(Shutdown, AModuleCalledAfterItsExitHookStartsAfresh) {
  // The library is never really unmapped, so a host that loads it again
  // reaches the static objects the exit hook left.
  useStandardHost();
  const std::string world = std::string(LM_TEST_DATA_DIR) + "/nodes.wrl";
  ASSERT_FALSE(callLm(1, {text("LMX3LoadScene"), text(world.c_str())}).raised);
  ASSERT_FALSE(callLm(0, {text("LMX3SceneOpen"), number(1)}).raised);
  const HostCallResult watched = callLm(0, {text("SetWatch"), number(1), text("T"), text("translation"), number(1)});
  ASSERT_FALSE(watched.raised) << watched.id << ": " << watched.message;
  kaldor::runExitHooks();
  EXPECT_FALSE(moduleStarted());
  EXPECT_NE(activeSystem, static_cast<System*>(&systemNux()));  // the host let the module go
  EXPECT_EQ(runningHttpServer(), nullptr);

  const HostCallResult again = callLm(1, {text("LMX3LoadScene"), text(world.c_str())});
  ASSERT_FALSE(again.raised) << again.message;
  EXPECT_TRUE(moduleStarted());
  EXPECT_EQ(nxGetScalar(again.outputs[0]), 1);  // ids as in a first load
  EXPECT_TRUE(watchList().entries().empty());
  EXPECT_NE(runningHttpServer(), nullptr);  // tried again, and started
  EXPECT_EQ(activeSystem, static_cast<System*>(&systemNux()));
  kaldor::runExitHooks();
}

}  // namespace

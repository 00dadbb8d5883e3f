// Start-up runs once per process, so each test here checks one start-up from
// a fresh process (CTest runs every test in its own process).
#include "HostCall.h"

#include "host/Startup.h"
#include "host/SystemNux.h"

#include <gtest/gtest.h>

namespace {

struct Captured {
  std::string text;
};
Captured gOutput;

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
  kaldor::setPreference("HttpPort", "9000");
  const HostCallResult retried = callLm(0, {text("Get")});
  EXPECT_TRUE(moduleStarted());
  EXPECT_EQ(retried.message, "Ambiguous function name");
  EXPECT_EQ(moduleSettings().httpPort, 9000);
}

TEST(Startup, PreferencesAndDefaults) {
  useStandardHost();
  kaldor::setPreference("DataTypeInt32", "Double");
  kaldor::setPreference("DataTypeFloat", "single");
  kaldor::setPreference("DataTypeBool", "characters");  // longer than 7: ignored
  kaldor::setPreference("LmPort", "7001.9");
  ASSERT_FALSE(callLm(0, {text("DrawNow")}).raised);

  const ModuleSettings& s = moduleSettings();
  EXPECT_EQ(s.httpPort, 8123);  // absent from the answer
  EXPECT_EQ(s.lmPort, 7001);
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

}  // namespace

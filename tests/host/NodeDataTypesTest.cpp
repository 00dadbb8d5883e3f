// LMX3GetField with the host's data-type preferences set: booleans as text,
// integers and single floats as double. The preferences are read once, at
// the module's start-up, so this program sets them before its first call.
#include "kaldor/host.h"
#include "kaldor/interpreter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string kWorldFile = std::string(LM_TEST_DATA_DIR) + "/nodes.wrl";

class HostEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    kaldor::installStandardFunctions();
    kaldor::setModulePath("/opt/lm/bin/lmqfunc.so");
    kaldor::setPreference("DataTypeBool", "char");
    kaldor::setPreference("DataTypeInt32", "double");
    kaldor::setPreference("DataTypeFloat", "double");
  }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

TEST(GetFieldDataTypes, ValuesGoOutInTheClassesThePreferencesAsk) {
  const std::string program =
      "w = lmqfunc('LMX3LoadScene', '" + kWorldFile + "'); lmqfunc('LMX3SceneOpen', w);\n"
      "v = lmqfunc('LMX3GetField', w, {'N', 'TS', 'SW', 'T', 'C', 'TS'}, "
      "{'headlight', 'loop', 'whichChoice', 'scale', 'point', 'cycleInterval'})\n"
      // What the module accepts does not change: a logical still sets a boolean.
      "lmqfunc('LMX3SetField', w, {'N'}, {'headlight'}, {true});\n"
      "v = lmqfunc('LMX3GetField', w, {'N'}, {'headlight'})\n";
  EXPECT_EQ(kaldor::runProgramCaptured(nuxFunction, program, true).output,
            "v = cell 1x6 {char 1x3 'off', char 1x3 'off', double 1x1 [1], double 1x3 [1 1 1], double 1x3 [0 0 0],"
            " double 1x1 [2]}\n"
            "v = cell 1x1 {char 1x2 'on'}\n");
}

}  // namespace

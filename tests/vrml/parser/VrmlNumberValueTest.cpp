#include "vrml/parser/VrmlLexer.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace {

// Beyond the range of a double a number reads as the largest finite one.
const double kMax = std::numeric_limits<double>::max();

const struct {
  std::string text;
  double value;
} kValues[] = {
    {"1", 1.0},
    {"-2.5", -2.5},
    {"+3", 3.0},
    {".5", 0.5},
    {"-.5", -0.5},
    {"1.", 1.0},
    {"007", 7.0},
    {"1e3", 1000.0},
    {"1E+3", 1000.0},
    {"1e-3", 0.001},
    {"0.1", 0.1},
    {"3.4028235e38", 3.4028235e38},
    {"123456789012345678901234567890", 1.2345678901234568e29},
    {"1.7976931348623157e308", 1.7976931348623157e308},
    // The longest decimal prefix counts.
    {"10x5", 10.0},
    {"1e", 1.0},
    {"1e+", 1.0},
    {"1e5.3", 1e5},
    // Hexadecimal after an optional sign.
    {"0x1F", 31.0},
    {"0xff", 255.0},
    {"-0x10", -16.0},
    {"+0x1f", 31.0},
    {"0x", 0.0},
    {"0xFFFFFFFF", 4294967295.0},
    {"0x" + std::string(300, 'F'), kMax},
    // No digits at all.
    {"+", 0.0},
    {"-", 0.0},
    {"-e5", 0.0},
    {"", 0.0},
    // Beyond the range of a double: saturate, never fail.
    {"1e999", kMax},
    {"-1e999", -kMax},
    {"1" + std::string(400, '0'), kMax},
    {"0." + std::string(400, '0') + "1e100", 1e-301},
    {"0." + std::string(400, '0') + "1", 0.0},
    {"1e-999", 0.0},
    {"-1e-999", 0.0},
    {"0.0001e-400", 0.0},
    {"1000e-1000000000000", 0.0},
    {"0.001e1000000000000", kMax},
};

TEST(VrmlNumberValue, Values) {
  for (const auto& c : kValues) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(vrmlNumberValue(c.text.data(), c.text.size()), c.value);
  }
}

TEST(VrmlNumberValue, ReadsOnlyItsLength) {
  const char text[] = "12345";
  EXPECT_EQ(vrmlNumberValue(text, 2), 12.0);
  EXPECT_EQ(vrmlNumberValue(nullptr, 0), 0.0);
}

TEST(VrmlNumberValue, IgnoresTheLocale) {
  // A window system may switch to a locale whose decimal mark is a comma.
  const std::string saved = std::setlocale(LC_ALL, nullptr);
  if (!std::setlocale(LC_ALL, "de_DE.utf8") && !std::setlocale(LC_ALL, "de_DE.UTF-8"))
    GTEST_SKIP() << "no German locale installed";
  EXPECT_EQ(vrmlNumberValue("1.5", 3), 1.5);
  EXPECT_EQ(vrmlNumberValue("2,5", 3), 2.0);
  std::setlocale(LC_ALL, saved.c_str());
}

}  // namespace

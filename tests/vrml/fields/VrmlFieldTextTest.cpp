/*
 * Fixes the text form of fields in both directions: printing through printValue and operator<<,
 * and reading through vrmlReadNumbers, fieldFromDoubles and vrmlParseNumbers. Default output must
 * read back to the same value whatever the locale, while a float format chosen on the stream is
 * followed as given. Printed fields are fed to the number reader and rebuilt from the resulting
 * list, so a change to separators, brackets or digit counts has to be made on both sides. The
 * expected texts are in one function because they are checked under two locales.
 */
#include "vrml/fields/VrmlFieldHost.h"
#include "vrml/fields/VrmlFieldText.h"
#include "vrml/fields/VrmlFields.h"

#include "TestNode.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <cmath>
#include <iomanip>
#include <limits>
#include <locale>
#include <random>
#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace {

// Calls printValue directly to pass an indent, which only the node fields checked below make
// visible.
std::string text(const VrmlField& f, int indent = 0) {
  std::ostringstream os;
  f.printValue(os, indent);
  return os.str();
}

// Each value's text in the default stream format.
void expectTexts() {
  // A pixel prints as one number with its first byte highest, so this one is 0 * 65536 + 1 * 256 +
  // 2 = 258.
  const unsigned char rgb[3] = {0, 1, 2};
  const unsigned char two[6] = {255, 0, 0, 0, 0, 255};
  const unsigned char grey[2] = {7, 200};
  const unsigned char rgba[4] = {255, 255, 255, 255};
  const float v3[6] = {1, 2, 3, 4, 5, 6};
  const float f3[3] = {0.5f, -1.25f, 1e-7f};
  const float rot[8] = {0, 1, 0, 1.5f, 1, 0, 0, 3.14159274f};
  const int32_t ints[3] = {1, -2, 2147483647};
  const double times[2] = {1.7e9, 0.1};
  const char* texts[3] = {"a", "", nullptr};

  const struct {
    const char* what;
    std::unique_ptr<VrmlField> field;
    const char* expected;
  } kCases[] = {
      {"bool true", std::make_unique<VrmlSFBool>(true), "TRUE"},
      {"bool false", std::make_unique<VrmlSFBool>(false), "FALSE"},
      {"float", std::make_unique<VrmlSFFloat>(0.1f), "0.1"},
      // Six digits when they hold the value, else as many as it takes (at
      // most nine) to read back to the same float.
      {"float six digits hold it", std::make_unique<VrmlSFFloat>(1.23457e6f), "1.23457e+06"},
      {"float needs eight digits too", std::make_unique<VrmlSFFloat>(3.14159265f), "3.1415927"},
      {"float large", std::make_unique<VrmlSFFloat>(1234567.0f), "1234567"},
      {"float needs eight digits", std::make_unique<VrmlSFFloat>(0.123456789f), "0.12345679"},
      {"float needs nine digits", std::make_unique<VrmlSFFloat>(109.488625f), "109.488625"},
      {"float half", std::make_unique<VrmlSFFloat>(4512345.5f), "4512345.5"},
      {"float negative zero", std::make_unique<VrmlSFFloat>(-0.0f), "-0"},
      {"color", std::make_unique<VrmlSFColor>(1, 0.5f, 0), "1 0.5 0"},
      {"vec2f", std::make_unique<VrmlSFVec2f>(-1.5f, 2), "-1.5 2"},
      {"vec3f", std::make_unique<VrmlSFVec3f>(1, 2, 3), "1 2 3"},
      {"rotation", std::make_unique<VrmlSFRotation>(0, 1, 0, 1.5708f), "0 1 0 1.5708"},
      {"int32", std::make_unique<VrmlSFInt32>(-42), "-42"},
      {"int32 min", std::make_unique<VrmlSFInt32>(INT32_MIN), "-2147483648"},
      {"time round trips", std::make_unique<VrmlSFTime>(1.7e9), "1.7e+09"},
      {"time fraction", std::make_unique<VrmlSFTime>(1234567890.123), "1234567890.123"},
      {"time tenth", std::make_unique<VrmlSFTime>(0.1), "0.1"},
      {"string", std::make_unique<VrmlSFString>("hello world"), "\"hello world\""},
      {"string empty", std::make_unique<VrmlSFString>(""), "\"\""},
      {"string null", std::make_unique<VrmlSFString>(), "\"\""},
      {"string escapes", std::make_unique<VrmlSFString>("say \"hi\" \\o/"), "\"say \\\"hi\\\" \\\\o/\""},
      {"image 1x1 rgb", std::make_unique<VrmlSFImage>(1, 1, 3, rgb), "1 1 3 258 "},
      {"image 2x1 rgb", std::make_unique<VrmlSFImage>(2, 1, 3, two), "2 1 3 16711680 255 "},
      {"image grey", std::make_unique<VrmlSFImage>(2, 1, 1, grey), "2 1 1 7 200 "},
      {"image rgba", std::make_unique<VrmlSFImage>(1, 1, 4, rgba), "1 1 4 4294967295 "},
      {"image empty", std::make_unique<VrmlSFImage>(), "0 0 0"},
      {"mfvec3f one", std::make_unique<VrmlMFVec3f>(1, v3), "1 2 3"},
      {"mfvec3f two", std::make_unique<VrmlMFVec3f>(2, v3), "[1 2 3, 4 5 6 ]"},
      {"mfvec3f none", std::make_unique<VrmlMFVec3f>(), "[]"},
      {"mfcolor", std::make_unique<VrmlMFColor>(2, v3), "[1 2 3, 4 5 6 ]"},
      {"mffloat three", std::make_unique<VrmlMFFloat>(3, f3), "[0.5, -1.25, 1e-07 ]"},
      {"mffloat one", std::make_unique<VrmlMFFloat>(1, f3), "0.5"},
      {"mfvec2f", std::make_unique<VrmlMFVec2f>(3, v3), "[1 2, 3 4, 5 6 ]"},
      {"mfrotation", std::make_unique<VrmlMFRotation>(2, rot), "[0 1 0 1.5, 1 0 0 3.1415927 ]"},
      {"mfint32 three", std::make_unique<VrmlMFInt32>(3, ints), "[1, -2, 2147483647 ]"},
      {"mfint32 one", std::make_unique<VrmlMFInt32>(1, ints), "1"},
      {"mfint32 none", std::make_unique<VrmlMFInt32>(), "[]"},
      {"mftime two", std::make_unique<VrmlMFTime>(2, times), "[1.7e+09, 0.1 ]"},
      {"mftime one", std::make_unique<VrmlMFTime>(1, times), "1.7e+09"},
      {"mfstring one", std::make_unique<VrmlMFString>(1, texts), "\"a\" "},
      {"mfstring three", std::make_unique<VrmlMFString>(3, texts), "[\"a\" \"\" \"\" ]"},
      {"mfstring none", std::make_unique<VrmlMFString>(), "[]"},
      {"mfstring escapes", std::make_unique<VrmlMFString>("a\"b"), "\"a\\\"b\" "},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(text(*c.field), c.expected);
    std::ostringstream os;
    // operator<< must give the same text as printValue with no indent.
    os << *c.field;
    EXPECT_EQ(os.str(), c.expected) << "operator<<";
  }
}

TEST(VrmlFieldTextTest, EveryTypeInTheDefaultFormat) { expectTexts(); }

// A numeric punctuation that writes 1234.5 as "1.234,5".
struct CommaPunct : std::numpunct<char> {
  char do_decimal_point() const override { return ','; }
  char do_thousands_sep() const override { return '.'; }
  // The string holds the byte value 3, not the digit: digits are grouped in threes.
  std::string do_grouping() const override { return "\3"; }
};

TEST(VrmlFieldTextTest, CommaLocalesDoNotLeak) {
  // The window system may switch the process to a locale whose decimal mark
  // is a comma: both the C locale and the C++ global one, which new streams
  // are imbued with.
  const std::string oldC = std::setlocale(LC_ALL, nullptr);
  // When the locale is not installed the call returns null and changes nothing, and the test goes
  // on with the C++ locale alone.
  const bool haveGerman = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
  // The new locale object owns the facet and deletes it, so the bare new needs no matching delete.
  const std::locale oldGlobal = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
  {
    std::ostringstream probe;
    probe << 1234.5;
    ASSERT_EQ(probe.str(), "1.234,5") << "the test locale is in effect";
    expectTexts();
    // The stream is created after the switch, so it carries the comma locale. Using it, the output
    // would be grouped as 1.000 and 2.000.
    std::ostringstream os;
    os << VrmlSFTime(1234567.25) << ' ' << VrmlMFInt32(2, std::vector<int32_t>{1000, 2000}.data());
    EXPECT_EQ(os.str(), "1234567.25 [1000, 2000 ]");

    std::vector<double> numbers;
    // The comma separates values even here, so "2,5" is read as 2 and 5, not two and a half. 7 is
    // the length of the text.
    EXPECT_TRUE(vrmlReadNumbers("1.5 2,5", 7, numbers));
    EXPECT_EQ(numbers, (std::vector<double>{1.5, 2, 5}));
  }
  // Setting a named C++ global locale also sets the C locale, so the saved C name is put back
  // afterwards.
  std::locale::global(oldGlobal);
  std::setlocale(LC_ALL, oldC.c_str());
  if (!haveGerman) GTEST_LOG_(INFO) << "de_DE.UTF-8 not installed; checked with a comma numpunct only";
}

TEST(VrmlFieldTextTest, FloatsFollowTheStreamFormat) {
  const VrmlSFVec2f v(3.14159265f, 100.0f);
  const VrmlMFFloat mf(1, std::vector<float>{2.5f}.data());
  const struct {
    const char* what;
    std::ios_base& (*manip)(std::ios_base&);
    int precision;
    const char* vec;
  } kCases[] = {
      {"general 3", std::defaultfloat, 3, "3.14 100"},
      {"general 9", std::defaultfloat, 9, "3.14159274 100"},
      {"fixed 2", std::fixed, 2, "3.14 100.00"},
      {"scientific 1", std::scientific, 1, "3.1e+00 1.0e+02"},
      {"general 0 is 1", std::defaultfloat, 0, "3 1e+02"},
      {"hex", std::hexfloat, 6, "0x1.921fb6p+1 0x1.9p+6"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    std::ostringstream os;
    os << c.manip << std::setprecision(c.precision) << v;
    EXPECT_EQ(os.str(), c.vec);
  }
  std::ostringstream os;
  // Fixed with one digit would cut 0.125 short; times ignore the stream's float format and keep
  // all their digits.
  os << std::fixed << std::setprecision(1) << mf << ' ' << VrmlSFTime(0.125);
  EXPECT_EQ(os.str(), "2.5 0.125") << "times keep their round-trip form";
}

// The shortest %g text, six to nine digits, that reads back (as a double,
// then narrowed) to v: the text of the default stream format.
std::string roundTripText(float v) {
  char buf[64];
  // Nine significant digits are enough for any float, so the loop leaves a text that reads back
  // even when it runs to the end.
  for (int digits = 6; digits <= 9; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*g", digits, double(v));
    if (float(std::strtod(buf, nullptr)) == v) break;
  }
  return buf;
}

TEST(VrmlFieldTextTest, FloatFormatsMatchPrintf) {
  // The stream formats mean what they mean to printf in the C locale: %g,
  // %f and %e with the stream's precision; the default (%g with six digits)
  // takes up to nine digits where six do not read back.
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> mantissa(-10.0f, 10.0f);
  std::uniform_int_distribution<int> exponent(-12, 12);
  const struct {
    std::ios_base& (*manip)(std::ios_base&);
    const char* conversion;
  } kFormats[] = {{std::defaultfloat, "g"}, {std::fixed, "f"}, {std::scientific, "e"}};
  for (int i = 0; i < 3000; ++i) {
    const float v = mantissa(rng) * std::pow(10.0f, float(exponent(rng)));
    for (const auto& f : kFormats)
      for (int precision : {1, 3, 6, 9}) {
        std::ostringstream os;
        os << f.manip << std::setprecision(precision) << VrmlSFFloat(v);
        char expected[128];
        const std::string format = std::string("%.") + std::to_string(precision) + f.conversion;
        std::snprintf(expected, sizeof expected, format.c_str(), double(v));
        // The default format is recognised by its settings, general with precision 6, so choosing
        // exactly those by hand gives the round-trip text too.
        const bool byDefault = f.manip == std::defaultfloat && precision == 6;
        ASSERT_EQ(os.str(), byDefault ? roundTripText(v) : std::string(expected)) << format << " of " << v;
      }
  }
}

TEST(VrmlFieldTextTest, SpecialFloats) {
  // By default every value is written as text that reads back: an infinity
  // as the largest float of its sign (what an overflowing text reads as), a
  // NaN as 0. A format the caller chose is followed as it is.
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  std::ostringstream os;
  os << VrmlSFVec3f(inf, -inf, 3.4e38f) << ' ' << VrmlMFFloat(2, std::vector<float>{nan, 1}.data()) << ' '
     << VrmlSFTime(-std::numeric_limits<double>::infinity()) << ' ' << VrmlSFTime(std::nan(""));
  EXPECT_EQ(os.str(), "3.4028235e+38 -3.4028235e+38 3.4e+38 [0, 1 ] -1.7976931348623157e+308 0");
  std::ostringstream chosen;
  // A precision of 3 makes this a chosen format, so the values are no longer replaced by readable
  // ones.
  chosen << std::setprecision(3) << VrmlSFVec2f(inf, nan);
  EXPECT_EQ(chosen.str(), "inf nan");
  // The longest text a float can take: every digit of the largest float.
  std::ostringstream fixed;
  // The largest float has 39 digits before the point; with a sign, the point and 40 decimals it
  // takes 81 characters.
  fixed << std::fixed << std::setprecision(40) << VrmlMFFloat(2, std::vector<float>{-3.4028235e38f, 1e-30f}.data());
  char expected[256];
  std::snprintf(expected, sizeof expected, "[%.40f, %.40f ]", double(-3.4028235e38f), double(1e-30f));
  EXPECT_EQ(fixed.str(), expected);
  std::ostringstream tooPrecise;
  tooPrecise << std::fixed << std::setprecision(500) << VrmlSFFloat(1.5f);
  EXPECT_EQ(tooPrecise.str(), "1.5000000000000000000000000000000000000000") << "precision is capped at 40";
}

TEST(VrmlFieldTextTest, TimesReadBackExactly) {
  // The list includes the smallest and the largest positive double, where too few digits would
  // lose the value or overflow on reading.
  for (double t : {1.7e9, 1.0 / 3.0, 1234567890.0123457, 1e-300, 4.9e-324, 1.7976931348623157e308}) {
    std::ostringstream os;
    os << VrmlSFTime(t);
    std::vector<double> back;
    const std::string s = os.str();
    ASSERT_TRUE(vrmlReadNumbers(s.data(), s.size(), back)) << s;
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], t) << s;
  }
}

TEST(VrmlFieldTextTest, NodeValues) {
  TestNode* a = new TestNode("A");
  TestNode* b = new TestNode("B");
  VrmlSFNode sf(a);
  EXPECT_EQ(text(sf, 2), "A { } #2");
  VrmlMFNode one;
  one.append(a);
  EXPECT_EQ(text(one, 3), "A { } #3");
  VrmlMFNode two;
  two.append(a);
  two.append(b);
  EXPECT_EQ(text(two, 2), "[\n  A { } #2\n  B { } #2\n  ]\n");
  std::ostringstream nodes;
  two.printNodes(nodes, 1);
  EXPECT_EQ(nodes.str(), " A { } #1\n B { } #1\n ");
  VrmlMFNode withNull(2);
  // The slot is written directly, so the reference the field will hold is taken by hand with
  // retain().
  withNull.elementRef(0) = a->retain();
  EXPECT_EQ(text(withNull), "[\nA { } #0\nNULL\n]\n");

  std::ostringstream chain;
  two.writeSimpleChain(chain);
  withNull.writeSimpleChain(chain);
  sf.writeSimpleChain(chain);
  VrmlSFNode().writeSimpleChain(chain);
  // The first two come from the list of two. The list with a null element and the single field add
  // one A each, and null nodes write nothing.
  EXPECT_EQ(chain.str(), "<A><B><A><A>");
}

TEST(VrmlFieldTextTest, ReadNumbers) {
  // On failure the output keeps the numbers read before the bad place, as in "1 2 x". A malformed
  // number is not stored in part, so "1.2.3" leaves nothing. Numbers too large are clamped to the
  // largest double.
  const struct {
    const char* text;
    bool ok;
    std::vector<double> values;
  } kCases[] = {
      {"1 2 3", true, {1, 2, 3}},
      {"[1, 2, 3]", true, {1, 2, 3}},
      {"[ 1.5e2,-2 , +3 ]", true, {150, -2, 3}},
      {"  .5 5. -.25e-1", true, {0.5, 5, -0.025}},
      {"0xFF0000 0x00ff 0X1", true, {16711680, 255, 1}},
      {"-0x10", true, {-16}},
      {"1 # comment 2\n 3", true, {1, 3}},
      {"", true, {}},
      {"[]", true, {}},
      {"1e999 -1e999 1e-999", true, {DBL_MAX, -DBL_MAX, 0}},
      {"1 2 x", false, {1, 2}},
      {"[1 2", false, {1, 2}},
      {"1 2]", false, {1, 2}},
      {"[1] 2", false, {1}},
      {"1.2.3", false, {}},
      {"+-1", false, {}},
      {"--1", false, {}},
      {"1 [2]", false, {1}},
      {"0x", false, {}},
      {"TRUE", false, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<double> out;
    EXPECT_EQ(vrmlReadNumbers(c.text, std::strlen(c.text), out), c.ok);
    EXPECT_EQ(out, c.values);
  }
}

TEST(VrmlFieldTextTest, EveryNumericTypeReadsBackThroughTheNumberList) {
  // Random values of each type written with nine significant digits (enough
  // for any float) read back to an equal field.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> f(-1e6f, 1e6f);
  std::uniform_int_distribution<int32_t> i(INT32_MIN, INT32_MAX);
  std::uniform_real_distribution<double> t(0, 2e9);
  // Forty floats cover the largest uses: 20 pairs, 10 rotations, and 13 triples, which take 39.
  std::vector<float> floats(40);
  for (float& v : floats) v = f(rng);
  std::vector<int32_t> ints(10);
  for (int32_t& v : ints) v = i(rng);
  std::vector<double> times(10);
  for (double& v : times) v = t(rng);
  std::unique_ptr<VrmlField> fields[] = {
      std::make_unique<VrmlSFFloat>(floats[0]),
      std::make_unique<VrmlSFVec2f>(floats.data()),
      std::make_unique<VrmlSFVec3f>(floats.data()),
      std::make_unique<VrmlSFColor>(floats.data()),
      std::make_unique<VrmlSFRotation>(floats.data()),
      std::make_unique<VrmlSFInt32>(ints[0]),
      std::make_unique<VrmlSFTime>(times[0]),
      std::make_unique<VrmlSFBool>(true),
      std::make_unique<VrmlMFFloat>(40, floats.data()),
      std::make_unique<VrmlMFVec2f>(20, floats.data()),
      std::make_unique<VrmlMFVec3f>(13, floats.data()),
      std::make_unique<VrmlMFColor>(1, floats.data()),
      std::make_unique<VrmlMFRotation>(10, floats.data()),
      std::make_unique<VrmlMFInt32>(10, ints.data()),
      std::make_unique<VrmlMFTime>(10, times.data()),
  };
  for (const auto& field : fields) {
    SCOPED_TRACE(field->typeName());
    std::ostringstream os;
    // Nine digits hold any float exactly; times keep their own round-trip form whatever the
    // precision.
    os << std::setprecision(9) << *field;
    std::string s = os.str();
    if (field->typeCode() == VrmlField::SFBOOL) s = "1";  // booleans are words in text
    std::vector<double> numbers;
    ASSERT_TRUE(vrmlReadNumbers(s.data(), s.size(), numbers)) << s;
    // The random colours lie far outside 0 to 1, so equality also requires that the list builder
    // does not clamp them as host input does.
    const auto back = fieldFromDoubles(field->typeCode(), numbers.size(), numbers.data());
    ASSERT_NE(back, nullptr) << s;
    EXPECT_TRUE(back->equals(*field)) << s;
  }
}

TEST(VrmlFieldTextTest, ParseNumbersBuildsWhatFieldFromDoublesBuilds) {
  const struct {
    VrmlFieldTypeCode type;
    const char* text;
  } kCases[] = {
      {VrmlField::MFVEC3F, "[1 2 3, 4.5 -5e-3 6e10]"},
      {VrmlField::MFVEC3F, "1 2 3 4"},
      {VrmlField::MFVEC3F, "[]"},
      {VrmlField::MFVEC2F, "0.1 0.2 0.3 0.4"},
      {VrmlField::MFCOLOR, "1 0 0"},
      {VrmlField::MFROTATION, "0 1 0 3.14159265358979"},
      {VrmlField::MFFLOAT, "1e39 -1e39 1e-50"},
      {VrmlField::MFINT32, "[1, -2, 3.9, -3.9, 0x7FFFFFFF, 1e12, -1e12]"},
      {VrmlField::MFINT32, "12345678901234567890"},
      {VrmlField::MFTIME, "1.7e9 0.5"},
      {VrmlField::SFVEC3F, "1 2 3"},
      {VrmlField::SFIMAGE, "2 1 3 0xFF0000 0x0000FF"},
      {VrmlField::SFINT32, "7"},
      {VrmlField::SFSTRING, "1"},
      {VrmlField::MFVEC3F, "1 2 x"},
      {VrmlField::MFINT32, "[1 2"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::vector<double> numbers;
    const bool readable = vrmlReadNumbers(c.text, std::strlen(c.text), numbers);
    // Unreadable text and a list that does not fit the type both give null, and vrmlParseNumbers
    // must return null for either. It must also truncate and saturate alike: 3.9 to 3, and 1e12 to
    // the largest int32.
    const auto expected = readable ? fieldFromDoubles(c.type, numbers.size(), numbers.data()) : nullptr;
    const auto parsed = vrmlParseNumbers(c.type, c.text, std::strlen(c.text));
    // Both are null or neither is, so the comparison below can dereference both.
    ASSERT_EQ(parsed == nullptr, expected == nullptr);
    if (parsed) {
      EXPECT_TRUE(parsed->equals(*expected)) << text(*parsed) << " vs " << text(*expected);
    }
  }
}

TEST(VrmlFieldTextTest, PrintedNumbersReadBack) {
  // Text written by the fields is text the number reader takes, through
  // fieldFromDoubles, back to an equal field.
  const float v[6] = {1.5f, -2.25f, 1e-3f, 65536.0f, 0.125f, -0.0f};
  const VrmlMFVec3f original(2, v);
  std::ostringstream os;
  os << std::setprecision(9) << original;
  std::vector<double> numbers;
  // Each str() call makes its own copy, and both copies live until the whole statement has
  // finished, so the pointer stays valid during the call.
  ASSERT_TRUE(vrmlReadNumbers(os.str().data(), os.str().size(), numbers));
  const auto back = fieldFromDoubles(VrmlField::MFVEC3F, numbers.size(), numbers.data());
  ASSERT_NE(back, nullptr);
  EXPECT_TRUE(back->equals(original)) << os.str();
}
}  // namespace

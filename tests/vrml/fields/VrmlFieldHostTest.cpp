// Host-array form on raw host data: class ids, shapes, column-major order,
// rounding, clamping, NaNs, refusals; and the parser's number-list builder.

#include "vrml/fields/VrmlFieldHost.h"
#include "vrml/fields/VrmlFields.h"

#include "TestNode.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>
#include <vector>

namespace {

// Values are compared as printed text, so one expected string checks every element, the brackets
// and the separators together. The stream is fresh on each call, so its default format applies:
// six digits, or up to nine where a float needs them to read back.
std::string text(const VrmlField& f) {
  std::ostringstream os;
  os << f;
  return os.str();
}

// Holds what hostShape reports and also serves as a row of refused inputs in
// SFShapesMustMatchExactly.
struct Shape {
  int cls;
  std::size_t rows, columns;
};

Shape shapeOf(const VrmlField& f) {
  // Zeroed first, so an output that hostShape left alone would compare as 0 and not as an
  // indeterminate value.
  Shape s{};
  f.hostShape(s.cls, s.rows, s.columns);
  return s;
}

TEST(VrmlFieldHostTest, Shapes) {
  // The count given to an MF constructor is in elements, not floats: 2 for an MFVec3f reads all
  // six values, while 1 for an MFRotation reads the first four.
  const float v[6] = {1, 2, 3, 4, 5, 6};
  const char* t[2] = {"a", "b"};
  const struct {
    const char* what;
    // Each row owns its field, which makes the rows uncopyable; the loop below has to take them by
    // reference.
    std::unique_ptr<VrmlField> f;
    int cls;
    std::size_t rows, columns;
  } kCases[] = {
      {"SFBool", std::make_unique<VrmlSFBool>(), VRML_HOST_LOGICAL, 1, 1},
      {"SFFloat", std::make_unique<VrmlSFFloat>(), VRML_HOST_SINGLE, 1, 1},
      {"SFVec2f", std::make_unique<VrmlSFVec2f>(), VRML_HOST_SINGLE, 1, 2},
      {"SFVec3f", std::make_unique<VrmlSFVec3f>(), VRML_HOST_SINGLE, 1, 3},
      {"SFColor", std::make_unique<VrmlSFColor>(), VRML_HOST_SINGLE, 1, 3},
      {"SFRotation", std::make_unique<VrmlSFRotation>(), VRML_HOST_SINGLE, 1, 4},
      {"SFInt32", std::make_unique<VrmlSFInt32>(), VRML_HOST_INT32, 1, 1},
      {"SFTime", std::make_unique<VrmlSFTime>(), VRML_HOST_DOUBLE, 1, 1},
      {"SFString", std::make_unique<VrmlSFString>("x"), VRML_HOST_CHAR, 1, 1},
      {"MFVec3f", std::make_unique<VrmlMFVec3f>(2, v), VRML_HOST_SINGLE, 2, 3},
      {"MFRotation", std::make_unique<VrmlMFRotation>(1, v), VRML_HOST_SINGLE, 1, 4},
      {"MFFloat", std::make_unique<VrmlMFFloat>(6, v), VRML_HOST_SINGLE, 6, 1},
      {"MFColor empty", std::make_unique<VrmlMFColor>(), VRML_HOST_SINGLE, 0, 3},
      {"MFInt32", std::make_unique<VrmlMFInt32>(3), VRML_HOST_INT32, 3, 1},
      {"MFTime", std::make_unique<VrmlMFTime>(2), VRML_HOST_DOUBLE, 2, 1},
      {"MFString", std::make_unique<VrmlMFString>(2, t), VRML_HOST_CELL, 2, 1},
      {"SFImage", std::make_unique<VrmlSFImage>(), VRML_HOST_DOUBLE, 0, 0},
      {"SFNode", std::make_unique<VrmlSFNode>(), VRML_HOST_DOUBLE, 0, 0},
      {"MFNode", std::make_unique<VrmlMFNode>(), VRML_HOST_DOUBLE, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const Shape s = shapeOf(*c.f);
    EXPECT_EQ(s.cls, c.cls);
    // An SF value is one row with its components as columns, and an MF value has one row per
    // element. The empty MFColor still reports its width, 0 by 3, while image and node fields
    // report a plain 0 by 0.
    EXPECT_EQ(s.rows, c.rows);
    EXPECT_EQ(s.columns, c.columns);
  }
  double d = 0;
  // The 0 by 0 double shape reported for image and node fields is only a placeholder: the
  // conversions themselves refuse. MFNode refuses even a 0 by 0 input, which the numeric MF fields
  // take as an order to empty themselves.
  EXPECT_FALSE(VrmlSFImage().toHost(VRML_HOST_DOUBLE, &d));
  EXPECT_FALSE(VrmlSFNode().fromHost(VRML_HOST_DOUBLE, 1, 1, &d));
  EXPECT_FALSE(VrmlMFNode().fromHost(VRML_HOST_DOUBLE, 0, 0, &d));
}

TEST(VrmlFieldHostTest, MFToHostIsColumnMajor) {
  // The ends are chosen to tell truncation from rounding: 1.9 would round to 2 and -6.9 to -7, but
  // the int32 output must hold 1 and -6.
  const float v[6] = {1.9f, 2, 3, 4, 5, -6.9f};
  const VrmlMFVec3f f(2, v);
  double d[6];
  ASSERT_TRUE(f.toHost(VRML_HOST_DOUBLE, d));
  // Component c of element r lands at index c * 2 + r for these two elements. The x of the second
  // element, 4, is therefore at index 1, and its z, -6.9f, at 2 * 2 + 1 = 5. The expected ends are
  // widened floats because double(1.9f) is not equal to 1.9.
  const double expectedD[6] = {double(1.9f), 4, 2, 5, 3, double(-6.9f)};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(d[i], expectedD[i]) << i;
  float s[6];
  ASSERT_TRUE(f.toHost(VRML_HOST_SINGLE, s));
  EXPECT_EQ(s[0], 1.9f);
  EXPECT_EQ(s[1], 4);
  int32_t i32[6];
  ASSERT_TRUE(f.toHost(VRML_HOST_INT32, i32));
  const int32_t expectedI[6] = {1, 4, 2, 5, 3, -6};  // truncated toward zero
  for (int i = 0; i < 6; ++i) EXPECT_EQ(i32[i], expectedI[i]) << i;
  uint8_t u8[6];
  // The buffer has room for six bytes, so these two are refused for their class alone. Float
  // fields go out as double, single or int32 here, although all integer classes are accepted on
  // the way in.
  EXPECT_FALSE(f.toHost(VRML_HOST_UINT8, u8));
  EXPECT_FALSE(f.toHost(VRML_HOST_LOGICAL, u8));
}

TEST(VrmlFieldHostTest, MFFromHostIsColumnMajor) {
  // [1 2 3; 4 5 6] as host data.
  const double host[6] = {1, 4, 2, 5, 3, 6};
  // The field starts empty, so its size has to come from the row count of the host array.
  VrmlMFVec3f f;
  ASSERT_TRUE(f.fromHost(VRML_HOST_DOUBLE, 2, 3, host));
  EXPECT_EQ(text(f), "[1 2 3, 4 5 6 ]");
  VrmlMFVec2f g;
  // The first column is 1, -3 and the second 2, 4, so the elements read across are (1, 2) and (-3,
  // 4). Reading it row by row would give (1, -3) and (2, 4).
  const int16_t h16[4] = {1, -3, 2, 4};
  ASSERT_TRUE(g.fromHost(VRML_HOST_INT16, 2, 2, h16));
  EXPECT_EQ(text(g), "[1 2, -3 4 ]");
}

TEST(VrmlFieldHostTest, EveryNumericClassIntoFloats) {
  // One value of each class into an SFVec2f: (7, 200) or its class's form.
  const double d[2] = {7, 200};
  const float s[2] = {7, 200};
  // -56 has the same byte as the unsigned 200 (200 - 256 = -56), so this row and the next fail if
  // the signed and unsigned byte classes are mixed up.
  const int8_t i8[2] = {7, -56};
  const uint8_t u8[2] = {7, 200};
  const int16_t i16[2] = {7, 200};
  const uint16_t u16[2] = {7, 200};
  const int32_t i32[2] = {7, 200};
  // 4000000000 is above INT32_MAX, so reading it as signed would turn it negative. It is 1953125 *
  // 2048, which a float holds exactly, so the check below can use plain equality.
  const uint32_t u32[2] = {7, 4000000000u};
  // -5000000000 does not fit in 32 bits, so a conversion to float must use the whole 64-bit value.
  // This differs from SFInt32, which keeps only the low half.
  const int64_t i64[2] = {7, -5000000000LL};
  const uint64_t u64[2] = {7, 200};
  const uint8_t logical[2] = {1, 0};
  const struct {
    int cls;
    // The pointer carries no type: the class id alone tells the conversion how wide each element
    // is, so id and array must agree in each row.
    const void* data;
    float x, y;
  } kCases[] = {
      {VRML_HOST_DOUBLE, d, 7, 200},       {VRML_HOST_SINGLE, s, 7, 200},
      {VRML_HOST_INT8, i8, 7, -56},        {VRML_HOST_UINT8, u8, 7, 200},
      {VRML_HOST_INT16, i16, 7, 200},      {VRML_HOST_UINT16, u16, 7, 200},
      {VRML_HOST_INT32, i32, 7, 200},      {VRML_HOST_UINT32, u32, 7, 4e9f},
      {VRML_HOST_INT64, i64, 7, -5e9f},    {VRML_HOST_UINT64, u64, 7, 200},
      {VRML_HOST_LOGICAL, logical, 1, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.cls);
    // 9 appears in none of the rows, so a component that was never written shows up in the checks.
    VrmlSFVec2f v(9, 9);
    ASSERT_TRUE(v.fromHost(c.cls, 1, 2, c.data));
    EXPECT_EQ(v.x(), c.x);
    EXPECT_EQ(v.y(), c.y);
  }
  const char* texts[2] = {"1", "2"};
  VrmlSFVec2f v(9, 9);
  EXPECT_FALSE(v.fromHost(VRML_HOST_CHAR, 1, 2, "12"));
  EXPECT_FALSE(v.fromHost(VRML_HOST_CELL, 1, 2, texts));
  // The data are valid doubles of the right shape, so only the class id can cause this refusal and
  // the next one.
  EXPECT_FALSE(v.fromHost(2 /* struct */, 1, 2, d));
  EXPECT_FALSE(v.fromHost(99, 1, 2, d));
  EXPECT_EQ(v.x(), 9);
}

TEST(VrmlFieldHostTest, SFShapesMustMatchExactly) {
  // Four values are enough for the widest shape tried below, 1 by 4.
  const double d[4] = {1, 2, 3, 4};
  VrmlSFVec3f v(9, 9, 9);
  // A 3 by 1 column is refused although it has the right number of values: an SF vector is taken
  // only as a row, with no transposing.
  for (const auto& shape : {Shape{6, 3, 1}, Shape{6, 1, 2}, Shape{6, 1, 4}, Shape{6, 0, 0}})
    EXPECT_FALSE(v.fromHost(shape.cls, shape.rows, shape.columns, d)) << shape.rows << "x" << shape.columns;
  EXPECT_EQ(text(v), "9 9 9");
  ASSERT_TRUE(v.fromHost(VRML_HOST_DOUBLE, 1, 3, d));
  EXPECT_EQ(text(v), "1 2 3");

  // Scalars take exactly one value. An array of two is refused in either direction, 1 by 2 or 2 by
  // 1, and the old 5 stays.
  VrmlSFInt32 i(5);
  EXPECT_FALSE(i.fromHost(VRML_HOST_DOUBLE, 1, 2, d));
  VrmlSFTime t(5);
  EXPECT_FALSE(t.fromHost(VRML_HOST_DOUBLE, 2, 1, d));
  EXPECT_EQ(i.get(), 5);
  EXPECT_EQ(t.get(), 5);
}

// Input to an int32 field is rounded to nearest with halves away from zero, so 2.5 gives 3 and
// -2.5 gives -3; rounding to even would give 2 and -2. Finite values out of range saturate, and
// NaNs and infinities keep the old value. Output in the other direction truncates instead, as the
// column-major test shows.
TEST(VrmlFieldHostTest, Int32Rounding) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double in;
    int32_t out;
  } kCases[] = {
      {2.5, 3},          {-2.5, -3},           {2.4999, 2},        {-2.4999, -2},
      {0.5, 1},          {-0.5, -1},           {1e12, INT32_MAX},  {-1e12, INT32_MIN},
      {nan, 77},         {2147483647.0, INT32_MAX}, {HUGE_VAL, 77}, {-HUGE_VAL, 77},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.in);
    // 77 stands for the old value; the rows that expect it are those whose input is not finite.
    VrmlSFInt32 i(77);
    // The call still returns true for a NaN or an infinity. False is for a class or shape that is
    // not taken, not for a value that could not be stored.
    ASSERT_TRUE(i.fromHost(VRML_HOST_DOUBLE, 1, 1, &c.in));
    EXPECT_EQ(i.get(), c.out);
    const float f = float(c.in);
    VrmlSFInt32 j(77);
    ASSERT_TRUE(j.fromHost(VRML_HOST_SINGLE, 1, 1, &f));
    // Large inputs change when narrowed to float, for example 2147483647 becomes 2147483648, so
    // their results are not compared here. NaN needs its own clause because any ordered comparison
    // with it is false.
    if (std::fabs(c.in) < 1e6 || std::isnan(c.in)) {
      EXPECT_EQ(j.get(), c.out);
    }
  }
  VrmlSFInt32 k;
  // The value is 4294967301, whose low 32 bits are 5. Integer input wraps like this, while a
  // double of the same size would saturate to INT32_MAX.
  const int64_t wide = (int64_t(1) << 32) + 5;
  ASSERT_TRUE(k.fromHost(VRML_HOST_INT64, 1, 1, &wide));
  EXPECT_EQ(k.get(), 5) << "wider integers keep their low 32 bits";

  VrmlMFInt32 m;
  // The field was empty, so the NaN falls on a new element and that element reads as 0.
  const double host[3] = {1.5, -1.5, nan};
  ASSERT_TRUE(m.fromHost(VRML_HOST_DOUBLE, 3, 1, host));
  EXPECT_EQ(text(m), "[2, -2, 0 ]");
}

TEST(VrmlFieldHostTest, NaNsAndInfinitiesKeepOldValues) {
  // No saved world could hold them: the element stays as it was.
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const double inf = HUGE_VAL;
  VrmlSFVec3f v(1, 2, 3);
  const float host[3] = {10, nan, 30};
  // The rule works per component: 10 and 30 are stored around the NaN, and only y keeps its old 2.
  ASSERT_TRUE(v.fromHost(VRML_HOST_SINGLE, 1, 3, host));
  EXPECT_EQ(text(v), "10 2 30");
  const double withInf[3] = {inf, 1, -inf};
  ASSERT_TRUE(v.fromHost(VRML_HOST_DOUBLE, 1, 3, withInf));
  EXPECT_EQ(text(v), "10 1 30");
  // A finite double beyond the float range is the largest float.
  const double huge[3] = {1e39, -1e39, 0};
  // These are finite, so they are clamped and not skipped as the infinities above were. The
  // printed form needs eight digits, since 3.40282e+38 would not read back as the largest float.
  ASSERT_TRUE(v.fromHost(VRML_HOST_DOUBLE, 1, 3, huge));
  EXPECT_EQ(text(v), "3.4028235e+38 -3.4028235e+38 0");
  VrmlSFTime t(4);
  const double dn = std::nan("");
  for (double bad : {dn, inf, -inf}) {
    ASSERT_TRUE(t.fromHost(VRML_HOST_DOUBLE, 1, 1, &bad));
    EXPECT_EQ(t.get(), 4);
  }
  VrmlSFBool b(true);
  ASSERT_TRUE(b.fromHost(VRML_HOST_DOUBLE, 1, 1, &dn));
  EXPECT_TRUE(b.get());
  // An infinity is not clamped to 1 or 0: the check for finite values comes before the clamp, so
  // the old 0.5 stays in both places.
  VrmlSFColor c(0.5f, 0.5f, 0.5f);
  const double colour[3] = {inf, -inf, 1};
  ASSERT_TRUE(c.fromHost(VRML_HOST_DOUBLE, 1, 3, colour));
  EXPECT_EQ(text(c), "0.5 0.5 1");

  // MF: resized first, then converted; a NaN keeps the old element (0 for
  // new ones).
  const float old[2] = {5, 6};
  VrmlMFFloat m(2, old);
  // Growing from two elements to three keeps 5 at index 0 under the first NaN, replaces 6 by 1,
  // and leaves the new third element at 0 under the last NaN.
  const double host3[3] = {dn, 1, dn};
  ASSERT_TRUE(m.fromHost(VRML_HOST_DOUBLE, 3, 1, host3));
  EXPECT_EQ(text(m), "[5, 1, 0 ]");
}

TEST(VrmlFieldHostTest, ColoursAreClamped) {
  const double host[3] = {1.5, -0.2, 0.5};
  VrmlSFColor c;
  ASSERT_TRUE(c.fromHost(VRML_HOST_DOUBLE, 1, 3, host));
  EXPECT_EQ(text(c), "1 0 0.5");
  // Bytes are not scaled by 255. 1 is already full intensity, and 200 is simply clamped to 1.
  const uint8_t bytes[3] = {0, 1, 200};
  ASSERT_TRUE(c.fromHost(VRML_HOST_UINT8, 1, 3, bytes));
  EXPECT_EQ(text(c), "0 1 1");
  VrmlMFColor m;
  const double two[6] = {2, 0.25, -1, 0.5, 0.75, 9};  // [2 -1 0.75; 0.25 0.5 9]
  ASSERT_TRUE(m.fromHost(VRML_HOST_DOUBLE, 2, 3, two));
  EXPECT_EQ(text(m), "[1 0 0.75, 0.25 0.5 1 ]");
  // The same host data goes unclamped into a plain vector, so the range 0 to 1 belongs to the
  // colour types and not to the conversion of three floats in general.
  VrmlSFVec3f notColour;
  ASSERT_TRUE(notColour.fromHost(VRML_HOST_DOUBLE, 1, 3, host));
  EXPECT_EQ(text(notColour), "1.5 -0.2 0.5");
}

TEST(VrmlFieldHostTest, RefusedMFConversionsChangeNothing) {
  const float v[6] = {1, 2, 3, 4, 5, 6};
  // All zeros, so an element written before the refusal would be visible in the printed text.
  const double d[6] = {0, 0, 0, 0, 0, 0};
  const struct {
    const char* what;
    // The 0 by 2 row is refused although it holds no values: an empty array must be 0 by 0 or have
    // the field's own width, as the next test shows.
    int cls;
    std::size_t rows, columns;
  } kBad[] = {
      {"wrong width", VRML_HOST_DOUBLE, 3, 2},
      {"transposed", VRML_HOST_DOUBLE, 3, 1},
      {"0 by 3 of width 2", VRML_HOST_DOUBLE, 0, 2},
      {"character", VRML_HOST_CHAR, 2, 3},
      {"cell", VRML_HOST_CELL, 2, 3},
      {"unknown class", 42, 2, 3},
  };
  for (const auto& c : kBad) {
    SCOPED_TRACE(c.what);
    VrmlMFVec3f f(2, v);
    // The address is compared as well as the contents, so a refused call may not even reallocate.
    // The class and shape checks therefore have to come before any resize.
    const auto* block = f.block();
    EXPECT_FALSE(f.fromHost(c.cls, c.rows, c.columns, d));
    EXPECT_EQ(f.block(), block);
    EXPECT_EQ(text(f), "[1 2 3, 4 5 6 ]");
  }
  // A list of single numbers is taken as a column, n by 1. A row of two is refused, unlike cell
  // arrays for MFString, which may be either.
  VrmlMFInt32 i(2);
  EXPECT_FALSE(i.fromHost(VRML_HOST_DOUBLE, 1, 2, d));
  EXPECT_EQ(i.size(), 2);
  VrmlMFTime t(2);
  EXPECT_FALSE(t.fromHost(VRML_HOST_CHAR, 1, 1, "1"));
  EXPECT_EQ(t.size(), 2);
}

TEST(VrmlFieldHostTest, MFFromEmptyArrayEmptiesTheField) {
  const float v[3] = {1, 2, 3};
  VrmlMFVec3f f(1, v);
  // A null pointer is allowed here because there is no element to read.
  ASSERT_TRUE(f.fromHost(VRML_HOST_DOUBLE, 0, 0, nullptr));
  EXPECT_EQ(f.size(), 0);
  VrmlMFVec3f g(1, v);
  ASSERT_TRUE(g.fromHost(VRML_HOST_SINGLE, 0, 3, nullptr));
  EXPECT_EQ(g.size(), 0);
  VrmlMFInt32 i(3);
  ASSERT_TRUE(i.fromHost(VRML_HOST_INT32, 0, 0, nullptr));
  EXPECT_EQ(i.size(), 0);
}

TEST(VrmlFieldHostTest, MFFromHostWritesAPrivateBlock) {
  const float v[3] = {1, 2, 3};
  VrmlMFVec3f a(1, v);
  // The write below goes to the copy only. Whatever storage the two share after copying, fromHost
  // must give b its own block before it writes, or a would change too.
  VrmlMFVec3f b(a);
  const double d[3] = {7, 8, 9};
  ASSERT_TRUE(b.fromHost(VRML_HOST_DOUBLE, 1, 3, d));
  EXPECT_EQ(text(a), "1 2 3");
  EXPECT_EQ(text(b), "7 8 9");
}

// Int32 output truncates and saturates: -2.75 gives -2, and a time of 1e20 gives INT32_MAX. As a
// single, 1.7e9 + 0.5 loses its half, because floats of that size are 128 apart.
TEST(VrmlFieldHostTest, ScalarsToHost) {
  const struct {
    const char* what;
    std::unique_ptr<VrmlField> f;
    double asDouble;
    float asSingle;
    int32_t asInt;
  } kCases[] = {
      {"SFFloat", std::make_unique<VrmlSFFloat>(-2.75f), -2.75, -2.75f, -2},
      {"SFInt32", std::make_unique<VrmlSFInt32>(-7), -7, -7, -7},
      {"SFTime", std::make_unique<VrmlSFTime>(1.7e9 + 0.5), 1.7e9 + 0.5, 1.7e9f, 1700000000},
      {"SFTime large", std::make_unique<VrmlSFTime>(1e20), 1e20, 1e20f, INT32_MAX},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    double d = 0;
    float s = 0;
    int32_t i = 0;
    ASSERT_TRUE(c.f->toHost(VRML_HOST_DOUBLE, &d));
    ASSERT_TRUE(c.f->toHost(VRML_HOST_SINGLE, &s));
    ASSERT_TRUE(c.f->toHost(VRML_HOST_INT32, &i));
    EXPECT_EQ(d, c.asDouble);
    EXPECT_EQ(s, c.asSingle);
    EXPECT_EQ(i, c.asInt);
    // Left unset on purpose, since the refused call's output is never read.
    uint8_t b;
    EXPECT_FALSE(c.f->toHost(VRML_HOST_LOGICAL, &b));
  }
}

TEST(VrmlFieldHostTest, BoolsBothWays) {
  // 9 is neither of the two valid results, so the first check cannot pass unless the byte was
  // written.
  uint8_t byte = 9;
  const char* t = nullptr;
  ASSERT_TRUE(VrmlSFBool(true).toHost(VRML_HOST_LOGICAL, &byte));
  EXPECT_EQ(byte, 1);
  ASSERT_TRUE(VrmlSFBool(false).toHost(VRML_HOST_LOGICAL, &byte));
  EXPECT_EQ(byte, 0);
  // For the character class the output buffer receives a pointer, not characters. The field is a
  // temporary that is gone before the text is read, so the words must not be stored inside it.
  ASSERT_TRUE(VrmlSFBool(true).toHost(VRML_HOST_CHAR, &t));
  EXPECT_STREQ(t, "on");
  ASSERT_TRUE(VrmlSFBool(false).toHost(VRML_HOST_CHAR, &t));
  EXPECT_STREQ(t, "off");
  double d;
  EXPECT_FALSE(VrmlSFBool(true).toHost(VRML_HOST_DOUBLE, &d));

  // Words match in any mix of case but only as a whole: "on " with its trailing space is refused.
  // Each field starts true, so the refused rows expect true as the old value, and the "off" and
  // "False" rows prove that a change takes place.
  const struct {
    const char* text;
    bool ok, value;
  } kTexts[] = {
      {"On", true, true},    {"TRUE", true, true},   {"true", true, true}, {"off", true, false},
      {"False", true, false}, {"yes", false, true},  {"", false, true},    {"on ", false, true},
  };
  for (const auto& c : kTexts) {
    SCOPED_TRACE(c.text);
    VrmlSFBool b(true);
    // The length of the text is passed as the column count, so the empty string is a 1 by 0 array.
    EXPECT_EQ(b.fromHost(VRML_HOST_CHAR, 1, std::strlen(c.text), c.text), c.ok);
    EXPECT_EQ(b.get(), c.value);
    VrmlSFBool viaCell(true);
    const char* cell[1] = {c.text};
    EXPECT_EQ(viaCell.fromHost(VRML_HOST_CELL, 1, 1, cell), c.ok);
    EXPECT_EQ(viaCell.get(), c.value);
  }
  VrmlSFBool b;
  const int16_t two = 2;
  ASSERT_TRUE(b.fromHost(VRML_HOST_INT16, 1, 1, &two));
  EXPECT_TRUE(b.get());
  // The low 32 bits of this value are zero, so the truth test must look at the whole 64 bits. The
  // SFInt32 rule of keeping the low half would give false.
  const int64_t high = int64_t(1) << 40;
  // Reset first, so the true seen below can only come from the conversion.
  b.setValue(false);
  ASSERT_TRUE(b.fromHost(VRML_HOST_INT64, 1, 1, &high));
  EXPECT_TRUE(b.get()) << "either half non-zero";
  const uint8_t zero = 0;
  ASSERT_TRUE(b.fromHost(VRML_HOST_LOGICAL, 1, 1, &zero));
  EXPECT_FALSE(b.get());
  const double dd[2] = {1, 1};
  // The field is false at this point while both refused inputs would mean true, so the last check
  // shows that neither of them was partly applied.
  EXPECT_FALSE(b.fromHost(VRML_HOST_DOUBLE, 1, 2, dd));
  const char* cells[2] = {"on", "on"};
  EXPECT_FALSE(b.fromHost(VRML_HOST_CELL, 1, 2, cells));
  EXPECT_FALSE(b.get());
}

TEST(VrmlFieldHostTest, Strings) {
  VrmlSFString s("abc");
  const char* out = nullptr;
  // A string field ignores which class is asked for and hands out the same pointer each time.
  for (int cls : {VRML_HOST_CHAR, VRML_HOST_DOUBLE, VRML_HOST_CELL}) {
    ASSERT_TRUE(s.toHost(cls, &out));
    // The addresses are compared, not the texts: no copy is made. The caller has to use the
    // pointer before the field is changed or destroyed.
    EXPECT_EQ(out, s.get()) << "the field's own storage";
  }
  // A string field that holds no text still gives a valid empty string. The temporary is destroyed
  // before the check, so that string must live outside it.
  ASSERT_TRUE(VrmlSFString().toHost(VRML_HOST_CHAR, &out));
  EXPECT_STREQ(out, "");
  ASSERT_TRUE(s.fromHost(VRML_HOST_CHAR, 1, 5, "hello"));
  EXPECT_STREQ(s.get(), "hello");
  const char* one[1] = {"cell"};
  ASSERT_TRUE(s.fromHost(VRML_HOST_CELL, 1, 1, one));
  EXPECT_STREQ(s.get(), "cell");
  const char* two[2] = {"a", "b"};
  EXPECT_FALSE(s.fromHost(VRML_HOST_CELL, 1, 2, two));
  const double d = 1;
  EXPECT_FALSE(s.fromHost(VRML_HOST_DOUBLE, 1, 1, &d));
  EXPECT_STREQ(s.get(), "cell");

  const char* three[3] = {"x", nullptr, "z"};
  VrmlMFString m(3, three);
  // Starts as null pointers, so the check on texts[1] tells an empty string written for the null
  // element from a slot that was left alone. The buffer needs one entry per element.
  const char* texts[3] = {};
  ASSERT_TRUE(m.toHost(VRML_HOST_CELL, texts));
  EXPECT_STREQ(texts[0], "x");
  EXPECT_STREQ(texts[1], "");
  EXPECT_STREQ(texts[2], "z");

  const char* four[4] = {"p", "q", "r", "s"};
  EXPECT_FALSE(m.fromHost(VRML_HOST_CELL, 2, 2, four)) << "a 2 by 2 cell is refused";
  EXPECT_EQ(m.size(), 3);
  // The shape and not the array decides the count: three of the four texts are read. Both a row
  // and a column of cells are accepted.
  ASSERT_TRUE(m.fromHost(VRML_HOST_CELL, 1, 3, four));
  EXPECT_EQ(text(m), "[\"p\" \"q\" \"r\" ]");
  ASSERT_TRUE(m.fromHost(VRML_HOST_CELL, 4, 1, four));
  EXPECT_EQ(m.size(), 4);
  // A character row becomes a single element, and a one-element MFString prints without brackets
  // but with a trailing space.
  ASSERT_TRUE(m.fromHost(VRML_HOST_CHAR, 1, 3, "one"));
  EXPECT_EQ(text(m), "\"one\" ");
  ASSERT_TRUE(m.fromHost(VRML_HOST_CELL, 0, 0, nullptr));
  EXPECT_EQ(m.size(), 0);
  EXPECT_FALSE(m.fromHost(VRML_HOST_DOUBLE, 1, 1, &d));
}

// Each switch redirects one class only: logical to character, int32 to double, single to double.
// The flags are given in the order bool, int32, float.
TEST(VrmlFieldHostTest, DataTypeSwitches) {
  const struct {
    const char* what;
    VrmlHostDataTypes types;
    int logicalOut, int32Out, singleOut;
  } kCases[] = {
      {"none", {false, false, false}, VRML_HOST_LOGICAL, VRML_HOST_INT32, VRML_HOST_SINGLE},
      {"bool", {true, false, false}, VRML_HOST_CHAR, VRML_HOST_INT32, VRML_HOST_SINGLE},
      {"int32", {false, true, false}, VRML_HOST_LOGICAL, VRML_HOST_DOUBLE, VRML_HOST_SINGLE},
      {"float", {false, false, true}, VRML_HOST_LOGICAL, VRML_HOST_INT32, VRML_HOST_DOUBLE},
      {"all", {true, true, true}, VRML_HOST_CHAR, VRML_HOST_DOUBLE, VRML_HOST_DOUBLE},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.types.outputClass(VRML_HOST_LOGICAL), c.logicalOut);
    EXPECT_EQ(c.types.outputClass(VRML_HOST_INT32), c.int32Out);
    EXPECT_EQ(c.types.outputClass(VRML_HOST_SINGLE), c.singleOut);
    // Classes without a switch pass through unchanged, even with all three set.
    for (int other : {VRML_HOST_DOUBLE, VRML_HOST_CHAR, VRML_HOST_CELL})
      EXPECT_EQ(c.types.outputClass(other), other);
  }
}

// Unlike fromHost, the list builder truncates: -2.9 becomes -2 where host input would give -3. SF
// types need exactly their number of values, and MF types a multiple of their width, with none
// giving an empty field.
TEST(VrmlFieldFromDoublesTest, Builds) {
  const struct {
    const char* what;
    VrmlFieldTypeCode type;
    // An image is width, height and component count, then one number per pixel, so {2, 1, 3, ...}
    // needs 2 * 1 = 2 more. In the huge case 4294967296 squared is 2^64, which wraps to 0 in 64
    // bits and would seem to match the zero pixels supplied, so the size must be checked without
    // that overflow.
    std::vector<double> values;
    const char* text;  // null: no field
  } kCases[] = {
      {"bool 0", VrmlField::SFBOOL, {0}, "FALSE"},
      {"bool 2", VrmlField::SFBOOL, {2}, "TRUE"},
      {"bool NaN", VrmlField::SFBOOL, {std::nan("")}, "TRUE"},
      {"bool two values", VrmlField::SFBOOL, {1, 1}, nullptr},
      {"float", VrmlField::SFFLOAT, {0.5}, "0.5"},
      {"float overflow", VrmlField::SFFLOAT, {-1e39}, "-3.4028235e+38"},
      {"mfvec2f overflow", VrmlField::MFVEC2F, {1e300, 2}, "3.4028235e+38 2"},
      {"float none", VrmlField::SFFLOAT, {}, nullptr},
      {"time", VrmlField::SFTIME, {1.25}, "1.25"},
      {"int32 truncated", VrmlField::SFINT32, {-2.9}, "-2"},
      {"int32 saturated", VrmlField::SFINT32, {1e30}, "2147483647"},
      {"vec2f", VrmlField::SFVEC2F, {1, 2}, "1 2"},
      {"vec2f short", VrmlField::SFVEC2F, {1}, nullptr},
      {"color", VrmlField::SFCOLOR, {1, 0, 0}, "1 0 0"},
      {"vec3f", VrmlField::SFVEC3F, {1, 2, 3}, "1 2 3"},
      {"vec3f long", VrmlField::SFVEC3F, {1, 2, 3, 4}, nullptr},
      {"rotation", VrmlField::SFROTATION, {0, 1, 0, 2}, "0 1 0 2"},
      {"mffloat", VrmlField::MFFLOAT, {1, 2}, "[1, 2 ]"},
      {"mfint32", VrmlField::MFINT32, {1.9, -1.9}, "[1, -1 ]"},
      {"mftime", VrmlField::MFTIME, {0.5}, "0.5"},
      {"mfvec2f", VrmlField::MFVEC2F, {1, 2, 3, 4}, "[1 2, 3 4 ]"},
      {"mfvec2f odd", VrmlField::MFVEC2F, {1, 2, 3}, nullptr},
      {"mfvec3f", VrmlField::MFVEC3F, {1, 2, 3}, "1 2 3"},
      {"mfvec3f four", VrmlField::MFVEC3F, {1, 2, 3, 4}, nullptr},
      {"mfcolor empty", VrmlField::MFCOLOR, {}, "[]"},
      {"mfrotation", VrmlField::MFROTATION, {0, 0, 1, 1, 0, 0, 1, 2}, "[0 0 1 1, 0 0 1 2 ]"},
      {"mfrotation six", VrmlField::MFROTATION, {0, 0, 1, 1, 0, 0}, nullptr},
      {"image red and blue", VrmlField::SFIMAGE, {2, 1, 3, 16711680, 255}, "2 1 3 16711680 255 "},
      {"image grey alpha", VrmlField::SFIMAGE, {1, 1, 2, 0x1234}, "1 1 2 4660 "},
      {"image rgba", VrmlField::SFIMAGE, {1, 1, 4, 4294967295.0}, "1 1 4 4294967295 "},
      {"image high bits dropped", VrmlField::SFIMAGE, {1, 1, 1, 0x1FF}, "1 1 1 255 "},
      {"image empty", VrmlField::SFIMAGE, {0, 0, 1}, "0 0 1"},
      {"image empty without components", VrmlField::SFIMAGE, {0, 0, 0}, "0 0 0"},
      {"image of no rows without components", VrmlField::SFIMAGE, {4, 0, 0}, "4 0 0"},
      {"image short", VrmlField::SFIMAGE, {2, 1, 3, 1}, nullptr},
      {"image long", VrmlField::SFIMAGE, {1, 1, 3, 1, 2}, nullptr},
      {"image no header", VrmlField::SFIMAGE, {1, 1}, nullptr},
      {"image 5 components", VrmlField::SFIMAGE, {1, 1, 5, 1}, nullptr},
      {"image 0 components", VrmlField::SFIMAGE, {1, 1, 0, 1}, nullptr},
      {"image negative", VrmlField::SFIMAGE, {-1, -1, 1, 1}, nullptr},
      {"image huge", VrmlField::SFIMAGE, {4294967296.0, 4294967296.0, 4}, nullptr},
      {"image NaN size", VrmlField::SFIMAGE, {std::nan(""), 1, 1}, nullptr},
      {"image size saturates", VrmlField::SFIMAGE, {1e300, 0, 1}, nullptr},
      {"string", VrmlField::SFSTRING, {1}, nullptr},
      {"node", VrmlField::SFNODE, {1}, nullptr},
      {"mfstring", VrmlField::MFSTRING, {1}, nullptr},
      {"mfnode", VrmlField::MFNODE, {}, nullptr},
      {"no type", 0, {1}, nullptr},
      {"mfbool", 129, {1}, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    // For an empty list data() may be null, so the builder must not read through it when the count
    // is 0.
    const auto f = fieldFromDoubles(c.type, c.values.size(), c.values.data());
    if (!c.text) {
      EXPECT_EQ(f, nullptr);
      continue;
    }
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->typeCode(), c.type);
    EXPECT_EQ(text(*f), c.text);
  }
  // The list is a temporary that dies at the end of this statement, so the field must hold its own
  // pixels.
  const auto image = fieldFromDoubles(VrmlField::SFIMAGE, 5, std::vector<double>{2, 1, 3, 16711680, 255}.data());
  const auto& img = static_cast<const VrmlSFImage&>(*image);
  // Each pixel number is split with its highest byte first: 16711680 is 0xFF0000 and gives 255, 0,
  // 0, while 255 is 0x0000FF and gives 0, 0, 255.
  const unsigned char expected[6] = {255, 0, 0, 0, 0, 255};
  EXPECT_EQ(std::memcmp(img.pixels(), expected, 6), 0);
}

TEST(VrmlFieldFromDoublesTest, TextsAndNodes) {
  const char* texts[2] = {"a", nullptr};
  auto s = stringFieldFromStrings(VrmlField::SFSTRING, 1, texts);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(text(*s), "\"a\"");
  EXPECT_EQ(stringFieldFromStrings(VrmlField::SFSTRING, 2, texts), nullptr);
  EXPECT_EQ(stringFieldFromStrings(VrmlField::SFSTRING, 0, texts), nullptr);
  auto m = stringFieldFromStrings(VrmlField::MFSTRING, 2, texts);
  ASSERT_NE(m, nullptr);
  // A null text is kept as a null element; it becomes an empty string only when printed or sent to
  // the host.
  EXPECT_EQ(static_cast<VrmlMFString&>(*m).element(1), nullptr);
  EXPECT_EQ(stringFieldFromStrings(VrmlField::SFNODE, 1, texts), nullptr);

  // Both nodes share this counter, which is read after the block below has destroyed the fields
  // that hold them.
  int deleted = 0;
  VrmlNode* nodes[2] = {new TestNode("A", &deleted), new TestNode("B", &deleted)};
  {
    auto sn = nodeFieldFromNodes(VrmlField::SFNODE, 1, nodes);
    ASSERT_NE(sn, nullptr);
    EXPECT_EQ(static_cast<VrmlSFNode&>(*sn).get(), nodes[0]);
    EXPECT_EQ(nodeFieldFromNodes(VrmlField::SFNODE, 2, nodes), nullptr);
    auto mn = nodeFieldFromNodes(VrmlField::MFNODE, 2, nodes);
    ASSERT_NE(mn, nullptr);
    // The first node is held by the SFNode and the MFNode, the second by the MFNode alone. The
    // refused call with two nodes for an SFNode must therefore leave no reference behind.
    EXPECT_EQ(nodes[0]->refCount(), 2);
    EXPECT_EQ(nodes[1]->refCount(), 1);
    EXPECT_EQ(nodeFieldFromNodes(VrmlField::MFSTRING, 1, nodes), nullptr);
  }
  // Nothing here deletes the nodes directly: each goes when the last field holding it releases it.
  EXPECT_EQ(deleted, 2);
}
}  // namespace

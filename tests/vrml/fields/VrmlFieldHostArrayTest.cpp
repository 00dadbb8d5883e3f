// Field values through real host arrays: what the host commands hand out and
// take in.

#include "vrml/fields/VrmlFieldHostArray.h"
#include "vrml/fields/VrmlFields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace {

// Host arrays have to go back through the host's own destroy call; the default delete of
// unique_ptr would not match their allocation.
struct ArrayDeleter {
  void operator()(nxArray* a) const { nxDestroyArray(a); }
};
using Array = std::unique_ptr<nxArray, ArrayDeleter>;

std::string text(const VrmlField& f) {
  std::ostringstream os;
  os << f;
  return os.str();
}

std::string hostText(const nxArray* a) {
  char* t = nxArrayToString(a);
  std::string s = t ? t : "<none>";
  nxFree(t);
  return s;
}

// Values are stored in the order given, which is column by column: 1, 4, 2, 5, 3, 6 in a 2 by 3
// matrix makes the rows 1 2 3 and 4 5 6. The list must not be longer than m * n, as nothing checks
// it.
Array doubles(std::size_t m, std::size_t n, std::initializer_list<double> columnMajor) {
  Array a(nxCreateDoubleMatrix(m, n, nxREAL));
  std::size_t i = 0;
  for (double v : columnMajor) nxGetPr(a.get())[i++] = v;
  return a;
}

// The cell array takes over each string put into it, so destroying the array is enough and the
// strings must not be freed separately. Cells are filled in column order too.
Array cellOf(std::size_t m, std::size_t n, std::initializer_list<const char*> texts) {
  Array a(nxCreateCellMatrix(m, n));
  std::size_t i = 0;
  for (const char* t : texts) nxSetCell(a.get(), i++, nxCreateString(t));
  return a;
}

TEST(VrmlFieldHostArrayTest, OutEveryClass) {
  const float v[6] = {1, 2, 3, 4, 5, 6};
  // With the default switches each type goes out in its closest host class: logical, int32, single
  // or double.
  const VrmlHostDataTypes plain;
  const struct {
    const char* what;
    std::unique_ptr<VrmlField> f;
    nxClassID cls;
    std::size_t m, n;
  } kCases[] = {
      {"SFBool", std::make_unique<VrmlSFBool>(true), nxLOGICAL_CLASS, 1, 1},
      {"SFInt32", std::make_unique<VrmlSFInt32>(3), nxINT32_CLASS, 1, 1},
      {"SFVec3f", std::make_unique<VrmlSFVec3f>(1, 2, 3), nxSINGLE_CLASS, 1, 3},
      {"SFTime", std::make_unique<VrmlSFTime>(2), nxDOUBLE_CLASS, 1, 1},
      {"MFVec3f", std::make_unique<VrmlMFVec3f>(2, v), nxSINGLE_CLASS, 2, 3},
      {"MFInt32 empty", std::make_unique<VrmlMFInt32>(), nxINT32_CLASS, 0, 1},
      {"SFImage", std::make_unique<VrmlSFImage>(), nxDOUBLE_CLASS, 0, 0},
      {"SFNode", std::make_unique<VrmlSFNode>(), nxDOUBLE_CLASS, 0, 0},
  };
  // Multi-value fields have one row per element, so two vectors are 2 by 3. An empty list keeps
  // its class and its column count (0 by 1), while image and node fields, which have no host form,
  // become an empty 0 by 0 double.
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Array a(fieldToHostArray(*c.f, plain));
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(nxGetClassID(a.get()), c.cls);
    EXPECT_EQ(nxGetM(a.get()), c.m);
    EXPECT_EQ(nxGetN(a.get()), c.n);
  }
  Array m(fieldToHostArray(VrmlMFVec3f(2, v), plain));
  const float* data = static_cast<const float*>(nxGetData(m.get()));
  // The field stores element after element, the host column after column, so the data must be
  // transposed. The second vector's x, which is 4, therefore moves from index 3 to index 1.
  const float expected[6] = {1, 4, 2, 5, 3, 6};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(data[i], expected[i]) << i;
  Array b(fieldToHostArray(VrmlSFBool(true), plain));
  EXPECT_TRUE(nxGetLogicals(b.get())[0]);
}

TEST(VrmlFieldHostArrayTest, OutTexts) {
  Array s(fieldToHostArray(VrmlSFString("hello"), {}));
  EXPECT_TRUE(nxIsChar(s.get()));
  EXPECT_EQ(hostText(s.get()), "hello");
  const char* texts[3] = {"a", nullptr, "ccc"};
  Array m(fieldToHostArray(VrmlMFString(3, texts), {}));
  ASSERT_TRUE(nxIsCell(m.get()));
  EXPECT_EQ(nxGetM(m.get()), 3u);
  EXPECT_EQ(nxGetN(m.get()), 1u);
  EXPECT_EQ(hostText(nxGetCell(m.get(), 0)), "a");
  EXPECT_EQ(hostText(nxGetCell(m.get(), 1)), "");
  EXPECT_EQ(hostText(nxGetCell(m.get(), 2)), "ccc");
  // An empty list stays a cell array, so the receiver can still tell texts from numbers.
  Array none(fieldToHostArray(VrmlMFString(), {}));
  EXPECT_TRUE(nxIsCell(none.get()));
  EXPECT_EQ(nxGetNumberOfElements(none.get()), 0u);
}

TEST(VrmlFieldHostArrayTest, DataTypeSwitchesChangeWhatGoesOut) {
  // The three switches are, in order, booleans as text, integers as double and floats as double.
  // Each is turned on alone to show that it does not affect the other types.
  const VrmlHostDataTypes boolText{true, false, false};
  Array on(fieldToHostArray(VrmlSFBool(true), boolText));
  Array off(fieldToHostArray(VrmlSFBool(false), boolText));
  EXPECT_EQ(hostText(on.get()), "on");
  EXPECT_EQ(hostText(off.get()), "off");

  const VrmlHostDataTypes intDouble{false, true, false};
  const int32_t ints[2] = {-3, 7};
  Array i(fieldToHostArray(VrmlMFInt32(2, ints), intDouble));
  ASSERT_TRUE(nxIsDouble(i.get()));
  EXPECT_EQ(nxGetPr(i.get())[0], -3);
  EXPECT_EQ(nxGetPr(i.get())[1], 7);
  Array si(fieldToHostArray(VrmlSFInt32(5), intDouble));
  EXPECT_EQ(nxGetScalar(si.get()), 5);
  Array f1(fieldToHostArray(VrmlSFFloat(0.1f), intDouble));
  EXPECT_TRUE(nxIsSingle(f1.get())) << "only integers switched";

  const VrmlHostDataTypes floatDouble{false, false, true};
  Array f(fieldToHostArray(VrmlSFVec2f(0.1f, 2), floatDouble));
  ASSERT_TRUE(nxIsDouble(f.get()));
  // Compared with the widened float and not with 0.1: widening is exact, so the rounding error of
  // 0.1f must be kept as it is.
  EXPECT_EQ(nxGetPr(f.get())[0], double(0.1f));
  Array col(fieldToHostArray(VrmlMFColor(1, std::vector<float>{1, 0.5f, 0}.data()), floatDouble));
  EXPECT_TRUE(nxIsDouble(col.get()));
  // Times are doubles in any case, so the float switch makes no difference to them.
  Array t(fieldToHostArray(VrmlSFTime(1), floatDouble));
  EXPECT_TRUE(nxIsDouble(t.get()));
  Array b(fieldToHostArray(VrmlSFBool(true), floatDouble));
  EXPECT_TRUE(nxIsLogical(b.get())) << "booleans stay logical";
}

TEST(VrmlFieldHostArrayTest, InNumbers) {
  VrmlMFVec3f m;
  Array a = doubles(2, 3, {1, 4, 2, 5, 3, 6});
  ASSERT_EQ(fieldFromHostArray(m, a.get()), VrmlHostArrayResult::kOk);
  EXPECT_EQ(text(m), "[1 2 3, 4 5 6 ]");

  VrmlSFVec3f v(9, 9, 9);
  // Three numbers are not enough: a single vector wants one row of three, and a column is refused.
  // The 9 9 9 shows that the refusal left the field untouched.
  Array column = doubles(3, 1, {1, 2, 3});
  EXPECT_EQ(fieldFromHostArray(v, column.get()), VrmlHostArrayResult::kInvalid);
  EXPECT_EQ(text(v), "9 9 9");

  VrmlSFInt32 i;
  // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3. Truncation or rounding to even
  // would give 2 and -2.
  Array half(nxCreateDoubleScalar(2.5));
  ASSERT_EQ(fieldFromHostArray(i, half.get()), VrmlHostArrayResult::kOk);
  EXPECT_EQ(i.get(), 3);
  Array mhalf(nxCreateDoubleScalar(-2.5));
  ASSERT_EQ(fieldFromHostArray(i, mhalf.get()), VrmlHostArrayResult::kOk);
  EXPECT_EQ(i.get(), -3);
  Array nan(nxCreateNumericMatrix(1, 1, nxSINGLE_CLASS, nxREAL));
  *static_cast<float*>(nxGetData(nan.get())) = std::nanf("");
  // A NaN has no integer value; it is accepted, but the field still holds the -3 of the step
  // before.
  ASSERT_EQ(fieldFromHostArray(i, nan.get()), VrmlHostArrayResult::kOk);
  EXPECT_EQ(i.get(), -3);

  VrmlSFColor c;
  // Colour components are limited to the range 0 to 1, so 1.5 becomes 1 and -0.2 becomes 0, and
  // the call still reports success.
  Array rgb = doubles(1, 3, {1.5, -0.2, 0.5});
  ASSERT_EQ(fieldFromHostArray(c, rgb.get()), VrmlHostArrayResult::kOk);
  EXPECT_EQ(text(c), "1 0 0.5");

  // Integer and logical arrays.
  Array u8(nxCreateNumericMatrix(1, 2, nxUINT8_CLASS, nxREAL));
  static_cast<uint8_t*>(nxGetData(u8.get()))[0] = 200;
  static_cast<uint8_t*>(nxGetData(u8.get()))[1] = 3;
  VrmlMFInt32 mi;
  // The shape decides, not the number of values: an integer list wants a column, while the same 1
  // by 2 array fits the two components of an SFVec2f below.
  EXPECT_EQ(fieldFromHostArray(mi, u8.get()), VrmlHostArrayResult::kInvalid) << "1 by 2 is no column";
  VrmlSFVec2f v2;
  ASSERT_EQ(fieldFromHostArray(v2, u8.get()), VrmlHostArrayResult::kOk);
  EXPECT_EQ(text(v2), "200 3");
  Array yes(nxCreateLogicalScalar(true));
  VrmlSFBool b;
  ASSERT_EQ(fieldFromHostArray(b, yes.get()), VrmlHostArrayResult::kOk);
  EXPECT_TRUE(b.get());

  // A 0 by 0 matrix is a valid empty list, so it clears the two vectors that m still holds from
  // above.
  Array empty(nxCreateDoubleMatrix(0, 0, nxREAL));
  ASSERT_EQ(fieldFromHostArray(m, empty.get()), VrmlHostArrayResult::kOk);
  EXPECT_EQ(m.size(), 0);
}

TEST(VrmlFieldHostArrayTest, InTexts) {
  VrmlSFBool b;
  // The capital letter shows that the word is matched without regard to this difference in case.
  Array on(nxCreateString("On"));
  ASSERT_EQ(fieldFromHostArray(b, on.get()), VrmlHostArrayResult::kOk);
  EXPECT_TRUE(b.get());
  Array yes(nxCreateString("yes"));
  // Words other than on and off are not guessed at; the field keeps its earlier true.
  EXPECT_EQ(fieldFromHostArray(b, yes.get()), VrmlHostArrayResult::kInvalid);
  EXPECT_TRUE(b.get());
  // A cell array with one element is unwrapped and treated like the text inside it.
  Array offCell = cellOf(1, 1, {"off"});
  ASSERT_EQ(fieldFromHostArray(b, offCell.get()), VrmlHostArrayResult::kOk);
  EXPECT_FALSE(b.get());

  VrmlSFString s;
  Array hello(nxCreateString("hello"));
  ASSERT_EQ(fieldFromHostArray(s, hello.get()), VrmlHostArrayResult::kOk);
  EXPECT_STREQ(s.get(), "hello");
  Array one = cellOf(1, 1, {"cell"});
  ASSERT_EQ(fieldFromHostArray(s, one.get()), VrmlHostArrayResult::kOk);
  EXPECT_STREQ(s.get(), "cell");
  Array num(nxCreateDoubleScalar(1));
  EXPECT_EQ(fieldFromHostArray(s, num.get()), VrmlHostArrayResult::kInvalid);
  EXPECT_STREQ(s.get(), "cell");

  VrmlMFString m;
  // A row of cells is accepted although the field itself goes out as a column.
  Array row = cellOf(1, 3, {"a", "b", "c"});
  ASSERT_EQ(fieldFromHostArray(m, row.get()), VrmlHostArrayResult::kOk);
  EXPECT_EQ(text(m), "[\"a\" \"b\" \"c\" ]");
  // Four texts in a square have no clear order as a list, so they are refused and the three old
  // ones stay.
  Array square = cellOf(2, 2, {"p", "q", "r", "s"});
  EXPECT_EQ(fieldFromHostArray(m, square.get()), VrmlHostArrayResult::kInvalid);
  EXPECT_EQ(m.size(), 3);
  // The first cell is a good text and the second a number. The field must keep its three texts, so
  // all cells have to be checked before it changes.
  Array mixed(nxCreateCellMatrix(1, 2));
  nxSetCell(mixed.get(), 0, nxCreateString("x"));
  nxSetCell(mixed.get(), 1, nxCreateDoubleScalar(4));
  EXPECT_EQ(fieldFromHostArray(m, mixed.get()), VrmlHostArrayResult::kInvalid);
  EXPECT_EQ(m.size(), 3);
  // The cells of a new cell array hold no array at all until they are set, so the conversion meets
  // null pointers here and must refuse them.
  Array unset(nxCreateCellMatrix(1, 2));
  EXPECT_EQ(fieldFromHostArray(m, unset.get()), VrmlHostArrayResult::kInvalid);
  // A plain text becomes a list of one, which prints without brackets.
  Array single(nxCreateString("solo"));
  ASSERT_EQ(fieldFromHostArray(m, single.get()), VrmlHostArrayResult::kOk);
  EXPECT_EQ(text(m), "\"solo\" ");
}

TEST(VrmlFieldHostArrayTest, SparseIsRefused) {
  // The 1 by 3 shape would fit, so the refusal is due to the sparse storage, which does not hold
  // one number per position. It has its own result code, so a caller can tell it from a wrong
  // shape.
  Array sparse(nxCreateSparse(1, 3, 3, nxREAL));
  VrmlSFVec3f v(1, 2, 3);
  EXPECT_EQ(fieldFromHostArray(v, sparse.get()), VrmlHostArrayResult::kSparse);
  EXPECT_EQ(text(v), "1 2 3");
  // A missing array is reported as invalid and must not be dereferenced.
  EXPECT_EQ(fieldFromHostArray(v, nullptr), VrmlHostArrayResult::kInvalid);
}

TEST(VrmlFieldHostArrayTest, RoundTripEveryHostClass) {
  // Out and back in for every field that has a host form, under every
  // switch setting: the value survives (floats through doubles exactly).
  const float v[6] = {0.1f, -2, 3, 4, 5.5f, 6};
  const int32_t ints[3] = {1, -2, 3};
  const double times[2] = {1.7e9, 0.25};
  const char* texts[2] = {"x", "y z"};
  // Image and node fields are left out because they go out as an empty matrix, from which no value
  // can be restored.
  std::unique_ptr<VrmlField> fields[] = {
      std::make_unique<VrmlSFBool>(true),        std::make_unique<VrmlSFFloat>(0.1f),
      std::make_unique<VrmlSFVec2f>(1, -2),      std::make_unique<VrmlSFVec3f>(1, 2, 3),
      std::make_unique<VrmlSFColor>(0.5f, 0, 1), std::make_unique<VrmlSFRotation>(0, 1, 0, 1.5f),
      std::make_unique<VrmlSFInt32>(-7),         std::make_unique<VrmlSFTime>(1.7e9),
      std::make_unique<VrmlSFString>("t"),       std::make_unique<VrmlSFString>(""),
      std::make_unique<VrmlMFFloat>(6, v),
      std::make_unique<VrmlMFVec2f>(3, v),       std::make_unique<VrmlMFVec3f>(2, v),
      std::make_unique<VrmlMFColor>(1, std::vector<float>{0, 0.5f, 1}.data()),
      std::make_unique<VrmlMFRotation>(1, v),    std::make_unique<VrmlMFInt32>(3, ints),
      std::make_unique<VrmlMFTime>(2, times),    std::make_unique<VrmlMFString>(2, texts),
  };
  // Counts through all eight settings, one bit per switch: 5 is binary 101, so booleans go out as
  // text and floats as doubles while integers stay int32.
  for (int bits = 0; bits < 8; ++bits) {
    const VrmlHostDataTypes types{(bits & 1) != 0, (bits & 2) != 0, (bits & 4) != 0};
    for (const auto& f : fields) {
      SCOPED_TRACE(std::string(f->typeName()) + " switches " + std::to_string(bits));
      Array a(fieldToHostArray(*f, types));
      // The array does not tell which field it came from: a 1 by 3 single may be a vector or a
      // colour. The type must therefore be taken from the original.
      const auto back = createField(f->typeCode());
      ASSERT_EQ(fieldFromHostArray(*back, a.get()), VrmlHostArrayResult::kOk);
      EXPECT_TRUE(back->equals(*f)) << text(*back) << " vs " << text(*f);
    }
  }
}
}  // namespace

// The array interface of the host stand-in: creation and inspection of every
// class, dimensions, texts, cells and structs with their ownership.
#include "kaldor/host.h"
#include "kaldor/nux.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Copies the dimensions into a vector, using their number to find the end, so the result compares
// by value and does not depend on the array staying alive.
std::vector<size_t> dimsOf(const nxArray* a) {
  return std::vector<size_t>(nxGetDimensions(a), nxGetDimensions(a) + nxGetNumberOfDimensions(a));
}

TEST(KaldorArray, NumericClassesHaveTheirIdNameAndElementSize) {
  const struct {
    nxClassID id;
    const char* name;
    size_t size;
  } kClasses[] = {
      {nxDOUBLE_CLASS, "double", 8}, {nxSINGLE_CLASS, "single", 4}, {nxINT8_CLASS, "int8", 1},
      {nxUINT8_CLASS, "uint8", 1},   {nxINT16_CLASS, "int16", 2},   {nxUINT16_CLASS, "uint16", 2},
      {nxINT32_CLASS, "int32", 4},   {nxUINT32_CLASS, "uint32", 4},
  };
  // Arrays made elsewhere may still be alive, so the leak check at the end compares with this
  // count and not with zero.
  const size_t before = kaldor::liveArrays();
  for (const auto& c : kClasses) {
    SCOPED_TRACE(c.name);
    nxArray* a = nxCreateNumericMatrix(2, 3, c.id, nxREAL);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(nxGetClassID(a), c.id);
    EXPECT_STREQ(nxGetClassName(a), c.name);
    EXPECT_EQ(nxGetElementSize(a), c.size);
    EXPECT_TRUE(nxIsNumeric(a));
    EXPECT_FALSE(nxIsChar(a) || nxIsCell(a) || nxIsStruct(a) || nxIsLogical(a));
    EXPECT_EQ(nxIsDouble(a), c.id == nxDOUBLE_CLASS);
    EXPECT_EQ(nxIsSingle(a), c.id == nxSINGLE_CLASS);
    EXPECT_EQ(nxGetM(a), 2u);
    EXPECT_EQ(nxGetN(a), 3u);
    EXPECT_EQ(nxGetNumberOfElements(a), 6u);
    EXPECT_FALSE(nxIsComplex(a));
    EXPECT_EQ(nxGetImagData(a), nullptr);
    // Data starts zeroed.
    const auto* bytes = static_cast<const unsigned char*>(nxGetData(a));
    ASSERT_NE(bytes, nullptr);
    // Walks the raw bytes of all 6 elements, for example 48 bytes for double and 6 for int8, so
    // the check needs no typed access.
    for (size_t i = 0; i < 6 * c.size; ++i) EXPECT_EQ(bytes[i], 0);
    // nxGetPr answers only for double arrays; data of the other classes is reached through
    // nxGetData.
    EXPECT_EQ(nxGetPr(a) != nullptr, c.id == nxDOUBLE_CLASS);
    nxDestroyArray(a);
  }
  EXPECT_EQ(kaldor::liveArrays(), before);
}

TEST(KaldorArray, NumericMatrixRefusesNonNumericClasses) {
  // A class that is not numeric gives a null result and raises no error, unlike a size that is too
  // large, which throws HostError.
  EXPECT_EQ(nxCreateNumericMatrix(1, 1, nxCELL_CLASS, nxREAL), nullptr);
  EXPECT_EQ(nxCreateNumericMatrix(1, 1, nxSTRUCT_CLASS, nxREAL), nullptr);
  EXPECT_EQ(nxCreateNumericMatrix(1, 1, nxUNKNOWN_CLASS, nxREAL), nullptr);
}

TEST(KaldorArray, ComplexArraysHaveASeparateImaginaryPart) {
  nxArray* a = nxCreateDoubleMatrix(1, 2, nxCOMPLEX);
  EXPECT_TRUE(nxIsComplex(a));
  ASSERT_NE(nxGetPi(a), nullptr);
  EXPECT_NE(nxGetPi(a), nxGetPr(a));
  nxGetPr(a)[1] = 3;
  nxGetPi(a)[1] = 4;
  // The duplicate must carry both parts, so distinct values are placed in each and read back from
  // the copy.
  nxArray* copy = nxDuplicateArray(a);
  EXPECT_EQ(nxGetPi(copy)[1], 4);
  EXPECT_EQ(nxGetPr(copy)[1], 3);
  nxDestroyArray(a);
  nxDestroyArray(copy);

  nxArray* s = nxCreateNumericMatrix(1, 1, nxINT16_CLASS, nxCOMPLEX);
  EXPECT_TRUE(nxIsComplex(s));
  EXPECT_NE(nxGetImagData(s), nullptr);
  EXPECT_EQ(nxGetPi(s), nullptr);  // not a double array
  nxDestroyArray(s);
}

// Trailing ones are dropped, but at least two dimensions remain, with missing ones filled by 1:
// {5} becomes 5 by 1 and an empty list 1 by 1. A 1 in the middle stays, as in {3, 1, 2, 1}, which
// keeps {3, 1, 2}. nxGetN is the product of all dimensions after the first, so {3, 4, 5} gives 4 *
// 5 = 20, and a single zero makes the whole array empty.
TEST(KaldorArray, DimensionsAreNormalised) {
  const struct {
    std::vector<size_t> given;
    std::vector<size_t> kept;
    size_t m, n, numel;
  } kCases[] = {
      {{3, 4, 5}, {3, 4, 5}, 3, 20, 60},
      {{3, 4, 1, 1}, {3, 4}, 3, 4, 12},
      {{3, 1, 2, 1}, {3, 1, 2}, 3, 2, 6},
      {{5}, {5, 1}, 5, 1, 5},
      {{}, {1, 1}, 1, 1, 1},
      {{2, 0, 3}, {2, 0, 3}, 2, 0, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.given.size());
    nxArray* a = nxCreateNumericArray(c.given.size(), c.given.data(), nxUINT8_CLASS, nxREAL);
    EXPECT_EQ(dimsOf(a), c.kept);
    EXPECT_EQ(nxGetM(a), c.m);
    EXPECT_EQ(nxGetN(a), c.n);
    EXPECT_EQ(nxGetNumberOfElements(a), c.numel);
    EXPECT_EQ(nxIsEmpty(a), c.numel == 0);
    nxDestroyArray(a);
  }
}

TEST(KaldorArray, AbsurdSizesRaiseInsteadOfOverflowing) {
  // The element count is 2^40 * 2^40 * 16 = 2^84, which wraps to 0 in a 64-bit size_t. An
  // unchecked product would therefore look like a tiny request that succeeds.
  const size_t huge[3] = {size_t(1) << 40, size_t(1) << 40, 16};
  try {
    nxCreateNumericArray(3, huge, nxDOUBLE_CLASS, nxREAL);
    FAIL() << "no error";
  } catch (const kaldor::HostError& e) {
    EXPECT_EQ(e.message, "Out of memory.");
  }
}

TEST(KaldorArray, ScalarsAndLogicals) {
  nxArray* d = nxCreateDoubleScalar(2.5);
  EXPECT_EQ(nxGetScalar(d), 2.5);
  EXPECT_EQ(nxGetPr(d)[0], 2.5);
  nxArray* t = nxCreateLogicalScalar(true);
  EXPECT_TRUE(nxIsLogical(t));
  EXPECT_FALSE(nxIsNumeric(t));
  EXPECT_EQ(nxGetElementSize(t), sizeof(nxLogical));
  EXPECT_TRUE(nxGetLogicals(t)[0]);
  EXPECT_EQ(nxGetScalar(t), 1.0);
  EXPECT_EQ(nxGetLogicals(d), nullptr);
  nxArray* l = nxCreateLogicalMatrix(0, 3);
  EXPECT_TRUE(nxIsEmpty(l));
  // A 0 by 3 array has no first element to read, so the scalar is defined as 0.
  EXPECT_EQ(nxGetScalar(l), 0.0);
  const size_t dims[3] = {2, 2, 2};
  nxArray* l3 = nxCreateLogicalArray(3, dims);
  EXPECT_EQ(nxGetNumberOfDimensions(l3), 3u);
  nxArray* i8 = nxCreateNumericMatrix(1, 1, nxINT8_CLASS, nxREAL);
  static_cast<int8_t*>(nxGetData(i8))[0] = -7;
  // The scalar is converted according to the element's class. Reading the same byte as unsigned
  // would give 249 instead of -7.
  EXPECT_EQ(nxGetScalar(i8), -7.0);
  for (nxArray* a : {d, t, l, l3, i8}) nxDestroyArray(a);
}

TEST(KaldorArray, SparseIsFlaggedAndStoredDensely) {
  nxArray* s = nxCreateSparse(3, 2, 4, nxREAL);
  EXPECT_TRUE(nxIsSparse(s));
  EXPECT_TRUE(nxIsDouble(s));
  // The count follows from the dimensions, 3 * 2 = 6, and not from the 4 passed at creation.
  EXPECT_EQ(nxGetNumberOfElements(s), 6u);
  nxArray* copy = nxDuplicateArray(s);
  EXPECT_TRUE(nxIsSparse(copy));
  nxArray* d = nxCreateDoubleMatrix(3, 2, nxREAL);
  EXPECT_FALSE(nxIsSparse(d));
  for (nxArray* a : {s, copy, d}) nxDestroyArray(a);
}

TEST(KaldorArray, StringsHoldOneUnitPerByte) {
  nxArray* s = nxCreateString("hello");
  EXPECT_TRUE(nxIsChar(s));
  EXPECT_EQ(dimsOf(s), (std::vector<size_t>{1, 5}));
  EXPECT_EQ(nxGetChars(s)[1], 'e');
  EXPECT_EQ(nxGetElementSize(s), sizeof(nxChar));
  // For a text the scalar is the code of its first unit.
  EXPECT_EQ(nxGetScalar(s), 'h');
  // Both an empty and a null text give 0 by 0, not the 1 by 0 that the rule for other texts would
  // suggest.
  nxArray* e = nxCreateString("");
  EXPECT_EQ(dimsOf(e), (std::vector<size_t>{0, 0}));
  nxArray* n = nxCreateString(nullptr);
  EXPECT_EQ(dimsOf(n), (std::vector<size_t>{0, 0}));
  // Bytes above 127 survive the round trip.
  nxArray* hi = nxCreateString("\xe9t\xe9");
  char buf[8];
  // The bytes have to be widened as unsigned. If 0xe9 were taken as a negative char it would
  // become a unit beyond 8 bits and come back as '?'.
  EXPECT_EQ(nxGetString(hi, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "\xe9t\xe9");
  for (nxArray* a : {s, e, n, hi}) nxDestroyArray(a);
}

// The size includes the terminator, so the four letters need 5 bytes. With 4 the text is cut to
// "abc" and the answer is 1, and with 1 there is room for the terminator alone.
TEST(KaldorArray, GetStringAnswersZeroOnlyWhenTheTextFits) {
  nxArray* s = nxCreateString("abcd");
  const struct {
    size_t size;
    int result;
    const char* text;
  } kCases[] = {{5, 0, "abcd"}, {100, 0, "abcd"}, {4, 1, "abc"}, {1, 1, ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.size);
    char buf[100];
    // Filling the buffer with a visible letter makes a missing terminator show, since the
    // comparison would then run on into the x's.
    std::memset(buf, 'x', sizeof buf);
    EXPECT_EQ(nxGetString(s, buf, c.size), c.result);
    EXPECT_STREQ(buf, c.text);  // always terminated
  }
  char buf[4] = "zz";
  EXPECT_EQ(nxGetString(s, buf, 0), 1);
  EXPECT_STREQ(buf, "zz");  // size 0: nothing written

  nxArray* d = nxCreateDoubleScalar(1);
  // An array that is not text counts as a failure, yet the buffer is still set to an empty string
  // so that no old content remains.
  EXPECT_EQ(nxGetString(d, buf, sizeof buf), 1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(nxArrayToString(d), nullptr);

  nxArray* e = nxCreateString("");
  // One byte is enough here, because an empty text needs only its terminator.
  EXPECT_EQ(nxGetString(e, buf, 1), 0);
  EXPECT_STREQ(buf, "");

  // Units beyond 8 bits become '?'.
  const size_t dims[2] = {1, 2};
  nxArray* wide = nxCreateCharArray(2, dims);
  nxGetChars(wide)[0] = 0x263a;
  nxGetChars(wide)[1] = 'k';
  // Replacing a unit does not count as a failure: the answer is still 0 because the text fits.
  EXPECT_EQ(nxGetString(wide, buf, sizeof buf), 0);
  EXPECT_STREQ(buf, "?k");
  for (nxArray* a : {s, d, e, wide}) nxDestroyArray(a);
}

// The shorter row is padded with a space, giving "ab " over "cde" in a 2 by 3 matrix. Reading down
// the columns yields a c, b d, space e.
TEST(KaldorArray, CharMatrixFromStringsPadsRowsColumnMajor) {
  const char* rows[] = {"ab", "cde"};
  nxArray* m = nxCreateCharMatrixFromStrings(2, rows);
  EXPECT_EQ(dimsOf(m), (std::vector<size_t>{2, 3}));
  char* text = nxArrayToString(m);
  EXPECT_STREQ(text, "acbd e");  // column-major
  // The text is a separate allocation that the caller must free; destroying the matrix is a step
  // of its own.
  nxFree(text);
  nxDestroyArray(m);
}

TEST(KaldorArray, CellsOwnTheirElements) {
  const size_t before = kaldor::liveArrays();
  nxArray* c = nxCreateCellMatrix(1, 3);
  EXPECT_TRUE(nxIsCell(c));
  // A cell array has no block of element data, so its element size is 0 and its data pointer null.
  // Slots that were never filled read as null.
  EXPECT_EQ(nxGetElementSize(c), 0u);
  EXPECT_EQ(nxGetData(c), nullptr);
  EXPECT_EQ(nxGetCell(c, 0), nullptr);
  nxArray* x = nxCreateDoubleScalar(1);
  nxSetCell(c, 0, x);
  EXPECT_EQ(nxGetCell(c, 0), x);
  nxSetCell(c, 0, x);  // the same element again changes nothing
  EXPECT_EQ(nxGetCell(c, 0), x);
  // Replacing an element destroys the previous one, so x must not be used after this line. The new
  // string belongs to the cell from here on.
  nxSetCell(c, 0, nxCreateString("y"));  // x is destroyed
  EXPECT_TRUE(nxIsChar(nxGetCell(c, 0)));
  // Index 3 is one past the last of the three slots, and reading it gives null.
  EXPECT_EQ(nxGetCell(c, 3), nullptr);
  nxArray* z = nxCreateDoubleScalar(2);
  nxSetCell(c, 7, z);  // out of range: ignored, z stays the caller's
  EXPECT_EQ(nxGetScalar(z), 2);
  nxDestroyArray(z);
  // A cell cannot be put inside itself.
  nxSetCell(c, 1, c);
  EXPECT_EQ(nxGetCell(c, 1), nullptr);
  // Destroying an element detaches it from its cell.
  nxArray* w = nxCreateDoubleScalar(3);
  nxSetCell(c, 2, w);
  nxDestroyArray(w);
  // Without the detaching, the slot would keep a dangling pointer, and destroying the cell later
  // would release w a second time.
  EXPECT_EQ(nxGetCell(c, 2), nullptr);
  // A 3-D cell array.
  const size_t dims[3] = {1, 2, 2};
  nxArray* c3 = nxCreateCellArray(3, dims);
  EXPECT_EQ(nxGetNumberOfElements(c3), 4u);
  // With 1 * 2 * 2 slots the last linear index is 3.
  nxSetCell(c3, 3, nxCreateDoubleScalar(9));
  nxArray* dup = nxDuplicateArray(c3);
  // The duplicate is deep: it holds an element of its own with an equal value, so the two cells
  // can be destroyed in either order.
  EXPECT_NE(nxGetCell(dup, 3), nxGetCell(c3, 3));
  EXPECT_EQ(nxGetScalar(nxGetCell(dup, 3)), 9);
  nxDestroyArray(c3);
  nxDestroyArray(dup);
  nxDestroyArray(c);
  // The string still held by the cell was released together with it, which brings the count back
  // to where it began.
  EXPECT_EQ(kaldor::liveArrays(), before);
  nxDestroyArray(c);  // a second destroy is ignored
}

TEST(KaldorArray, StructsHaveNamedFieldsPerElement) {
  const size_t before = kaldor::liveArrays();
  const char* names[] = {"renderer", "vendor", "renderer"};
  // Three names go in, but the repeated one is merged, so renderer is field 0, vendor is field 1
  // and number 2 does not exist.
  nxArray* s = nxCreateStructMatrix(1, 2, 3, names);
  EXPECT_TRUE(nxIsStruct(s));
  EXPECT_STREQ(nxGetClassName(s), "struct");
  EXPECT_EQ(nxGetClassID(s), nxSTRUCT_CLASS);
  EXPECT_EQ(nxGetNumberOfFields(s), 2);  // a repeated name counts once
  EXPECT_STREQ(nxGetFieldNameByNumber(s, 1), "vendor");
  EXPECT_EQ(nxGetFieldNameByNumber(s, 2), nullptr);
  EXPECT_EQ(nxGetFieldNumber(s, "vendor"), 1);
  EXPECT_EQ(nxGetFieldNumber(s, "other"), -1);
  EXPECT_EQ(nxGetField(s, 0, "vendor"), nullptr);
  nxSetField(s, 1, "vendor", nxCreateString("mesa"));
  nxSetField(s, 0, "renderer", nxCreateString("llvmpipe"));
  // Each element has its own value per field: setting vendor on element 1 leaves it null on
  // element 0.
  EXPECT_EQ(nxGetField(s, 0, "vendor"), nullptr);
  char buf[16];
  nxGetString(nxGetField(s, 1, "vendor"), buf, sizeof buf);
  EXPECT_STREQ(buf, "mesa");
  // The element index comes before the field number in this call. Both are 0 here, so swapping
  // them would go unnoticed.
  EXPECT_EQ(nxGetFieldByNumber(s, 0, 0), nxGetField(s, 0, "renderer"));
  nxArray* stray = nxCreateDoubleScalar(1);
  nxSetField(s, 0, "absent", stray);  // no such field: the value stays the caller's
  nxSetField(s, 5, "vendor", stray);  // no such element
  EXPECT_EQ(nxGetScalar(stray), 1);
  // Neither refused call took ownership, so the value must be destroyed here or the live count at
  // the end would be off by one.
  nxDestroyArray(stray);
  // A field added later keeps the values already set.
  EXPECT_EQ(nxAddField(s, "version"), 2);
  EXPECT_EQ(nxAddField(s, "vendor"), 1);
  EXPECT_EQ(nxAddField(s, ""), -1);
  nxSetField(s, 1, "version", nxCreateDoubleScalar(2));
  nxGetString(nxGetField(s, 1, "vendor"), buf, sizeof buf);
  EXPECT_STREQ(buf, "mesa");
  nxGetString(nxGetField(s, 0, "renderer"), buf, sizeof buf);
  EXPECT_STREQ(buf, "llvmpipe");
  EXPECT_EQ(nxGetScalar(nxGetField(s, 1, "version")), 2);
  nxArray* copy = nxDuplicateArray(s);
  // The count of 3 confirms that neither the repeated name nor the empty one added a field.
  EXPECT_EQ(nxGetNumberOfFields(copy), 3);
  EXPECT_EQ(nxGetScalar(nxGetField(copy, 1, "version")), 2);
  nxDestroyArray(copy);
  nxDestroyArray(s);
  EXPECT_EQ(kaldor::liveArrays(), before);
}

// An element has at most one owner. If both cells kept x, destroying them one after the other
// would destroy it twice.
TEST(KaldorArray, MovingAnElementBetweenContainersEmptiesItsOldSlot) {
  nxArray* a = nxCreateCellMatrix(1, 1);
  nxArray* b = nxCreateCellMatrix(1, 1);
  nxArray* x = nxCreateDoubleScalar(5);
  nxSetCell(a, 0, x);
  nxSetCell(b, 0, x);
  EXPECT_EQ(nxGetCell(a, 0), nullptr);
  EXPECT_EQ(nxGetCell(b, 0), x);
  nxDestroyArray(a);
  nxDestroyArray(b);
}

// A null array answers as an empty one of unknown class: counts and scalar are 0, lookups and
// duplicates are null, and destroying it does nothing. Callers can therefore query a missing cell
// or field value without checking first.
TEST(KaldorArray, NullArraysAreAnsweredSafely) {
  EXPECT_FALSE(nxIsDouble(nullptr));
  EXPECT_TRUE(nxIsEmpty(nullptr));
  EXPECT_EQ(nxGetClassID(nullptr), nxUNKNOWN_CLASS);
  EXPECT_EQ(nxGetM(nullptr), 0u);
  EXPECT_EQ(nxGetNumberOfElements(nullptr), 0u);
  EXPECT_EQ(nxGetScalar(nullptr), 0.0);
  EXPECT_EQ(nxGetCell(nullptr, 0), nullptr);
  EXPECT_EQ(nxDuplicateArray(nullptr), nullptr);
  nxDestroyArray(nullptr);
}

}  // namespace

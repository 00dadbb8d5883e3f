/*
 * Checks the type table and the factories that depend on it: name to code, code to name, and code
 * to a new default field, which is then copied, compared, printed and assigned. Several tests loop
 * over VrmlFieldTypeNames itself, so a row added there is covered by them at once, while the
 * hand-written lists must be extended to match. Those lists also fix the numeric codes and the
 * order of the table.
 */
#include "vrml/fields/VrmlFields.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

TEST(VrmlFieldTest, TypeTableRoundTrips) {
  const struct {
    const char* name;
    // An MF code is its SF code plus 128, so SFColor 2 gives MFColor 130. 129 and 132 are absent
    // because there is no multiple form of bool or image.
    VrmlFieldTypeCode code;
  } kTypes[] = {
      {"SFBool", 1},     {"SFColor", 2},    {"SFFloat", 3},   {"SFImage", 4},     {"SFInt32", 5},
      {"SFNode", 6},     {"SFRotation", 7}, {"SFString", 8},  {"SFTime", 9},      {"SFVec2f", 10},
      {"SFVec3f", 11},   {"MFColor", 130},  {"MFFloat", 131}, {"MFInt32", 133},   {"MFNode", 134},
      {"MFRotation", 135}, {"MFString", 136}, {"MFTime", 137}, {"MFVec2f", 138}, {"MFVec3f", 139},
  };
  // Equal lengths are asserted first because the loop indexes the real table with its own row
  // counter.
  ASSERT_EQ(sizeof kTypes / sizeof kTypes[0], sizeof VrmlFieldTypeNames / sizeof VrmlFieldTypeNames[0]);
  int row = 0;
  for (const auto& t : kTypes) {
    SCOPED_TRACE(t.name);
    EXPECT_STREQ(VrmlFieldTypeNames[row].name, t.name);
    EXPECT_EQ(VrmlFieldTypeNames[row].code, t.code);
    ++row;
    EXPECT_EQ(VrmlField::typeCodeFromName(t.name), t.code);
    EXPECT_STREQ(VrmlField::typeNameFromCode(t.code), t.name);
    const auto f = createField(t.code);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->typeCode(), t.code);
    EXPECT_STREQ(f->typeName(), t.name);
    // duplicate() returns a raw pointer that the caller must delete.
    const std::unique_ptr<VrmlField> copy(f->duplicate());
    EXPECT_EQ(copy->typeCode(), t.code);
    EXPECT_TRUE(copy->equals(*f)) << "defaults equal their copies";
    // createMFField makes only multiple-valued types and gives null for each SF code.
    EXPECT_EQ(createMFField(t.code) != nullptr, (t.code & VrmlField::MFFLAG) != 0);
  }
}

TEST(VrmlFieldTest, LookupsRefuseUnknownNamesAndCodes) {
  // Names must match exactly, including case and trailing spaces.
  for (const char* name : {"sfbool", "MFBool", "MFImage", "", "SFVec3F", "SFNode "})
    EXPECT_EQ(VrmlField::typeCodeFromName(name), 0) << name;
  EXPECT_EQ(VrmlField::typeCodeFromName(nullptr), 0);
  // 6 | 0x100 has the low byte of SFNode, so a lookup that cut codes to eight bits would wrongly
  // accept it.
  for (int code : {0, 12, 128, 129, 132, 140, -1, 255, 6 | 0x100}) {
    EXPECT_EQ(VrmlField::typeNameFromCode(code), nullptr) << code;
    EXPECT_EQ(createField(code), nullptr) << code;
    EXPECT_EQ(createMFField(code), nullptr) << code;
  }
}

TEST(VrmlFieldTest, NumericTypes) {
  // Bool counts as numeric; images, strings and nodes do not.
  for (int code : {1, 2, 3, 5, 7, 9, 10, 11, 130, 131, 133, 135, 137, 138, 139})
    EXPECT_TRUE(VrmlField::isNumericType(code)) << code;
  for (int code : {0, 4, 6, 8, 134, 136, 129, 132, 12, 255})
    EXPECT_FALSE(VrmlField::isNumericType(code)) << code;
}

TEST(VrmlFieldTest, DefaultValuesPrint) {
  const struct {
    VrmlFieldTypeCode code;
    const char* text;
  } kDefaults[] = {
      {VrmlField::SFBOOL, "FALSE"},     {VrmlField::SFCOLOR, "0 0 0"}, {VrmlField::SFFLOAT, "0"},
      {VrmlField::SFIMAGE, "0 0 0"},    {VrmlField::SFINT32, "0"},     {VrmlField::SFNODE, "NULL"},
      {VrmlField::SFROTATION, "0 0 1 0"}, {VrmlField::SFSTRING, "\"\""}, {VrmlField::SFTIME, "0"},
      {VrmlField::SFVEC2F, "0 0"},      {VrmlField::SFVEC3F, "0 0 0"}, {VrmlField::MFCOLOR, "[]"},
      {VrmlField::MFFLOAT, "[]"},       {VrmlField::MFINT32, "[]"},    {VrmlField::MFNODE, "[\n]\n"},
      {VrmlField::MFROTATION, "[]"},    {VrmlField::MFSTRING, "[]"},   {VrmlField::MFTIME, "[]"},
      {VrmlField::MFVEC2F, "[]"},       {VrmlField::MFVEC3F, "[]"},
  };
  for (const auto& d : kDefaults) {
    std::ostringstream os;
    os << *createField(d.code);
    EXPECT_EQ(os.str(), d.text) << VrmlField::typeNameFromCode(d.code);
  }
}

TEST(VrmlFieldTest, ContainsNodesOnlyForNonEmptyNodeValues) {
  // Default node fields hold no node, so even SFNode and MFNode answer false.
  for (const auto& row : VrmlFieldTypeNames) EXPECT_FALSE(createField(row.code)->containsNodes()) << row.name;
}

TEST(VrmlFieldTest, AssignAcrossTypesIsRefused) {
  VrmlSFVec3f v(1, 2, 3);
  // A colour and a vector both hold three floats, but the type code decides, not the layout.
  const VrmlSFColor c(4, 5, 6);
  EXPECT_FALSE(v.assign(c));
  EXPECT_EQ(v.x(), 1);
  // Every type refuses every other type.
  for (const auto& a : VrmlFieldTypeNames)
    for (const auto& b : VrmlFieldTypeNames) {
      // Created anew for each pair, so no assignment carries over to the next.
      auto fa = createField(a.code);
      const auto fb = createField(b.code);
      EXPECT_EQ(fa->assign(*fb), a.code == b.code) << a.name << " = " << b.name;
      if (a.code != b.code) {
        EXPECT_FALSE(fa->equals(*fb)) << a.name << " == " << b.name;
      }
    }
}
}  // namespace

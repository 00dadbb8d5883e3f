/*
 * Checks that a token behaves as a plain value holding a kind, a text and a position. The main
 * test builds one text by append, then passes it along by copy, assignment and move, so each step
 * starts from what the previous one left. The remaining tests cover a new token, a text with a NUL
 * inside and kinds outside the enumeration.
 */
#include "vrml/parser/VrmlToken.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

// Built from the length, not up to the first NUL, so a text with a NUL inside is compared whole.
std::string textOf(const VrmlToken& t) { return std::string(t.text(), t.length()); }

TEST(VrmlToken, StartsAsAnEmptyComment) {
  const VrmlToken t;
  EXPECT_TRUE(t.is(VrmlTokenKind::Comment));
  EXPECT_EQ(t.length(), 0u);
  EXPECT_STREQ(t.text(), "");
}

// Texts short and long (past the inline buffer and past the size kept across
// resets) behave the same under append, copy, move and reset.
TEST(VrmlToken, ValueSemanticsAtEverySize) {
  for (const std::size_t n : {0, 1, 31, 32, 33, 255, 256, 257, 5000}) {
    SCOPED_TRACE(n);
    std::string expected;
    VrmlToken t;
    t.reset(VrmlTokenKind::String);
    for (std::size_t i = 0; i < n; ++i) {
      // The letters repeat every 26 places, so a lost or shifted character shows up in the
      // comparison; index 31 gives 'f'.
      const char c = static_cast<char>('a' + i % 26);
      t.append(c);
      expected += c;
    }
    t.setPosition(3, 4);
    ASSERT_EQ(textOf(t), expected);
    EXPECT_EQ(t.text()[n], '\0');

    VrmlToken copy(t);
    // Changing the source after the copy shows that the two do not share a buffer.
    t.append("XY", 2);
    EXPECT_EQ(textOf(copy), expected);
    EXPECT_EQ(textOf(t), expected + "XY");
    EXPECT_TRUE(copy.is(VrmlTokenKind::String));
    EXPECT_EQ(copy.line(), 3);
    EXPECT_EQ(copy.column(), 4);

    VrmlToken assigned;
    assigned.assign(VrmlTokenKind::Number, "a much longer text than the inline buffer holds, to be replaced");
    assigned = copy;
    EXPECT_EQ(textOf(assigned), expected);
    assigned = assigned;  // self-assignment keeps the value
    EXPECT_EQ(textOf(assigned), expected);

    VrmlToken moved(std::move(copy));
    EXPECT_EQ(textOf(moved), expected);
    EXPECT_EQ(copy.length(), 0u);  // a moved-from token is empty and usable
    copy.append('z');
    EXPECT_STREQ(copy.text(), "z");

    VrmlToken target;
    target.assign(VrmlTokenKind::Identifier, "old");
    target = std::move(moved);
    EXPECT_EQ(textOf(target), expected);

    target.reset(VrmlTokenKind::Identifier);
    EXPECT_EQ(target.length(), 0u);
    EXPECT_STREQ(target.text(), "");
    EXPECT_EQ(target.line(), 3);  // reset keeps the position
    target.append("id", 2);
    EXPECT_STREQ(target.text(), "id");
  }
}

TEST(VrmlToken, AppendKeepsEmbeddedNul) {
  VrmlToken t;
  // The length is passed because a count up to the first NUL would give 1.
  t.append("a\0b", 3);
  EXPECT_EQ(t.length(), 3u);
  EXPECT_EQ(textOf(t), std::string("a\0b", 3));
}

TEST(VrmlToken, KindDescriptionsOutsideTheEnumeration) {
  EXPECT_STREQ(vrmlTokenKindDescription(static_cast<VrmlTokenKind>(-1)), "unknown token");
  EXPECT_STREQ(vrmlTokenKindDescription(static_cast<VrmlTokenKind>(kVrmlTokenKindCount)),
               "unknown token");
}

}  // namespace

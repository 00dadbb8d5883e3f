/*
 * Checks the text that VrmlLoadingError makes from a message, a URL and a line, and the length at
 * which it and VrmlException cut it.
 */
#include "vrml/parser/VrmlLoadingError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(VrmlLoadingError, MessageForms) {
  const struct {
    const char* url;
    int line;
    const char* message;
  } kCases[] = {
      {"w.wrl", 3, "w.wrl, line 3: bad"},
      {"w.wrl", 0, "w.wrl, line 0: bad"},
      {"", 3, "line 3: bad"},
      {nullptr, 3, "line 3: bad"},
      {"w.wrl", -1, "w.wrl: bad"},
      {"", -1, "bad"},
      {nullptr, -1, "bad"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.message);
    const VrmlLoadingError e("bad", c.url, c.line, 7);
    EXPECT_STREQ(e.message(), c.message);
    EXPECT_EQ(e.line(), c.line);
    EXPECT_EQ(e.column(), 7);
  }
}

TEST(VrmlLoadingError, MessageIsCut) {
  const std::string url(2000, 'u');
  const VrmlLoadingError e("text", url.c_str(), 1, 1);
  // The URL comes first, so its 2000 characters use up the whole limit and neither line nor text
  // is left.
  EXPECT_EQ(std::string(e.message()), std::string(VrmlException::kMaxMessage, 'u'));

  const std::string text(600, 't');
  const VrmlException plain(text.c_str());
  EXPECT_EQ(std::string(plain.message()), std::string(VrmlException::kMaxMessage, 't'));
  EXPECT_STREQ(VrmlException(nullptr).message(), "");
  EXPECT_STREQ(VrmlLoadingError(nullptr, nullptr, -1, -1).message(), "");
}

TEST(VrmlLoadingError, FormatCharactersInTheUrlStayText) {
  const VrmlLoadingError e("%s", "%n%s.wrl", 2, 1);
  EXPECT_STREQ(e.message(), "%n%s.wrl, line 2: %s");
}

}  // namespace

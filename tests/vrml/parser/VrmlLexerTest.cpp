/*
 * Checks the VRML lexer through whole token lists, error messages with their positions, and single
 * characters. Many tests go through lexText() or lexAll(), which turn a run into a list ending in
 * either the end of file or the error, so one comparison covers kind, text, line and column. The
 * in-memory result then serves as the reference for the same text read from a stream in small
 * blocks, and reading token by token is the reference for readNumbers(). Lines and columns start
 * at 1, and columns count bytes. Further tests pin the size limits and feed in failing streams and
 * truncated worlds.
 */
#include "vrml/parser/VrmlLexer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>
#include <algorithm>
#include <ios>
#include <streambuf>
#include <string>
#include <utility>
#include <vector>

#include "vrml/parser/VrmlLoadingError.h"

namespace {

using K = VrmlTokenKind;

// Owns a copy of the text, because the lexer's token object is reused for the next token while the
// list keeps growing.
struct Tok {
  K kind;
  std::string text;
  int line;
  int column;
};

// Position takes part in equality, so a token with the right text at the wrong column fails a
// test.
bool operator==(const Tok& a, const Tok& b) {
  return a.kind == b.kind && a.text == b.text && a.line == b.line && a.column == b.column;
}

// googletest finds this operator when a comparison fails; without it the mismatch would be printed
// as raw bytes.
std::ostream& operator<<(std::ostream& os, const Tok& t) {
  return os << vrmlTokenKindDescription(t.kind) << " \"" << t.text << "\" at " << t.line << ':'
            << t.column;
}

Tok tokOf(const VrmlToken& t) {
  // The length is passed along so that text with a NUL inside stays whole. For the string a, NUL,
  // b this keeps three bytes, where a plain C string would give one.
  return {t.kind(), std::string(t.text(), t.length()), t.line(), t.column()};
}

// Every token up to and including end of file. A lexer error ends the list
// with a comment token whose text is the message, at the error's position, so
// that token lists and errors compare in one step.
std::vector<Tok> lexAll(VrmlLexer& lexer, bool skipComments = true) {
  std::vector<Tok> out;
  VrmlToken t;
  try {
    do {
      lexer.nextToken(t, skipComments);
      out.push_back(tokOf(t));
    } while (!t.is(K::EndOfFile));
  } catch (const VrmlLoadingError& e) {
    // Tokens read before the error stay in the list, so "x 1e5e3" gives x and then the error. When
    // comments are kept, the "ERROR " prefix is what tells this entry from a real comment.
    out.push_back({K::Comment, std::string("ERROR ") + e.message(), e.line(), e.column()});
  }
  return out;
}

std::vector<Tok> lexText(const std::string& text, bool skipComments = true) {
  VrmlLexer lexer(text.data(), text.size(), nullptr);
  return lexAll(lexer, skipComments);
}

// The number rows fix where a number stops. A sign belongs to it at its start or just after the
// exponent letter, so "1e-3" is one token but "1.-2" is "1." and "-2". A lone sign, or 0x without
// digits, is still a Number token. The prefix 0X comes back as 0x, and "10x5" stays whole because
// its zero is not the leading digit.
const struct {
  const char* name;
  // A std::string and not a char pointer, because one row has a NUL in the middle of its input and
  // gives its length of 5 explicitly.
  std::string text;
  // The complete list, with the end token one column past the last byte. Columns count bytes: the
  // name with the two-byte u-umlaut starts at 5 and takes four bytes, so after one blank the next
  // name starts at 10. A string's position is its opening quote, and its text has just the escaped
  // quote and escaped backslash resolved; other backslashes are kept.
  std::vector<Tok> tokens;
} kTokenCases[] = {
    {"comma is white space", "1,2,3",
     {{K::Number, "1", 1, 1}, {K::Number, "2", 1, 3}, {K::Number, "3", 1, 5},
      {K::EndOfFile, "", 1, 6}}},
    {"white space kinds", " \t\r\n,x",
     {{K::Identifier, "x", 2, 2}, {K::EndOfFile, "", 2, 3}}},
    {"empty input", "", {{K::EndOfFile, "", 1, 1}}},
    {"leading point number", ".5", {{K::Number, ".5", 1, 1}, {K::EndOfFile, "", 1, 3}}},
    {"point then letter", ".x",
     {{K::SymbolPeriod, ".", 1, 1}, {K::Identifier, "x", 1, 2}, {K::EndOfFile, "", 1, 3}}},
    {"point at end", "a.",
     {{K::Identifier, "a", 1, 1}, {K::SymbolPeriod, ".", 1, 2}, {K::EndOfFile, "", 1, 3}}},
    {"route path", "a.b",
     {{K::Identifier, "a", 1, 1}, {K::SymbolPeriod, ".", 1, 2}, {K::Identifier, "b", 1, 3},
      {K::EndOfFile, "", 1, 4}}},
    {"exponents", "1e-3 1E+3 2.5e7",
     {{K::Number, "1e-3", 1, 1}, {K::Number, "1E+3", 1, 6}, {K::Number, "2.5e7", 1, 11},
      {K::EndOfFile, "", 1, 16}}},
    {"sign splits numbers", "5-3+2",
     {{K::Number, "5", 1, 1}, {K::Number, "-3", 1, 2}, {K::Number, "+2", 1, 4},
      {K::EndOfFile, "", 1, 6}}},
    {"sign after point splits", "1.-2",
     {{K::Number, "1.", 1, 1}, {K::Number, "-2", 1, 3}, {K::EndOfFile, "", 1, 5}}},
    {"lone signs", "- +",
     {{K::Number, "-", 1, 1}, {K::Number, "+", 1, 3}, {K::EndOfFile, "", 1, 4}}},
    {"sign then point", "-.5 +.25",
     {{K::Number, "-.5", 1, 1}, {K::Number, "+.25", 1, 5}, {K::EndOfFile, "", 1, 9}}},
    {"sign then letter", "-a",
     {{K::Number, "-", 1, 1}, {K::Identifier, "a", 1, 2}, {K::EndOfFile, "", 1, 3}}},
    {"hexadecimal", "0x1F 0X1F -0xff",
     {{K::Number, "0x1F", 1, 1}, {K::Number, "0x1F", 1, 6}, {K::Number, "-0xff", 1, 11},
      {K::EndOfFile, "", 1, 16}}},
    {"hexadecimal without digits", "0xZ",
     {{K::Number, "0x", 1, 1}, {K::Identifier, "Z", 1, 3}, {K::EndOfFile, "", 1, 4}}},
    {"hexadecimal ends the number", "0x1.5",
     {{K::Number, "0x1", 1, 1}, {K::Number, ".5", 1, 4}, {K::EndOfFile, "", 1, 6}}},
    {"x after a later zero", "10x5", {{K::Number, "10x5", 1, 1}, {K::EndOfFile, "", 1, 5}}},
    {"zeros", "0 007 0.0 0e0",
     {{K::Number, "0", 1, 1}, {K::Number, "007", 1, 3}, {K::Number, "0.0", 1, 7},
      {K::Number, "0e0", 1, 11}, {K::EndOfFile, "", 1, 14}}},
    {"zero at end of input", "0", {{K::Number, "0", 1, 1}, {K::EndOfFile, "", 1, 2}}},
    {"number then identifier", "12ab",
     {{K::Number, "12", 1, 1}, {K::Identifier, "ab", 1, 3}, {K::EndOfFile, "", 1, 5}}},
    {"identifier characters", "abc-def x+1 (a) $%&*/:;<=>?@^_`|~!",
     {{K::Identifier, "abc-def", 1, 1}, {K::Identifier, "x+1", 1, 9},
      {K::Identifier, "(a)", 1, 13}, {K::Identifier, "$%&*/:;<=>?@^_`|~!", 1, 17},
      {K::EndOfFile, "", 1, 35}}},
    {"keywords are case-sensitive", "DEF def Def",
     {{K::KeywordDef, "DEF", 1, 1}, {K::Identifier, "def", 1, 5}, {K::Identifier, "Def", 1, 9},
      {K::EndOfFile, "", 1, 12}}},
    {"every keyword",
     "DEF EXTERNPROTO FALSE IS NULL PROTO ROUTE TO TRUE USE eventIn eventOut exposedField field",
     {{K::KeywordDef, "DEF", 1, 1},
      {K::KeywordExternProto, "EXTERNPROTO", 1, 5},
      {K::KeywordFalse, "FALSE", 1, 17},
      {K::KeywordIs, "IS", 1, 23},
      {K::KeywordNull, "NULL", 1, 26},
      {K::KeywordProto, "PROTO", 1, 31},
      {K::KeywordRoute, "ROUTE", 1, 37},
      {K::KeywordTo, "TO", 1, 43},
      {K::KeywordTrue, "TRUE", 1, 46},
      {K::KeywordUse, "USE", 1, 51},
      {K::KeywordEventIn, "eventIn", 1, 55},
      {K::KeywordEventOut, "eventOut", 1, 63},
      {K::KeywordExposedField, "exposedField", 1, 72},
      {K::KeywordField, "field", 1, 85},
      {K::EndOfFile, "", 1, 90}}},
    {"keyword prefixes and extensions", "DEFS TOO fields I",
     {{K::Identifier, "DEFS", 1, 1}, {K::Identifier, "TOO", 1, 6},
      {K::Identifier, "fields", 1, 10}, {K::Identifier, "I", 1, 17},
      {K::EndOfFile, "", 1, 18}}},
    {"symbols and no spaces", "Group{children[]}",
     {{K::Identifier, "Group", 1, 1}, {K::SymbolOpenBrace, "{", 1, 6},
      {K::Identifier, "children", 1, 7}, {K::SymbolOpenBracket, "[", 1, 15},
      {K::SymbolCloseBracket, "]", 1, 16}, {K::SymbolCloseBrace, "}", 1, 17},
      {K::EndOfFile, "", 1, 18}}},
    {"comment skipped to the end of the line", "a # b c\n  d",
     {{K::Identifier, "a", 1, 1}, {K::Identifier, "d", 2, 3}, {K::EndOfFile, "", 2, 4}}},
    {"comment at end of input", "#VRML V2.0 utf8", {{K::EndOfFile, "", 1, 16}}},
    {"comment ends an identifier", "a#b",
     {{K::Identifier, "a", 1, 1}, {K::EndOfFile, "", 1, 4}}},
    {"lines and columns", "a\n\nbc\n   d\r\ne",
     {{K::Identifier, "a", 1, 1}, {K::Identifier, "bc", 3, 1}, {K::Identifier, "d", 4, 4},
      {K::Identifier, "e", 5, 1}, {K::EndOfFile, "", 5, 2}}},
    {"string", "\"hello world\"",
     {{K::String, "hello world", 1, 1}, {K::EndOfFile, "", 1, 14}}},
    {"empty string", "\"\"x", {{K::String, "", 1, 1}, {K::Identifier, "x", 1, 3},
                               {K::EndOfFile, "", 1, 4}}},
    {"escaped quote", "\"a\\\"b\"", {{K::String, "a\"b", 1, 1}, {K::EndOfFile, "", 1, 7}}},
    {"escaped backslash ends before a quote", "\"a\\\\\" b",
     {{K::String, "a\\", 1, 1}, {K::Identifier, "b", 1, 7}, {K::EndOfFile, "", 1, 8}}},
    {"other backslashes stay", "\"C:\\dir\\n\"",
     {{K::String, "C:\\dir\\n", 1, 1}, {K::EndOfFile, "", 1, 11}}},
    {"string open at end of input", "x \"open",
     {{K::Identifier, "x", 1, 1}, {K::String, "open", 1, 3}, {K::EndOfFile, "", 1, 8}}},
    {"backslash at end of input", "\"ab\\",
     {{K::String, "ab\\", 1, 1}, {K::EndOfFile, "", 1, 5}}},
    {"string spans lines", "\"a\nb#c\" d",
     {{K::String, "a\nb#c", 1, 1}, {K::Identifier, "d", 2, 6}, {K::EndOfFile, "", 2, 7}}},
    {"names in UTF-8 and other high bytes", "DEF T\xC3\xBCr \xC3\xA9t\xC3\xA9.x \x80{\xFF",
     {{K::KeywordDef, "DEF", 1, 1}, {K::Identifier, "T\xC3\xBCr", 1, 5},
      {K::Identifier, "\xC3\xA9t\xC3\xA9", 1, 10}, {K::SymbolPeriod, ".", 1, 15},
      {K::Identifier, "x", 1, 16}, {K::Identifier, "\x80", 1, 18},
      {K::SymbolOpenBrace, "{", 1, 19}, {K::Identifier, "\xFF", 1, 20},
      {K::EndOfFile, "", 1, 21}}},
    {"high bytes and control bytes inside a string", "\"\xE9\x01\x7F\xFF\"",
     {{K::String, "\xE9\x01\x7F\xFF", 1, 1}, {K::EndOfFile, "", 1, 7}}},
    {"NUL inside a string", std::string("\"a\0b\"", 5),
     {{K::String, std::string("a\0b", 3), 1, 1}, {K::EndOfFile, "", 1, 6}}},
    {"string right after tokens", "a\"b\"1\"c\"",
     {{K::Identifier, "a", 1, 1}, {K::String, "b", 1, 2}, {K::Number, "1", 1, 5},
      {K::String, "c", 1, 6}, {K::EndOfFile, "", 1, 9}}},
    {"a small world",
     "#VRML V2.0 utf8\nDEF T Transform { translation 1 2 -3\n children Shape { geometry "
     "Box { } } }\nROUTE T.a TO U.b",
     {{K::KeywordDef, "DEF", 2, 1},
      {K::Identifier, "T", 2, 5},
      {K::Identifier, "Transform", 2, 7},
      {K::SymbolOpenBrace, "{", 2, 17},
      {K::Identifier, "translation", 2, 19},
      {K::Number, "1", 2, 31},
      {K::Number, "2", 2, 33},
      {K::Number, "-3", 2, 35},
      {K::Identifier, "children", 3, 2},
      {K::Identifier, "Shape", 3, 11},
      {K::SymbolOpenBrace, "{", 3, 17},
      {K::Identifier, "geometry", 3, 19},
      {K::Identifier, "Box", 3, 28},
      {K::SymbolOpenBrace, "{", 3, 32},
      {K::SymbolCloseBrace, "}", 3, 34},
      {K::SymbolCloseBrace, "}", 3, 36},
      {K::SymbolCloseBrace, "}", 3, 38},
      {K::KeywordRoute, "ROUTE", 4, 1},
      {K::Identifier, "T", 4, 7},
      {K::SymbolPeriod, ".", 4, 8},
      {K::Identifier, "a", 4, 9},
      {K::KeywordTo, "TO", 4, 11},
      {K::Identifier, "U", 4, 14},
      {K::SymbolPeriod, ".", 4, 15},
      {K::Identifier, "b", 4, 16},
      {K::EndOfFile, "", 4, 17}}},
};

TEST(VrmlLexer, Tokens) {
  for (const auto& c : kTokenCases) {
    // Puts the row's name into any failure message, since the line number is the same for the
    // whole table.
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lexText(c.text), c.tokens);
  }
}

// The lexer's own errors, at the offending character.
const struct {
  // Again a std::string, as the last row ends in a NUL byte that counts as input.
  std::string text;
  // The quoted text runs up to and includes the offending byte. An unprintable byte is shown as a
  // backslash, x and two uppercase hexadecimal digits.
  const char* message;
  int line;
  // Column of the byte that broke the token, not of the token's start: in "1.2.3" that is the
  // second point, at 4. A point after the exponent is accepted, so "1e5.3e2" gets as far as its
  // second e, at 6.
  int column;
} kErrorCases[] = {
    {"1.2.3", "line 1: Unrecognized token \"1.2.\"", 1, 4},
    {"x 1e5e3", "line 1: Unrecognized token \"1e5e\"", 1, 6},
    {"1E5E3", "line 1: Unrecognized token \"1E5E\"", 1, 4},
    {"1e5.3e2", "line 1: Unrecognized token \"1e5.3e\"", 1, 6},
    // A leading point counts as the decimal point.
    {"\n.5.3", "line 2: Unrecognized token \".5.\"", 2, 3},
    {"1.0.", "line 1: Unrecognized token \"1.0.\"", 1, 4},
    {"a\n 'x'", "line 2: Unrecognized token \"'\"", 2, 2},
    {"\\", "line 1: Unrecognized token \"\\\"", 1, 1},
    {"\x7F", "line 1: Unrecognized token \"\\x7F\"", 1, 1},
    {"\x01", "line 1: Unrecognized token \"\\x01\"", 1, 1},
    {"\f", "line 1: Unrecognized token \"\\x0C\"", 1, 1},
    {std::string("ab\0", 3), "line 1: Unrecognized token \"\\x00\"", 1, 3},
};

TEST(VrmlLexer, Errors) {
  for (const auto& c : kErrorCases) {
    SCOPED_TRACE(c.text);
    const std::vector<Tok> tokens = lexText(c.text);
    // back() on an empty vector is undefined, so this has to stop the test first.
    ASSERT_FALSE(tokens.empty());
    // Looks at the last entry alone; good tokens before the error, such as the x in "x 1e5e3", do
    // not matter here.
    EXPECT_EQ(tokens.back(),
              (Tok{K::Comment, std::string("ERROR ") + c.message, c.line, c.column}));
  }
}

TEST(VrmlLexer, ErrorsNameTheDocument) {
  const std::string text = "Group {\n  ' }";
  VrmlLexer lexer(text.data(), text.size(), "http://host/w.wrl");
  const std::vector<Tok> tokens = lexAll(lexer);
  // Given a URL, the message puts it and a comma before the line number.
  EXPECT_EQ(tokens.back().text, "ERROR http://host/w.wrl, line 2: Unrecognized token \"'\"");
}

TEST(VrmlLexer, ParserErrorsCarryTheCurrentPosition) {
  const std::string text = "Foo {\n bar";
  VrmlLexer lexer(text.data(), text.size(), "w.wrl");
  VrmlToken t;
  // Three reads take Foo, the brace and bar, which leaves the lexer just past bar at the end of
  // the input.
  lexer.nextToken(t);
  lexer.nextToken(t);
  lexer.nextToken(t);
  ASSERT_EQ(tokOf(t), (Tok{K::Identifier, "bar", 2, 2}));
  try {
    // A name from the file goes in as an argument, never as the format.
    lexer.error("Unknown field \"%.64s\" for a %.64s node", t.text(), "%s%n");
    // Reached only if error() returns normally. FAIL() records the failure and leaves the test, so
    // the handler below cannot hide it.
    FAIL() << "error() returned";
  } catch (const VrmlLoadingError& e) {
    EXPECT_STREQ(e.message(), "w.wrl, line 2: Unknown field \"bar\" for a %s%n node");
    EXPECT_EQ(e.line(), 2);
    EXPECT_EQ(e.column(), 5);  // the next byte, past "bar"
  }
  try {
    // Unlike error(), which uses the place the lexer has reached, this takes the position from the
    // caller, here the start of the token.
    lexer.errorAt(t.line(), t.column(), "%s", "at the token");
    FAIL() << "errorAt() returned";
  } catch (const VrmlException& e) {
    // Also catchable as the base class.
    EXPECT_STREQ(e.message(), "w.wrl, line 2: at the token");
  }
}

TEST(VrmlLexer, CommentTokensWhenNotSkipped) {
  // A comment's text begins right after the # and keeps its leading blank, while the newline is
  // left out. Its position is that of the #.
  EXPECT_EQ(lexText("# one\nx #two", false),
            (std::vector<Tok>{{K::Comment, " one", 1, 1},
                              {K::Identifier, "x", 2, 1},
                              {K::Comment, "two", 2, 3},
                              {K::EndOfFile, "", 2, 7}}));
  // A # with nothing after it still gives a token, with empty text, both before a newline and at
  // the end of the input.
  EXPECT_EQ(lexText("#\n#", false),
            (std::vector<Tok>{{K::Comment, "", 1, 1},
                              {K::Comment, "", 2, 1},
                              {K::EndOfFile, "", 2, 2}}));
}

TEST(VrmlLexer, DescribeToken) {
  const std::string longName(100, 'n');
  const std::string text = "abc DEF \"s\" 1 { } [ ] . " + longName;
  VrmlLexer lexer(text.data(), text.size(), nullptr);
  const char* const expected[] = {
      "identifier \"abc\"", "keyword \"DEF\"", "string",     "number",
      "symbol '{'",         "symbol '}'",     "symbol '['", "symbol ']'",
      "symbol '.'",
  };
  VrmlToken t;
  // Takes one token for each expected entry, so the array must follow the order of the text. The
  // long name and the end of file are left for the checks after the loop.
  for (const char* e : expected) {
    lexer.nextToken(t);
    EXPECT_STREQ(VrmlLexer::describeToken(t), e);
  }
  lexer.nextToken(t);
  // Names are cut to their first 64 bytes: the 100 n's come out as 64, with the closing quote
  // still in place.
  EXPECT_EQ(std::string(VrmlLexer::describeToken(t)),
            "identifier \"" + std::string(64, 'n') + "\"");
  lexer.nextToken(t);
  EXPECT_STREQ(VrmlLexer::describeToken(t), "end of file");

  VrmlToken comment;
  // A token that nothing has been read into has the comment kind.
  EXPECT_STREQ(VrmlLexer::describeToken(comment), "comment");
  // Parentheses are identifier characters to the lexer, as the "(a)" row shows, so these two kinds
  // are assigned by hand.
  comment.assign(VrmlTokenKind::SymbolOpenParen, "(");
  EXPECT_STREQ(VrmlLexer::describeToken(comment), "symbol '('");
  comment.assign(VrmlTokenKind::SymbolCloseParen, ")");
  EXPECT_STREQ(VrmlLexer::describeToken(comment), "symbol ')'");
  // A value with no description of its own has to reach the fallback text.
  comment.assign(static_cast<VrmlTokenKind>(26), "?");
  EXPECT_STREQ(VrmlLexer::describeToken(comment), "unknown token");
}

TEST(VrmlLexer, CharactersAndPushBack) {
  const std::string text = "ab\nc";
  VrmlLexer lexer(text.data(), text.size(), nullptr);
  EXPECT_EQ(lexer.getChar(), 'a');
  EXPECT_EQ(lexer.column(), 2);
  EXPECT_TRUE(lexer.ungetChar('a'));
  EXPECT_FALSE(lexer.ungetChar('z'));  // one character at a time
  EXPECT_EQ(lexer.getChar(), 'a');
  EXPECT_EQ(lexer.column(), 2);  // re-reading counts nothing
  EXPECT_EQ(lexer.getChar(), 'b');
  EXPECT_EQ(lexer.getChar(), '\n');
  // Reading the newline already moves the position to the start of the next line.
  EXPECT_EQ(lexer.line(), 2);
  EXPECT_EQ(lexer.column(), 1);
  EXPECT_TRUE(lexer.ungetChar('\n'));
  EXPECT_EQ(lexer.getChar(), '\n');
  EXPECT_EQ(lexer.line(), 2);
  EXPECT_EQ(lexer.getChar(), 'c');
  EXPECT_EQ(lexer.getChar(), -1);
  // Neither the end marker -1 nor a value above 255 is a byte, so both are refused and the next
  // read still reports the end.
  EXPECT_FALSE(lexer.ungetChar(-1));
  EXPECT_FALSE(lexer.ungetChar(256));
  EXPECT_EQ(lexer.getChar(), -1);
  EXPECT_EQ(lexer.line(), 2);
  // Only the c moved the column, from 1 to 2; the repeated reads at the end left it alone.
  EXPECT_EQ(lexer.column(), 2);
}

TEST(VrmlLexer, HighBytesReadAsPositive) {
  const std::string text = "\xFF";
  VrmlLexer lexer(text.data(), text.size(), nullptr);
  // Where char is signed, this byte would turn into -1, which is also the end marker, and the
  // input would seem to stop here. It has to arrive as 255.
  EXPECT_EQ(lexer.getChar(), 0xFF);
  EXPECT_EQ(lexer.getChar(), -1);
}

TEST(VrmlLexer, NewlineEndingATokenIsCountedOnce) {
  const std::string text = "abc\ndef\n";
  VrmlLexer lexer(text.data(), text.size(), nullptr);
  VrmlToken t;
  lexer.nextToken(t);
  EXPECT_EQ(tokOf(t), (Tok{K::Identifier, "abc", 1, 1}));
  EXPECT_EQ(lexer.line(), 2);  // the newline was read and pushed back
  lexer.nextToken(t);
  EXPECT_EQ(tokOf(t), (Tok{K::Identifier, "def", 2, 1}));
  EXPECT_EQ(lexer.line(), 3);
  lexer.nextToken(t);
  EXPECT_EQ(tokOf(t), (Tok{K::EndOfFile, "", 3, 1}));
}

TEST(VrmlLexer, PushedBackTokenComesFirst) {
  const std::string text = "a b";
  VrmlLexer lexer(text.data(), text.size(), nullptr);
  VrmlToken t, first;
  lexer.nextToken(first);
  EXPECT_FALSE(lexer.hasPushedBackToken());
  lexer.pushBackToken(first);
  VrmlToken other;
  other.assign(VrmlTokenKind::Number, "7");
  // A position that does not occur in the text, to show that a pushed-back token returns with its
  // own position and not the lexer's.
  other.setPosition(9, 9);
  lexer.pushBackToken(other);  // one slot: replaces the first
  EXPECT_TRUE(lexer.hasPushedBackToken());
  lexer.nextToken(t);
  EXPECT_EQ(tokOf(t), (Tok{K::Number, "7", 9, 9}));
  EXPECT_FALSE(lexer.hasPushedBackToken());
  // The a had already been read and its pushed-back copy was overwritten, so reading goes on with
  // b.
  lexer.nextToken(t);
  EXPECT_EQ(tokOf(t), (Tok{K::Identifier, "b", 1, 3}));
  // The slot holds a copy: changing the original does not change it.
  lexer.pushBackToken(t);
  t.assign(VrmlTokenKind::String, "changed");
  lexer.nextToken(t);
  EXPECT_EQ(tokOf(t), (Tok{K::Identifier, "b", 1, 3}));
}

// Streams are read in blocks; tokens, positions and errors must not depend
// on where a block ends.
TEST(VrmlLexer, StreamInputMatchesMemoryInput) {
  const std::string texts[] = {
      "#VRML V2.0 utf8\n# a comment that spans blocks\nDEF Some-Name_1 Transform {\n"
      "  translation 1.5 -2e3 +.25 rotation 0 1 0 0x1F\n"
      "  children [ Shape { geometry Text { string [ \"a \\\"quoted\\\" \\\\ word\", "
      "\"two\nlines\" ] } } ]\n}\nROUTE A.b TO C.d 5-3 10x5 .x\n",
      // Numbers in every form, so that a number cut by a block's end is read
      // as one that is not.
      "1 -2 +3 .5 -. 1e5 1e-5 1E+ 5-3 10x5 0x1F -0x 1.5e3.2 -a 0. 00 1.x 0.x 1e+-2\n"
      "7\n0.123456789 -1234567.125e-12 .0 0 0x 12ab \"s\"1{2}3[4]5,6#7\n8",
      "x 1.2.3",
      "1e5e3",
      "\"unterminated \\",
      "abc\x80\xC3\xBC\x7F",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // The in-memory result is the reference; the token and error tables above pin its rules.
    const std::vector<Tok> expected = lexText(text);
    // Blocks of one to three bytes put a boundary inside numbers, exponents, escapes and UTF-8
    // sequences. Texts that end in an error are included, since message and position have to match
    // as well.
    for (const std::size_t block : {1, 2, 3, 5, 64, 0}) {
      SCOPED_TRACE(block);
      std::istringstream in(text);
      VrmlLexer lexer(in, nullptr, block);
      EXPECT_EQ(lexAll(lexer), expected);
      // The first lexer has used up its stream, so the second needs a new one.
      std::istringstream in2(text);
      VrmlLexer commentLexer(in2, nullptr, block);
      EXPECT_EQ(lexAll(commentLexer, false), lexText(text, false));
    }
  }
}

// What a parser sees of a run of numbers: their values, then the token that
// ended the run, or the error.
struct NumberRun {
  // Holds the values of all the runs in the text one after another, without marking where a run
  // ended.
  std::vector<double> values;
  std::vector<Tok> after;
  // Doubles are compared exactly, with no tolerance: both ways of reading must convert the same
  // digits to the same value.
  bool operator==(const NumberRun& o) const { return values == o.values && after == o.after; }
};

std::ostream& operator<<(std::ostream& os, const NumberRun& r) {
  for (double v : r.values) os << v << ' ';
  for (const Tok& t : r.after) os << '|' << t;
  return os;
}

// The reference reading: numbers are converted one token at a time, and any other token goes into
// after, the end of file included. "1 . 2 .x" gives the values 1 and 2, and after holds a point, a
// point, x and the end.
NumberRun runByTokens(VrmlLexer& lexer) {
  NumberRun r;
  VrmlToken t;
  try {
    do {
      lexer.nextToken(t);
      if (t.is(K::Number)) r.values.push_back(vrmlNumberValue(t));
      else r.after.push_back(tokOf(t));
    } while (!t.is(K::EndOfFile));
  } catch (const VrmlLoadingError& e) {
    r.after.push_back({K::Comment, e.message(), e.line(), e.column()});
  }
  return r;
}

// readNumbers() appends the run's values and leaves the token that ended the run in t. A call
// therefore adds one entry to after even when no number came first, as with two symbols in a row.
NumberRun runByReadNumbers(VrmlLexer& lexer) {
  NumberRun r;
  VrmlToken t;
  try {
    do {
      lexer.readNumbers(r.values, t);
      r.after.push_back(tokOf(t));
    } while (!t.is(K::EndOfFile));
  } catch (const VrmlLoadingError& e) {
    // Values read before the error must already be in the vector when the exception arrives: "1 2
    // 1.2.3" has to leave 1 and 2 there, as reading by tokens does.
    r.after.push_back({K::Comment, e.message(), e.line(), e.column()});
  }
  return r;
}

TEST(VrmlLexer, ReadNumbersMatchesNumberTokens) {
  // The texts end a run in different ways: by a symbol, a name, a string, a malformed number, and
  // the end of input with and without a final newline. A comment between numbers does not end a
  // run.
  const std::string texts[] = {
      "point [ 0 0 0, 1.5 -2 3e2, .25 +4 -.5 ] coordIndex [ 0 1 2 -1 3 4 5 -1 ]",
      "1 2 3\n4 5 6 # comment 7 8\n9 10x5 0x1F -0x 5-3 1e+-2 - + 0. 1.x",
      "translation 1 2 3 rotation 0 1 0 1.57 scale 1 1 1 2 2 2 }",
      "1 2 1.2.3",
      "7 8 1e5e3 9",
      "1 2 \"text\" 3",
      "4 5 6",
      "4 5 6\n",
      "1 . 2 .x",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    // Each reading gets its own lexer, since one cannot be rewound. The name is the same in all of
    // them because it becomes part of the error text being compared.
    VrmlLexer byTokens(text.data(), text.size(), "n.wrl");
    const NumberRun expected = runByTokens(byTokens);
    VrmlLexer memory(text.data(), text.size(), "n.wrl");
    EXPECT_EQ(runByReadNumbers(memory), expected);
    for (const std::size_t block : {1, 2, 3, 7, 0}) {
      SCOPED_TRACE(block);
      std::istringstream in(text);
      VrmlLexer stream(in, "n.wrl", block);
      EXPECT_EQ(runByReadNumbers(stream), expected);
    }
  }
}

TEST(VrmlLexer, ReadNumbersTakesAPushedBackTokenFirst) {
  const std::string text = "2 3 }";
  VrmlLexer lexer(text.data(), text.size(), nullptr);
  VrmlToken t;
  t.assign(K::Number, "1");
  lexer.pushBackToken(t);
  std::vector<double> values;
  lexer.readNumbers(values, t);
  // The pushed-back 1 comes before the 2 and 3 of the text, and the brace at column 5 ends the
  // run.
  EXPECT_EQ(values, (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(tokOf(t), (Tok{K::SymbolCloseBrace, "}", 1, 5}));

  t.assign(K::Identifier, "name");
  lexer.pushBackToken(t);
  lexer.readNumbers(values, t);
  // A pushed-back token that is not a number ends the run at once. Nothing is appended and the
  // vector is not cleared, so its size stays 3, and the token itself comes back in t.
  EXPECT_EQ(values.size(), 3u);
  EXPECT_EQ(t.kind(), K::Identifier);
}

TEST(VrmlLexer, FailedStreamIsEmptyInput) {
  std::istringstream in("abc");
  // The stream is bad before the lexer sees it, so none of its three bytes may turn up as a token.
  in.setstate(std::ios::badbit);
  VrmlLexer lexer(in, "x.wrl");
  EXPECT_EQ(lexAll(lexer), (std::vector<Tok>{{K::EndOfFile, "", 1, 1}}));
}

// A stream buffer that hands out its text in small pieces and then fails.
class FailingBuf : public std::streambuf {
public:
  explicit FailingBuf(std::string text) : text_(std::move(text)) {}

protected:
  int_type underflow() override {
    // Thrown, not returned as end of file, which would look like a normal end. The input functions
    // of std::istream turn such an exception into badbit and pass it on only if the stream's
    // exception mask has badbit set; the test below covers both settings.
    if (pos_ >= text_.size()) throw std::ios_base::failure("device error");
    // Two bytes at a time, so the nine bytes of "Group { }" arrive as 2, 2, 2, 2 and 1 before the
    // failure.
    const std::size_t n = std::min<std::size_t>(2, text_.size() - pos_);
    char* p = &text_[pos_];
    // The get area points straight into text_, which is not changed after construction, so the
    // pointers stay valid between calls.
    setg(p, p, p + n);
    pos_ += n;
    // to_int_type() keeps a byte of 0xFF apart from the end-of-file value. The byte is returned
    // but not consumed, as underflow() requires.
    return traits_type::to_int_type(*p);
  }

private:
  std::string text_;
  std::size_t pos_ = 0;
};

TEST(VrmlLexer, ReadErrorEndsTheInput) {
  FailingBuf buf("Group { }");
  std::istream in(&buf);
  // Blocks of four take eight bytes in two reads. The third gets just the closing brace before the
  // device fails, and that brace must still come out as a token, with the end right after it at
  // column 10.
  VrmlLexer lexer(in, nullptr, 4);
  EXPECT_EQ(lexAll(lexer), (std::vector<Tok>{{K::Identifier, "Group", 1, 1},
                                             {K::SymbolOpenBrace, "{", 1, 7},
                                             {K::SymbolCloseBrace, "}", 1, 9},
                                             {K::EndOfFile, "", 1, 10}}));

  // Also when the stream is set to throw on the error.
  FailingBuf throwing("Group { }");
  std::istream in2(&throwing);
  // The stream now rethrows the failure to whoever is reading. The lexer has to treat that as the
  // end of input as well, so the expected list is the same.
  in2.exceptions(std::ios::badbit);
  VrmlLexer lexer2(in2, nullptr, 4);
  EXPECT_EQ(lexAll(lexer2), (std::vector<Tok>{{K::Identifier, "Group", 1, 1},
                                             {K::SymbolOpenBrace, "{", 1, 7},
                                             {K::SymbolCloseBrace, "}", 1, 9},
                                             {K::EndOfFile, "", 1, 10}}));
}

TEST(VrmlLexer, KeepsItsOwnCopyOfTheUrl) {
  const std::string text = "'";
  std::unique_ptr<VrmlLexer> lexer;
  {
    // Destroyed at the end of this block, before the lexer uses the name in url() and in the error
    // message.
    const std::string url = "http://example.org/world.wrl";
    lexer.reset(new VrmlLexer(text.data(), text.size(), url.c_str()));
  }
  EXPECT_EQ(lexer->url(), "http://example.org/world.wrl");
  EXPECT_EQ(lexAll(*lexer).back().text,
            "ERROR http://example.org/world.wrl, line 1: Unrecognized token \"'\"");
}

TEST(VrmlLexer, StringLengthIsBounded) {
  const std::size_t cap = VrmlLexer::kMaxStringBytes;
  {
    const std::string text = "x \"" + std::string(cap, 's') + "\" y";
    const std::vector<Tok> tokens = lexText(text);
    ASSERT_EQ(tokens.size(), 4u);
    EXPECT_EQ(tokens[1].text.size(), cap);
    // The string's quote is at column 3, its contents end at cap + 3, the closing quote is at cap
    // + 4 and the blank at cap + 5, which puts y at cap + 6.
    EXPECT_EQ(tokens[2], (Tok{K::Identifier, "y", 1, int(cap) + 6}));
  }
  // Escapes count as the character they stand for.
  {
    std::string text = "\"";
    // Each pass adds two bytes of source for one byte of string, so the source is about twice the
    // limit while the result just fits.
    for (std::size_t i = 0; i < cap; ++i) text += "\\\"";
    text += "\"";
    const std::vector<Tok> tokens = lexText(text);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[0].text, std::string(cap, '"'));
  }
  // One byte over the limit in four ways: a plain character, an escaped quote, a backslash that is
  // kept because x is no escape, and a backslash as the last byte of the input.
  const std::string tooLong[] = {
      "\n  \"" + std::string(cap + 1, 's') + "\"",
      "\n  \"" + std::string(cap, 's') + "\\\"\"",
      "\n  \"" + std::string(cap, 's') + "\\x\"",
      "\n  \"" + std::string(cap, 's') + "\\",
  };
  for (const std::string& text : tooLong) {
    const std::vector<Tok> tokens = lexText(text);
    EXPECT_EQ(tokens.back(),
              (Tok{K::Comment, "ERROR line 2: String too long (over 4194304 bytes)", 2, 3}));
  }
}

TEST(VrmlLexer, WordLengthIsBounded) {
  const std::size_t cap = VrmlLexer::kMaxWordBytes;
  // These are exactly as long as the limit. The 0x prefix and the sign count towards it, so they
  // leave room for cap - 2 and cap - 1 digits.
  const std::string fits[] = {std::string(cap, 'n'), std::string(cap, '7'),
                              "0x" + std::string(cap - 2, 'f'), "-" + std::string(cap - 1, '1')};
  for (const std::string& text : fits) {
    const std::vector<Tok> tokens = lexText(text);
    // If a word is wrongly refused, the last entry printed here is the error message.
    ASSERT_EQ(tokens.size(), 2u) << tokens.back();
    EXPECT_EQ(tokens[0].text.size(), cap);
  }
  // The two halves add up to the limit and the point takes them one byte over. In the last text
  // the zero fills the limit and the x, accepted because this zero is not the leading digit, goes
  // past it.
  const std::string over[] = {
      std::string(cap + 1, 'n'),
      std::string(cap + 1, '7'),
      "0x" + std::string(cap, 'f'),
      std::string(cap / 2, '1') + "." + std::string(cap / 2, '1'),
      std::string(cap - 1, '1') + "0x",
  };
  for (const std::string& text : over) {
    // The blank moves the word to column 2, which shows that the error is placed at the start of
    // the word.
    const std::vector<Tok> tokens = lexText(" " + text);
    EXPECT_EQ(tokens.back(),
              (Tok{K::Comment, "ERROR line 1: Token too long (over 65536 bytes)", 1, 2}));
  }
}

TEST(VrmlLexer, LongCommentsCostNoMemory) {
  const std::size_t cap = VrmlLexer::kMaxWordBytes;
  // Eight times the limit for words, yet a comment this long raises no error, whether it is
  // skipped or kept.
  const std::string text = "#" + std::string(8 * cap, 'c') + "\nx";
  EXPECT_EQ(lexText(text),
            (std::vector<Tok>{{K::Identifier, "x", 2, 1}, {K::EndOfFile, "", 2, 2}}));
  // A kept comment is cut; the rest of its line is still skipped.
  const std::vector<Tok> kept = lexText(text, false);
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(kept[0].text, std::string(cap, 'c'));
  EXPECT_EQ(kept[1], (Tok{K::Identifier, "x", 2, 1}));
}

// A world cut at every length gives tokens and then the end of the input or
// a clean error, never a crash or a read past the end (the cut copy is its
// own allocation, so the sanitizer build catches an overread).
TEST(VrmlLexer, TruncatedInputEndsCleanly) {
  // Mixes a PROTO, exponents, hexadecimal, comments and a string with escapes, so that some cut
  // falls in the middle of each of them.
  const std::string world =
      "#VRML V2.0 utf8\nPROTO P [ field SFVec3f v 1 2 3 ] { Transform { translation IS v } }\n"
      "DEF T Transform { rotation 0 1 0 1.57e0 children [ Shape { geometry IndexedFaceSet {"
      " coord Coordinate { point [ 0 0 0, 1 0 0, 0x1 1 0 ] } coordIndex [ 0 1 2 -1 ] } } ] }\n"
      "Script { url \"javascript: function f(v) { x = \\\"s\\\"; }\" }\nROUTE T.a TO U.b\n";
  for (std::size_t n = 0; n <= world.size(); ++n) {
    // An empty cut still gets one byte, so the lexer is given a real address together with length
    // 0.
    const std::unique_ptr<char[]> cut(new char[n ? n : 1]);
    std::memcpy(cut.get(), world.data(), n);
    VrmlLexer lexer(cut.get(), n, nullptr);
    const std::vector<Tok> tokens = lexAll(lexer);
    ASSERT_FALSE(tokens.empty());
    // Searching backwards from position 0 can match only at the very start, so this tests for the
    // prefix without scanning the text.
    EXPECT_TRUE(tokens.back().kind == K::EndOfFile ||
                tokens.back().text.rfind("ERROR ", 0) == 0);
    // A token takes at least one byte of input and the end token takes none, so n bytes give at
    // most n + 1 entries. More would mean that something was delivered twice.
    EXPECT_LE(tokens.size(), n + 1);
  }
}

}  // namespace

#ifndef LM_VRML_PARSER_VRMLLEXER_H
#define LM_VRML_PARSER_VRMLLEXER_H

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "vrml/parser/VrmlToken.h"

// The hand-written VRML97 lexer: turns the bytes of a world file, an
// EXTERNPROTO file or a script string into VrmlTokens.
//
// VrmlParser holds one lexer, made for one parse, as its lexer state (the
// input, the pushed-back character and token, line, column and the document
// URL) and forwards its own nextToken, pushBackToken, getChar, ungetChar and
// describeToken to it. It raises its errors through error() (at the current
// position) or errorAt() (at a token's), so that every message carries the
// document URL, a line and a column in the same form. A lexer is
// single-threaded and neither copyable nor movable.
//
// Tokens:
// - White space is space, tab, carriage return, newline and the comma.
// - '#' starts a comment that runs to the end of the line.
// - An identifier starts with any byte 0x21..0x7E that isIdentifierChar()
//   accepts other than a digit, '+' or '-', or with a byte 0x80..0xFF, and
//   goes on while isIdentifierChar() holds (so "abc-def", "x+1", "(" and the
//   UTF-8 bytes of "Tür" are identifiers).
//   Fourteen identifiers are keywords, matched case-sensitively: DEF
//   EXTERNPROTO FALSE IS NULL PROTO ROUTE TO TRUE USE eventIn eventOut
//   exposedField field.
// - A number starts with a digit, '+', '-' or '.': an optional sign, digits
//   with at most one decimal point and at most one exponent marker (e or E)
//   with an optional sign. A sign anywhere else ends the number ("5-3" is 5
//   then -3). "0x" or "0X" (written "0x" in the text) ends the number with
//   the hexadecimal digits that follow. A lone "+" or "-" is a number too. A
//   '.' not followed by a digit is the symbol '.'.
// - A string is the text between double quotes; \" and \\ stand for " and \,
//   any other backslash stays in the text. A string still open at the end of
//   the input ends there.
// - '[' ']' '{' '}' are symbols.
//
// Errors, thrown as VrmlLoadingError at the offending character's line and
// column (a token that is too long: at the token's first character):
//   "Unrecognized token \"%s\""     a byte that starts no token: ' \ a control
//                                   byte or 0x7F outside a string
//                                   (written as \xHH when it is not printable)
//   "Unrecognized token \"%s%c\""   a second '.' or exponent marker in a number
//   "String too long (over %zu bytes)"      a string past kMaxStringBytes
//   "Token too long (over %zu bytes)"       another token past kMaxWordBytes
//
// Input is read in blocks (from memory in place, or from a stream through a
// kStreamBlockBytes buffer); per character the lexer does a bounds check and
// the line / column count.
//
// Use, for example in the parser's value reader:
//
//   VrmlLexer lexer(stream, url);        // or (bytes, size, url)
//   VrmlToken t;
//   lexer.nextToken(t);
//   if (t.is(VrmlTokenKind::Number)) {
//     values.push_back(vrmlNumberValue(t));
//     lexer.readNumbers(values, t);      // the rest of the run; t ends it
//     lexer.pushBackToken(t);            // not ours: the next reader's
//   } else if (!t.is(VrmlTokenKind::String)) {
//     lexer.errorAt(t.line(), t.column(), "Unexpected %s (should be %s)",
//                   VrmlLexer::describeToken(t), "a field value");
//   }
//
// Position: line() and column() are where the next byte of the input stands
// (1, 1 before anything is read): every byte taken from the input adds one
// column, a newline moves to column 1 of the next line. A character that is
// pushed back and read again is not counted twice, so after a token that
// ended at a newline the line has already advanced. Tokens carry the line
// and column of their own first character, which is usually the better place
// to report a parse error (errorAt(token.line(), token.column(), ...)).
class VrmlLexer {
public:
  // Longest string token, in bytes after escapes are resolved. Strings carry
  // URLs, descriptions and inline script source; a few megabytes is far more
  // than any of them needs and bounds what a hostile file can make us hold.
  static constexpr std::size_t kMaxStringBytes = std::size_t(4) << 20;
  // Longest identifier, number or kept comment text. Names and numbers never
  // need this much; a comment is cut here (its rest is skipped) instead of
  // failing, since comments carry no meaning.
  static constexpr std::size_t kMaxWordBytes = std::size_t(64) << 10;
  // Read size when the input is a stream.
  static constexpr std::size_t kStreamBlockBytes = std::size_t(64) << 10;

  // Reads size bytes at data, in place: the bytes are borrowed and must stay
  // unchanged while the lexer lives. data may be null when size is 0. url is
  // copied (null or "" for none) and used only in messages.
  VrmlLexer(const char* data, std::size_t size, const char* url);
  // Reads the stream through its buffer (in blocks of blockBytes, 0 meaning
  // kStreamBlockBytes); the stream is borrowed. The lexer reads ahead, so
  // after the parse the stream's position is past the last token. A read
  // error (the stream buffer answering the end or throwing) is the end of
  // the input, and the bytes that came before it are still read; a stream
  // that has already failed (a file that did not open) is empty input.
  VrmlLexer(std::istream& in, const char* url, std::size_t blockBytes = 0);
  ~VrmlLexer();
  VrmlLexer(const VrmlLexer&) = delete;
  VrmlLexer& operator=(const VrmlLexer&) = delete;

  // Fills token with the next token. A pushed-back token is answered first
  // (and the slot emptied) without reading. With skipComments clear a comment
  // is answered as a token of kind Comment whose text is the comment without
  // its '#' (cut to kMaxWordBytes); the parser always skips them. Throws
  // VrmlLoadingError on the errors listed above; the token is then left in
  // an unspecified but valid state.
  void nextToken(VrmlToken& token, bool skipComments = true);
  // Reads number tokens and appends their values (vrmlNumberValue) to values
  // until a token of another kind, which is answered in next (not pushed
  // back). The same as calling nextToken() in a loop, only faster: plain
  // decimals are converted straight from the input without building a
  // token. This is the parser's loop for a run of numbers, with or without
  // brackets. Throws as nextToken() does (values then holds the numbers read
  // before the error).
  void readNumbers(std::vector<double>& values, VrmlToken& next);
  // Holds a copy of token for the next nextToken(). There is one slot: a
  // second push back before the next read replaces the first.
  void pushBackToken(const VrmlToken& token);
  bool hasPushedBackToken() const noexcept { return tokenHeld_; }

  // The next input byte (0..255): the pushed-back character when one is held,
  // else a byte from the input; -1 at the end of the input.
  int getChar() {
    if (charHeld_) {
      charHeld_ = false;
      return heldChar_;
    }
    if (pos_ == end_ && !refill()) return -1;
    const unsigned char c = static_cast<unsigned char>(*pos_++);
    countByte(c);
    return c;
  }
  // Holds c (the character read last) as the next character and answers
  // true; answers false (and changes nothing) when one is already held or c
  // is no byte: -1 (the end of the input is seen again anyway) or beyond 255.
  bool ungetChar(int c) noexcept {
    if (charHeld_ || c < 0 || c > 255) return false;
    charHeld_ = true;
    heldChar_ = c;
    return true;
  }

  int line() const noexcept { return clampPosition(line_); }
  int column() const noexcept { return clampPosition(column_); }
  // The document URL given at construction ("" for none).
  const std::string& url() const noexcept { return url_; }

  // Throws VrmlLoadingError with the formatted text (cut to the exception's
  // 511 characters), the URL, and the current line and column. Outside text
  // (names, URLs) goes in as %s arguments, never as the format.
  [[noreturn]] void error(const char* format, ...) const
      __attribute__((format(printf, 2, 3)));
  // The same at a given position, for example a token's.
  [[noreturn]] void errorAt(int line, int column, const char* format, ...) const
      __attribute__((format(printf, 4, 5)));

  // The text messages use for a token: the kind's description, and for an
  // identifier also its name, as identifier "name" (the name cut to 64
  // characters). Formatted into the token and answered from there: valid
  // until the token is described again, changed or destroyed.
  static const char* describeToken(const VrmlToken& token) noexcept;

private:
  bool refill();
  void countByte(unsigned char c) noexcept {
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
  }
  static int clampPosition(std::int64_t v) noexcept {
    return v > INT32_MAX ? INT32_MAX : static_cast<int>(v);
  }
  // The column of the byte read last from the input: the character just
  // taken, or the one held back (which is always the last one read).
  int lastColumn() const noexcept { return column_ > 1 ? clampPosition(column_ - 1) : 1; }

  std::size_t takeRun(VrmlToken& token, unsigned char cls, std::size_t cap);
  void skipComment(VrmlToken* keep);
  void readIdentifier(VrmlToken& token, int c);
  void skipWhiteInBlock() noexcept;
  const char* plainNumberEnd(const char* start) const noexcept;
  void holdNextInBlock() noexcept;
  const char* convertPlainNumber(const char* start, double* value) const noexcept;
  bool readPlainNumber(VrmlToken& token);
  void readNumber(VrmlToken& token, int c);
  void readString(VrmlToken& token);
  [[noreturn]] void unrecognized(int c) const;
  [[noreturn]] void tooLong(const VrmlToken& token) const;

  // Input: [pos_, end_) is what remains of the current block.
  const char* pos_ = nullptr;
  const char* end_ = nullptr;
  std::istream* stream_ = nullptr;      // borrowed; null for memory input
  std::unique_ptr<char[]> block_;       // the stream's read buffer
  std::size_t blockBytes_ = 0;

  bool charHeld_ = false;
  int heldChar_ = 0;
  // 64-bit so that a file of more than 2^31 lines or columns cannot overflow;
  // reported positions saturate.
  std::int64_t line_ = 1;
  std::int64_t column_ = 1;

  bool tokenHeld_ = false;
  VrmlToken heldToken_;

  std::string url_;
};

// Whether c may stand in an identifier: the bytes 0x21..0x7E other than
// " # ' , . [ \ ] { }. -1 and every other byte answer false.
bool isIdentifierChar(int c) noexcept;
// '0'..'9', 'A'..'F', 'a'..'f'.
bool isHexDigit(int c) noexcept;

// The value of a number token's text, read without regard to the locale:
// - after an optional sign, "0x" or "0X" reads the hexadecimal digits that
//   follow ("0x1F" is 31, "-0x10" is -16, "0x" is 0);
// - otherwise the longest decimal prefix is read ("10x5" is 10, "1e" is 1);
//   "+" or "-" alone, or text with no digits, is 0;
// - too large a magnitude gives the largest finite double of the right sign
//   (so every value read has a text that reads back), too small a zero of
//   the right sign (never an error).
double vrmlNumberValue(const char* text, std::size_t length) noexcept;
inline double vrmlNumberValue(const VrmlToken& token) noexcept {
  return vrmlNumberValue(token.text(), token.length());
}

#endif

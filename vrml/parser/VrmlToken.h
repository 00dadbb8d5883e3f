#ifndef LM_VRML_PARSER_VRMLTOKEN_H
#define LM_VRML_PARSER_VRMLTOKEN_H

#include <cstddef>
#include <memory>

// The kinds of token the VRML97 lexer produces. The values are fixed: error
// messages and tests refer to them, and vrmlTokenKindDescription() answers
// the text that messages show for each.
enum class VrmlTokenKind : int {
  EndOfFile = 0,         // "end of file"
  Comment = 1,           // "comment"
  String = 2,            // "string"
  Number = 3,            // "number"
  Identifier = 4,        // "identifier"
  KeywordDef = 5,        // "keyword \"DEF\""
  KeywordExternProto = 6,
  KeywordFalse = 7,
  KeywordIs = 8,
  KeywordNull = 9,
  KeywordProto = 10,
  KeywordRoute = 11,
  KeywordTo = 12,
  KeywordTrue = 13,
  KeywordUse = 14,
  KeywordEventIn = 15,
  KeywordEventOut = 16,
  KeywordExposedField = 17,
  KeywordField = 18,
  SymbolPeriod = 19,        // "symbol '.'"
  SymbolOpenBracket = 20,   // "symbol '['"
  SymbolCloseBracket = 21,  // "symbol ']'"
  SymbolOpenBrace = 22,     // "symbol '{'"
  SymbolCloseBrace = 23,    // "symbol '}'"
  // Never produced: '(' and ')' are identifier characters. The kinds exist
  // so that every description has a value.
  SymbolOpenParen = 24,     // "symbol '('"
  SymbolCloseParen = 25,    // "symbol ')'"
};

// Number of kinds; every value in [0, kVrmlTokenKindCount) is a kind.
constexpr int kVrmlTokenKindCount = 26;

// The text messages use for a kind, for example "keyword \"DEF\"" or
// "symbol '{'". A value outside the enumeration answers "unknown token".
// The text is static.
const char* vrmlTokenKindDescription(VrmlTokenKind kind) noexcept;

// One token: its kind, its text, and where its first character stands.
//
// Text: the token's characters, always NUL-terminated (text()[length()] is
// 0). For a string the quotes are dropped and the escapes \" and \\ are
// resolved; a string may hold NUL bytes, so use length() rather than
// strlen(). For a keyword or symbol the text is the word or character as
// written; at end of file it is empty.
//
// Position: 1-based line and column of the token's first character (for a
// string, its opening quote; at end of file, where the input ended). The
// lexer counts every byte as one column and a newline as the start of a new
// line.
//
// Tokens are plain values: copy them freely (the parser keeps several and the
// lexer one in its pushed-back slot).
class VrmlToken {
public:
  // Tokens start as empty comments, like the lexer's pushed-back slot.
  VrmlToken() noexcept { inline_[0] = '\0'; description_[0] = '\0'; }
  VrmlToken(const VrmlToken& other);
  VrmlToken& operator=(const VrmlToken& other);
  VrmlToken(VrmlToken&& other) noexcept;
  VrmlToken& operator=(VrmlToken&& other) noexcept;
  ~VrmlToken() = default;

  VrmlTokenKind kind() const noexcept { return kind_; }
  bool is(VrmlTokenKind kind) const noexcept { return kind_ == kind; }
  const char* text() const noexcept { return heap_ ? heap_.get() : inline_; }
  std::size_t length() const noexcept { return length_; }
  int line() const noexcept { return line_; }
  int column() const noexcept { return column_; }

  // Sets the kind and empties the text; the position is kept. A text buffer
  // that an earlier long token grew past kKeepCapacity is given back, so one
  // long string does not leave every later token holding its memory.
  void reset(VrmlTokenKind kind) noexcept {
    kind_ = kind;
    if (heap_ && capacity_ > kKeepCapacity) dropHeap();
    length_ = 0;
    buffer()[0] = '\0';
  }
  // Appends characters; the text stays NUL-terminated. The buffer grows
  // geometrically (so a long string costs linear time). The lexer bounds the
  // length before it appends; the token itself sets no limit. Throws
  // std::bad_alloc when memory runs out.
  void append(char c) {
    if (length_ + 1 >= capacity_) grow(length_ + 2);
    char* b = buffer();
    b[length_++] = c;
    b[length_] = '\0';
  }
  void append(const char* chars, std::size_t count);
  // Replaces the kind and text at once (tests, the parser's own tokens).
  void assign(VrmlTokenKind kind, const char* text);
  void setPosition(int line, int column) noexcept {
    line_ = line;
    column_ = column;
  }

  // Texts this long are held inside the token, without allocating.
  static constexpr std::size_t kInlineCapacity = 32;
  // Heap buffers up to this size are kept across reset().
  static constexpr std::size_t kKeepCapacity = 256;

private:
  friend class VrmlLexer;

  char* buffer() noexcept { return heap_ ? heap_.get() : inline_; }
  void grow(std::size_t needed);
  void dropHeap() noexcept {
    heap_.reset();
    capacity_ = kInlineCapacity;
  }
  void copyFrom(const VrmlToken& other);

  VrmlTokenKind kind_ = VrmlTokenKind::Comment;
  int line_ = 0;
  int column_ = 0;
  std::size_t length_ = 0;
  std::size_t capacity_ = kInlineCapacity;  // of the buffer in use
  std::unique_ptr<char[]> heap_;            // null: the text is in inline_
  char inline_[kInlineCapacity];
  // describeToken() formats here; not part of the token's value (copies
  // leave it out).
  mutable char description_[256];
};

#endif

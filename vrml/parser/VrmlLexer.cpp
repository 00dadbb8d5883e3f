#include "vrml/parser/VrmlLexer.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <istream>
#include <limits>
#include <vector>

#include "vrml/parser/VrmlLoadingError.h"

namespace {

// Character classes, one table lookup per byte on the hot paths.
enum : unsigned char {
  kWhite = 1,       // blank, tab, CR, LF, comma
  kIdentStart = 2,  // may begin an identifier
  kIdent = 4,       // may continue an identifier
  kNumber = 8,      // may continue a number: digits . e E + -
  kHex = 16,
  kPlainString = 32,  // inside a string needs no attention: not " \ or LF
};

struct CharTable {
  unsigned char c[256];
  constexpr CharTable() : c() {
    for (int i = 0; i < 256; ++i) {
      unsigned char v = 0;
      if (i == ' ' || i == '\t' || i == '\r' || i == '\n' || i == ',') v |= kWhite;
      // Names may hold any non-ASCII character: the bytes of UTF-8
      // sequences (Tür, 名前) are taken as they stand.
      const bool ident = (i >= 0x21 && i <= 0x7E && i != '"' && i != '#' && i != '\'' &&
                          i != ',' && i != '.' && i != '[' && i != '\\' && i != ']' &&
                          i != '{' && i != '}') ||
                         i >= 0x80;
      const bool digit = i >= '0' && i <= '9';
      if (ident) v |= kIdent;
      if (ident && !digit && i != '+' && i != '-') v |= kIdentStart;
      if (digit || i == '.' || i == 'e' || i == 'E' || i == '+' || i == '-') v |= kNumber;
      if (digit || (i >= 'a' && i <= 'f') || (i >= 'A' && i <= 'F')) v |= kHex;
      if (i != '"' && i != '\\' && i != '\n') v |= kPlainString;
      c[i] = v;
    }
  }
};

constexpr CharTable kChars;

inline bool hasClass(int c, unsigned char cls) noexcept {
  return c >= 0 && (kChars.c[c] & cls) != 0;
}

struct Keyword {
  const char* word;
  std::size_t length;
  VrmlTokenKind kind;
};

const Keyword kKeywords[] = {
    {"DEF", 3, VrmlTokenKind::KeywordDef},
    {"EXTERNPROTO", 11, VrmlTokenKind::KeywordExternProto},
    {"FALSE", 5, VrmlTokenKind::KeywordFalse},
    {"IS", 2, VrmlTokenKind::KeywordIs},
    {"NULL", 4, VrmlTokenKind::KeywordNull},
    {"PROTO", 5, VrmlTokenKind::KeywordProto},
    {"ROUTE", 5, VrmlTokenKind::KeywordRoute},
    {"TO", 2, VrmlTokenKind::KeywordTo},
    {"TRUE", 4, VrmlTokenKind::KeywordTrue},
    {"USE", 3, VrmlTokenKind::KeywordUse},
    {"eventIn", 7, VrmlTokenKind::KeywordEventIn},
    {"eventOut", 8, VrmlTokenKind::KeywordEventOut},
    {"exposedField", 12, VrmlTokenKind::KeywordExposedField},
    {"field", 5, VrmlTokenKind::KeywordField},
};

VrmlTokenKind keywordKind(const char* text, std::size_t length) noexcept {
  if (length < 2 || length > 12) return VrmlTokenKind::Identifier;
  for (const Keyword& k : kKeywords) {
    if (k.length == length && k.word[0] == text[0] && std::memcmp(k.word, text, length) == 0)
      return k.kind;
  }
  return VrmlTokenKind::Identifier;
}

int hexValue(int c) noexcept {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

bool isIdentifierChar(int c) noexcept { return hasClass(c, kIdent); }
bool isHexDigit(int c) noexcept { return hasClass(c, kHex); }

VrmlLexer::VrmlLexer(const char* data, std::size_t size, const char* url)
    : pos_(size ? data : nullptr), end_(size ? data + size : nullptr), url_(url ? url : "") {}

VrmlLexer::VrmlLexer(std::istream& in, const char* url, std::size_t blockBytes)
    : stream_(&in),
      blockBytes_(blockBytes ? blockBytes : kStreamBlockBytes),
      url_(url ? url : "") {
  block_.reset(new char[blockBytes_]);
}

VrmlLexer::~VrmlLexer() = default;

bool VrmlLexer::refill() {
  if (!stream_) return false;
  std::streambuf* const buf = stream_->rdbuf();
  const std::streamsize room = static_cast<std::streamsize>(blockBytes_);
  std::streamsize got = 0;
  // A stream that has failed (a file that did not open) is empty input.
  bool finished = buf == nullptr || stream_->fail() || stream_->bad();
  // Bytes are taken only as far as the stream buffer says they are there, so
  // that a read error (a stream buffer that throws, or answers the end) can
  // only happen while nothing is held in flight: what arrived before it is
  // still lexed, and the error itself is the end of the input.
  try {
    while (!finished && got < room) {
      const std::streamsize avail = buf->in_avail();
      if (avail > 0) {
        got += buf->sgetn(block_.get() + got, std::min(avail, room - got));
      } else if (got > 0) {
        break;  // hand over what we have; the next refill waits for more
      } else if (std::char_traits<char>::eq_int_type(buf->sgetc(),
                                                     std::char_traits<char>::eof())) {
        finished = true;
      }
    }
  } catch (...) {
    finished = true;
  }
  if (finished) stream_ = nullptr;  // never asked again
  if (got <= 0) return false;
  pos_ = block_.get();
  end_ = pos_ + got;
  return true;
}

void VrmlLexer::pushBackToken(const VrmlToken& token) {
  heldToken_ = token;
  tokenHeld_ = true;
}

void VrmlLexer::nextToken(VrmlToken& token, bool skipComments) {
  if (tokenHeld_) {
    tokenHeld_ = false;
    token = heldToken_;
    return;
  }

  int c;
  bool inBlock;  // c was taken from the block at pos_ - 1 (not held back)
  for (;;) {
    skipWhiteInBlock();
    inBlock = !charHeld_;
    c = getChar();
    if (hasClass(c, kWhite)) continue;
    if (c != '#') break;
    if (skipComments) {
      skipComment(nullptr);
      continue;
    }
    token.reset(VrmlTokenKind::Comment);
    token.setPosition(line(), lastColumn());
    skipComment(&token);
    return;
  }

  if (c < 0) {
    token.reset(VrmlTokenKind::EndOfFile);
    token.setPosition(line(), column());
    return;
  }

  token.setPosition(line(), lastColumn());
  if (hasClass(c, kIdentStart)) {
    readIdentifier(token, c);
  } else if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
    if (!(inBlock && readPlainNumber(token))) readNumber(token, c);
  } else if (c == '"') {
    readString(token);
  } else if (c == '[') {
    token.reset(VrmlTokenKind::SymbolOpenBracket);
    token.append('[');
  } else if (c == ']') {
    token.reset(VrmlTokenKind::SymbolCloseBracket);
    token.append(']');
  } else if (c == '{') {
    token.reset(VrmlTokenKind::SymbolOpenBrace);
    token.append('{');
  } else if (c == '}') {
    token.reset(VrmlTokenKind::SymbolCloseBrace);
    token.append('}');
  } else {
    unrecognized(c);
  }
}

void VrmlLexer::skipComment(VrmlToken* keep) {
  // Called right after the '#', which was the last character read: nothing
  // is held back, so the rest of the line can be searched in the block.
  for (;;) {
    if (charHeld_) {
      const int c = getChar();
      if (c == '\n' || c < 0) return;
      if (keep && keep->length() < kMaxWordBytes) keep->append(static_cast<char>(c));
      continue;
    }
    if (pos_ == end_ && !refill()) return;
    const void* nl = std::memchr(pos_, '\n', static_cast<std::size_t>(end_ - pos_));
    const char* stop = nl ? static_cast<const char*>(nl) : end_;
    const std::size_t n = static_cast<std::size_t>(stop - pos_);
    if (keep && keep->length() < kMaxWordBytes)
      keep->append(pos_, std::min(n, kMaxWordBytes - keep->length()));
    column_ += static_cast<std::int64_t>(n);
    pos_ = stop;
    if (nl) {
      ++pos_;
      countByte('\n');
      return;
    }
  }
}

std::size_t VrmlLexer::takeRun(VrmlToken& token, unsigned char cls, std::size_t cap) {
  // Only bytes still in the block qualify; a held character comes first and
  // goes through getChar(). None of the classes holds a newline, so the run
  // moves the column alone.
  if (charHeld_) return 0;
  const char* p = pos_;
  while (p != end_ && (kChars.c[static_cast<unsigned char>(*p)] & cls)) ++p;
  const std::size_t n = static_cast<std::size_t>(p - pos_);
  if (n) {
    if (token.length() + n > cap) tooLong(token);
    token.append(pos_, n);
    column_ += static_cast<std::int64_t>(n);
    pos_ = p;
  }
  return n;
}

void VrmlLexer::readIdentifier(VrmlToken& token, int c) {
  token.reset(VrmlTokenKind::Identifier);
  token.append(static_cast<char>(c));
  for (;;) {
    // The block ran out during a run: refill and go on.
    if (takeRun(token, kIdent, kMaxWordBytes) && pos_ == end_) continue;
    c = getChar();
    if (!isIdentifierChar(c)) {
      ungetChar(c);
      break;
    }
    if (token.length() >= kMaxWordBytes) tooLong(token);
    token.append(static_cast<char>(c));
  }
  token.kind_ = keywordKind(token.text(), token.length());
}

void VrmlLexer::skipWhiteInBlock() noexcept {
  // A held white-space character has been counted already; skipping it now
  // is the same as reading it again.
  if (charHeld_) {
    if (!hasClass(heldChar_, kWhite)) return;
    charHeld_ = false;
  }
  // Runs of white space are skipped inside the block without a call per
  // byte; newlines still move the line count.
  const char* p = pos_;
  for (; p != end_ && hasClass(static_cast<unsigned char>(*p), kWhite); ++p) {
    if (*p == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
  }
  pos_ = p;
}

const char* VrmlLexer::plainNumberEnd(const char* start) const noexcept {
  // Most numbers in a world are plain decimals that end inside the current
  // block: those are taken in one step. Anything unusual (a hexadecimal form,
  // a second point or exponent, a number running into the block's end, a
  // lone '.') answers null and is left to readNumber(), which applies every
  // rule.
  const char* q = start;
  if (*q == '+' || *q == '-') ++q;
  const char* const afterSign = q;
  while (q != end_ && *q >= '0' && *q <= '9') ++q;
  if (q != end_ && *q == '.') {
    ++q;
    while (q != end_ && *q >= '0' && *q <= '9') ++q;
  }
  if (*start == '.' && q == start + 1) return nullptr;  // the symbol '.'
  if (q != end_ && (*q == 'e' || *q == 'E')) {
    ++q;
    if (q != end_ && (*q == '+' || *q == '-')) ++q;
    while (q != end_ && *q >= '0' && *q <= '9') ++q;
  }
  if (q == end_) {
    if (stream_) return nullptr;  // the number may go on in the next block
  } else {
    const char next = *q;
    if (next == '.' || next == 'e' || next == 'E') return nullptr;  // refused by readNumber
    if ((next == 'x' || next == 'X') && q != afterSign && q[-1] == '0') return nullptr;
  }
  if (static_cast<std::size_t>(q - start) > kMaxWordBytes) return nullptr;
  return q;
}

void VrmlLexer::holdNextInBlock() noexcept {
  // The character that ends a number is read and held back, as readNumber()
  // does, so that line() has already moved past a newline that follows.
  if (pos_ != end_) {
    heldChar_ = static_cast<unsigned char>(*pos_++);
    charHeld_ = true;
    countByte(static_cast<unsigned char>(heldChar_));
  }
}

bool VrmlLexer::readPlainNumber(VrmlToken& token) {
  const char* const start = pos_ - 1;  // the first character, already counted
  const char* const q = plainNumberEnd(start);
  if (!q) return false;
  const std::size_t n = static_cast<std::size_t>(q - start);
  token.reset(VrmlTokenKind::Number);
  if (n < VrmlToken::kInlineCapacity &&
      static_cast<std::size_t>(end_ - start) >= VrmlToken::kInlineCapacity) {
    // A fixed-size copy compiles to a few moves; every buffer a token uses
    // holds at least kInlineCapacity bytes.
    char* const b = token.buffer();
    std::memcpy(b, start, VrmlToken::kInlineCapacity);
    b[n] = '\0';
    token.length_ = n;
  } else {
    token.append(start, n);
  }
  column_ += static_cast<std::int64_t>(n - 1);
  pos_ = q;
  holdNextInBlock();
  return true;
}

const char* VrmlLexer::convertPlainNumber(const char* start, double* value) const noexcept {
  // The value is read straight from the block, without building a token:
  // from_chars finds the number's end. It accepts exactly the plain numbers
  // of plainNumberEnd() but for the cases checked here (and "inf" or "nan",
  // which cannot follow the first character's check), so whenever the text
  // could mean something else the answer is null and the token path decides.
  const char* p = start;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  if (p == end_ || !((*p >= '0' && *p <= '9') || *p == '.')) return nullptr;
  double v;
  const auto r = std::from_chars(p, end_, v, std::chars_format::general);
  if (r.ec != std::errc()) return nullptr;  // no digits, or out of range
  const char* const q = r.ptr;
  if (q == end_) {
    if (stream_) return nullptr;  // the number may go on in the next block
  } else {
    const char next = *q;
    // A point or exponent marker here is a second one or an exponent without
    // digits; an x after a 0 is a hexadecimal form.
    if (next == '.' || next == 'e' || next == 'E') return nullptr;
    if ((next == 'x' || next == 'X') && q[-1] == '0') return nullptr;
  }
  if (static_cast<std::size_t>(q - start) > kMaxWordBytes) return nullptr;
  *value = negative ? -v : v;
  return q;
}

void VrmlLexer::readNumbers(std::vector<double>& values, VrmlToken& next) {
  for (;;) {
    if (!tokenHeld_) {
      skipWhiteInBlock();
      if (!charHeld_ && pos_ != end_) {
        const char c = *pos_;
        if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
          double value;
          const char* const q = convertPlainNumber(pos_, &value);
          if (q) {
            values.push_back(value);
            column_ += q - pos_;
            pos_ = q;
            holdNextInBlock();
            continue;
          }
        }
      }
    }
    nextToken(next);
    if (!next.is(VrmlTokenKind::Number)) return;
    values.push_back(vrmlNumberValue(next));
  }
}

void VrmlLexer::readNumber(VrmlToken& token, int c) {
  token.reset(VrmlTokenKind::Number);
  bool point = false;
  bool exponent = false;

  if (c == '.') {
    const int next = getChar();
    if (!(next >= '0' && next <= '9')) {
      token.reset(VrmlTokenKind::SymbolPeriod);
      token.append('.');
      ungetChar(next);
      return;
    }
    // A leading point is the number's decimal point like any other, so
    // ".5.3" is refused as "1.2.3" is.
    token.append('.');
    point = true;
    c = next;
  }

  while (hasClass(c, kNumber)) {
    if (token.length() >= kMaxWordBytes) tooLong(token);
    if (c == '0') {
      const int next = getChar();
      if (next == 'x' || next == 'X') {
        if (token.length() + 2 > kMaxWordBytes) tooLong(token);
        token.append("0x", 2);
        for (;;) {
          c = getChar();
          if (!isHexDigit(c)) break;
          if (token.length() >= kMaxWordBytes) tooLong(token);
          token.append(static_cast<char>(c));
        }
        ungetChar(c);
        return;
      }
      token.append('0');
      c = next;
      continue;
    }
    if (c == '.') {
      if (point) {
        errorAt(line(), lastColumn(), "Unrecognized token \"%s%c\"", token.text(), '.');
      }
      point = true;
    } else if (c == 'e' || c == 'E') {
      if (exponent) {
        errorAt(line(), lastColumn(), "Unrecognized token \"%s%c\"", token.text(), c);
      }
      exponent = true;
    } else if (c == '+' || c == '-') {
      const std::size_t n = token.length();
      const char last = n ? token.text()[n - 1] : '\0';
      if (n != 0 && last != 'e' && last != 'E') break;  // "5-3": the sign starts the next number
    }
    token.append(static_cast<char>(c));
    c = getChar();
  }
  ungetChar(c);
}

void VrmlLexer::readString(VrmlToken& token) {
  token.reset(VrmlTokenKind::String);
  for (;;) {
    // Plain runs (no quote, backslash or newline) go in one step.
    takeRun(token, kPlainString, kMaxStringBytes);
    int c = getChar();
    if (c < 0 || c == '"') return;  // an open string ends with the input
    if (c == '\\') {
      const int next = getChar();
      if (next == '"' || next == '\\') {
        c = next;
      } else {
        // Any other backslash is kept as written: older files hold paths
        // like "C:\dir" with single backslashes.
        if (token.length() >= kMaxStringBytes) tooLong(token);
        token.append('\\');
        if (next < 0) return;
        c = next;
      }
    }
    if (token.length() >= kMaxStringBytes) tooLong(token);
    token.append(static_cast<char>(c));
  }
}

void VrmlLexer::unrecognized(int c) const {
  char shown[8];
  if (c > 0x20 && c < 0x7F) {
    shown[0] = static_cast<char>(c);
    shown[1] = '\0';
  } else {
    // Control bytes and bytes above 0x7E would go raw into a message that
    // ends up on a terminal or in a dialog; show their value instead.
    std::snprintf(shown, sizeof shown, "\\x%02X", static_cast<unsigned>(c & 0xFF));
  }
  errorAt(line(), lastColumn(), "Unrecognized token \"%s\"", shown);
}

void VrmlLexer::tooLong(const VrmlToken& token) const {
  if (token.is(VrmlTokenKind::String))
    errorAt(token.line(), token.column(), "String too long (over %zu bytes)", kMaxStringBytes);
  errorAt(token.line(), token.column(), "Token too long (over %zu bytes)", kMaxWordBytes);
}

// va_start and va_end stay in the function that takes the arguments; the
// message is formatted before anything is thrown.
void VrmlLexer::error(const char* format, ...) const {
  char text[VrmlException::kMaxMessage + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  throw VrmlLoadingError(text, url_.c_str(), line(), column());
}

void VrmlLexer::errorAt(int line, int column, const char* format, ...) const {
  char text[VrmlException::kMaxMessage + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  throw VrmlLoadingError(text, url_.c_str(), line, column);
}

const char* VrmlLexer::describeToken(const VrmlToken& token) noexcept {
  const char* kind = vrmlTokenKindDescription(token.kind());
  if (token.is(VrmlTokenKind::Identifier)) {
    std::snprintf(token.description_, sizeof token.description_, "%.32s \"%.64s\"", kind,
                  token.text());
  } else {
    std::snprintf(token.description_, sizeof token.description_, "%.32s", kind);
  }
  return token.description_;
}

namespace {

// Decides the result of a decimal text whose value does not fit a double:
// answers true when its magnitude is too large (rather than too small).
// text holds no sign; it matched the decimal pattern.
bool decimalOverflows(const char* p, const char* end) noexcept {
  // Decimal exponent of the first significant digit, relative to the point.
  std::int64_t lead = 0;
  bool seenPoint = false;
  bool significant = false;
  for (; p != end && ((*p >= '0' && *p <= '9') || *p == '.'); ++p) {
    if (*p == '.') {
      seenPoint = true;
    } else if (!significant) {
      if (*p != '0') {
        significant = true;
        if (!seenPoint) lead = 1;
      } else if (seenPoint) {
        --lead;
      }
    } else if (!seenPoint) {
      ++lead;
    }
  }
  std::int64_t exp = 0;
  if (p != end && (*p == 'e' || *p == 'E')) {
    ++p;
    bool negative = false;
    if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';
    for (; p != end && *p >= '0' && *p <= '9'; ++p) {
      if (exp < 1000000) exp = exp * 10 + (*p - '0');
    }
    if (negative) exp = -exp;
  }
  return lead + exp > 0;
}

}  // namespace

double vrmlNumberValue(const char* text, std::size_t length) noexcept {
  if (!text) return 0.0;
  const char* p = text;
  const char* const end = text + length;
  bool negative = false;
  if (p != end && (*p == '+' || *p == '-')) negative = *p++ == '-';

  if (end - p >= 2 && p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
    double v = 0.0;
    for (p += 2; p != end && isHexDigit(static_cast<unsigned char>(*p)); ++p) {
      v = v * 16.0 + hexValue(static_cast<unsigned char>(*p));
    }
    if (std::isinf(v)) v = std::numeric_limits<double>::max();
    return negative ? -v : v;
  }

  // from_chars takes no sign and never looks at the locale; it reads the
  // longest prefix that forms a number, so "10x5" gives 10.
  double v = 0.0;
  const auto r = std::from_chars(p, end, v, std::chars_format::general);
  if (r.ec == std::errc()) return negative ? -v : v;
  if (r.ec == std::errc::result_out_of_range) {
    // The largest finite value, not infinity: every value a world holds
    // must have a text that reads back.
    const double big = std::numeric_limits<double>::max();
    const double magnitude = decimalOverflows(p, r.ptr) ? big : 0.0;
    return negative ? -magnitude : magnitude;
  }
  return 0.0;
}

// Syntax.cpp: lexer and recursive-descent parser of the host language.
#include "Syntax.h"

#include <cctype>
#include <cstdlib>
#include <utility>

namespace kaldor {
namespace lang {

// Turns program text into a tree of statements in two passes. The lexer first splits the whole
// text into tokens that remember their position and the blanks around them. The parser then walks
// that list with one index, and each precedence level calls the next tighter one. A stack of flags
// tells it whether it stands directly inside a matrix or cell literal, where blanks separate
// elements, and the size of that stack also limits recursion. Both passes report a malformed
// program by throwing a SyntaxError, which this method formats, so no partial tree comes back.
std::string SyntaxError::text() const {
  return "line " + std::to_string(line) + ", column " + std::to_string(column) + ": " + message;
}

namespace {

// Hostile input such as ten thousand '(' must end in an error, not in a stack
// overflow.
constexpr int kMaxNesting = 200;

enum class Tok { Number, String, Name, Op, Newline, End };

struct Token {
  Tok kind;
  std::string text;
  double number = 0;
  int line = 0;
  int column = 0;
  // Blanks, comments and line continuations all count as space. Inside a literal the two flags
  // decide between one element and two, and spaceBefore also tells an opening quote from a
  // transpose.
  bool spaceBefore = false;
  bool spaceAfter = false;
};

// The cast matters: isalpha and its relatives are undefined for negative values, which a plain
// char can hold.
bool isNameStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

class Lexer {
public:
  explicit Lexer(const std::string& text) : s_(text) {}

  // The list always ends with one End token, and the parser relies on it to stay inside the list.
  std::vector<Token> run() {
    std::vector<Token> out;
    bool space = false;
    while (true) {
      const char c = peek();
      if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
        advance();
        space = true;
        continue;
      }
      // The line end itself is left unread, so it still becomes a Newline token and ends the
      // statement or the matrix row.
      if (c == '%') {
        while (!atEnd() && peek() != '\n') advance();
        space = true;
        continue;
      }
      if (c == '.' && peek(1) == '.' && peek(2) == '.') {
        // Continuation: the rest of the line and its end are blank.
        while (!atEnd() && peek() != '\n') advance();
        // Swallowing the line end keeps it from becoming a Newline token, so the statement or row
        // goes on in the next line.
        if (!atEnd()) advance();
        space = true;
        continue;
      }
      Token t;
      t.line = line_;
      t.column = column_;
      t.spaceBefore = space;
      space = false;
      // Test the position, not c: peek also gives '\0' past the end, while a NUL byte within the
      // text has to reach lexOperator and be rejected.
      if (atEnd()) {
        t.kind = Tok::End;
        out.push_back(t);
        break;
      }
      if (c == '\n') {
        advance();
        t.kind = Tok::Newline;
        t.text = "\n";
      } else if (isDigit(c) || (c == '.' && isDigit(peek(1)))) {
        lexNumber(t);
      } else if (isNameStart(c)) {
        t.kind = Tok::Name;
        while (isNameChar(peek())) t.text.push_back(advance());
      } else if (c == '\'') {
        // A quote right after a value, as in a', would be a transpose; after a blank, as in [a
        // 'x'], it opens a string.
        if (!out.empty() && !t.spaceBefore && endsValue(out.back()))
          throw SyntaxError{t.line, t.column, "the transpose operator (') is not supported"};
        lexString(t);
      } else {
        lexOperator(t);
      }
      out.push_back(std::move(t));
    }
    // Whether a blank follows is known only once the next token exists, hence a second pass.
    for (size_t i = 0; i + 1 < out.size(); ++i) out[i].spaceAfter = out[i + 1].spaceBefore;
    return out;
  }

private:
  bool atEnd() const { return pos_ >= s_.size(); }
  char peek(size_t ahead = 0) const { return pos_ + ahead < s_.size() ? s_[pos_ + ahead] : '\0'; }
  char advance() {
    const char c = s_[pos_++];
    if (c == '\n') {
      ++line_;
      column_ = 1;
    } else {
      ++column_;
    }
    return c;
  }

  static bool endsValue(const Token& t) {
    return t.kind == Tok::Name || t.kind == Tok::Number || t.kind == Tok::String ||
           (t.kind == Tok::Op && (t.text == ")" || t.text == "]" || t.text == "}"));
  }

  void lexNumber(Token& t) {
    t.kind = Tok::Number;
    const size_t start = pos_;
    while (isDigit(peek())) advance();
    // In "1..." the dots are a continuation and not a decimal point, so the number ends before
    // them.
    if (peek() == '.' && !(peek(1) == '.' && peek(2) == '.')) {
      advance();
      while (isDigit(peek())) advance();
    }
    if (peek() == 'e' || peek() == 'E') {
      const size_t sign = (peek(1) == '+' || peek(1) == '-') ? 1 : 0;
      // Looks past the sign for a digit before taking anything: "1e-3" is one number, "2e+" an
      // error.
      if (!isDigit(peek(1 + sign))) throw SyntaxError{line_, column_, "malformed number"};
      advance();
      if (sign) advance();
      while (isDigit(peek())) advance();
    }
    t.text = s_.substr(start, pos_ - start);
    t.number = std::strtod(t.text.c_str(), nullptr);
  }

  void lexString(Token& t) {
    t.kind = Tok::String;
    advance();  // the opening quote
    while (true) {
      // Strings cannot span lines. The error points at the opening quote, not at the place where
      // the text ran out.
      if (atEnd() || peek() == '\n') throw SyntaxError{t.line, t.column, "unterminated string"};
      const char c = advance();
      if (c == '\'') {
        // A doubled quote stands for one quote: 'it''s' gives it's.
        if (peek() == '\'') {
          advance();
          t.text.push_back('\'');
          continue;
        }
        return;
      }
      t.text.push_back(c);
    }
  }

  void lexOperator(Token& t) {
    t.kind = Tok::Op;
    const char c = peek();
    const char d = peek(1);
    // Pairs have to be tried before single characters, or "==" would come out as two "=" and look
    // like an assignment.
    if ((c == '=' || c == '~' || c == '<' || c == '>') && d == '=') {
      t.text = std::string{c, d};
      advance();
      advance();
      return;
    }
    static const std::string kSingle = "=+-*/<>()[]{},;:.~";
    if (kSingle.find(c) != std::string::npos) {
      t.text = std::string(1, advance());
      return;
    }
    const unsigned char u = static_cast<unsigned char>(c);
    // An unprintable byte is reported by its code, to keep it out of the message.
    if (std::isprint(u))
      throw SyntaxError{t.line, t.column, std::string("unexpected character '") + c + "'"};
    throw SyntaxError{t.line, t.column, "unexpected character (code " + std::to_string(u) + ")"};
  }

  // Held by reference, so the text must outlive the lexer.
  const std::string& s_;
  size_t pos_ = 0;
  int line_ = 1;
  int column_ = 1;
};

class Parser {
public:
  explicit Parser(std::vector<Token> tokens) : t_(std::move(tokens)) {}

  // Each round skips separators, parses one statement and then insists on a separator or the end
  // of input, so "a b" fails at b. Of the separators, ';' alone turns printing off.
  Program run() {
    Program p;
    while (true) {
      while (isOp(";") || isOp(",") || cur().kind == Tok::Newline) next();
      if (cur().kind == Tok::End) break;
      Statement st = statement();
      if (isOp(";")) {
        st.print = false;
        next();
      } else if (isOp(",") || cur().kind == Tok::Newline) {
        next();
      } else if (cur().kind != Tok::End) {
        unexpected();
      }
      p.statements.push_back(std::move(st));
    }
    return p;
  }

private:
  // ---- Tokens ----
  const Token& cur() const { return t_[i_]; }
  // Clamped to the last token, so looking ahead beyond the list sees End.
  const Token& at(size_t k) const { return t_[std::min(k, t_.size() - 1)]; }
  // Never steps past End, which keeps cur() valid however often this is called.
  void next() {
    if (i_ + 1 < t_.size()) ++i_;
  }
  bool isOp(const char* op) const { return cur().kind == Tok::Op && cur().text == op; }
  static bool isOp(const Token& t, const char* op) { return t.kind == Tok::Op && t.text == op; }

  [[noreturn]] void unexpected() const {
    const Token& t = cur();
    std::string what;
    switch (t.kind) {
      case Tok::End: what = "unexpected end of input"; break;
      case Tok::Newline: what = "unexpected end of line"; break;
      case Tok::String: what = "unexpected text '" + t.text + "'"; break;
      default: what = "unexpected '" + t.text + "'"; break;
    }
    throw SyntaxError{t.line, t.column, what};
  }

  void expect(const char* op) {
    if (!isOp(op)) {
      const Token& t = cur();
      if (t.kind == Tok::End || t.kind == Tok::Newline)
        throw SyntaxError{t.line, t.column, std::string("expected '") + op + "'"};
      throw SyntaxError{t.line, t.column,
                        std::string("expected '") + op + "' instead of '" + t.text + "'"};
    }
    next();
  }

  ExprPtr make(Expr::Kind kind, const Token& at) {
    auto e = std::make_unique<Expr>();
    e->kind = kind;
    e->line = at.line;
    e->column = at.column;
    return e;
  }

  // ---- Statements ----
  Statement statement() {
    Statement st;
    st.line = cur().line;
    st.column = cur().column;
    if (isOp("[") && isMultipleAssignment()) {
      next();
      // isMultipleAssignment has already found the closing bracket, so the loop ends. Commas are
      // optional, so [a b] = f works, and anything but a name or '~' is refused.
      while (!isOp("]")) {
        if (cur().kind == Tok::Name) {
          st.targets.push_back(cur().text);
        } else if (isOp("~")) {
          st.targets.push_back("");
        } else {
          unexpected();
        }
        next();
        if (isOp(",")) next();
      }
      if (st.targets.empty()) throw SyntaxError{cur().line, cur().column, "no output names"};
      next();  // ']'
      expect("=");
      st.assignment = true;
      st.multiple = true;
    } else if (cur().kind == Tok::Name && isOp(at(i_ + 1), "=")) {
      st.targets.push_back(cur().text);
      next();
      next();
      st.assignment = true;
    }
    // Only plain names can be assigned to: "a(1) = 2" is read here as the expression a(1), and
    // run() then stops at the '='.
    st.expr = expression();
    return st;
  }

  // `[a, b] = ...` against a matrix literal: the bracket closes on the same
  // line and an '=' (not '==') follows.
  bool isMultipleAssignment() const {
    // The scan starts on the '[' itself, so depth becomes 1 at once and its first return to 0
    // marks the matching bracket.
    int depth = 0;
    for (size_t k = i_; k < t_.size(); ++k) {
      const Token& t = t_[k];
      if (t.kind == Tok::End || t.kind == Tok::Newline) return false;
      if (t.kind != Tok::Op) continue;
      if (t.text == "[" || t.text == "(" || t.text == "{") ++depth;
      if (t.text == "]" || t.text == ")" || t.text == "}") {
        if (--depth == 0) return isOp(at(k + 1), "=");
      }
    }
    return false;
  }

  // ---- Expressions ----
  struct Nest {
    Nest(Parser& p, bool matrix) : p_(p) {
      // The check comes before the push, because a constructor that throws gets no destructor call
      // to pop the flag. A parenthesis costs two levels, one in primary and one in expression, so
      // 99 nested ones parse and the hundredth throws.
      if (static_cast<int>(p.context_.size()) >= kMaxNesting)
        throw SyntaxError{p.cur().line, p.cur().column, "expression nested too deeply"};
      p.context_.push_back(matrix);
    }
    ~Nest() { p_.context_.pop_back(); }
    Parser& p_;
  };

  // The innermost flag alone counts: in [a (b -c)] the parentheses make "b -c" a difference again.
  bool inMatrix() const { return !context_.empty() && context_.back(); }

  // Inside brackets, "a -b" is two elements and "a - b" one difference, as in
  // every matrix language.
  bool separatesElements(const Token& t) const { return inMatrix() && t.spaceBefore && !t.spaceAfter; }

  // Comparisons bind loosest and group to the left, so 1:3 == x compares the whole range. The
  // guard repeats the current flag: it counts depth without changing the rule for blanks.
  ExprPtr expression() {
    Nest guard(*this, inMatrix());
    ExprPtr left = range();
    static const char* kComparisons[] = {"==", "~=", "<", ">", "<=", ">="};
    while (cur().kind == Tok::Op) {
      bool found = false;
      for (const char* op : kComparisons) found = found || cur().text == op;
      if (!found) break;
      const Token op = cur();
      next();
      ExprPtr e = make(Expr::Binary, op);
      e->text = op.text;
      e->args.push_back(std::move(left));
      e->args.push_back(range());
      left = std::move(e);
    }
    return left;
  }

  // The parts are kept in source order, so the step, if given, is args[1]. Both ends are sums:
  // 1:n+1 stops at n+1. A fourth part is left unread and ends as an unexpected ':'.
  ExprPtr range() {
    ExprPtr first = additive();
    if (!isOp(":")) return first;
    const Token colon = cur();
    next();
    ExprPtr e = make(Expr::Range, colon);
    e->args.push_back(std::move(first));
    e->args.push_back(additive());
    if (isOp(":")) {
      next();
      e->args.push_back(additive());
    }
    return e;
  }

  ExprPtr additive() {
    ExprPtr left = multiplicative();
    // In [a -b] the loop stops at the minus, and list() then reads -b as the next element.
    while ((isOp("+") || isOp("-")) && !separatesElements(cur())) {
      const Token op = cur();
      next();
      ExprPtr e = make(Expr::Binary, op);
      e->text = op.text;
      e->args.push_back(std::move(left));
      e->args.push_back(multiplicative());
      left = std::move(e);
    }
    return left;
  }

  // The operands are unary expressions, so 2*-3 is accepted and -a*b means (-a)*b.
  ExprPtr multiplicative() {
    ExprPtr left = unary();
    while (isOp("*") || isOp("/")) {
      const Token op = cur();
      next();
      ExprPtr e = make(Expr::Binary, op);
      e->text = op.text;
      e->args.push_back(std::move(left));
      e->args.push_back(unary());
      left = std::move(e);
    }
    return left;
  }

  ExprPtr unary() {
    if (isOp("-") || isOp("+")) {
      // unary calls itself without passing through expression, so a long run of signs needs its
      // own depth check.
      Nest guard(*this, inMatrix());
      const Token op = cur();
      next();
      ExprPtr e = make(Expr::Unary, op);
      e->text = op.text;
      e->args.push_back(unary());
      return e;
    }
    return postfix();
  }

  // Builds from the inside out: s(2).name becomes a Field whose args[0] is the Index, whose own
  // args[0] is s.
  ExprPtr postfix() {
    ExprPtr e = primary();
    while (true) {
      // Inside a literal a blank before the bracket starts a new element: [a (1)] has two, [a(1)]
      // one.
      if ((isOp("(") || isOp("{")) && !(inMatrix() && cur().spaceBefore)) {
        const Token open = cur();
        const bool brace = open.text == "{";
        next();
        ExprPtr call = make(brace ? Expr::CellIndex : Expr::Index, open);
        call->args.push_back(std::move(e));
        {
          Nest guard(*this, false);
          const char* close = brace ? "}" : ")";
          // f() keeps just args[0]. After a comma another subscript is required, so a(1,) is an
          // error.
          if (!isOp(close)) {
            while (true) {
              call->args.push_back(subscript(close));
              if (isOp(",")) {
                next();
                continue;
              }
              break;
            }
          }
          expect(close);
        }
        e = std::move(call);
      } else if (isOp(".") && !(inMatrix() && cur().spaceBefore)) {
        const Token dot = cur();
        next();
        if (cur().kind != Tok::Name) unexpected();
        ExprPtr f = make(Expr::Field, dot);
        f->text = cur().text;
        next();
        f->args.push_back(std::move(e));
        e = std::move(f);
      } else {
        return e;
      }
    }
  }

  ExprPtr subscript(const char* close) {
    // A ':' stands alone only directly before ',' or the closing bracket.
    if (isOp(":") && (isOp(at(i_ + 1), ",") || isOp(at(i_ + 1), close))) {
      ExprPtr e = make(Expr::Colon, cur());
      next();
      return e;
    }
    return expression();
  }

  ExprPtr primary() {
    const Token t = cur();
    switch (t.kind) {
      case Tok::Number: {
        next();
        ExprPtr e = make(Expr::Number, t);
        e->number = t.number;
        return e;
      }
      case Tok::String: {
        next();
        ExprPtr e = make(Expr::String, t);
        e->text = t.text;
        return e;
      }
      case Tok::Name: {
        next();
        ExprPtr e = make(Expr::Name, t);
        e->text = t.text;
        return e;
      }
      default: break;
    }
    if (isOp("(")) {
      next();
      // Parentheses leave no node in the tree; their effect is the grouping and the switch back to
      // ordinary blanks.
      Nest guard(*this, false);
      ExprPtr e = expression();
      expect(")");
      return e;
    }
    if (isOp("[")) return list(Expr::Matrix, "]");
    if (isOp("{")) return list(Expr::Cell, "}");
    unexpected();
  }

  // A matrix or cell literal: elements separated by ',' or blanks, rows by ';'
  // or line ends.
  ExprPtr list(Expr::Kind kind, const char* close) {
    const Token open = cur();
    next();
    ExprPtr e = make(kind, open);
    Nest guard(*this, true);
    e->rows.emplace_back();
    bool needSeparator = false;
    while (!isOp(close)) {
      if (cur().kind == Tok::End)
        throw SyntaxError{cur().line, cur().column, std::string("expected '") + close + "'"};
      if (isOp(",")) {
        next();
        needSeparator = false;
      } else if (isOp(";") || cur().kind == Tok::Newline) {
        next();
        // A new row opens only after a filled one, so blank lines and repeated ';' add no empty
        // rows.
        if (!e->rows.back().empty()) e->rows.emplace_back();
        needSeparator = false;
      } else {
        // Elements that touch, as in [2x], are refused instead of being split silently.
        if (needSeparator && !cur().spaceBefore) unexpected();
        e->rows.back().push_back(expression());
        needSeparator = true;
      }
    }
    next();
    // Drops the row left open by a trailing ';' or line end; [] ends with no rows at all.
    if (e->rows.back().empty()) e->rows.pop_back();
    return e;
  }

  std::vector<Token> t_;
  size_t i_ = 0;
  std::vector<bool> context_;  // true inside [] or {} literals, false inside ()
};

}  // namespace

// The whole text is lexed before parsing starts, so a bad character near the end is reported ahead
// of a syntax error near the beginning.
Program parseProgram(const std::string& text) {
  Lexer lexer(text);
  Parser parser(lexer.run());
  return parser.run();
}

}  // namespace lang
}  // namespace kaldor

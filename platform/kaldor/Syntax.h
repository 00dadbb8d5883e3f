// Syntax.h: the host language's tokens, syntax tree and parser.
#ifndef KALDOR_SYNTAX_H
#define KALDOR_SYNTAX_H

#include <memory>
#include <string>
#include <vector>

namespace kaldor {
namespace lang {

// A malformed program: where and why.
struct SyntaxError {
  int line;
  int column;
  std::string message;
  std::string text() const;  // "line L, column C: MESSAGE"
};

struct Expr;
using ExprPtr = std::unique_ptr<Expr>;

struct Expr {
  enum Kind {
    Number,     // number
    String,     // text
    Name,       // text: a variable or a function
    Colon,      // a bare ':' subscript
    Matrix,     // rows
    Cell,       // rows
    Unary,      // text: "-" or "+"; args[0]
    Binary,     // text: the operator; args[0], args[1]
    Range,      // args: start, [step,] stop
    Index,      // args[0]: what is indexed or called; args[1..]: subscripts or arguments
    CellIndex,  // args[0]{args[1..]}
    Field       // args[0].text
  };
  Kind kind;
  int line = 0;
  int column = 0;
  double number = 0;
  std::string text;
  std::vector<ExprPtr> args;
  std::vector<std::vector<ExprPtr>> rows;
};

struct Statement {
  int line = 0;
  int column = 0;
  bool assignment = false;          // targets are set from expr
  bool multiple = false;            // the [a, b] = ... form
  std::vector<std::string> targets; // "" for a '~' target
  ExprPtr expr;
  bool print = true;                // not ended by ';'
};

struct Program {
  std::vector<Statement> statements;
};

// Parses a whole program; throws SyntaxError.
Program parseProgram(const std::string& text);

}  // namespace lang
}  // namespace kaldor

#endif  // KALDOR_SYNTAX_H

// Values.h: host-language values and the operations of the language on them
// (conversion, arithmetic, comparison, indexing, concatenation). Every
// operation answers a new array; failures raise a HostError without an
// identifier.
#ifndef KALDOR_VALUES_H
#define KALDOR_VALUES_H

#include "kaldor/nux.h"

#include <memory>
#include <string>
#include <vector>

namespace kaldor {
namespace lang {

// A value of the language: an array that nobody else owns, shared between
// variables and expressions and never changed once made.
using Value = std::shared_ptr<nxArray>;

// Takes ownership of a root array (null stays null).
Value own(nxArray* a);
// A copy that a cell or struct may take over.
nxArray* copyOf(const nxArray* a);

Value number(double v);
Value text(const std::string& s);
Value emptyDouble();
std::string textOf(const nxArray* a);      // a char array's text (units past 255 as '?')
bool isText(const nxArray* a);              // a char row vector or an empty char array
double scalarOf(const nxArray* a, const char* what);  // a real numeric/logical/char scalar

// double(x), single(x), int8(x), ..., logical(x), char(x).
Value convert(const nxArray* a, nxClassID target);
// floor and round, elementwise; the class is kept (logical and char give double).
Value roundElements(const nxArray* a, bool toFloor);

Value negate(const nxArray* a);
Value binary(const std::string& op, const nxArray* a, const nxArray* b);
Value range(double start, double step, double stop);

// A subscript: all of the dimension (':') or an index value.
struct Subscript {
  bool all = false;
  Value value;
};
Value index(const nxArray* a, const std::vector<Subscript>& subs);
Value cellContent(const nxArray* a, const std::vector<Subscript>& subs);
Value field(const nxArray* a, const std::string& name);

Value concatenate(const std::vector<std::vector<Value>>& rows);
Value cellLiteral(const std::vector<std::vector<Value>>& rows);
// struct('f', v, ...): a cell value makes a struct array of its size.
Value makeStruct(const std::vector<Value>& args);

}  // namespace lang
}  // namespace kaldor

#endif  // KALDOR_VALUES_H

// libFuzzer entry: the lexer over arbitrary bytes, from memory and from a
// stream read in small blocks. Both must give the same tokens; every token
// must be well formed; the only way out besides the end of the input is a
// VrmlLoadingError.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "vrml/parser/VrmlLexer.h"
#include "vrml/parser/VrmlLoadingError.h"

namespace {

struct Seen {
  int kind;
  std::string text;
  int line;
  int column;
  bool operator==(const Seen& o) const {
    return kind == o.kind && text == o.text && line == o.line && column == o.column;
  }
};

// A double as text that tells every value apart.
std::string exact(double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%a", v);
  return buf;
}

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<Seen> run(VrmlLexer& lexer, bool skipComments, std::size_t size) {
  std::vector<Seen> out;
  VrmlToken t;
  int lastLine = 1;
  try {
    for (;;) {
      lexer.nextToken(t, skipComments);
      const int kind = static_cast<int>(t.kind());
      check(kind >= 0 && kind < kVrmlTokenKindCount);
      check(t.text()[t.length()] == '\0');
      check(t.line() >= lastLine && t.column() >= 1);
      lastLine = t.line();
      const std::size_t cap = t.is(VrmlTokenKind::String) ? VrmlLexer::kMaxStringBytes
                                                          : VrmlLexer::kMaxWordBytes;
      check(t.length() <= cap);
      check(std::strlen(VrmlLexer::describeToken(t)) < 256);
      if (t.is(VrmlTokenKind::Number)) (void)vrmlNumberValue(t);
      out.push_back({kind, std::string(t.text(), t.length()), t.line(), t.column()});
      // A token pushed back comes out again unchanged.
      if (out.size() % 3 == 0) {
        lexer.pushBackToken(t);
        VrmlToken again;
        lexer.nextToken(again, skipComments);
        check(again.kind() == t.kind() && again.length() == t.length() &&
              std::memcmp(again.text(), t.text(), t.length()) == 0 &&
              again.line() == t.line() && again.column() == t.column());
      }
      // Every token but the end consumes at least one byte.
      check(out.size() <= size + 1);
      if (t.is(VrmlTokenKind::EndOfFile)) break;
    }
  } catch (const VrmlLoadingError& e) {
    check(std::strlen(e.message()) <= VrmlException::kMaxMessage);
    check(e.line() >= 1 && e.column() >= 1);
    out.push_back({-1, e.message(), e.line(), e.column()});
  }
  return out;
}

// The same input through readNumbers(): the numbers of run() as values, the
// other tokens and the error unchanged.
std::vector<Seen> runNumbers(VrmlLexer& lexer, std::size_t size) {
  std::vector<Seen> out;
  VrmlToken t;
  std::vector<double> values;
  try {
    for (;;) {
      values.clear();
      lexer.readNumbers(values, t);
      for (const double v : values) out.push_back({-2, exact(v), 0, 0});
      out.push_back({static_cast<int>(t.kind()), std::string(t.text(), t.length()), t.line(),
                     t.column()});
      check(out.size() <= size + 1);
      if (t.is(VrmlTokenKind::EndOfFile)) break;
    }
  } catch (const VrmlLoadingError& e) {
    for (const double v : values) out.push_back({-2, exact(v), 0, 0});
    out.push_back({-1, e.message(), e.line(), e.column()});
  }
  return out;
}

std::vector<Seen> numbersAsValues(const std::vector<Seen>& tokens) {
  std::vector<Seen> out;
  for (const Seen& s : tokens) {
    if (s.kind == static_cast<int>(VrmlTokenKind::Number))
      out.push_back({-2, exact(vrmlNumberValue(s.text.data(), s.text.size())), 0, 0});
    else
      out.push_back(s);
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* text = reinterpret_cast<const char*>(data);
  const bool skipComments = size == 0 || (data[0] & 1) == 0;
  VrmlLexer memory(text, size, "fuzz.wrl");
  const std::vector<Seen> a = run(memory, skipComments, size);

  std::istringstream in(std::string(text, size));
  const std::size_t block = 1 + (size ? data[size - 1] % 7 : 0);
  VrmlLexer stream(in, "fuzz.wrl", block);
  const std::vector<Seen> b = run(stream, skipComments, size);
  check(a == b);

  if (skipComments) {
    const std::vector<Seen> expected = numbersAsValues(a);
    VrmlLexer numbers(text, size, "fuzz.wrl");
    check(runNumbers(numbers, size) == expected);
    std::istringstream in2(std::string(text, size));
    VrmlLexer numberStream(in2, "fuzz.wrl", block);
    check(runNumbers(numberStream, size) == expected);
  }
  return 0;
}

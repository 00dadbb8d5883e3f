// The host language: programs and their exact printed output, the VALUE
// form, malformed programs, calls of the module and nested eval.
#include "kaldor/interpreter.h"
#include "kaldor/nux.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>
#include <unistd.h>

namespace {

// The unnamed namespace keeps this apart from the variable of the same name in the host tests, so
// both can be linked into one program.
std::string gOutput;

// Each test starts with no preferences, the standard functions and a fixed module path, so that
// which('lmqfunc') has a known answer. Output is gathered through the sink and compared as exact
// text.
class KaldorLanguage : public ::testing::Test {
protected:
  void SetUp() override {
    gOutput.clear();
    kaldor::setOutputSink([](const std::string& t) { gOutput += t; });
    kaldor::clearPreferences();
    kaldor::installStandardFunctions();
    kaldor::setModulePath("/lm/bin/lmqfunc.so");
    arraysBefore_ = kaldor::liveArrays();
  }
  // Checked after every test: whatever a program did, no call may still be open and no temporary
  // block or array may be left.
  void TearDown() override {
    kaldor::setOutputSink(nullptr);
    EXPECT_EQ(kaldor::callDepth(), 0);
    EXPECT_EQ(kaldor::liveTemporaryBlocks(), 0u);
    EXPECT_EQ(kaldor::liveTemporaryArrays(), 0u);
  }
  // Runs a program in a fresh workspace and answers what it printed.
  std::string run(const std::string& program, bool* ok = nullptr, bool keepGoing = false) {
    // Cleared for each program, so a test can run many of them and compare each output by itself.
    gOutput.clear();
    bool result;
    {
      // The inner scope destroys the interpreter, and with it the variables, before the arrays are
      // counted. Any difference from the baseline is then a leak, reported together with the
      // program that caused it.
      kaldor::Interpreter interpreter(nuxFunction);
      interpreter.installHostFunctions();
      result = interpreter.run(program, keepGoing);
    }
    EXPECT_EQ(kaldor::liveArrays(), arraysBefore_) << program;  // the workspace is gone
    if (ok) *ok = result;
    return gOutput;
  }
  size_t arraysBefore_ = 0;
};

// One row of a table: a program and everything it must print, down to the last newline.
struct Case {
  const char* program;
  const char* output;
};

TEST_F(KaldorLanguage, ValueForms) {
  // A statement without a semicolon prints name, class, size and values. Integer classes round
  // halves away from zero and clamp to their range: int32(7) / 2 is 3.5 and gives 4, int8(-2.5)
  // gives -3, and uint8 turns 300 into 255 and -4 into 0. Singles print fewer digits than doubles,
  // so a third is 0.33333334 in one and 0.3333333333333333 in the other. A range of 65 elements is
  // shown only as a count. Empty values keep their size, so 3:1 is 1x0 while [] is 0x0.
  const Case kForms[] = {
      {"x = [1 2 3]", "x = double 1x3 [1 2 3]\n"},
      {"x = [1 2; 3 4]", "x = double 2x2 [1 2; 3 4]\n"},
      {"x = [1 2 3](:)", "x = double 3x1 [1; 2; 3]\n"},
      {"x = 'hello'", "x = char 1x5 'hello'\n"},
      {"x = 'it''s'", "x = char 1x4 'it''s'\n"},
      {"x = ''", "x = char 0x0 ''\n"},
      {"x = true", "x = logical 1x1 [1]\n"},
      {"x = single([0.5 1 2])", "x = single 1x3 [0.5 1 2]\n"},
      {"x = single(0.1)", "x = single 1x1 [0.1]\n"},
      {"x = 0.1", "x = double 1x1 [0.1]\n"},
      {"x = 1/3", "x = double 1x1 [0.3333333333333333]\n"},
      {"x = single(1/3)", "x = single 1x1 [0.33333334]\n"},
      {"x = 1e21", "x = double 1x1 [1e+21]\n"},
      {"x = [inf -inf nan]", "x = double 1x3 [Inf -Inf NaN]\n"},
      {"x = {'a', 2}", "x = cell 1x2 {char 1x1 'a', double 1x1 [2]}\n"},
      {"x = {1; 'b'}", "x = cell 2x1 {double 1x1 [1]; char 1x1 'b'}\n"},
      {"x = {}", "x = cell 0x0 {}\n"},
      {"x = []", "x = double 0x0 []\n"},
      {"x = struct('renderer', 'llvmpipe', 'n', 3)",
       "x = struct 1x1 {renderer: char 1x8 'llvmpipe', n: double 1x1 [3]}\n"},
      {"x = struct()", "x = struct 1x1 {}\n"},
      {"x = struct('a', {1, 2})", "x = struct 1x2 [{a: double 1x1 [1]}, {a: double 1x1 [2]}]\n"},
      {"x = struct('a', {})", "x = struct 0x0 []\n"},
      {"x = uint8([1 255 300 -4])", "x = uint8 1x4 [1 255 255 0]\n"},
      {"x = int8(-2.5)", "x = int8 1x1 [-3]\n"},
      {"x = int32(7) / 2", "x = int32 1x1 [4]\n"},
      {"x = uint32(4294967295)", "x = uint32 1x1 [4294967295]\n"},
      {"x = int16([1 2]) * 3", "x = int16 1x2 [3 6]\n"},
      {"x = uint16(65)", "x = uint16 1x1 [65]\n"},
      {"x = char([104 105])", "x = char 1x2 'hi'\n"},
      {"x = double('AB')", "x = double 1x2 [65 66]\n"},
      {"x = logical([2 0 -1])", "x = logical 1x3 [1 0 1]\n"},
      {"x = 1:65", "x = double 1x65 [65 values]\n"},
      {"x = 1:64; y = size(x)", "y = double 1x2 [1 64]\n"},
      {"x = ['ab'; 'cd']", "x = char 2x2 ['ab'; 'cd']\n"},
      {"x = ['ab', 'cd']", "x = char 1x4 'abcd'\n"},
      {"x = 5:-2:1", "x = double 1x3 [5 3 1]\n"},
      {"x = 3:1", "x = double 1x0 []\n"},
      {"x = 0:0.25:1", "x = double 1x5 [0 0.25 0.5 0.75 1]\n"},
      {"x = -0", "x = double 1x1 [-0]\n"},
      {"x = pi", "x = double 1x1 [3.141592653589793]\n"},
      {"x = [1 2 3](2)", "x = double 1x1 [2]\n"},
  };
  // Each form runs in a workspace of its own, so the name x can be used again in every row.
  for (const auto& c : kForms) {
    SCOPED_TRACE(c.program);
    EXPECT_EQ(run(c.program), c.output);
  }
}

// Values made by the module must print like those made in the language. These add what the table
// above lacks: a complex number and an array of three dimensions, which is shown as a count, 3 x 2
// x 2 = 12 values.
TEST_F(KaldorLanguage, ModuleValuesOfEveryClass) {
  EXPECT_EQ(run("c = lmqfunc('classes')"),
            "c = cell 1x6 {logical 1x1 [1], uint8 1x2 [255 0], int32 1x1 [-5], single 1x1 [0.1], "
            "double 1x1 [1-2i], uint8 3x2x2 [12 values]}\n");
  EXPECT_EQ(run("p = lmqfunc('opengl')"),
            "p = struct 1x1 {renderer: char 1x8 'llvmpipe', vendor: char 1x4 'Mesa', version: char 1x3 '4.5'}\n");
  // The semicolon keeps p from being printed, so only the field taken from it appears.
  EXPECT_EQ(run("p = lmqfunc('opengl'); r = p.renderer"), "r = char 1x8 'llvmpipe'\n");
}

TEST_F(KaldorLanguage, Programs) {
  // Inside brackets blanks matter: [1 -2] has two elements and [1 - 2] has one, while [1 -2 + 3]
  // is 1 and -2 + 3, printed as [1 1]. Linear indexes count down the columns, so [1 2; 3 4] is
  // read as 1, 3, 2, 4 and the index [1 2; 2 1] gives [1 3; 3 1]. The last subscript covers the
  // dimensions that remain: a(1, :) of a 3x2x2 array has 2 * 2 = 4 elements. The 'nargs' rows show
  // outputs asked for and inputs given: a bare statement asks for 0 outputs, yet an answer still
  // goes to ans.
  const Case kCases[] = {
      // Statements, separators and comments.
      {"a = 1, b = 2; c = 3 % the end", "a = double 1x1 [1]\nc = double 1x1 [3]\n"},
      {"% only a comment\n\n;;,\n", ""},
      {"x = 2;\nx", "x = double 1x1 [2]\n"},
      {"x = [1, 2, ...\n 3]", "x = double 1x3 [1 2 3]\n"},
      {"3 + 4", "ans = double 1x1 [7]\n"},
      {"3 + 4; ans * 2", "ans = double 1x1 [14]\n"},
      // Arithmetic and comparisons.
      {"x = [1 2 3] * 2 - 1", "x = double 1x3 [1 3 5]\n"},
      {"x = 2 - [1 2 3]", "x = double 1x3 [1 0 -1]\n"},
      {"x = [1 2] + [10 20]", "x = double 1x2 [11 22]\n"},
      {"x = -[1 2]", "x = double 1x2 [-1 -2]\n"},
      {"x = [1 -2]", "x = double 1x2 [1 -2]\n"},
      {"x = [1 - 2]", "x = double 1x1 [-1]\n"},
      {"x = [1 -2 + 3]", "x = double 1x2 [1 1]\n"},
      {"x = [1 2; 3 4] * [1; 1]", "x = double 2x1 [3; 7]\n"},
      {"x = 1 + 2 * 3", "x = double 1x1 [7]\n"},
      {"x = (1 + 2) * 3", "x = double 1x1 [9]\n"},
      {"x = 6 / 4", "x = double 1x1 [1.5]\n"},
      {"x = [1 2 3] == 2", "x = logical 1x3 [0 1 0]\n"},
      {"x = [1 2 3] ~= 2", "x = logical 1x3 [1 0 1]\n"},
      {"x = 1 < 2", "x = logical 1x1 [1]\n"},
      {"x = [3 1] >= [1 3]", "x = logical 1x2 [1 0]\n"},
      {"x = 2 <= 1", "x = logical 1x1 [0]\n"},
      {"x = 1 > 2", "x = logical 1x1 [0]\n"},
      {"x = 'abc' == 'abc'", "x = logical 1x3 [1 1 1]\n"},
      {"x = true + true", "x = double 1x1 [2]\n"},
      {"x = single(1) + 1", "x = single 1x1 [2]\n"},
      {"x = floor([1.5 -1.5])", "x = double 1x2 [1 -2]\n"},
      {"x = round([2.5 -2.5 0.4])", "x = double 1x3 [3 -3 0]\n"},
      {"x = round(single(1.6))", "x = single 1x1 [2]\n"},
      // Indexing.
      {"x = [10 20 30]; y = x(2)", "y = double 1x1 [20]\n"},
      {"x = [10 20 30]; y = x([3 1])", "y = double 1x2 [30 10]\n"},
      {"x = [10; 20; 30]; y = x([3 1])", "y = double 2x1 [30; 10]\n"},
      {"x = [1 2; 3 4]; y = x(2, 1)", "y = double 1x1 [3]\n"},
      {"x = [1 2; 3 4]; y = x(:, 2)", "y = double 2x1 [2; 4]\n"},
      {"x = [1 2; 3 4]; y = x(1, :)", "y = double 1x2 [1 2]\n"},
      {"x = [1 2; 3 4]; y = x(:)", "y = double 4x1 [1; 3; 2; 4]\n"},
      {"x = [1 2; 3 4]; y = x([1 2; 2 1])", "y = double 2x2 [1 3; 3 1]\n"},
      {"x = [5 6 7]; y = x(x > 5)", "y = double 1x2 [6 7]\n"},
      {"x = [5 6 7]; y = x(2:3)", "y = double 1x2 [6 7]\n"},
      {"x = 'hello'; y = x(1:4)", "y = char 1x4 'hell'\n"},
      {"c = {'a', [1 2]}; y = c{2}", "y = double 1x2 [1 2]\n"},
      {"c = {'a', [1 2]}; y = c(2)", "y = cell 1x1 {double 1x2 [1 2]}\n"},
      {"c = {'a', [1 2]}; y = c{2}(2)", "y = double 1x1 [2]\n"},
      {"c = {1, 2; 3, 4}; y = c{2, 1}", "y = double 1x1 [3]\n"},
      {"s = struct('a', struct('b', 5)); y = s.a.b", "y = double 1x1 [5]\n"},
      {"s = struct('a', {1, 2}); y = s(2).a", "y = double 1x1 [2]\n"},
      {"x = uint8(1:12); y = size(x)", "y = double 1x2 [1 12]\n"},
      {"c = lmqfunc('classes'); a = c{6}; y = a(2, 2, 2)", "y = uint8 1x1 [0]\n"},
      {"c = lmqfunc('classes'); a = c{6}; y = size(a(:, :, 1))", "y = double 1x2 [3 2]\n"},
      {"c = lmqfunc('classes'); a = c{6}; y = size(a(:, 1:2, :))", "y = double 1x3 [3 2 2]\n"},
      {"c = lmqfunc('classes'); a = c{6}; y = size(a(1, :))", "y = double 1x2 [1 4]\n"},
      // Built-ins.
      {"n = numel([1 2; 3 4])", "n = double 1x1 [4]\n"},
      {"k = class({})", "k = char 1x4 'cell'\n"},
      {"k = class(int8(1))", "k = char 1x4 'int8'\n"},
      {"[r, c] = size([1 2 3; 4 5 6])", "r = double 1x1 [2]\nc = double 1x1 [3]\n"},
      {"s = size([1 2 3; 4 5 6], 2)", "s = double 1x1 [3]\n"},
      {"s = size(5, 3)", "s = double 1x1 [1]\n"},
      {"disp('hello')", "hello\n"},
      {"disp([1 2])", "double 1x2 [1 2]\n"},
      {"disp(['ab'; 'cd'])", "ab\ncd\n"},
      {"pause(0)", ""},
      {"pause(0.01); x = 1", "x = double 1x1 [1]\n"},
      {"x = inf, y = -Inf, z = NaN == nan", "x = double 1x1 [Inf]\ny = double 1x1 [-Inf]\nz = logical 1x1 [0]\n"},
      {"x = false", "x = logical 1x1 [0]\n"},
      // The module.
      {"lmqfunc('echo', 5)", "ans = double 1x1 [5]\n"},
      {"lmqfunc('nothing')", ""},
      {"lmqfunc('nothing'); x = 1;", ""},
      {"n = lmqfunc('nargs', 1, 2)", "n = double 1x2 [1 3]\n"},
      {"lmqfunc('nargs')", "ans = double 1x2 [0 1]\n"},
      {"[a, b] = lmqfunc('echo', 1, 'two')", "a = double 1x1 [1]\nb = char 1x3 'two'\n"},
      {"[a, ~] = lmqfunc('echo', 1, 'two'); a", "a = double 1x1 [1]\n"},
      {"x = lmqfunc('nargs', lmqfunc('echo', 4))", "x = double 1x2 [1 2]\n"},
      {"lmqfunc('print', 'text\\n'); lmqfunc('print', ['more' char(10)])", "text\\nmore\n"},
      {"lmqfunc('warn', 'LM:enginewarn', 'look out'); lmqfunc('warn', 'plain')",
       "warning(LM:enginewarn): look out\nwarning: plain\n"},
      {"x = lmqfunc('echo', {1, 'a'}); y = x{2}", "y = char 1x1 'a'\n"},
      // Host functions and eval.
      {"eval('y = 3')", "y = double 1x1 [3]\n"},
      {"eval('y = 3;'); y", "y = double 1x1 [3]\n"},
      {"lmevalinbase('z = 1 + 1')", "z = double 1x1 [2]\n"},
      {"s = lmqfunc('eval', 'q = 7;'); q", "eval answered 0\nq = double 1x1 [7]\n"},
      {"lmqfunc('eval', 'lmqfunc(''print'', ''inner'')');", "innereval answered 0\n"},
      {"p = which('lmqfunc')", "p = char 1x18 '/lm/bin/lmqfunc.so'\n"},
      {"p = which('other')", "p = char 0x0 ''\n"},
      // A failing eval comes back to the module as a status when its trap
      // flag is 1; the error is shown once.
      {"s = lmqfunc('eval', 'lmqfunc(''error'', ''In:ner'', ''deep'')', 1)",
       "error(In:ner): deep\neval answered 1\ns = double 1x1 [1]\n"},
      {"errordlg('Oops', 'Fatal Error', 'modal')", "errordlg [Fatal Error] (modal): Oops\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    // Starts as the opposite of what is expected, so the check below also shows that run() stored
    // a result.
    bool ok = false;
    EXPECT_EQ(run(c.program, &ok), c.output);
    EXPECT_TRUE(ok);
  }
}

// Errors found while a program runs. Each must print one line, stop the program and make run()
// answer false, and the array count in run() shows that half-built values are released on the way
// out.
TEST_F(KaldorLanguage, RuntimeErrors) {
  // The first error ends the program, so x = 2 after the failing lmqfunc() prints nothing. A
  // position in an eval error counts within the evaluated text: 'x = ' has four characters, so its
  // end is column 5. The range 1:1e12 would need about 8 TB as doubles and is refused for its
  // number of elements. The text 'eval(s)' evaluates itself and is stopped by the depth limit.
  // With the trap flag off, an eval that fails inside the module ends the module call too, and the
  // error is still printed only once.
  const Case kCases[] = {
      {"lmqfunc('error', 'LM:invalidfn', 'Ambiguous function name')",
       "error(LM:invalidfn): Ambiguous function name\n"},
      {"lmqfunc('error', 'Too many output arguments.')", "error: Too many output arguments.\n"},
      {"lmqfunc('error', 'LM:x', ['two lines' char(10)])", "error(LM:x): two lines\n"},
      {"x = 1; lmqfunc(); x = 2", "error(LM:invalidinarg): Not enough input arguments.\n"},
      {"x = y", "error: Undefined function or variable 'y'.\n"},
      {"writebytes('/tmp/x.raw', [1 2])", "error: The data must be a uint8 array.\n"},
      {"writebytes('/no/such/dir/x.raw', uint8(1))", "error: Cannot write the file '/no/such/dir/x.raw'.\n"},
      {"nofunc(1)", "error: Undefined function or variable 'nofunc'.\n"},
      {"x = [1 2] + [1 2 3]", "error: Matrix dimensions must agree.\n"},
      {"x = [1 2; 3]", "error: Dimensions of arrays being concatenated are not consistent.\n"},
      {"x = [1 2](3)", "error: Index exceeds matrix dimensions.\n"},
      {"x = [1 2](0)", "error: Subscript indices must either be real positive integers or logicals.\n"},
      {"x = [1 2](1.5)", "error: Subscript indices must either be real positive integers or logicals.\n"},
      {"s = struct('a', 1); s.b", "error: Reference to non-existent field 'b'.\n"},
      {"c = {1, 2}; c{:}", "error: Brace indexing must select exactly one element.\n"},
      {"x = 5; x{1}", "error: Brace indexing is not supported for variables of this type.\n"},
      {"x = {1} + 1", "error: Undefined operator '+' for input arguments of type 'cell'.\n"},
      {"x = int8(1) + int16(1)", "error: Integers can only be combined with integers of the same class, or scalar doubles.\n"},
      {"x = struct('1a', 2)", "error: Invalid field name '1a'.\n"},
      {"x = struct('a', 1, 'a', 2)", "error: Duplicate field name 'a'.\n"},
      {"x = struct('a')", "error: Field names and values must come in pairs.\n"},
      {"x = logical(nan)", "error: NaN's cannot be converted to logicals.\n"},
      {"x = lmqfunc('nothing')", "error: One or more output arguments not assigned during call to 'lmqfunc'.\n"},
      {"x = disp(1)", "error: Too many output arguments.\n"},
      {"pause()", "error: pause needs a number of seconds.\n"},
      {"pause(inf)", "error: pause needs a finite number of seconds.\n"},
      {"x = 1:1e12", "error: Range has too many elements.\n"},
      {"eval('x = ')", "error: line 1, column 5: unexpected end of input\n"},
      {"eval(5)", "error: eval needs a text argument.\n"},
      {"s = 'eval(s)'; eval(s)", "error: Maximum recursion depth of eval reached.\n"},
      {"lmqfunc('call', 'nosuch')", "error(KALDOR:undefinedFunction): Undefined function 'nosuch'.\n"},
      // A failing eval inside the module ends the module call (trap flag 0)...
      {"lmqfunc('eval', 'lmqfunc(''error'', ''In:ner'', ''deep'')'); x = 1",
       "error(In:ner): deep\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    // Starts as true, so the check below fails unless run() really reports the failure.
    bool ok = true;
    EXPECT_EQ(run(c.program, &ok), c.output);
    EXPECT_FALSE(ok);
  }
}

// Writes a small matrix to a real file and reads it back, because the order of the bytes on disk
// is what matters here and the printed output shows only their number.
TEST_F(KaldorLanguage, WriteBytesStoresAUint8ArrayInStorageOrder) {
  // Has to be a writable array: mkdtemp replaces the six X characters in place with the name it
  // chose.
  char dir[] = "/tmp/lmbytesXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/out.raw";
  EXPECT_EQ(run("n = writebytes('" + file + "', uint8([1 2; 3 4]))"), "n = double 1x1 [4]\n");
  FILE* f = std::fopen(file.c_str(), "rb");
  // Must end the test on failure, since the reads below need an open file.
  ASSERT_NE(f, nullptr);
  // Larger than the four bytes expected, so a file that is too long is noticed by the count fread
  // returns.
  unsigned char bytes[8];
  EXPECT_EQ(std::fread(bytes, 1, sizeof bytes, f), 4u);
  std::fclose(f);
  EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{1, 3, 2, 4}));  // column by column
  // The file goes first, because rmdir removes only an empty directory.
  std::remove(file.c_str());
  rmdir(dir);
}

// Lines and columns count from 1, and each row checks the exact place. Where input is missing, the
// position is one past the last character: "x = (1 + 2" has 10 characters and fails at column 11.
// Where a token is at fault, the position is that token's: an unterminated string is reported at
// its opening quote, column 5, and "1e" at the letter, column 6. A quote directly after a closing
// bracket is read as an operator and not as the start of a text. An operator at the end of a line
// does not continue the statement; that takes three dots.
TEST_F(KaldorLanguage, MalformedProgramsNameLineAndColumn) {
  const Case kCases[] = {
      {"x = (1 + 2", "error: line 1, column 11: expected ')'\n"},
      {"x = 1 +", "error: line 1, column 8: unexpected end of input\n"},
      {"x = 'abc", "error: line 1, column 5: unterminated string\n"},
      {"x = 1\ny = [1 2", "error: line 2, column 9: expected ']'\n"},
      {"x = 1\n\n  y = )", "error: line 3, column 7: unexpected ')'\n"},
      {"x = 1 2", "error: line 1, column 7: unexpected '2'\n"},
      {"x = $", "error: line 1, column 5: unexpected character '$'\n"},
      {"x = \"a\"", "error: line 1, column 5: unexpected character '\"'\n"},
      {"x = 1e", "error: line 1, column 6: malformed number\n"},
      {"x = [1 2]'", "error: line 1, column 10: the transpose operator (') is not supported\n"},
      {"s.", "error: line 1, column 3: unexpected end of input\n"},
      {"x = f(1,", "error: line 1, column 9: unexpected end of input\n"},
      {"[a, 1] = f()", "error: line 1, column 5: unexpected '1'\n"},
      {"x = {1, 2", "error: line 1, column 10: expected '}'\n"},
      {"= 3", "error: line 1, column 1: unexpected '='\n"},
      {"x = 1 +\n2", "error: line 1, column 8: unexpected end of line\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.program);
    bool ok = true;
    EXPECT_EQ(run(c.program, &ok), c.output);
    EXPECT_FALSE(ok);
  }
  // Deep nesting is an error, not a stack overflow.
  bool ok = true;
  // A parser that recurses once for each parenthesis would exhaust the stack long before 100000
  // levels, so the depth has to be limited.
  const std::string out = run("x = " + std::string(100000, '(') + "1", &ok);
  // The search from position 0 tests only the start of the text. The column is left open, so the
  // depth limit may change without breaking the test.
  EXPECT_EQ(out.rfind("error: line 1, column ", 0), 0u) << out;
  EXPECT_NE(out.find("nested too deeply"), std::string::npos);
  EXPECT_FALSE(ok);
  // A malformed program runs no statement at all.
  EXPECT_EQ(run("disp('first')\nx = (", &ok), "error: line 2, column 6: unexpected end of input\n");
}

TEST_F(KaldorLanguage, EveryCutOfAValidProgramEndsCleanly) {
  // Each prefix is run: it prints something or nothing, never crashes, and
  // leaves no array behind.
  const char* kPrograms[] = {
      "x = [1 -2, 3; 4 5 6]; y = x(2, :) * 2 % comment\n",
      "c = {'it''s', [1 2]; struct('a', {1, 2}), -inf}; d = c{1, 2}(end_or_not)",
      "[a, ~] = lmqfunc('echo', 1:3, {'b'}); s = struct('f', a); s.f(2) >= 2",
      "lmqfunc('eval', 'q = [1 ...\n 2];', 1); eval('r = q(:)'); disp(class(r))",
  };
  for (const char* program : kPrograms) {
    const std::string text = program;
    // The bound is inclusive: a text of n characters gives n + 1 runs, from the empty program to
    // the whole one.
    for (size_t n = 0; n <= text.size(); ++n) {
      SCOPED_TRACE(text.substr(0, n));
      // The output and the result are ignored, since a cut may be valid or not. The check is the
      // array count that run() makes after each program.
      run(text.substr(0, n));
    }
  }
}

TEST_F(KaldorLanguage, AFieldNameWithANulByteIsRefusedWithoutLeaking) {
  // Found by fuzzing: the value of such a field was never placed, and leaked.
  bool ok = true;
  const std::string out = run("x = struct(['a' char(0)], {1, 2})", &ok);
  // The length is given because a plain C string would end at the NUL byte. The 32 counts that
  // byte and the final newline.
  EXPECT_EQ(out, std::string("error: Invalid field name 'a\0'.\n", 32));
  EXPECT_FALSE(ok);
}

// With keepGoing, a failed statement is printed and the next one runs, but the result stays false
// even though the last statement succeeded. The final check runs without it and stops at the first
// error, so z never appears.
TEST_F(KaldorLanguage, KeepGoingRunsTheNextStatement) {
  bool ok = true;
  EXPECT_EQ(run("x = y\nz = 2\nlmqfunc('error', 'A:b', 'c')\nw = 3", &ok, true),
            "error: Undefined function or variable 'y'.\nz = double 1x1 [2]\nerror(A:b): c\nw = double 1x1 [3]\n");
  EXPECT_FALSE(ok);
  EXPECT_EQ(run("x = y\nz = 2", &ok, false), "error: Undefined function or variable 'y'.\n");
}

// The checks that matter lie outside the body: run() compares the arrays with the baseline and
// TearDown expects no temporaries. The value of ok only shows that none of the three statements
// failed.
TEST_F(KaldorLanguage, ModuleMemoryIsFreedAfterEachStatement) {
  bool ok = false;
  run("lmqfunc('alloc'); lmqfunc('alloc'); x = lmqfunc('echo', 1)", &ok);
  EXPECT_TRUE(ok);
}

// Works on an interpreter of its own and not through run(), because the variables have to survive
// from one program to the next.
TEST_F(KaldorLanguage, WorkspaceIsSharedWithEvalAndTheApi) {
  kaldor::Interpreter interpreter(nuxFunction);
  interpreter.installHostFunctions();
  // The interpreter takes over the array: the test never destroys it, and the count at the end
  // still matches the baseline.
  interpreter.setVariable("v", nxCreateDoubleScalar(4));
  EXPECT_TRUE(interpreter.run("w = v * 2;"));
  // Ends the test on null, because the next line reads through this pointer. The array stays the
  // interpreter's and must not be destroyed here.
  ASSERT_NE(interpreter.variable("w"), nullptr);
  EXPECT_EQ(nxGetScalar(interpreter.variable("w")), 8);
  // Unlike run(), which prints an error and answers false, evaluate() throws it as a HostError.
  // The checks below rely on that for both a runtime error and a malformed text.
  interpreter.evaluate("u = w + 1;");
  EXPECT_EQ(nxGetScalar(interpreter.variable("u")), 9);
  // The module's eval sees the same workspace.
  EXPECT_TRUE(interpreter.run("lmqfunc('eval', 't = u;');"));
  EXPECT_EQ(nxGetScalar(interpreter.variable("t")), 9);
  try {
    interpreter.evaluate("q = nosuch");
    FAIL();
  } catch (const kaldor::HostError& e) {
    EXPECT_EQ(e.message, "Undefined function or variable 'nosuch'.");
  }
  try {
    interpreter.evaluate("q = (");
    FAIL();
  } catch (const kaldor::HostError& e) {
    EXPECT_EQ(e.id, "");
    // The exception carries the bare text without the "error: " in front, which is added only when
    // an error is printed. The text "q = (" has five characters, so its end is column 6.
    EXPECT_EQ(e.message, "line 1, column 6: unexpected end of input");
  }
  // Setting a variable to null removes it, so that reading it answers null as for a name never
  // set.
  interpreter.setVariable("v", nullptr);
  EXPECT_EQ(interpreter.variable("v"), nullptr);
  // The interpreter is still alive when the arrays are counted below, so its variables have to be
  // cleared by hand first.
  interpreter.clearVariables();
  EXPECT_EQ(interpreter.variable("w"), nullptr);
  EXPECT_EQ(kaldor::liveArrays(), arraysBefore_);
}

// Clearing the module must run its exit hooks first and the unloader after them, because the hooks
// are code of the module.
TEST_F(KaldorLanguage, ClearingTheModuleRunsItsExitHooksThenTheUnloader) {
  kaldor::Interpreter interpreter(nuxFunction);
  interpreter.installHostFunctions();
  int unloads = 0;
  // Writes into the same text as the hooks, so the comparison checks the order of the two and not
  // only that both ran.
  interpreter.setModuleUnloader([&unloads] {
    gOutput += "unloaded\n";
    ++unloads;
  });
  // The rows share one interpreter and depend on their order. The first registers the exit hooks
  // and clears only variables, so the hooks are still waiting when the second row clears the
  // module. By the row with 'functions' and 'mex' the hooks have been used up, and only the
  // unloader reports.
  const Case cases[] = {
      // Variables alone: the module stays.
      {"a = 1; b = 2; lmqfunc('atexit'); clear('a'); b, clear, exist = numel(lmqfunc('echo', 1))",
       "b = double 1x1 [2]\nexist = double 1x1 [1]\n"},
      // Each name of the module clears it: the hooks run once, most recent first.
      {"clear('lmqfunc')", "second exit hook ran\nexit hook ran\nunloaded\n"},
      {"lmqfunc('atexit'); x = 1; clear('all'); x", "second exit hook ran\nexit hook ran\nunloaded\nerror: "
                                                     "Undefined function or variable 'x'.\n"},
      {"clear('functions'); clear('mex')", "unloaded\nunloaded\n"},
      // Not while module code runs: it would be unloaded under its own feet.
      {"lmqfunc('eval', 'clear(''lmqfunc'')')", "error: Cannot clear 'lmqfunc' while it is running.\n"},
      {"clear(1)", "error: clear needs names as texts.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program);
    // Cleared by hand, since these programs do not go through the run() of the fixture.
    gOutput.clear();
    interpreter.run(c.program);
    EXPECT_EQ(gOutput, c.output);
  }
  // One unload each for 'lmqfunc', 'all', 'functions' and 'mex'. The attempt made while the module
  // was running must not count.
  EXPECT_EQ(unloads, 4);
}

// During a pause the interpreter keeps calling the dispatcher, each time as module code with a
// call level of its own. That is why the block allocated in each round does not pile up and why a
// raise in it can be caught.
TEST_F(KaldorLanguage, PauseDispatchesEventsAsModuleCode) {
  kaldor::Interpreter interpreter(nuxFunction);
  int rounds = 0;
  interpreter.setEventDispatcher([&rounds] {
    ++rounds;
    EXPECT_EQ(kaldor::callDepth(), 1);
    nxCalloc(1, 1);  // freed after each round
    // The raise leaves the lambda, so round 2 returns no value. The pause must print the error and
    // carry on.
    if (rounds == 2) nuxErrMsgIdAndTxt("T:timer", "timer failed");
    // False from round 5 on. Since at least six rounds are expected, an answer of false must not
    // end the dispatching, just as the failure in round 2 must not.
    return rounds < 5;
  });
  // Long enough for the five busy rounds to end inside the pause however
  // loaded the machine is (20 ms was not): the sixth finds nothing to do.
  EXPECT_TRUE(interpreter.run("pause(0.3)"));
  EXPECT_GE(rounds, 6);
  EXPECT_EQ(gOutput, "error(T:timer): timer failed\n");
}

// Waiting for a line must not hold up events. The text is written only in the fifth round of the
// dispatcher, so an input() that blocked in a read without dispatching would wait forever.
TEST_F(KaldorLanguage, InputReadsLinesWhileEventsRun) {
  // Standard input is a pipe the dispatcher fills once events have run.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // Keeps the real standard input, which the next line replaces for the whole process. It has to
  // be put back before the test ends, or later tests would read from the pipe.
  const int savedInput = dup(0);
  dup2(fds[0], 0);
  kaldor::Interpreter interpreter(nuxFunction);
  int rounds = 0;
  interpreter.setEventDispatcher([&] {
    if (++rounds == 5) {
      EXPECT_EQ(write(fds[1], "abc\nde", 6), 6);
      // Closes the only write end, so the reader meets the end of input after "de" instead of
      // waiting for more.
      close(fds[1]);
    }
    return false;
  });
  // Three reads of two lines: "abc" ends with a newline, "de" is ended by the end of input and
  // still counts as a line, and the third finds nothing and fails, which makes run() answer false.
  EXPECT_FALSE(interpreter.run("x = input('? '), y = input(), z = input()"));
  dup2(savedInput, 0);
  close(savedInput);
  close(fds[0]);
  EXPECT_GE(rounds, 5);
  EXPECT_EQ(gOutput, "? x = char 1x3 'abc'\ny = char 1x2 'de'\nerror: End of input.\n");
}

TEST_F(KaldorLanguage, GlibDispatcherNeedsTheSymbol) {
  // The test program does not link GLib.
  EXPECT_FALSE(static_cast<bool>(kaldor::glibEventDispatcher(RTLD_DEFAULT)));
}

TEST_F(KaldorLanguage, RunProgramConvenience) {
  EXPECT_TRUE(kaldor::runProgram(nuxFunction, "x = lmqfunc('echo', 'a')"));
  EXPECT_EQ(gOutput, "x = char 1x1 'a'\n");
  // Without an entry point there is no module to call, so the program fails and reports it through
  // the result.
  EXPECT_FALSE(kaldor::runProgram(nullptr, "lmqfunc('echo')"));

  gOutput.clear();
  // The captured output goes into the result and not to the sink of the test. The last argument is
  // the keep-going choice, which is why x is still printed after the error while ok is false.
  const kaldor::ProgramResult r = kaldor::runProgramCaptured(nuxFunction, "lmqfunc('error', 'A:b', 'c')\nx = 1", true);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.output, "error(A:b): c\nx = double 1x1 [1]\n");
  kaldor::writeOutput("after");
  // Finding only this word also shows that nothing of the captured program reached the test's
  // sink.
  EXPECT_EQ(gOutput, "after");  // the test's sink is back
}

}  // namespace

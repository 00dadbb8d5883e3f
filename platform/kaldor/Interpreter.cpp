// Interpreter.cpp: runs host-language programs: statements, built-in
// functions, calls of the module and of host functions, pause.
#include "kaldor/interpreter.h"

#include "Array.h"
#include "Syntax.h"
#include "Values.h"

#include <dlfcn.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <thread>

namespace kaldor {

using lang::Expr;
using lang::Value;

namespace {

// eval can run eval: a text that evaluates itself must end in an error, not
// in a stack overflow.
constexpr int kMaxEvalDepth = 64;
// pause takes seconds; more than this is certainly a mistake, and the limit
// keeps the deadline arithmetic in range.
constexpr double kMaxPauseSeconds = 1e6;

// Errors raised here carry an empty id, so formatError prints them as "error: ..." without
// parentheses. Being noreturn, it can end a function that must otherwise return a value.
[[noreturn]] void fail(const std::string& message) { raiseError("", message); }

// The Impl whose eval functions are in the host's function table, or null. The table is shared by
// all interpreters, so the last one to install wins, and the destructor needs this to tell whether
// the entries are still its own.
Interpreter::Impl* gInstalled = nullptr;

}  // namespace

// The interpreter's whole state and its evaluator. Built-ins are static functions that get the
// Impl as an argument, so plain function pointers fit in one table shared by all instances.
struct Interpreter::Impl {
  using Builtin = std::vector<Value> (*)(Impl& self, const std::vector<Value>& args, int nargout);

  EntryPoint module = nullptr;
  // Answers true when it handled an event. It may be empty, in which case waits only sleep.
  EventDispatcher dispatcher;
  std::function<void()> unloadModule;
  std::map<std::string, Value> variables;
  // Number of evaluate calls now active on this interpreter, nested through eval.
  int evalDepth = 0;

  bool isVariable(const std::string& name) const { return variables.count(name) != 0; }

  void show(const std::string& name, const Value& v) { writeOutput(name + " = " + formatValue(v.get()) + "\n"); }

  void assign(const std::string& name, Value v, bool print) {
    // An empty target name drops that output: it is neither stored nor printed.
    if (name.empty()) return;
    variables[name] = v;
    if (print) show(name, v);
  }

  // ---- Programs ----

  bool run(const std::string& text, bool keepGoing) {
    // The whole text is parsed before anything runs, so a syntax error means that no statement has
    // taken effect. With keepGoing a failing statement is reported and the next one still runs,
    // but the answer stays false.
    lang::Program program;
    try {
      program = lang::parseProgram(text);
    } catch (const lang::SyntaxError& e) {
      writeOutput(formatError("", e.text()));
      return false;
    }
    bool ok = true;
    for (const lang::Statement& st : program.statements) {
      try {
        execute(st);
      } catch (const HostError& e) {
        writeOutput(formatError(e.id, e.message));
        ok = false;
        if (!keepGoing) break;
      }
    }
    return ok;
  }

  void evaluate(const std::string& text) {
    // Unlike run, evaluate lets errors travel to its caller and stops at the first one, so the
    // statement that called eval fails as well. With the limit at 64, the 64th nested text still
    // runs and the 65th is refused.
    if (evalDepth >= kMaxEvalDepth) fail("Maximum recursion depth of eval reached.");
    lang::Program program;
    try {
      program = lang::parseProgram(text);
    } catch (const lang::SyntaxError& e) {
      fail(e.text());
    }
    // The destructor takes the level back even when a statement throws. Without that, each failed
    // eval would use up one level for good.
    struct DepthScope {
      explicit DepthScope(int& d) : d_(d) { ++d_; }
      ~DepthScope() { --d_; }
      int& d_;
    } depth(evalDepth);
    for (const lang::Statement& st : program.statements) execute(st);
  }

  void execute(const lang::Statement& st) {
    const Expr& e = *st.expr;
    // Several targets need a call, or an expression that yields enough values: [a, b] = x with x a
    // variable has one value for two targets and fails. Every value is checked before the first
    // assignment, so a call that leaves an output unset changes no variable.
    if (st.multiple) {
      const int n = static_cast<int>(st.targets.size());
      std::vector<Value> values = callForm(e) ? callExpr(e, n) : std::vector<Value>{evalOne(e)};
      if (static_cast<int>(values.size()) < n && !callForm(e)) fail("Too many output arguments.");
      for (int k = 0; k < n; ++k) {
        if (k >= static_cast<int>(values.size()) || !values[static_cast<size_t>(k)])
          fail("One or more output arguments not assigned during call to '" + calleeName(e) + "'.");
      }
      for (int k = 0; k < n; ++k) assign(st.targets[static_cast<size_t>(k)], values[static_cast<size_t>(k)], st.print);
      return;
    }
    if (st.assignment) {
      assign(st.targets[0], evalOne(e), st.print);
      return;
    }
    if (callForm(e)) {
      // A bare call asks for no output; a filled slot 1 becomes ans.
      std::vector<Value> values = callExpr(e, 0);
      if (!values.empty() && values[0]) assign("ans", values[0], st.print);
      return;
    }
    // callForm has already taken the names that are no variables, so the lookup below finds an
    // existing entry and cannot insert an empty one. Showing a variable leaves ans alone.
    if (e.kind == Expr::Name) {
      if (st.print) show(e.text, variables[e.text]);
      return;
    }
    assign("ans", evalOne(e), st.print);
  }

  // ---- Calls ----

  // A name that is no variable, alone or with arguments, is a call.
  bool callForm(const Expr& e) const {
    // This is decided anew at each evaluation, so a variable hides a function of the same name:
    // after size = [4 5], size(2) is a subscript and gives 5. Clearing the variable brings the
    // function back.
    if (e.kind == Expr::Name) return !isVariable(e.text);
    return e.kind == Expr::Index && e.args[0]->kind == Expr::Name && !isVariable(e.args[0]->text);
  }

  static std::string calleeName(const Expr& e) {
    if (e.kind == Expr::Name) return e.text;
    if (e.kind == Expr::Index && e.args[0]->kind == Expr::Name) return e.args[0]->text;
    return "";
  }

  std::vector<Value> callExpr(const Expr& e, int nargout) {
    std::vector<Value> args;
    if (e.kind == Expr::Index) {
      // args[0] is the callee itself, so the arguments start at 1. They are evaluated from left to
      // right, before the function is looked up.
      for (size_t k = 1; k < e.args.size(); ++k) {
        if (e.args[k]->kind == Expr::Colon) fail("':' is only valid as a subscript.");
        args.push_back(evalOne(*e.args[k]));
      }
    }
    return call(calleeName(e), args, nargout);
  }

  // The order sets the precedence: the module, then the built-ins, then registered host functions.
  // A host function registered under a built-in's name is therefore not reached from program text.
  // eval is no built-in, so it is found in the last step.
  std::vector<Value> call(const std::string& name, const std::vector<Value>& args, int nargout) {
    if (name == "lmqfunc") return callTheModule(args, nargout);
    const auto& table = builtins();
    const auto it = table.find(name);
    if (it != table.end()) return it->second(*this, args, nargout);
    if (hasFunction(name)) return callHost(name, args, nargout);
    fail("Undefined function or variable '" + name + "'.");
  }

  std::vector<Value> callTheModule(const std::vector<Value>& args, int nargout) {
    if (!module) fail("Undefined function 'lmqfunc': no module is loaded.");
    // There is a slot even when nargout is 0, because the module may fill it and execute then
    // stores the value in ans. The argument pointers are borrowed from `args`, which outlives the
    // call.
    std::vector<nxArray*> outs(static_cast<size_t>(std::max(nargout, 1)), nullptr);
    std::vector<const nxArray*> ins;
    for (const Value& v : args) ins.push_back(v.get());
    // On success callModule takes the outputs off the temporary list before it frees the rest, so
    // they can be owned below. On failure it throws with the slots set to null, which leaves
    // nothing to release here.
    callModule(module, nargout, outs.data(), static_cast<int>(ins.size()), ins.data());
    std::vector<Value> values;
    for (nxArray* a : outs) values.push_back(lang::own(a));
    return values;
  }

  std::vector<Value> callHost(const std::string& name, const std::vector<Value>& args, int nargout) {
    // A bare call differs from one to the module: when nargout is 0, callHostFunction destroys
    // whatever the function put in slot 1, so outs[0] stays null.
    std::vector<nxArray*> outs(static_cast<size_t>(std::max(nargout, 1)), nullptr);
    std::vector<nxArray*> ins;
    for (const Value& v : args) ins.push_back(v.get());
    HostError failure;
    if (!callHostFunction(name, nargout, outs.data(), static_cast<int>(ins.size()), ins.data(), &failure))
      throw failure;
    std::vector<Value> values;
    for (nxArray* a : outs) values.push_back(lang::own(a));
    return values;
  }

  // ---- Expressions ----

  Value evalOne(const Expr& e) {
    switch (e.kind) {
      case Expr::Number: return lang::number(e.number);
      case Expr::String: return lang::text(e.text);
      case Expr::Name: {
        const auto it = variables.find(e.text);
        if (it != variables.end()) return it->second;
        return single(call(e.text, {}, 1), e.text);
      }
      case Expr::Colon: fail("':' is only valid as a subscript.");
      case Expr::Matrix: return lang::concatenate(rowsOf(e));
      case Expr::Cell: return lang::cellLiteral(rowsOf(e));
      // Any operator other than minus leaves numeric values as they are and turns the rest into
      // double.
      case Expr::Unary: {
        Value v = evalOne(*e.args[0]);
        if (e.text == "-") return lang::negate(v.get());
        if (nxIsNumeric(v.get())) return v;
        return lang::convert(v.get(), nxDOUBLE_CLASS);
      }
      case Expr::Binary: {
        // Both sides are evaluated, left first, whatever the operator is; there is no short cut
        // that skips the right one.
        Value a = evalOne(*e.args[0]);
        Value b = evalOne(*e.args[1]);
        return lang::binary(e.text, a.get(), b.get());
      }
      case Expr::Range: {
        const double start = lang::scalarOf(evalOne(*e.args[0]).get(), "A range bound");
        double step = 1;
        // Two parts mean start:stop with a step of 1, three mean start:step:stop, so the stop is
        // the last argument in both. 1:2:7 gives start 1, step 2 and stop 7.
        const Expr* last = e.args[1].get();
        if (e.args.size() == 3) {
          step = lang::scalarOf(evalOne(*e.args[1]).get(), "A range step");
          last = e.args[2].get();
        }
        const double stop = lang::scalarOf(evalOne(*last).get(), "A range bound");
        return lang::range(start, step, stop);
      }
      case Expr::Index: {
        // The parser gives calls and subscripts the same form; only the variables present at this
        // moment tell them apart.
        if (callForm(e)) return single(callExpr(e, 1), calleeName(e));
        Value base = evalOne(*e.args[0]);
        return lang::index(base.get(), subscripts(e));
      }
      case Expr::CellIndex: {
        Value base = evalOne(*e.args[0]);
        return lang::cellContent(base.get(), subscripts(e));
      }
      case Expr::Field: {
        Value base = evalOne(*e.args[0]);
        return lang::field(base.get(), e.text);
      }
    }
    fail("Unknown expression.");
  }

  // Picks the one value an expression needs. An empty list means that the callee has no outputs at
  // all, a null first entry that it left its output unset, and each has its own message.
  static Value single(std::vector<Value> values, const std::string& name) {
    if (values.empty() || !values[0]) {
      if (values.empty()) fail("Too many output arguments.");
      fail("One or more output arguments not assigned during call to '" + name + "'.");
    }
    return values[0];
  }

  std::vector<std::vector<Value>> rowsOf(const Expr& e) {
    std::vector<std::vector<Value>> rows;
    for (const auto& row : e.rows) {
      rows.emplace_back();
      for (const auto& item : row) rows.back().push_back(evalOne(*item));
    }
    return rows;
  }

  // A lone colon selects everything along its position and has no value to evaluate, so it is
  // passed on as a flag. Position 0 holds the indexed expression.
  std::vector<lang::Subscript> subscripts(const Expr& e) {
    std::vector<lang::Subscript> subs;
    for (size_t k = 1; k < e.args.size(); ++k) {
      lang::Subscript s;
      if (e.args[k]->kind == Expr::Colon)
        s.all = true;
      else
        s.value = evalOne(*e.args[k]);
      subs.push_back(std::move(s));
    }
    return subs;
  }

  // ---- pause ----

  void pause(double seconds) {
    // This must come before the clamp: NaN would pass through it unchanged and then go into the
    // duration cast. Negative times are allowed and become 0.
    if (!std::isfinite(seconds)) fail("pause needs a finite number of seconds.");
    seconds = std::clamp(seconds, 0.0, kMaxPauseSeconds);
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    // The step comes before the test, so pause(0) still gives a pending event one chance to run. A
    // dispatcher that takes long can make the pause longer than asked.
    do {
      waitABit();
    } while (Clock::now() < end);
  }

  // One step of a wait: a pending event dispatched, or about 1 ms of sleep
  // when there was none.
  void waitABit() {
    bool dispatched = false;
    if (dispatcher) {
      // Window events and timers run module code outside any call of the
      // entry point; its failures are shown and the wait goes on.
      try {
        // The module frame makes what the event code creates temporary, so it is freed when the
        // outermost call ends. If the dispatcher throws, `dispatched` stays false and the sleep
        // below keeps a dispatcher that fails every time from spinning.
        runAsModuleCode([&] { dispatched = dispatcher(); });
      } catch (const HostError& e) {
        writeOutput(formatError(e.id, e.message));
      }
    }
    if (!dispatched) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }

  // ---- input ----

  // The next line of standard input without its line end, events dispatched
  // while none has come, as pause does. Read a byte at a time, so that what
  // follows the line stays for the next input.
  std::string readLine() {
    std::string line;
    for (;;) {
      pollfd p{0, POLLIN, 0};
      // The zero timeout only asks whether input is there; waiting is left to waitABit so that
      // windows stay alive. A poll that fails counts as no input and is tried again.
      if (::poll(&p, 1, 0) <= 0) {
        waitABit();
        continue;
      }
      char c;
      const ssize_t n = ::read(0, &c, 1);
      // The end of input closes a last line that has no line end: after "abc" and the end, the
      // first call answers "abc" and the next one fails.
      if (n <= 0) {
        if (line.empty()) fail("End of input.");
        return line;
      }
      if (c == '\n') return line;
      line += c;
    }
  }

  // ---- clear ----

  // What the host does when the module is cleared: its exit hooks run,
  // then it is unloaded, and the next call loads it again. Module code on
  // the stack would be unloaded under its own feet.
  void clearModule() {
    if (callDepth() > 0) fail("Cannot clear 'lmqfunc' while it is running.");
    // The hooks are functions of the module, so they must run while its code is still loaded.
    // runExitHooks prints their errors instead of passing them on, so a failing hook does not stop
    // the unloading.
    runExitHooks();
    if (unloadModule) unloadModule();
  }

  // ---- Built-in functions ----

  static void argumentCount(const std::vector<Value>& args, size_t least, size_t most) {
    if (args.size() < least) fail("Not enough input arguments.");
    if (args.size() > most) fail("Too many input arguments.");
  }

  template <nxClassID C>
  static std::vector<Value> convertTo(Impl&, const std::vector<Value>& args, int) {
    argumentCount(args, 1, 1);
    return {lang::convert(args[0].get(), C)};
  }

  // K is only a key that the table in builtins() must match: 0 true, 1 false, 2 infinity, 3 NaN,
  // anything else pi.
  template <int K>
  static std::vector<Value> constant(Impl&, const std::vector<Value>& args, int) {
    argumentCount(args, 0, 0);
    switch (K) {
      case 0: return {lang::own(nxCreateLogicalScalar(true))};
      case 1: return {lang::own(nxCreateLogicalScalar(false))};
      case 2: return {lang::number(HUGE_VAL)};
      case 3: return {lang::number(std::nan(""))};
      default: return {lang::number(3.141592653589793)};
    }
  }

  static std::vector<Value> fnStruct(Impl&, const std::vector<Value>& args, int) { return {lang::makeStruct(args)}; }

  static std::vector<Value> fnSize(Impl&, const std::vector<Value>& args, int nargout) {
    argumentCount(args, 1, 2);
    const nxArray* a = args[0].get();
    const size_t nd = nxGetNumberOfDimensions(a);
    const size_t* dims = nxGetDimensions(a);
    if (args.size() == 2) {
      const double d = lang::scalarOf(args[1].get(), "The dimension");
      // Written as a negation so that NaN is refused too. Infinity passes both tests, and the cap
      // below keeps its conversion to size_t defined; dimensions past the last one have size 1.
      if (!(d >= 1) || d != std::floor(d)) fail("Dimension argument must be a positive integer.");
      const size_t k = static_cast<size_t>(std::min(d, 1e9));
      return {lang::number(k <= nd ? static_cast<double>(dims[k - 1]) : 1.0)};
    }
    if (nargout <= 1) {
      nxArray* out = nxCreateDoubleMatrix(1, nd, nxREAL);
      for (size_t k = 0; k < nd; ++k) nxGetPr(out)[k] = static_cast<double>(dims[k]);
      return {lang::own(out)};
    }
    // [r, c, ...] = size(x): the last output takes the product of the rest.
    std::vector<Value> values;
    // For a 2x3x4 array, two outputs give 2 and 3 * 4 = 12, and four outputs give 2, 3, 4 and 1.
    // The product of all outputs stays the element count as long as the last one takes the rest.
    for (size_t k = 0; k < static_cast<size_t>(nargout); ++k) {
      double v = k < nd ? static_cast<double>(dims[k]) : 1.0;
      if (k + 1 == static_cast<size_t>(nargout))
        for (size_t r = k + 1; r < nd; ++r) v *= static_cast<double>(dims[r]);
      values.push_back(lang::number(v));
    }
    return values;
  }

  static std::vector<Value> fnNumel(Impl&, const std::vector<Value>& args, int) {
    argumentCount(args, 1, 1);
    return {lang::number(static_cast<double>(nxGetNumberOfElements(args[0].get())))};
  }

  static std::vector<Value> fnClass(Impl&, const std::vector<Value>& args, int) {
    argumentCount(args, 1, 1);
    return {lang::text(nxGetClassName(args[0].get()))};
  }

  static std::vector<Value> fnDisp(Impl&, const std::vector<Value>& args, int nargout) {
    argumentCount(args, 1, 1);
    if (nargout > 0) fail("Too many output arguments.");
    const nxArray* a = args[0].get();
    if (lang::isText(a)) {
      writeOutput(lang::textOf(a) + "\n");
    } else if (nxIsChar(a) && nxGetNumberOfDimensions(a) == 2) {
      // One line per row of a char matrix.
      const std::string all = lang::textOf(a);
      const size_t m = nxGetM(a), n = nxGetN(a);
      // The text comes in storage order, down the columns: the rows "ab" and "cd" arrive as
      // "acbd", and row 0 picks positions 0 and 2.
      for (size_t i = 0; i < m; ++i) {
        std::string row;
        for (size_t j = 0; j < n; ++j) row.push_back(all[j * m + i]);
        writeOutput(row + "\n");
      }
    } else {
      writeOutput(formatValue(a) + "\n");
    }
    return {};
  }

  static std::vector<Value> fnPause(Impl& self, const std::vector<Value>& args, int nargout) {
    if (args.empty()) fail("pause needs a number of seconds.");
    argumentCount(args, 1, 1);
    if (nargout > 0) fail("Too many output arguments.");
    self.pause(lang::scalarOf(args[0].get(), "The pause time"));
    return {};
  }

  // The prompt is written without a line end, so the answer follows it on the same line. The line
  // read is returned as text and is not evaluated.
  static std::vector<Value> fnInput(Impl& self, const std::vector<Value>& args, int) {
    argumentCount(args, 0, 1);
    if (!args.empty()) {
      if (!lang::isText(args[0].get())) fail("The prompt must be a text.");
      writeOutput(lang::textOf(args[0].get()));
    }
    return {lang::text(self.readLine())};
  }

  // writebytes(FILE, A): the bytes of a uint8 array in storage order into a
  // file, made or emptied first; answers how many were written. Pixels a
  // program captured become a raw image file this way.
  static std::vector<Value> fnWriteBytes(Impl&, const std::vector<Value>& args, int) {
    argumentCount(args, 2, 2);
    if (!lang::isText(args[0].get())) fail("The file name must be a text.");
    const nxArray* data = args[1].get();
    if (nxGetClassID(data) != nxUINT8_CLASS) fail("The data must be a uint8 array.");
    const std::string file = lang::textOf(args[0].get());
    const size_t n = nxGetNumberOfElements(data);
    // Opening empties an existing file, so the argument checks above must come first: a wrong call
    // leaves the file untouched.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (n > 0) out.write(static_cast<const char*>(nxGetData(data)), static_cast<std::streamsize>(n));
    // Closing writes out what is still buffered, so a failure at that late point also shows in the
    // test below.
    out.close();
    if (!out) fail("Cannot write the file '" + file + "'.");
    return {lang::number(static_cast<double>(n))};
  }

  // clear: every variable; clear(NAME, ...): the named variables. The names
  // "lmqfunc", "functions" and "mex" clear the module instead; "all" clears
  // both.
  static std::vector<Value> fnClear(Impl& self, const std::vector<Value>& args, int nargout) {
    if (nargout > 0) fail("Too many output arguments.");
    if (args.empty()) self.variables.clear();
    // All arguments are checked before the first one is acted on, so a wrong argument clears
    // nothing.
    for (const Value& a : args)
      if (!lang::isText(a.get())) fail("clear needs names as texts.");
    for (const Value& a : args) {
      const std::string name = lang::textOf(a.get());
      const bool all = name == "all";
      if (all || name == "lmqfunc" || name == "functions" || name == "mex") {
        // This throws while module code is running, so "all" then keeps the variables as well.
        // Names given before it have already been cleared by that time.
        self.clearModule();
        if (all) self.variables.clear();
      } else {
        self.variables.erase(name);
      }
    }
    return {};
  }

  template <bool Floor>
  static std::vector<Value> fnRound(Impl&, const std::vector<Value>& args, int) {
    argumentCount(args, 1, 1);
    return {lang::roundElements(args[0].get(), Floor)};
  }

  // Built on first use and never changed after. The templates give each table name a function
  // pointer of its own, with the class or constant fixed in it.
  static const std::map<std::string, Builtin>& builtins() {
    static const std::map<std::string, Builtin> table = {
        {"double", convertTo<nxDOUBLE_CLASS>},  {"single", convertTo<nxSINGLE_CLASS>},
        {"int8", convertTo<nxINT8_CLASS>},      {"uint8", convertTo<nxUINT8_CLASS>},
        {"int16", convertTo<nxINT16_CLASS>},    {"uint16", convertTo<nxUINT16_CLASS>},
        {"int32", convertTo<nxINT32_CLASS>},    {"uint32", convertTo<nxUINT32_CLASS>},
        {"logical", convertTo<nxLOGICAL_CLASS>}, {"char", convertTo<nxCHAR_CLASS>},
        {"true", constant<0>},  {"false", constant<1>}, {"inf", constant<2>}, {"Inf", constant<2>},
        {"nan", constant<3>},   {"NaN", constant<3>},   {"pi", constant<4>},
        {"struct", fnStruct},   {"size", fnSize},       {"numel", fnNumel},   {"class", fnClass},
        {"disp", fnDisp},       {"pause", fnPause},     {"input", fnInput},     {"floor", fnRound<true>}, {"round", fnRound<false>},
        {"writebytes", fnWriteBytes}, {"clear", fnClear},
    };
    return table;
  }
};

// ---- The public interface ----

Interpreter::Interpreter(EntryPoint module) : impl_(std::make_unique<Impl>()) { impl_->module = module; }

Interpreter::~Interpreter() {
  // The registered functions hold a raw pointer to this Impl and must leave the table before it is
  // destroyed. If another interpreter has installed its own since, those entries stay.
  if (gInstalled == impl_.get()) {
    registerFunction("eval", nullptr);
    registerFunction("lmevalinbase", nullptr);
    gInstalled = nullptr;
  }
}

void Interpreter::setModule(EntryPoint module) { impl_->module = module; }
void Interpreter::setEventDispatcher(EventDispatcher dispatcher) { impl_->dispatcher = std::move(dispatcher); }
void Interpreter::setModuleUnloader(std::function<void()> unload) { impl_->unloadModule = std::move(unload); }
bool Interpreter::run(const std::string& program, bool keepGoing) { return impl_->run(program, keepGoing); }
void Interpreter::evaluate(const std::string& program) { impl_->evaluate(program); }
void Interpreter::pause(double seconds) { impl_->pause(seconds); }

// Makes this interpreter the one that module code reaches through eval and lmevalinbase. Both work
// on the same variables, since an interpreter has a single set. Installing again, or from another
// interpreter, replaces the earlier entries.
void Interpreter::installHostFunctions() {
  Impl* impl = impl_.get();
  gInstalled = impl;
  auto evalText = [impl](const char* name) {
    return [impl, name](int, nxArray*[], int nrhs, nxArray* prhs[]) {
      if (nrhs < 1) raiseError("", "Not enough input arguments.");
      if (!lang::isText(prhs[0])) raiseError("", std::string(name) + " needs a text argument.");
      // The output slots are never filled, so a statement that wants a value from eval finds its
      // output unset. Errors in the text leave through callHostFunction, which hands them to its
      // caller.
      impl->evaluate(lang::textOf(prhs[0]));
    };
  };
  registerFunction("eval", evalText("eval"));
  registerFunction("lmevalinbase", evalText("lmevalinbase"));
}

// The pointer is borrowed and stays the interpreter's; assigning to the variable or clearing it
// can end its life. An unknown name gives null.
const nxArray* Interpreter::variable(const std::string& name) const {
  const auto it = impl_->variables.find(name);
  return it == impl_->variables.end() ? nullptr : it->second.get();
}

// Takes over the array; a null value removes the variable instead. If module code created the
// array, it has to leave the temporary list first, or releaseTemporaries would free it while the
// variable still holds it.
void Interpreter::setVariable(const std::string& name, nxArray* value) {
  if (!value) {
    impl_->variables.erase(name);
    return;
  }
  detail::noteAdopted(value);
  impl_->variables[name] = lang::own(value);
}

void Interpreter::clearVariables() { impl_->variables.clear(); }

EventDispatcher glibEventDispatcher(void* handle) {
  using Iteration = int (*)(void* context, int mayBlock);
  void* symbol = dlsym(handle, "g_main_context_iteration");
  // Without the symbol the answer is an empty dispatcher, with which waits simply sleep.
  if (!symbol) return {};
  const Iteration iterate = reinterpret_cast<Iteration>(symbol);
  // The default context, never blocking: pause keeps its own clock.
  return [iterate] { return iterate(nullptr, 0) != 0; };
}

// The interpreter lives for this one program: its variables and its eval functions are gone on
// return. Exit hooks are not run here, so those the module registered stay pending.
bool runProgram(EntryPoint module, const std::string& program, bool keepGoing) {
  Interpreter interpreter(module);
  interpreter.installHostFunctions();
  return interpreter.run(program, keepGoing);
}

ProgramResult runProgramCaptured(EntryPoint module, const std::string& program, bool keepGoing) {
  // Must be created before the new sink is set, since it saves the one in use. Its destructor puts
  // that back even when the program throws, so no sink remains that writes into a result that is
  // gone.
  struct SinkScope {
    SinkScope() : saved(outputSink()) {}
    ~SinkScope() { setOutputSink(saved); }
    OutputSink saved;
  } scope;
  ProgramResult result;
  setOutputSink([&result](const std::string& text) { result.output += text; });
  result.ok = runProgram(module, program, keepGoing);
  return result;
}

}  // namespace kaldor

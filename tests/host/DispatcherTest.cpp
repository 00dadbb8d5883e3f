/*
 * Checks how the lm module picks a command from its name, which error ids and texts reach the
 * caller, and how the argument helpers judge their inputs. Whole commands go in through callLm and
 * come back as a HostCallResult. The helpers raise through the host, so they run inside
 * kaldor::callModule and the test catches kaldor::HostError outside it. Module functions have a
 * fixed signature and their lambdas capture nothing, so inputs and results cross that boundary in
 * static or namespace-level variables, which must be set before the call.
 */
#include "HostCall.h"

#include "host/Arguments.h"
#include "host/Dispatcher.h"
#include "host/HostServices.h"
#include "host/Registries.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

namespace {

// GoogleTest runs SetUp once before the first test, so the host functions, module path and sink
// are in place for the whole run.
class HostEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    kaldor::installStandardFunctions();
    // The name lmqfunc in this path is also the one expected in the block set-up error text
    // further down.
    kaldor::setModulePath("/opt/lm/bin/lmqfunc.so");
    kaldor::setOutputSink([](const std::string&) {});
  }
};
// Registration happens during static initialisation, before the tests start. GoogleTest takes
// ownership of the object, so it must not be deleted here.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

// The host always hands a module call one output slot at least.
nxArray* gSlots[1];

// Matching ignores case. A full name wins over longer names that begin with it; otherwise a prefix
// must fit a single row. "SaveSc" begins both SaveScene and SaveSceneRecord, so it is ambiguous,
// while "DrawNowPlease" runs past DrawNow and matches nothing.
TEST(CommandMatching, ExactPrefixAndAmbiguousNames) {
  const struct {
    const char* given;
    const char* chosen;  // null: no row
    CommandMatch match;
  } kCases[] = {
      {"SaveScene", "SaveScene", CommandMatch::Found},  // exact, though SaveSceneRecord comes first
      {"savescene", "SaveScene", CommandMatch::Found},
      {"SAVEscene", "SaveScene", CommandMatch::Found},
      {"SaveSc", nullptr, CommandMatch::Ambiguous},
      {"Get", nullptr, CommandMatch::Ambiguous},
      {"GetAll", "GetAllFigures", CommandMatch::Found},
      {"LMX3Load", "LMX3LoadScene", CommandMatch::Found},
      {"lmx3getf", "LMX3GetField", CommandMatch::Found},
      {"SaveSceneRecord", "SaveSceneRecord", CommandMatch::Found},
      {"DrawNowPlease", nullptr, CommandMatch::NotFound},
      {"Frobnicate", nullptr, CommandMatch::NotFound},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.given);
    const CommandRow* row = nullptr;
    EXPECT_EQ(matchCommand(c.given, &row), c.match);
    if (c.chosen) {
      // Stops the test before row->name is read through a null pointer.
      ASSERT_NE(row, nullptr);
      EXPECT_STREQ(row->name, c.chosen);
    }
  }
}

// SaveSceneRecord at 26 stands before SaveScene at 34, so a search that stopped at the first
// prefix hit would pick the wrong row for "SaveScene". Moving rows changes what the matching cases
// prove.
TEST(CommandMatching, TableHasItsFixedOrder) {
  // An assertion rather than an expectation, since the lines below index up to 37.
  ASSERT_EQ(commandCount(), 38);
  EXPECT_STREQ(commandTable()[0].name, "GetAllFigures");
  EXPECT_STREQ(commandTable()[6].name, "DrawNow");
  EXPECT_STREQ(commandTable()[19].name, "LMX3SetField");
  EXPECT_STREQ(commandTable()[26].name, "SaveSceneRecord");
  EXPECT_STREQ(commandTable()[34].name, "SaveScene");
  EXPECT_STREQ(commandTable()[37].name, "GetRemoteCount");
}

// The required counts include the command name: SaveScene's two arguments make 3. "savescenerec"
// is already longer than SaveScene, so only the record command can match it.
TEST(Dispatch, NameErrorsAndTheChosenHandler) {
  const struct {
    const char* name;
    const char* id;
    std::string message;
  } kCases[] = {
      {"Get", "LM:invalidfn", "Ambiguous function name"},
      {"Nothing", "LM:invalidfn", "Invalid function"},
      {"", "LM:invalidfn", "Function name must be a string."},
      // The handler that runs shows in its argument count: SaveScene takes
      // two arguments, SaveSceneRecord and LMX3LoadScene one.
      {"SaveScene", "LM:invalidinarg", "Invalid number of arguments (3 required).\n"},
      {"savescenerec", "LM:invalidinarg", "Invalid number of arguments (2 required).\n"},
      {"LMX3Load", "LM:invalidinarg", "Invalid number of arguments (2 required).\n"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const HostCallResult r = callLm(0, {text(c.name)});
    EXPECT_TRUE(r.raised);
    EXPECT_EQ(r.id, c.id);
    EXPECT_EQ(r.message, c.message);
  }
}

TEST(Dispatch, NoInputsAndNonTextNames) {
  const HostCallResult none = callLm(0, {});
  EXPECT_EQ(none.id, "LM:invalidinarg");
  EXPECT_EQ(none.message, "Not enough input arguments.");

  // With one input there is no fourth to examine, so a number here is treated as a bad command
  // name.
  const HostCallResult numeric = callLm(0, {number(3)});
  EXPECT_EQ(numeric.id, "LM:invalidfn");
  EXPECT_EQ(numeric.message, "Function name must be a string.");

  // Four inputs with a numeric fourth but a text first: still a command.
  const HostCallResult named = callLm(0, {text("Nothing"), number(1), number(2), number(3)});
  EXPECT_EQ(named.message, "Invalid function");
}

// Both the first and the fourth input must be numeric for this route. The error text shows which
// route was taken: a complaint about the flag means block set-up, one about the function name
// means command dispatch.
TEST(Dispatch, ANumberFirstWithANumericFourthInputIsTheBlockSetUp) {
  const HostCallResult r = callLm(0, {number(1), number(2), number(3), number(4)});
  EXPECT_TRUE(r.raised);
  EXPECT_EQ(r.message, "Invalid flag passed to NUX level2 Q-function \"lmqfunc\"");

  // A non-numeric fourth input keeps it on the command road.
  const HostCallResult s = callLm(0, {number(1), number(2), number(3), text("x")});
  EXPECT_EQ(s.message, "Function name must be a string.");
}

TEST(Dispatch, DrawNowTakesAnyArguments) {
  EXPECT_FALSE(callLm(0, {text("DrawNow")}).raised);
  EXPECT_FALSE(callLm(3, {text("drawnow"), number(1), text("extra"), cellOf({})}).raised);
}

// checkArguments raises through the host, so it runs inside a module call.
struct ArgumentCase {
  int nlhs;
  int maxOutputs;
  // One letter per argument after the name. The cases below use d for double, l for logical, s for
  // string, S for a cell array of strings, } for a cell array and ? for anything.
  const char* letters;
  std::vector<nxArray*> args;  // after the command name
};
// Points at check's own parameter, so it is valid only while check is running.
ArgumentCase* gArgumentCase = nullptr;

void runCheck(int, nxArray*[], int, const nxArray*[]) {
  // The null holds the command name's place, so the first argument sits at index 1 and the size
  // counts the name as well.
  std::vector<const nxArray*> in{nullptr};
  for (nxArray* a : gArgumentCase->args) in.push_back(a);
  checkArguments(gArgumentCase->nlhs, static_cast<int>(in.size()), in.data(), gArgumentCase->maxOutputs,
                 gArgumentCase->letters);
}

// Returns the error raised, or one with id "none" if the check passed. It takes over the arrays in
// c.args, so callers build new ones for each call.
kaldor::HostError check(ArgumentCase c) {
  gArgumentCase = &c;
  kaldor::HostError error{"none", "none"};
  try {
    kaldor::callModule(runCheck, 0, gSlots, 0, nullptr);
  } catch (const kaldor::HostError& e) {
    error = e;
  }
  // Runs after either outcome, once the module call no longer needs the arrays.
  for (nxArray* a : c.args) nxDestroyArray(a);
  return error;
}

TEST(CheckArguments, OrderAndTexts) {
  // Too many outputs is reported before the argument count.
  kaldor::HostError e = check({2, 1, "", {number(1), number(2)}});
  EXPECT_EQ(e.id, "");
  EXPECT_EQ(e.message, "Too many output arguments.");

  // LMX3SetField called with three arguments after its name.
  e = check({0, 0, "dSS}", {number(1), cellOf({}), cellOf({})}});
  // Four letters plus the name make 5, but only 4 inputs were given. The count is reported
  // although the second argument's type could also be judged.
  EXPECT_EQ(e.id, "LM:invalidinarg");
  EXPECT_EQ(e.message, "Invalid number of arguments (5 required).\n");

  // LMX3LoadScene with a number: arguments count from the command name.
  e = check({0, 1, "s", {number(4)}});
  EXPECT_EQ(e.message, "Argument #2 must be a string.");

  const struct {
    const char* letters;
    int bad;  // argument number reported
    const char* name;
  } kTypeCases[] = {
      {"dd", 3, "double"}, {"dl", 3, "logical"}, {"dS", 3, "cell array of strings"}, {"d}", 3, "cell array"}};
  for (const auto& t : kTypeCases) {
    SCOPED_TRACE(t.letters);
    // The number satisfies the leading d, so the text after it is the one at fault: name 1, number
    // 2, text 3.
    e = check({0, 0, t.letters, {number(1), text("x")}});
    EXPECT_EQ(e.message, "Argument #" + std::to_string(t.bad) + " must be a " + t.name + ".");
  }

  // A cell of numbers passes 'S'; '?' takes anything.
  e = check({0, 0, "dS?", {number(1), cellOf({number(2)}), text("x")}});
  EXPECT_EQ(e.id, "none");
}

TEST(ParseOnOff, SwitchValues) {
  static const struct {
    const char* value;
    int expected;  // -1: error
  } kCases[] = {{"on", 1}, {"OFF", 0}, {"On", 1}, {"yes", -1}, {"", -1}, {"onn", -1}};
  static int gResult;
  static const char* gValue;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.value);
    gValue = c.value;
    // Neither a valid result nor the error mark, so a value left over from the previous case
    // cannot pass for this one.
    gResult = -2;
    try {
      kaldor::callModule(
          [](int, nxArray*[], int, const nxArray*[]) {
            nxArray* v = nxCreateString(gValue);
            gResult = parseOnOff(v) ? 1 : 0;
          },
          0, gSlots, 0, nullptr);
    } catch (const kaldor::HostError& e) {
      gResult = -1;
      EXPECT_EQ(e.id, "LM:badpropval");
      EXPECT_EQ(e.message, "Values for switches must be 'on' or 'off'.");
    }
    EXPECT_EQ(gResult, c.expected);
  }
}

// Ids start at 1 and lose their fraction, so 2.9 finds world 2. Zero, negative ids and ids past
// the last world raise an error, and 1e12 must do so too rather than wrap to a small id.
TEST(WorldLookup, IdsAreTruncatedAndCheckedAgainstTheRegistry) {
  WorldRegistry& worlds = worldRegistry();
  VrmlScene* one = new VrmlScene;
  VrmlScene* two = new VrmlScene;
  // The cases rely on these exact ids, so the registry must be empty when the test starts.
  ASSERT_EQ(worlds.add(one), 1u);
  ASSERT_EQ(worlds.add(two), 2u);

  static const struct {
    double id;
    int found;  // 0: none
  } kCases[] = {{2.9, 2}, {1, 1}, {0, 0}, {-1, 0}, {3, 0}, {1e12, 0}};
  static VrmlScene* gFound;
  static double gId;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    gId = c.id;
    gFound = nullptr;
    try {
      kaldor::callModule(
          [](int, nxArray*[], int, const nxArray*[]) { gFound = getWorldArg(nxCreateDoubleScalar(gId)); }, 0,
          gSlots, 0, nullptr);
      EXPECT_EQ(gFound, c.found == 1 ? one : two);
    } catch (const kaldor::HostError& e) {
      EXPECT_EQ(c.found, 0);
      EXPECT_EQ(e.id, "LM:invalidworld");
      EXPECT_EQ(e.message, "Invalid world.");
    }
  }

  // The text "1" would name an existing world if it were converted, which shows that the type is
  // checked first.
  try {
    kaldor::callModule([](int, nxArray*[], int, const nxArray*[]) { getWorldArg(nxCreateString("1")); }, 0,
                       gSlots, 0, nullptr);
    ADD_FAILURE() << "a text world id was accepted";
  } catch (const kaldor::HostError& e) {
    EXPECT_EQ(e.id, "LM:invalidinarg");
    EXPECT_EQ(e.message, "World identifier must be a number.");
  }
  // Comes last because the lookups above still need both worlds.
  worlds.deleteAll();
}

TEST(FigureLookup, NoFigureAndNonNumbers) {
  // Entries stay null if no error is raised, and EXPECT_STREQ then fails against "ok".
  const char* messages[2] = {};
  try {
    kaldor::callModule([](int, nxArray*[], int, const nxArray*[]) { getFigureArg(nxCreateDoubleScalar(1)); }, 0,
                       gSlots, 0, nullptr);
  } catch (const kaldor::HostError& e) {
    messages[0] = e.message == "Invalid figure." && e.id == "LM:invalidfigure" ? "ok" : "wrong";
  }
  try {
    // A logical true is refused as a non-number, even though it could be read as 1.
    kaldor::callModule([](int, nxArray*[], int, const nxArray*[]) { getFigureArg(nxCreateLogicalScalar(true)); },
                       0, gSlots, 0, nullptr);
  } catch (const kaldor::HostError& e) {
    messages[1] = e.message == "Figure identifier must be a number." ? "ok" : "wrong";
  }
  EXPECT_STREQ(messages[0], "ok");
  EXPECT_STREQ(messages[1], "ok");
}

}  // namespace

namespace {

TEST(ShowHelp, RunsTheHelpViewerAndSurvivesItsFailure) {
  static std::string gCommand;
  // Replaces eval with a function that records the command text and then fails, as if the viewer
  // did not exist.
  kaldor::registerFunction("eval", [](int, nxArray*[], int nrhs, nxArray* prhs[]) {
    char* t = nrhs == 1 ? nxArrayToString(prhs[0]) : nullptr;
    gCommand = t ? t : "";
    // The text is already copied into gCommand, and it must be freed before raiseError, which does
    // not return.
    nxFree(t);
    kaldor::raiseError("KALDOR:undefined", "Undefined function 'helpview'.");
  });
  // Set only after showHelp comes back, so it proves that the error raised by eval did not cut the
  // module function short.
  static bool gReturned = false;
  kaldor::callModule(
      [](int, nxArray*[], int, const nxArray*[]) {
        showHelp("lm_viewer");
        gReturned = true;
      },
      0, gSlots, 0, nullptr);
  EXPECT_TRUE(gReturned);
  EXPECT_EQ(gCommand, "helpview(fullfile(docroot, 'toolbox', 'lm', 'lm.map'), 'lm_viewer');");
}

}  // namespace

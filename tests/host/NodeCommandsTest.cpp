// The node commands as a host program sees them, on a world of named nodes
// (data/nodes.wrl). Every program loads and opens its own copy of the world,
// so the programs do not depend on one another or on world ids.
#include "HostCall.h"

#include "host/NodeAccess.h"
#include "host/Registries.h"
#include "kaldor/host.h"
#include "kaldor/interpreter.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/Mat4d.h"
#include "vrml/parser/VrmlNodeProto.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

const std::string kWorldFile = std::string(LM_TEST_DATA_DIR) + "/nodes.wrl";

// Prepares the process once, before the first test runs. Every test here goes through the module,
// whether by a program or by callLm, so none of them repeats this set-up.
class HostEnvironment : public ::testing::Environment {
public:
  void SetUp() override {
    kaldor::installStandardFunctions();
    kaldor::setModulePath("/opt/lm/bin/lmqfunc.so");
  }
};
// The initializer of this constant runs before main, so the environment is registered before the
// tests start. GoogleTest takes ownership of the object and deletes it, so nothing here may.
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new HostEnvironment);

// Runs a program after loading and opening the world as `w` (and loading,
// without opening, a second world as `u`); answers everything it printed.
// Errors print and the program goes on.
std::string run(const std::string& program) {
  // Each statement of the prologue ends in a semicolon, which keeps its value from being printed.
  // A statement left open here would put an extra line in front of the expected output of every
  // case.
  const std::string prologue = "w = lmqfunc('LMX3LoadScene', '" + kWorldFile +
                               "'); lmqfunc('LMX3SceneOpen', w);\n"
                               "u = lmqfunc('LMX3LoadScene', '" + kWorldFile + "');\n";
  return kaldor::runProgramCaptured(nuxFunction, prologue + program, true).output;
}

// One row of a test table. The label names the row in a failure message, and the output is the
// exact text the program prints, so spacing, class, size and the closing newline all count. An
// empty output means that the program must print nothing at all.
struct ProgramCase {
  const char* what;
  const char* program;
  const char* output;
};

// Runs the half-open range of rows through run(), each as a program of its own with newly loaded
// worlds. The comparison is an EXPECT, so a row that fails does not keep the later rows from
// running.
void runCases(const ProgramCase* begin, const ProgramCase* end) {
  for (const ProgramCase* c = begin; c != end; ++c) {
    // All rows share the one comparison below, so its line number says nothing about which row
    // failed; the trace adds the row's label to the message.
    SCOPED_TRACE(c->what);
    EXPECT_EQ(run(c->program), c->output);
  }
}
// std::begin and std::end find the length from the array type, so the argument must be the table
// itself. A pointer to its first row does not compile.
#define RUN_CASES(table) runCases(std::begin(table), std::end(table))

// P's value_changed drives T's translation, and T's drives T2's, so reading T2 tells whether an
// event went the whole way. Setting P's fraction to 0.5 must show 5 10 15 at P, at T and at T2,
// while writing T directly must show at T2 only what was written.
TEST(SetAndGetField, FieldsEventInsAndRoutes) {
  // The expected texts also fix the conversions. 2.5 written to whichChoice reads back as int32 3,
  // 'On' written to headlight reads back as logical 1, and a 1x3 cell of texts comes back as a 3x1
  // cell. For [Inf 1 NaN] only the middle element is taken, so a translation of 0 0 0 becomes 0 1
  // 0.
  const ProgramCase kCases[] = {
      {"an exposed field is written and sent on along its routes",
       "lmqfunc('LMX3SetField', w, {'T'}, {'translation'}, {[1 2 3]});\n"
       "v = lmqfunc('LMX3GetField', w, {'T', 'T', 'T2'}, {'translation', 'translation_changed', 'translation'})\n",
       "v = cell 1x3 {single 1x3 [1 2 3], single 1x3 [1 2 3], single 1x3 [1 2 3]}\n"},
      {"set_ names reach the same field",
       "lmqfunc('LMX3SetField', w, {'T'}, {'set_translation'}, {[4 5 6]});\n"
       "v = lmqfunc('LMX3GetField', w, {'T2'}, {'translation'})\n",
       "v = cell 1x1 {single 1x3 [4 5 6]}\n"},
      {"an eventIn without a field goes through a value of its type, and routes move T",
       "lmqfunc('LMX3SetField', w, {'P'}, {'set_fraction'}, {0.5});\n"
       "v = lmqfunc('LMX3GetField', w, {'P', 'T', 'T2'}, {'value_changed', 'translation_changed', 'translation'})\n",
       "v = cell 1x3 {single 1x3 [5 10 15], single 1x3 [5 10 15], single 1x3 [5 10 15]}\n"},
      {"a plain field is only written",
       "lmqfunc('LMX3SetField', w, {'B'}, {'size'}, {[4 5 6]});\n"
       "v = lmqfunc('LMX3GetField', w, {'B'}, {'size'})\n",
       "v = cell 1x1 {single 1x3 [4 5 6]}\n"},
      {"several items in order, the same field twice",
       "lmqfunc('LMX3SetField', w, {'T', 'B', 'T'}, {'translation', 'size', 'translation'}, {[1 1 1], [2 2 2], [3 3 3]});\n"
       "v = lmqfunc('LMX3GetField', w, {'T', 'B'}, {'translation', 'size'})\n",
       "v = cell 1x2 {single 1x3 [3 3 3], single 1x3 [2 2 2]}\n"},
      {"the value's host class is converted",
       "lmqfunc('LMX3SetField', w, {'T', 'SW', 'N'}, {'translation', 'whichChoice', 'headlight'},"
       " {int32([7 8 9]), 2.5, 'On'});\n"
       "v = lmqfunc('LMX3GetField', w, {'T', 'SW', 'N'}, {'translation', 'whichChoice', 'headlight'})\n",
       "v = cell 1x3 {single 1x3 [7 8 9], int32 1x1 [3], logical 1x1 [1]}\n"},
      {"texts and lists",
       "lmqfunc('LMX3SetField', w, {'W', 'W', 'C'}, {'title', 'info', 'point'}, {'new', {'x', 'y', 'z'}, [1 2 3; 4 5 6]});\n"
       "v = lmqfunc('LMX3GetField', w, {'W', 'W', 'C'}, {'title', 'info', 'point'})\n",
       "v = cell 1x3 {char 1x3 'new', cell 3x1 {char 1x1 'x'; char 1x1 'y'; char 1x1 'z'}, single 2x3 [1 2 3; 4 5 6]}\n"},
      {"times, and node values, which have no host form",
       "v = lmqfunc('LMX3GetField', w, {'TS', 'S', 'G'}, {'cycleInterval', 'geometry', 'children'})\n",
       "v = cell 1x3 {double 1x1 [2], double 0x0 [], double 0x0 []}\n"},
      {"a value the node only reads out is written into its field; isBound is read from the bind stack",
       "lmqfunc('AddNode', w, '', '', 'V', 'Viewpoint');\n"
       "lmqfunc('LMX3SetField', w, {'TS', 'V'}, {'isActive', 'isBound'}, {true, true});\n"
       "v = lmqfunc('LMX3GetField', w, {'TS', 'V'}, {'isActive', 'isBound'})\n",
       "v = cell 1x2 {logical 1x1 [1], logical 1x1 [0]}\n"},
      {"NaN and infinite elements leave theirs as they were: no saved world could hold them",
       "lmqfunc('LMX3SetField', w, {'T'}, {'translation'}, {[Inf 1 NaN]});\n"
       "v = lmqfunc('LMX3GetField', w, {'T'}, {'translation'})\n",
       "v = cell 1x1 {single 1x3 [0 1 0]}\n"},
      {"a PROTO instance's fields",
       "v = lmqfunc('LMX3GetField', w, {'I'}, {'where'})\n",
       "v = cell 1x1 {single 1x3 [1 1 1]}\n"},
      {"GetField answers even without a requested output",
       "lmqfunc('LMX3GetField', w, {'B'}, {'size'})\n",
       "ans = cell 1x1 {single 1x3 [1 2 3]}\n"},
      {"empty lists",
       "lmqfunc('LMX3SetField', w, {}, {}, {});\n"
       "v = lmqfunc('LMX3GetField', w, {}, {})\n",
       "v = cell 1x0 {}\n"},
  };
  // The rows can stand in any order because no write outlives its program: one row sets B's size
  // to 4 5 6, and a later one still reads the file's 1 2 3.
  RUN_CASES(kCases);
}

// The rows fix the order of the checks as well as their texts. Unequal counts are reported even
// for world 99, which does not exist, so the counts come first; then the world, then the node and
// field names. World u is loaded but not open, and its nodes are not found by name.
TEST(SetAndGetField, Errors) {
  // SetField and GetField report the same mistakes under different ids, and host programs can tell
  // them apart. A missing node is nosuchnode with its name for SetField but plain invalidnode for
  // GetField, which gives that answer for world 99 too, where SetField says invalidworld.
  const ProgramCase kCases[] = {
      {"counts are checked before the world",
       "lmqfunc('LMX3SetField', 99, {'T', 'T', 'T'}, {'a', 'b', 'c'}, {1, 2});\n"
       "lmqfunc('LMX3GetField', 99, {'T', 'T'}, {'a'});\n",
       "error(LM:invalidinarg): Number of node names, field names and values must be equal.\n"
       "error(LM:invalidinarg): Number of node names and field names must be equal.\n"},
      {"the world",
       "lmqfunc('LMX3SetField', 99, {'T'}, {'translation'}, {[1 2 3]});\n"
       "lmqfunc('LMX3SetField', 'w', {'T'}, {'translation'}, {[1 2 3]});\n",
       "error(LM:invalidworld): Invalid world.\n"
       "error(LM:invalidinarg): Argument #2 must be a double.\n"},
      {"names and fields that are not there",
       "lmqfunc('LMX3SetField', w, {'Nope'}, {'translation'}, {[1 2 3]});\n"
       "lmqfunc('LMX3SetField', u, {'T'}, {'translation'}, {[1 2 3]});\n"
       "lmqfunc('LMX3SetField', w, {'T'}, {'bogus'}, {1});\n"
       "lmqfunc('LMX3SetField', w, {'P'}, {'fraction_changed'}, {1});\n",
       "error(LM:nosuchnode): Node 'Nope' not found.\n"
       "error(LM:nosuchnode): Node 'T' not found.\n"
       "error(LM:nosuchfield): No field 'bogus' of type Transform found in node 'T'.\n"
       "error(LM:nosuchfield): No field 'fraction_changed' of type PositionInterpolator found in node 'P'.\n"},
      {"names that are not texts",
       "lmqfunc('LMX3SetField', w, {5}, {'translation'}, {[1 2 3]});\n"
       "lmqfunc('LMX3SetField', w, {'T'}, {5}, {[1 2 3]});\n"
       "lmqfunc('LMX3GetField', w, {5}, {'translation'});\n"
       "lmqfunc('LMX3GetField', w, {'T'}, {5});\n",
       "error(LM:invalidinarg): Node name must be a string.\n"
       "error(LM:invalidinarg): Field name must be a string.\n"
       "error(LM:invalidinarg): Node name must be a string.\n"
       "error(LM:invalidinarg): Field name must be a string.\n"},
      {"refused values change nothing",
       "lmqfunc('LMX3SetField', w, {'T'}, {'translation'}, {[1 2]});\n"
       "lmqfunc('LMX3SetField', w, {'T'}, {'translation'}, {[1; 2; 3]});\n"
       "lmqfunc('LMX3SetField', w, {'C'}, {'point'}, {[1 2]});\n"
       "lmqfunc('LMX3SetField', w, {'W'}, {'info'}, {{'a', 'b'; 'c', 'd'}});\n"
       "lmqfunc('LMX3SetField', w, {'W'}, {'info'}, {{'a', 5}});\n"
       "lmqfunc('LMX3SetField', w, {'N'}, {'headlight'}, {'yes'});\n"
       "lmqfunc('LMX3SetField', w, {'P'}, {'set_fraction'}, {'half'});\n"
       "lmqfunc('LMX3SetField', w, {'S'}, {'geometry'}, {1});\n"
       "v = lmqfunc('LMX3GetField', w, {'T', 'C', 'W', 'N', 'T2'}, {'translation', 'point', 'info', 'headlight', 'translation'})\n",
       "error(LM:invfieldval): Invalid value for field 'translation' of type SFVec3f.\n"
       "error(LM:invfieldval): Invalid value for field 'translation' of type SFVec3f.\n"
       "error(LM:invfieldval): Invalid value for field 'point' of type MFVec3f.\n"
       "error(LM:invfieldval): Invalid value for field 'info' of type MFString.\n"
       "error(LM:invfieldval): Invalid value for field 'info' of type MFString.\n"
       "error(LM:invfieldval): Invalid value for field 'headlight' of type SFBool.\n"
       "error(LM:invfieldval): Invalid value for field 'set_fraction' of type SFFloat.\n"
       "error(LM:invfieldval): Invalid value for field 'geometry' of type SFNode.\n"
       "v = cell 1x5 {single 1x3 [0 0 0], single 1x3 [0 0 0], cell 2x1 {char 1x1 'a'; char 1x1 'b'}, logical 1x1 [0],"
       " single 1x3 [0 0 0]}\n"},
      {"an error stops the list; the items before it stay",
       "lmqfunc('LMX3SetField', w, {'T', 'Nope', 'B'}, {'translation', 'translation', 'size'}, {[1 2 3], 1, [9 9 9]});\n"
       "v = lmqfunc('LMX3GetField', w, {'T', 'B'}, {'translation', 'size'})\n",
       "error(LM:nosuchnode): Node 'Nope' not found.\n"
       "v = cell 1x2 {single 1x3 [1 2 3], single 1x3 [1 2 3]}\n"},
      {"GetField finds nodes as every node command does",
       "lmqfunc('LMX3GetField', w, {'Nope'}, {'translation'});\n"
       "lmqfunc('LMX3GetField', u, {'T'}, {'translation'});\n"
       "lmqfunc('LMX3GetField', 99, {'T'}, {'translation'});\n"
       "lmqfunc('LMX3GetField', w, {'T'}, {'bogus'});\n"
       "lmqfunc('LMX3GetField', w, {'P'}, {'set_fraction'});\n",
       "error(LM:invalidnode): Invalid node.\n"
       "error(LM:invalidnode): Invalid node.\n"
       "error(LM:invalidnode): Invalid node.\n"
       "error(LM:invalidfield): Invalid field.\n"
       "error(LM:invalidfield): Invalid field.\n"},
  };
  // Reading the fields back after the errors is what proves that refused values leave no trace; T2
  // is read as well, since an event sent before the refusal would show there. In the list that
  // stops at 'Nope', T keeps its new 1 2 3, while B still has the file's size instead of 9 9 9.
  RUN_CASES(kCases);
}

// World u, loaded but not open, and world 99, not in use, part ways here. NodeExists answers 0 for
// both, NodeType raises invalidnode for both, but ListSceneNodes gives an empty 0x1 cell for u and
// an error for 99. Names are compared with their case: 'T' exists and 't' does not.
TEST(NodeQueries, ExistsTypeAndNames) {
  // The row without outputs uses world 99 on purpose. Its empty expected text shows that these
  // commands return before they look at the world, since otherwise NodeType and ListSceneNodes
  // would print an error.
  const ProgramCase kCases[] = {
      {"NodeExists answers, also for ids not in use",
       "e = [lmqfunc('LMX3NodeExists', w, 'T'), lmqfunc('LMX3NodeExists', w, 'Nope'),"
       " lmqfunc('LMX3NodeExists', w, 't'), lmqfunc('LMX3NodeExists', u, 'T'), lmqfunc('LMX3NodeExists', 99, 'T')]\n",
       "e = logical 1x5 [1 0 0 0 0]\n"},
      {"the answering commands do nothing without a requested output",
       "lmqfunc('LMX3NodeExists', 99, 'T')\n"
       "lmqfunc('LMX3NodeType', 99, 'T')\n"
       "lmqfunc('LMX3ListNodeFields', 99, 'T')\n"
       "lmqfunc('ListSceneNodes', 99)\n",
       ""},
      {"type names, a PROTO instance answering its PROTO",
       "t = lmqfunc('LMX3NodeType', w, 'T')\n"
       "t = lmqfunc('LMX3NodeType', w, 'I')\n"
       "t = lmqfunc('LMX3NodeType', w, 'Nope')\n"
       "t = lmqfunc('LMX3NodeType', u, 'T')\n"
       "t = lmqfunc('LMX3NodeType', 99, 'T')\n",
       "t = char 1x9 'Transform'\n"
       "t = char 1x5 'Thing'\n"
       "error(LM:invalidnode): Invalid node.\n"
       "error(LM:invalidnode): Invalid node.\n"
       "error(LM:invalidnode): Invalid node.\n"},
      {"DEF names in the order the file gives them",
       "n = lmqfunc('ListSceneNodes', w)\n"
       "n = lmqfunc('ListSceneNodes', u)\n"
       "n = lmqfunc('ListSceneNodes', 99)\n",
       "n = cell 13x1 {char 1x1 'T'; char 1x1 'S'; char 1x1 'B'; char 1x2 'T2'; char 1x1 'P'; char 1x1 'G'; char 1x1 'N';"
       " char 1x1 'W'; char 1x2 'SW'; char 1x2 'TS'; char 1x1 'C'; char 1x1 'I'; char 1x2 'PR'}\n"
       "n = cell 0x1 {}\n"
       "error(LM:invalidworld): Invalid world.\n"},
  };
  RUN_CASES(kCases);
}

// Each row of a listing is name, type and kind, grouped as eventIns, exposed fields, plain fields
// and eventOuts. The events that an exposed field implies get no rows of their own: P lists key,
// but neither set_key nor key_changed.
TEST(NodeQueries, InterfaceListing) {
  // The PROTO named PR tests how those implied events are recognised. gotoX has four characters
  // before the X, just as set_X would, so a check that skipped four characters without comparing
  // them would drop it from the listing.
  const ProgramCase kCases[] = {
      {"an interpolator: eventIn, exposed fields, eventOut",
       "f = lmqfunc('LMX3ListNodeFields', w, 'P')\n",
       "f = cell 4x3 {char 1x12 'set_fraction', char 1x7 'SFFloat', char 1x7 'eventIn';"
       " char 1x3 'key', char 1x7 'MFFloat', char 1x12 'exposedField';"
       " char 1x8 'keyValue', char 1x7 'MFVec3f', char 1x12 'exposedField';"
       " char 1x13 'value_changed', char 1x7 'SFVec3f', char 1x8 'eventOut'}\n"},
      {"a time sensor's eventOuts after its exposed fields",
       "f = lmqfunc('LMX3ListNodeFields', w, 'TS')\n",
       "f = cell 9x3 {char 1x13 'cycleInterval', char 1x6 'SFTime', char 1x12 'exposedField';"
       " char 1x7 'enabled', char 1x6 'SFBool', char 1x12 'exposedField';"
       " char 1x4 'loop', char 1x6 'SFBool', char 1x12 'exposedField';"
       " char 1x9 'startTime', char 1x6 'SFTime', char 1x12 'exposedField';"
       " char 1x8 'stopTime', char 1x6 'SFTime', char 1x12 'exposedField';"
       " char 1x9 'cycleTime', char 1x6 'SFTime', char 1x8 'eventOut';"
       " char 1x16 'fraction_changed', char 1x7 'SFFloat', char 1x8 'eventOut';"
       " char 1x8 'isActive', char 1x6 'SFBool', char 1x8 'eventOut';"
       " char 1x4 'time', char 1x6 'SFTime', char 1x8 'eventOut'}\n"},
      {"a PROTO: an eventIn that only resembles a field's stays listed",
       "f = lmqfunc('LMX3ListNodeFields', w, 'PR')\n",
       "f = cell 4x3 {char 1x5 'gotoX', char 1x7 'SFFloat', char 1x7 'eventIn';"
       " char 1x5 'where', char 1x7 'SFVec3f', char 1x12 'exposedField';"
       " char 1x1 'X', char 1x7 'SFFloat', char 1x5 'field';"
       " char 1x5 'Xtime', char 1x6 'SFTime', char 1x8 'eventOut'}\n"},
      {"errors",
       "f = lmqfunc('LMX3ListNodeFields', w, 'Nope')\n"
       "f = lmqfunc('LMX3ListNodeFields', u, 'T')\n",
       "error(LM:invalidnode): Invalid node.\n"
       "error(LM:invalidnode): Invalid node.\n"},
  };
  RUN_CASES(kCases);
}

// A stand-in for the Script node's own declarations: the node named G
// declares one of each kind.
const VrmlNode* gScriptNode = nullptr;
// Claims the one node that gScriptNode points to and answers false for the others, which leaves
// their listings as their type gives them.
bool readStandInScript(const VrmlNode& node, ScriptDeclarations& out) {
  // The three lists are static because the caller receives their addresses and reads them after
  // this function has returned.
  static const VrmlInterfaceList eventIns = {VrmlInterfaceDecl("go", VrmlField::SFBOOL)};
  static const VrmlInterfaceList fields = {VrmlInterfaceDecl("count", VrmlField::SFINT32)};
  static const VrmlInterfaceList eventOuts = {VrmlInterfaceDecl("done", VrmlField::SFTIME)};
  // Nodes are compared by address, not by name, so a G in another loaded copy of the world is not
  // taken for this one. While gScriptNode is null, no node matches.
  if (&node != gScriptNode) return false;
  out.eventIns = &eventIns;
  out.fields = &fields;
  out.eventOuts = &eventOuts;
  return true;
}

// The Group type has five entries of its own and the reader adds three, hence the eight rows
// expected below. Each addition must close its group: go after the type's eventIns, count after
// bboxSize, and done in the eventOuts, where Group has none.
TEST(NodeQueries, AScriptsOwnDeclarationsFollowEachGroupOfItsType) {
  HostCallResult load = callLm(1, {text("LMX3LoadScene"), text(kWorldFile.c_str())});
  const double id = nxGetScalar(load.outputs[0]);
  ASSERT_FALSE(callLm(0, {text("LMX3SceneOpen"), number(id)}).raised);
  // The node has to be known before the reader is installed, because the reader decides by this
  // pointer.
  gScriptNode = worldRegistry().find(static_cast<uint32_t>(id))->findNodeByName("G");
  setScriptDeclarationReader(readStandInScript);
  const HostCallResult r = callLm(1, {text("LMX3ListNodeFields"), number(id), text("G")});
  setScriptDeclarationReader(nullptr);
  ASSERT_FALSE(r.raised) << r.message;
  EXPECT_EQ(kaldor::formatValue(r.outputs[0]),
            "cell 8x3 {char 1x11 'addChildren', char 1x6 'MFNode', char 1x7 'eventIn';"
            " char 1x14 'removeChildren', char 1x6 'MFNode', char 1x7 'eventIn';"
            " char 1x2 'go', char 1x6 'SFBool', char 1x7 'eventIn';"
            " char 1x8 'children', char 1x6 'MFNode', char 1x12 'exposedField';"
            " char 1x10 'bboxCenter', char 1x7 'SFVec3f', char 1x5 'field';"
            " char 1x8 'bboxSize', char 1x7 'SFVec3f', char 1x5 'field';"
            " char 1x5 'count', char 1x7 'SFInt32', char 1x5 'field';"
            " char 1x4 'done', char 1x6 'SFTime', char 1x8 'eventOut'}");
}

// Writes a world whose PROTO has 1500 fields and asks for its listing. Checking the row count
// together with the last row shows that nothing was cut off or left unset at the end.
TEST(NodeQueries, TheListingHasNoFixedLength) {
  // Far more interface entries than any built-in type has.
  constexpr int kFields = 1500;
  // mkdtemp writes the final name over the six X characters, so this has to be a writable array
  // and not a pointer to a literal.
  char dir[] = "/tmp/lmnodesXXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = std::string(dir) + "/big.wrl";
  {
    // The stream belongs to the inner block and closes at its end, so the whole file is written
    // out before LMX3LoadScene reads it.
    std::ofstream out(file);
    out << "#VRML V2.0 utf8\nPROTO Big [\n";
    for (int i = 0; i < kFields; ++i) out << "field SFInt32 f" << i << " 0\n";
    // The listing command looks nodes up by DEF name, so the world needs a named instance; the
    // PROTO declaration alone would give it nothing to find.
    out << "] { Group {} }\nDEF BIG Big {}\n";
  }
  HostCallResult load = callLm(1, {text("LMX3LoadScene"), text(file.c_str())});
  const double id = nxGetScalar(load.outputs[0]);
  ASSERT_FALSE(callLm(0, {text("LMX3SceneOpen"), number(id)}).raised);
  const HostCallResult r = callLm(1, {text("LMX3ListNodeFields"), number(id), text("BIG")});
  ASSERT_FALSE(r.raised) << r.message;
  ASSERT_EQ(nxGetM(r.outputs[0]), size_t(kFields));
  ASSERT_EQ(nxGetN(r.outputs[0]), 3u);
  // Cells are counted down the columns. With 1500 rows, index 1499 is the last row of the name
  // column, and index 3 * 1500 - 1 = 4499 is the last row of the kind column.
  EXPECT_EQ(kaldor::formatValue(nxGetCell(r.outputs[0], kFields - 1)), "char 1x5 'f1499'");
  EXPECT_EQ(kaldor::formatValue(nxGetCell(r.outputs[0], 3 * kFields - 1)), "char 1x5 'field'");
  // rmdir only removes an empty directory, so the file has to go first.
  std::remove(file.c_str());
  rmdir(dir);
}

// Checks through later commands of the same program that an added node is a full member of the
// world: it can be found, written, listed and used as a parent. New names go to the end of the
// listing, which grows from 13 to 15 when NEW and X are added.
TEST(AddAndRemoveNode, ProgramsSeeTheNewNodes) {
  // In the row of errors each call gets one check further than the last, apart from the final one.
  // 'Nonsense' under the taken name T reports the type, so the type is checked before the name.
  // Type names are compared with their case, so 'group' is unknown.
  const ProgramCase kCases[] = {
      {"an empty parent name is the root's children, whatever field is named",
       "lmqfunc('AddNode', w, '', 'whatever', 'NEW', 'Transform');\n"
       "lmqfunc('LMX3SetField', w, {'NEW'}, {'translation'}, {[1 2 3]});\n"
       "t = lmqfunc('LMX3NodeType', w, 'NEW')\n"
       "v = lmqfunc('LMX3GetField', w, {'NEW'}, {'translation'})\n",
       "t = char 1x9 'Transform'\n"
       "v = cell 1x1 {single 1x3 [1 2 3]}\n"},
      {"a PROTO type of the world",
       "lmqfunc('AddNode', w, 'G', 'children', 'NEW', 'Thing');\n"
       "t = lmqfunc('LMX3NodeType', w, 'NEW')\n",
       "t = char 1x5 'Thing'\n"},
      {"the new node is listed after the file's nodes",
       "lmqfunc('AddNode', w, 'T', 'children', 'NEW', 'Group');\n"
       "lmqfunc('AddNode', w, 'NEW', 'children', 'X', 'Shape');\n"
       "n = lmqfunc('ListSceneNodes', w)\n",
       "n = cell 15x1 {char 1x1 'T'; char 1x1 'S'; char 1x1 'B'; char 1x2 'T2'; char 1x1 'P'; char 1x1 'G'; char 1x1 'N';"
       " char 1x1 'W'; char 1x2 'SW'; char 1x2 'TS'; char 1x1 'C'; char 1x1 'I'; char 1x2 'PR'; char 1x3 'NEW';"
       " char 1x1 'X'}\n"},
      {"replacing an SFNode's node lets the old one go",
       "lmqfunc('AddNode', w, 'S', 'geometry', 'SPH', 'Sphere');\n"
       "e = [lmqfunc('LMX3NodeExists', w, 'SPH'), lmqfunc('LMX3NodeExists', w, 'B')]\n",
       "e = logical 1x2 [1 0]\n"},
      {"errors, in the order they are checked",
       "lmqfunc('AddNode', u, '', '', 'NEW', 'Group');\n"
       "lmqfunc('AddNode', 99, '', '', 'NEW', 'Group');\n"
       "lmqfunc('AddNode', w, 'Nope', 'children', 'NEW', 'Group');\n"
       "lmqfunc('AddNode', w, 'G', 'kids', 'NEW', 'Group');\n"
       "lmqfunc('AddNode', w, 'T', 'translation', 'NEW', 'Group');\n"
       "lmqfunc('AddNode', w, 'G', 'children', 'T', 'Nonsense');\n"
       "lmqfunc('AddNode', w, 'G', 'children', 'T', 'Group');\n"
       "lmqfunc('AddNode', w, 'G', 'children', 'NEW', 'group');\n"
       "e = [lmqfunc('LMX3NodeExists', w, 'NEW'), lmqfunc('LMX3NodeExists', u, 'NEW')]\n"
       "t = lmqfunc('LMX3NodeType', w, 'T')\n",
       "error(LM:worldnotopen): World is not open.\n"
       "error(LM:invalidworld): Invalid world.\n"
       "error(LM:nosuchnode): Parent node not found.\n"
       "error(LM:nosuchfield): Parent field not found.\n"
       "error(LM:invalidfield): Parent field is not of SFNode/MFNode type.\n"
       "error(LM:invalidnode): Unknown node type.\n"
       "error(LM:invalidnode): Node already exists.\n"
       "error(LM:invalidnode): Unknown node type.\n"
       "e = logical 1x2 [0 0]\n"
       "t = char 1x9 'Transform'\n"},
      {"a node the parent field refuses by its class: nothing is made",
       "lmqfunc('AddNode', w, 'S', 'appearance', 'A', 'Appearance');\n"
       "lmqfunc('AddNode', w, 'A', 'material', 'BOX', 'Box');\n"
       "lmqfunc('AddNode', w, 'A', 'material', 'M', 'Material');\n"
       "e = [lmqfunc('LMX3NodeExists', w, 'BOX'), lmqfunc('LMX3NodeExists', w, 'M')]\n",
       "error(LM:invalidnode): Invalid type (SFNode) for material field of Appearance node (expected Material).\n"
       "e = logical 1x2 [0 1]\n"},
      {"RemoveNode takes a node out; a name no node bears is no error",
       "lmqfunc('RemoveNode', w, 'G');\n"
       "lmqfunc('RemoveNode', w, 'Nope');\n"
       "lmqfunc('RemoveNode', u, 'G');\n"
       "lmqfunc('RemoveNode', 99, 'G');\n"
       "e = [lmqfunc('LMX3NodeExists', w, 'G'), lmqfunc('LMX3NodeExists', w, 'T')]\n",
       "error(LM:invalidworld): Invalid world.\n"
       "e = logical 1x2 [0 1]\n"},
  };
  // RemoveNode is more lenient than AddNode: a missing name and the unopened world u pass
  // silently, and only world 99 prints an error. That is why four calls leave one error line.
  // After B is replaced as S's geometry its name finds nothing either, though no RemoveNode was
  // called.
  RUN_CASES(kCases);
}

// A watch is a switch and not a count: set twice and cleared once, it is off, and clearing it
// again is no error. It also belongs to the exact name given, so watching cycleInterval leaves
// set_cycleInterval unwatched. NaN, -2 and [3 0] all switch on.
TEST(Watches, OnOffAndChecks) {
  // The watch list is the program's, not the world's: names unique to this
  // test keep it apart from others run in the same process.
  const ProgramCase kCases[] = {
      {"on, off, and every non-zero switch value is on",
       "g = lmqfunc('GetWatch', w, 'TS', 'cycleInterval')\n"
       "lmqfunc('SetWatch', w, 'TS', 'cycleInterval', 1);\n"
       "g = lmqfunc('GetWatch', w, 'TS', 'cycleInterval')\n"
       "g = lmqfunc('GetWatch', w, 'TS', 'set_cycleInterval')\n"
       "lmqfunc('SetWatch', w, 'TS', 'cycleInterval', 1);\n"
       "lmqfunc('SetWatch', w, 'TS', 'cycleInterval', 0);\n"
       "g = lmqfunc('GetWatch', w, 'TS', 'cycleInterval')\n"
       "lmqfunc('SetWatch', w, 'TS', 'cycleInterval', 0);\n"
       "lmqfunc('SetWatch', w, 'TS', 'time', NaN);\n"
       "lmqfunc('SetWatch', w, 'P', 'set_fraction', -2);\n"
       "lmqfunc('SetWatch', w, 'P', 'value_changed', [3 0]);\n"
       "g = [lmqfunc('GetWatch', w, 'TS', 'time'), lmqfunc('GetWatch', w, 'P', 'set_fraction'),"
       " lmqfunc('GetWatch', w, 'P', 'value_changed')]\n"
       "lmqfunc('GetWatch', w, 'P', 'value_changed')\n",
       "g = logical 1x1 [0]\n"
       "g = logical 1x1 [1]\n"
       "g = logical 1x1 [0]\n"
       "g = logical 1x1 [0]\n"
       "g = logical 1x3 [1 1 1]\n"
       "ans = logical 1x1 [1]\n"},
      {"the node and the name must be there",
       "lmqfunc('SetWatch', w, 'TS', 'bogus', 1);\n"
       "lmqfunc('GetWatch', w, 'TS', 'bogus');\n"
       "lmqfunc('SetWatch', w, 'Nope', 'time', 1);\n"
       "lmqfunc('GetWatch', u, 'TS', 'time');\n"
       "lmqfunc('GetWatch', 99, 'TS', 'time');\n",
       "error(LM:nosuchfield): Field not found.\n"
       "error(LM:nosuchfield): Field not found.\n"
       "error(LM:invalidnode): Invalid node.\n"
       "error(LM:invalidnode): Invalid node.\n"
       "error(LM:invalidnode): Invalid node.\n"},
  };
  RUN_CASES(kCases);
  // Asks the list itself, because GetWatch raises an error for a field that does not exist and so
  // could not show whether the refused SetWatch had left an entry behind.
  EXPECT_FALSE(watchList().contains("TS", "bogus"));
}

// ---- What the programs cannot see: the world itself ----

struct OpenWorld {
  // Loads and opens a private copy of the world for one test. The check is an EXPECT because
  // GoogleTest's ASSERT macros return from the function around them and cannot be used in a
  // constructor.
  OpenWorld() {
    HostCallResult load = callLm(1, {text("LMX3LoadScene"), text(kWorldFile.c_str())});
    id = nxGetScalar(load.outputs[0]);
    EXPECT_FALSE(callLm(0, {text("LMX3SceneOpen"), number(id)}).raised);
    // The pointer is borrowed from the registry. It and the nodes reached through it are for use
    // only while this object lives, since the destructor removes the world.
    world = worldRegistry().find(static_cast<uint32_t>(id));
  }
  // Closes the world first and then removes it. The results are not looked at, because a test may
  // have closed the world already; callLm keeps a HostError in its result, so none leaves the
  // destructor.
  ~OpenWorld() {
    callLm(0, {text("LMX3SceneClose"), number(id)});
    callLm(0, {text("LMX3RemoveScene"), number(id)});
  }
  VrmlNode* node(const char* name) const { return world->findNodeByName(name); }
  double id = 0;
  VrmlScene* world = nullptr;
};

// A 1x3 matrix has the right shape for a translation, so only its being sparse can cause the
// refusal. The id is the one other refused values get, but the message differs, so both are
// checked.
TEST(SetFieldInWorld, SparseValuesAreRefused) {
  OpenWorld w;
  nxArray* sparse = nxCreateSparse(1, 3, 3, nxREAL);
  const HostCallResult r =
      callLm(0, {text("LMX3SetField"), number(w.id), cellOf({text("T")}), cellOf({text("translation")}), cellOf({sparse})});
  EXPECT_EQ(r.id, "LM:invfieldval");
  EXPECT_EQ(r.message, "Sparse matrices are not supported.");
}

// Looks at the two effects a write must have beyond the stored value: the transform recomputes its
// matrix and the world counts as modified.
TEST(SetFieldInWorld, AWrittenFieldIsTakenByTheNodeItself) {
  OpenWorld w;
  VrmlNode* t = w.node("T");
  VrmlNode* box = w.node("B");
  ASSERT_NE(t, nullptr);
  ASSERT_NE(box, nullptr);
  // The transform's matrix is cached once used; moving it from the host must
  // reach the node as any other assignment does, or it stays where it was.
  Mat4d before;
  // This first call is not only for the comparison: it makes the node compute and cache its
  // matrix. Without it the later call would compute a new one anyway, and a missed notification
  // would go unseen.
  t->localToWorldMatrix(before);
  // Both flags are cleared here so that finding them set later can only come from the writes made
  // in this test.
  w.world->setModified(false);
  box->clearChanged();
  // The new matrix starts as zeros, so setting the first element alone gives a translation of 10 0
  // 0.
  nxArray* to = nxCreateDoubleMatrix(1, 3, nxREAL);
  nxGetPr(to)[0] = 10;
  const HostCallResult r =
      callLm(0, {text("LMX3SetField"), number(w.id), cellOf({text("T")}), cellOf({text("translation")}), cellOf({to})});
  ASSERT_FALSE(r.raised) << r.message;
  Mat4d after;
  t->localToWorldMatrix(after);
  // Element 3 is the last of the matrix's first row, which holds the x translation: 0 before the
  // write and 10 after it.
  EXPECT_DOUBLE_EQ(before.data()[3], 0.0);
  EXPECT_DOUBLE_EQ(after.data()[3], 10.0);
  EXPECT_TRUE(w.world->modified());

  // A plain field marks its node changed.
  nxArray* size = nxCreateDoubleMatrix(1, 3, nxREAL);
  for (int i = 0; i < 3; ++i) nxGetPr(size)[i] = 2;
  ASSERT_FALSE(
      callLm(0, {text("LMX3SetField"), number(w.id), cellOf({text("B")}), cellOf({text("size")}), cellOf({size})})
          .raised);
  EXPECT_TRUE(box->isChanged());
}

// Writes the interface field of a PROTO instance and reads the translation of the first node in
// its body. Looking at the instance's own field would not do, as it could hold the value without
// having passed it on.
TEST(SetFieldInWorld, APrototypeInstanceHandsTheValueToItsBody) {
  OpenWorld w;
  auto* instance = dynamic_cast<VrmlNodeProto*>(w.node("I"));
  ASSERT_NE(instance, nullptr);
  // Zeros apart from the first element, so the body's translation must equal 3 0 0.
  nxArray* to = nxCreateDoubleMatrix(1, 3, nxREAL);
  nxGetPr(to)[0] = 3;
  const HostCallResult r =
      callLm(0, {text("LMX3SetField"), number(w.id), cellOf({text("I")}), cellOf({text("where")}), cellOf({to})});
  ASSERT_FALSE(r.raised) << r.message;
  ASSERT_NE(instance->firstImplNode(), nullptr);
  const VrmlField* body = instance->firstImplNode()->fieldValue("translation");
  ASSERT_NE(body, nullptr);
  EXPECT_TRUE(body->equals(VrmlSFVec3f(3, 0, 0)));
}

// Follows new nodes to the three places they can go: the root's children, an MFNode field and an
// SFNode field. The steps build on one another, so their order matters; R from the first step is
// the taken name in the last.
TEST(AddNodeInWorld, NodesArriveWhereTheHostPutsThem) {
  OpenWorld w;
  // The count is taken from the loaded world, so the test does not depend on how many root nodes
  // the file has. It is also the index at which an appended node must appear.
  const int rootChildren = w.world->root().children().size();
  ASSERT_FALSE(callLm(0, {text("AddNode"), number(w.id), text(""), text("ignored"), text("R"), text("Group")}).raised);
  ASSERT_EQ(w.world->root().children().size(), rootChildren + 1);
  VrmlNode* r = w.node("R");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(w.world->root().children().element(rootChildren), r);
  EXPECT_EQ(r->scene(), w.world);
  EXPECT_EQ(r->scope(), w.world->scope());

  // Under a Transform the new node works in the transform's frame.
  ASSERT_FALSE(callLm(0, {text("AddNode"), number(w.id), text("T"), text("children"), text("V"), text("Viewpoint")}).raised);
  VrmlNode* v = w.node("V");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->enclosingTransform(), w.node("T"));
  // fieldValue answers a general field pointer, and the static_cast is not checked at run time. It
  // relies on children of a Transform being an MFNode.
  const auto* tChildren = static_cast<const VrmlMFNode*>(w.node("T")->fieldValue("children"));
  // T has one child in the file, so the Viewpoint makes two and must stand at index 1, after the
  // old one.
  ASSERT_EQ(tChildren->size(), 2);
  EXPECT_EQ(tChildren->element(1), v);

  // An SFNode field takes the new node in place of the old.
  ASSERT_FALSE(callLm(0, {text("AddNode"), number(w.id), text("S"), text("geometry"), text("K"), text("Cone")}).raised);
  const auto* geometry = static_cast<const VrmlSFNode*>(w.node("S")->fieldValue("geometry"));
  // Compared by address: the field must hold the very node that the name K finds, not merely
  // another Cone.
  EXPECT_EQ(geometry->get(), w.node("K"));

  // A refused add creates nothing.
  const HostCallResult again =
      callLm(0, {text("AddNode"), number(w.id), text(""), text(""), text("R"), text("Group")});
  EXPECT_EQ(again.message, "Node already exists.");
  // Only R was added at the root, as V went under T and K into S, so one more than at the start is
  // right. Two more would mean that the refused node had been attached.
  EXPECT_EQ(w.world->root().children().size(), rootChildren + 1);
}

// A closed world keeps its id until it is removed, so AddNode must answer that it is not open and
// not that it is invalid. The destructor of w closes it a second time.
TEST(AddNodeInWorld, AClosedWorldIsNotOpen) {
  OpenWorld w;
  ASSERT_FALSE(callLm(0, {text("LMX3SceneClose"), number(w.id)}).raised);
  const HostCallResult r = callLm(0, {text("AddNode"), number(w.id), text(""), text(""), text("R"), text("Group")});
  EXPECT_EQ(r.id, "LM:worldnotopen");
  EXPECT_EQ(r.message, "World is not open.");
}

// Each call carries a bad node name, and the message shows which check came first. With a valid
// world the name is reported; with a text in place of the world id, the argument error wins
// although the name is just as wrong.
TEST(NodeLookup, NameChecksComeAfterTheWorldCheck) {
  OpenWorld w;
  // A cell of numbers passes the argument letters; the element is checked
  // by the lookup, after the world argument.
  EXPECT_EQ(callLm(1, {text("LMX3GetField"), number(w.id), cellOf({number(1)}), cellOf({text("x")})}).message,
            "Node name must be a string.");
  EXPECT_EQ(callLm(1, {text("LMX3GetField"), text("w"), cellOf({number(1)}), cellOf({text("x")})}).message,
            "Argument #2 must be a double.");
  // An unset cell element is no text either.
  EXPECT_EQ(callLm(1, {text("LMX3GetField"), number(w.id), nxCreateCellMatrix(1, 1), cellOf({text("x")})}).message,
            "Node name must be a string.");
}

}  // namespace

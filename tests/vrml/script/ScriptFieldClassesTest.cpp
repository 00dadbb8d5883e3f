// The field classes scripts see: constructors, components, elements and
// methods against hand-computed values, what stops a script, and the
// conversions between script values and fields both ways. The whole table
// runs twice, the second time with a full collection after every call.
#include "ScriptTestSupport.h"

#include "vrml/script/ScriptRuntime.h"

#include <gtest/gtest.h>

namespace {

// "stopped" when the code made a native fail (which ends the function).
const char* const kStopped = "stopped";

// One snippet and the text expected from it. The code is JavaScript source for eval, and the
// result is String() of the value it ends with, so number arrays show as comma lists and nodes as
// VRML text.
struct Case {
  const char* code;
  // Equals kStopped when the run ended early. An exception thrown in the snippet gives the same
  // text as a failing native, because either way the second assignment to out is not reached.
  const char* result;
};

// Some rows worked out: 0.5 0.25 0.25 has value 0.5 and saturation (0.5 - 0.25) / 0.5 = 0.5. Image
// pixels are stored with their bytes reversed, so 0x04030201 becomes 0x01020304, printed as
// 16909060, and 0xFF0000 becomes 255. Reading past the end of an MFVec3f gives 0 0 0 and leaves
// its length at 1, while writing past the end fills the gap: index 4 on two floats gives
// 1,2,0,0,7. An element read from an MFVec3f is a copy, so m[0].x = 9 changes nothing in m.
const Case kCases[] = {
    // SFColor
    {"new SFColor(2, -1)", "2 -1 0"},
    {"var c = new SFColor(0.5, 0.25, 1); [c.r, c.g, c.b, c[0], c[2]].join(' ')", "0.5 0.25 1 0.5 1"},
    {"var c = new SFColor(); c.g = 0.5; c", "0 0.5 0"},
    {"var c = new SFColor(); c.setHSV(120, 1, 1); c", "0 1 0"},
    {"new SFColor(0, 0, 1).getHSV().join(' ')", "240 1 1"},
    {"new SFColor(0.5, 0.25, 0.25).getHSV().join(' ')", "0 0.5 0.5"},
    {"new SFColor().setHSV(1, 2)", kStopped},
    {"new SFColor().setHSV(1, 2, '3')", kStopped},
    {"new SFColor()[3]", kStopped},
    {"new SFColor().a = 1", kStopped},
    {"new SFColor().foo", "undefined"},
    {"SFColor.prototype.getHSV()", kStopped},
    {"SFColor.prototype.getHSV.call(new SFVec3f())", kStopped},
    // SFVec2f
    {"new SFVec2f(1, 2).add(new SFVec2f(3, 4))", "4 6"},
    {"new SFVec2f(1, 2).subtract(new SFVec2f(3, 5))", "-2 -3"},
    {"new SFVec2f(1, 2).multiply(2) + '|' + new SFVec2f(1, 2).divide(4)", "2 4|0.25 0.5"},
    {"new SFVec2f(1, -2).negate()", "-1 2"},
    {"new SFVec2f(3, 4).normalize() + '|' + new SFVec2f(0, 0).normalize()", "0.6 0.8|0 0"},
    {"new SFVec2f(3, 4).length()", "5"},
    {"new SFVec2f(1, 2).dot(new SFVec2f(3, 4))", "11"},
    {"new SFVec2f(1, 2).add(new SFVec3f(1, 2, 3))", kStopped},
    {"new SFVec2f(1, 2).add()", kStopped},
    {"new SFVec2f(1, 2)[2]", kStopped},
    // SFVec3f
    {"new SFVec3f(1, 2, 3)[1]", "2"},
    {"new SFVec3f(1, 2, 3)[3]", kStopped},
    {"var v = new SFVec3f(1, 2, 3); v.x = 5; v[2] = '7'; v", "5 2 7"},
    {"new SFVec3f(1, 2, 3).add(new SFVec3f(1, 1, 1)) + '|' + new SFVec3f(1, 2, 3).subtract(new SFVec3f(3, 2, 1))",
     "2 3 4|-2 0 2"},
    {"new SFVec3f(1, 2, 3).multiply(-1) + '|' + new SFVec3f(1, 2, 4).divide(2)", "-1 -2 -3|0.5 1 2"},
    {"new SFVec3f(3, 4, 0).length() + '|' + new SFVec3f(0, 3, 4).normalize()", "5|0 0.6 0.8"},
    {"new SFVec3f(1, 2, 3).dot(new SFVec3f(4, -5, 6))", "12"},
    {"new SFVec3f(1, 0, 0).cross(new SFVec3f(0, 1, 0)) + '|' + new SFVec3f(0, 1, 0).cross(new SFVec3f(1, 0, 0))",
     "0 0 1|0 0 -1"},
    {"new SFVec3f(1, 2, 3).negate()", "-1 -2 -3"},
    {"var k = []; for (var p in new SFVec3f()) k.push(p); k.join()", "x,y,z"},
    {"new SFVec3f(1, 2, 3).cross(new SFRotation())", kStopped},
    {"new SFVec3f(1e40, 0.1, 0).x", "Infinity"},
    // SFRotation
    {"new SFRotation()", "0 1 0 0"},
    {"new SFRotation(1, 0, 0)", "1 0 0 0"},
    {"new SFRotation(new SFVec3f(0, 0, 1), 1.5)", "0 0 1 1.5"},
    {"new SFRotation(new SFVec3f(1, 0, 0), new SFVec3f(0, 1, 0))", "0 0 1 1.5707964"},
    {"new SFRotation(new SFVec3f(2, 0, 0), new SFVec3f(3, 0, 0))", "0 0 0 0"},
    {"new SFRotation('x')", kStopped},
    {"new SFRotation(new SFVec3f(), 1, 2)", kStopped},
    {"var r = new SFRotation(0, 1, 0, 2); [r.x, r.y, r.z, r.angle, r[3]].join(' ')", "0 1 0 2 2"},
    {"new SFRotation(0, 1, 0, 2).getAxis().join(' ')", "0 1 0"},
    {"new SFRotation(0, 1, 0, 2).inverse()", "0 1 0 -2"},
    {"var r = new SFRotation(0, 0, 1, Math.PI / 2).multiply(new SFRotation(0, 0, 1, Math.PI / 2));"
     "[r.x, r.y, r.z, r.angle.toFixed(4)].join(' ')",
     "0 0 1 3.1416"},
    {"var v = new SFRotation(0, 0, 1, Math.PI / 2).multVec(new SFVec3f(1, 0, 0));"
     "[v.x, v.y, v.z].map(function (c) { return Math.round(c * 1e4) / 1e4; }).join(' ')",
     "0 1 0"},
    {"var r = new SFRotation(); r.setAxis(new SFVec3f(1, 0, 0)) === r ? String(r) : 'other'", "1 0 0 0"},
    {"new SFRotation(0, 0, 1, 0).slerp(new SFRotation(0, 0, 1, 2), 0.5)", "0 0 1 1"},
    {"new SFRotation().slerp(new SFRotation())", kStopped},
    {"new SFRotation().multVec(new SFVec2f())", kStopped},
    // SFImage
    {"new SFImage(2, 1, 3, [0xFF0000, 0x0000FF])", "2 1 3 255 16711680 "},
    {"new SFImage(1, 1, 4, [0x04030201])", "1 1 4 16909060 "},
    {"new SFImage(2, 2, 1, [1, 2, 3])", kStopped},
    {"var i = new SFImage(2, 1, 3); [i.x, i.y, i.comp, typeof i.array, i[2]].join(' ')", "2 1 3 undefined 3"},
    {"new SFImage(2.9, 1, 1, 'not an array')", "2 1 1 0 0 "},
    {"new SFImage(1, 1, 1, [0]).x = 3", kStopped},
    {"new SFImage(-1, 1, 1)", kStopped},
    {"new SFImage(1, 1, 5)", kStopped},
    {"new SFImage(1e9, 1e9, 4)", kStopped},
    {"new SFImage()", "0 0 0"},
    // SFNode
    {"new SFNode('Transform { translation 1 2 3 }').translation", "1 2 3"},
    {"new SFNode('Transform { translation 1 2 3 }').translation_changed", "1 2 3"},
    {"new SFNode('Group { } Shape { }').children.length", "2"},
    {"var t = new SFNode('Transform { }'); t.set_translation = new SFVec3f(1, 2, 3); t.translation", "1 2 3"},
    {"var t = new SFNode('Transform { }'); t.translation = 5", kStopped},
    {"var t = new SFNode('Transform { }'); t.mine = 4; t[0] = 1; t.mine", "4"},
    {"new SFNode('Transform { }')[0]", kStopped},
    {"new SFNode('Transform { }').nothing", "undefined"},
    {"String(new SFNode('Box { size 1 2 3 }'))", "Box {\n  size 1 2 3\n}"},
    {"new SFNode('Box {')", kStopped},
    {"new SFNode('')", kStopped},
    {"new SFNode(5)", kStopped},
    {"new SFNode('Box {}', 'Box {}')", kStopped},
    // MF value classes
    {"var m = new MFFloat(1, 2); m[4] = 7; m.length + ':' + m", "5:1,2,0,0,7"},
    {"new MFFloat(1, 'x')", kStopped},
    {"new MFFloat(1.5, 2)[1] + new MFFloat()[9]", "2"},
    {"new MFInt32(1.9, -2.9)", "1,-2"},
    {"var m = new MFInt32(); m[1] = 3.7; m.push(5); m", "0,3,5"},
    {"new MFInt32()[-1]", kStopped},
    {"new MFInt32().foo", kStopped},
    {"new MFInt32(1, 2).join('+') + (new MFInt32() instanceof Array)", "1+2true"},
    {"var m = new MFFloat(1, 2, 3); m.pop() + ':' + m.length", "3:2"},
    {"var m = new MFFloat(1, 2); m.length = 4; m", "1,2,0,0"},
    // Times keep double precision.
    {"var m = new MFTime(1.7e9 + 0.25); m[2] = 3; m.length + ':' + m + ':' + (m[0] - 1.7e9)",
     "3:1700000000.25,0,3:0.25"},
    {"new MFTime('x')", kStopped},
    {"new MFFloat().length = -1", kStopped},
    {"new MFFloat().length = 1.5", kStopped},
    {"new MFFloat()[2147483646] = 1", kStopped},
    {"new MFRotation()[0] + '|' + new MFRotation(new SFRotation(1, 0, 0, 1))[0]", "0 1 0 0|1 0 0 1"},
    {"var m = new MFVec3f(new SFVec3f(1, 2, 3)); m[0].y + '|' + m[2] + '|' + m.length", "2|0 0 0|1"},
    {"var m = new MFVec3f(new SFVec3f(1, 2, 3)); m[0].x = 9; m[0]", "1 2 3"},
    {"new MFVec3f(new SFVec2f(1, 2))", kStopped},
    {"new MFVec3f(SFVec3f.prototype)", kStopped},
    {"var m = new MFVec2f(); m[1] = new SFVec2f(3, 4); m.length + '|' + m[0] + '|' + m[1]", "2|0 0|3 4"},
    {"var m = new MFVec2f(); m[0] = new SFColor()", kStopped},
    {"new MFColor(new SFColor(1, 0, 0), new SFColor(0, 1, 0))[1].g", "1"},
    {"var k = []; for (var i in new MFFloat(5, 6)) k.push(i); k.join()", "0,1"},
    // MFNode and MFString are plain arrays
    {"var s = new MFString('a', 5); Array.isArray(s) + ' ' + s.length + ' ' + typeof s[1]", "true 2 number"},
    {"Array.isArray(new MFNode()) + ' ' + new MFNode(1, 2).length", "true 2"},
};

// Runs the tests below with and without a collection after each call. The collecting run can
// expose a script object that nothing keeps alive, which the plain run might pass over.
class ScriptFieldClasses : public ::testing::TestWithParam<bool> {
protected:
  void SetUp() override { ScriptRuntime::setCollectAfterEachCall(GetParam()); }
  // The switch is static and outlives the test. gtest calls TearDown even after a failed ASSERT,
  // so other tests in the process do not inherit it.
  void TearDown() override { ScriptRuntime::setCollectAfterEachCall(false); }
};

// The snippets go through one script in one world, in table order. eval runs inside the function,
// so a snippet's var names vanish when the call ends and rows can reuse c, m or r.
TEST_P(ScriptFieldClasses, MethodsAndPropertiesGiveTheHandComputedValues) {
  // Takes in the reports that the stopping rows cause; they are not checked here.
  CapturedMessages quiet;
  // out is set to 'stopped' first and overwritten only if eval returns. The first value goes out
  // even when the function is ended, and it replaces the previous row's result, so a row cannot
  // pass on stale text.
  ScriptWorld w(scriptNode("S", "eventIn SFString run eventOut SFString out",
                           "function run(code) { out = 'stopped'; out = String(eval(code)); }"));
  ASSERT_TRUE(w.ok()) << w.error();
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.code);
    w.send("S", "run", VrmlSFString(c.code));
    EXPECT_EQ(w.text("S", "out"), c.result);
  }
}

// An eventOut of each type and what assigning a script value stores
// ("refused" when the assignment stopped the function).
const struct {
  // Name of one of the eventOuts declared in the test below; it decides which field type the value
  // has to fit.
  const char* eventOut;
  // Source text for the right-hand side of an assignment, not a value: quotes inside it are part
  // of the script.
  const char* value;
  // The field's own text form. Integers are cut toward zero and clamped, so -2.7 stores -2 and
  // 4e10 stores 2147483647. Plain arrays are accepted for ms and mn, where a wrong element does
  // not refuse the whole: 5 among strings becomes "" and 7 among nodes becomes NULL. mf, mv3 and
  // mt refuse plain arrays.
  const char* stored;
} kToFields[] = {
    {"b", "true", "TRUE"},
    {"b", "1", "refused"},
    {"i", "-2.7", "-2"},
    {"i", "4e10", "2147483647"},
    {"i", "'3'", "refused"},
    {"f", "0.5", "0.5"},
    {"t", "1.7e9 + 0.25", "1700000000.25"},
    {"s", "'text'", "\"text\""},
    {"s", "5", "refused"},
    {"c", "new SFColor(1, 0.5, 0)", "1 0.5 0"},
    {"c", "new SFVec3f(1, 0.5, 0)", "refused"},
    {"im", "new SFImage(1, 1, 1, [200])", "1 1 1 200 "},
    {"r", "new SFRotation(1, 0, 0, 2)", "1 0 0 2"},
    {"v2", "new SFVec2f(1, 2)", "1 2"},
    {"v3", "new SFVec3f(1, 2, 3)", "1 2 3"},
    {"n", "new SFNode('WorldInfo { title \"w\" }')", "WorldInfo {\n  title \"w\"\n}"},
    {"n", "new SFNode('WorldInfo { }').x", "refused"},
    {"n", "null", "NULL"},
    {"mc", "new MFColor(new SFColor(1, 0, 0))", "1 0 0"},
    {"mf", "new MFFloat(1, 2)", "[1, 2 ]"},
    {"mf", "[1, 2]", "refused"},
    {"mi", "new MFInt32(3)", "3"},
    {"mr", "new MFRotation(new SFRotation())", "0 1 0 0"},
    {"mv2", "new MFVec2f(new SFVec2f(1, 2))", "1 2"},
    {"mv3", "new MFVec3f(new SFVec3f(1, 2, 3))", "1 2 3"},
    {"mv3", "[new SFVec3f(1, 2, 3)]", "refused"},
    {"ms", "['a', 5, 'b']", "[\"a\" \"\" \"b\" ]"},
    {"ms", "'a'", "refused"},
    {"mn", "[new SFNode('Group { }'), 7]", "[\nGroup {\n}\nNULL\n]\n"},
    {"mn", "new SFNode('Group { }')", "refused"},
    {"mt", "[1]", "refused"},
    {"mt", "new MFTime(1.7e9 + 0.25, 2)", "[1700000000.25, 2 ]"},
    {"mt", "new MFFloat(1)", "refused"},
};

TEST_P(ScriptFieldClasses, ScriptValuesBecomeFieldsOfTheEventOutsTypeOnly) {
  CapturedMessages quiet;
  // done tells whether the assignment went through: 'no' goes out even when the eval ends the
  // function, and 'yes' is reached only after it. run has no local with an eventOut's name, so the
  // assignment in the eval reaches the eventOut's setter.
  ScriptWorld w(scriptNode("S",
                           "eventIn SFString run eventOut SFBool b eventOut SFInt32 i eventOut SFFloat f "
                           "eventOut SFTime t eventOut SFString s eventOut SFColor c eventOut SFImage im "
                           "eventOut SFNode n eventOut SFRotation r eventOut SFVec2f v2 eventOut SFVec3f v3 "
                           "eventOut MFColor mc eventOut MFFloat mf eventOut MFInt32 mi eventOut MFNode mn "
                           "eventOut MFRotation mr eventOut MFString ms eventOut MFVec2f mv2 "
                           "eventOut MFVec3f mv3 eventOut MFTime mt eventOut SFString done",
                           "function run(code) { done = 'no'; eval(code); done = 'yes'; }"));
  ASSERT_TRUE(w.ok()) << w.error();
  for (const auto& c : kToFields) {
    SCOPED_TRACE(std::string(c.eventOut) + " = " + c.value);
    // Earlier rows may have set the same eventOut, so a refusal is compared with the value just
    // before the row and not with the default: mv3 holds 1 2 3 when the plain array is refused.
    const std::string before = w.field("S", c.eventOut);
    w.send("S", "run", VrmlSFString((std::string(c.eventOut) + " = " + c.value).c_str()));
    const bool refused = w.text("S", "done") == "no";
    // If a row expected to be refused goes through, the comparison shows the value that was
    // stored.
    EXPECT_EQ(refused ? "refused" : w.field("S", c.eventOut), c.stored);
    if (refused) {
      EXPECT_EQ(w.field("S", c.eventOut), before);
    }
  }
}

// The opposite direction: the values are declared in VRML text and read by the snippets. typeof
// and + tell numbers from strings: f + t is 0.25 + 2.5 = 2.75, where strings would join to
// 0.252.5.
TEST_P(ScriptFieldClasses, FieldsBecomeScriptValuesOfTheirType) {
  CapturedMessages messages;
  // T stands first because USE finds only a node already defined above it.
  ScriptWorld w("DEF T Transform { translation 1 2 3 }\n" +
                scriptNode("S",
                           "eventIn SFString run eventOut SFString out field SFBool b TRUE field SFInt32 i -3 "
                           "field SFFloat f 0.25 field SFTime t 2.5 field SFString s \"x\" field SFColor c 1 0 0 "
                           "field SFImage im 1 1 1 7 field SFNode n USE T field SFNode none NULL "
                           "field SFRotation r 0 0 1 1 field SFVec2f v2 1 2 field SFVec3f v3 1 2 3 "
                           "field MFColor mc [ 1 0 0, 0 1 0 ] field MFFloat mf [ 1 2 ] field MFInt32 mi [ 4 ] "
                           "field MFNode mn [ USE T ] field MFRotation mr [ 1 0 0 1 ] "
                           "field MFString ms [ \"a\" \"b\" ] field MFVec2f mv2 [ 1 2 ] "
                           "field MFVec3f mv3 [ 1 2 3 ] field MFTime mt [ 1 2 ]",
                           "function run(code) { out = 'stopped'; out = String(eval(code)); }"));
  ASSERT_TRUE(w.ok()) << w.error();
  // A NULL SFNode arrives as null, so none.translation throws and out keeps 'stopped', although
  // n.translation alone is fine. ms is a real array, while the numeric MF fields print as comma
  // lists; mt[1] + 0.5 = 2.5 shows that its elements are numbers.
  const Case cases[] = {
      {"typeof b + b", "booleantrue"},
      {"typeof i + i", "number-3"},
      {"f + t", "2.75"},
      {"typeof s + s", "stringx"},
      {"c + '|' + im + '|' + r + '|' + v2 + '|' + v3", "1 0 0|1 1 1 7 |0 0 1 1|1 2|1 2 3"},
      {"n.translation + '|' + none.translation", kStopped},
      {"(none === null) + '|' + (n === null) + '|' + (!none)", "true|false|true"},
      {"n.translation + '|' + mn[0].translation + '|' + mn.length", "1 2 3|1 2 3|1"},
      {"mc[1] + '|' + mf + '|' + mi + '|' + mr[0] + '|' + mv2[0] + '|' + mv3[0]", "0 1 0|1,2|4|1 0 0 1|1 2|1 2 3"},
      {"Array.isArray(ms) + ms.join('')", "trueab"},
      {"mt + '|' + mt.length + '|' + (mt[1] + 0.5)", "1,2|2|2.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    w.send("S", "run", VrmlSFString(c.code));
    EXPECT_EQ(w.text("S", "out"), c.result);
  }
  // The list cannot be required to be empty, because the row reading none.translation reports an
  // exception. Only a failed field conversion is ruled out, and an offending piece is printed.
  for (const std::string& e : messages.errors) EXPECT_EQ(e.find("unhandled type"), std::string::npos) << e;
}

INSTANTIATE_TEST_SUITE_P(Collections, ScriptFieldClasses, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& i) {
                           // gtest puts this name after the test's name in place of an index;
                           // names must be unique within the suite and made of letters, digits and
                           // underscores.
                           return i.param ? "CollectedAfterEveryCall" : "Plain";
                         });

}  // namespace

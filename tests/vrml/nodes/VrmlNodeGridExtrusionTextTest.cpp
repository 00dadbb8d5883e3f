// What ElevationGrid, Extrusion and Text hand the viewer: their fields as
// the one make operation takes them, what a grid leaves out when its lists
// are short, the font a FontStyle names, and the rebuilds after changes.
#include "CapturedMessages.h"
#include "DrawTestSupport.h"
#include "vrml/fields/VrmlFields.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The first number of the call is a sum of flags. Switching off ccw, solid and both per-vertex
// fields takes it from 197 to 0, and switching off just the per-vertex pair leaves 5, so that pair
// makes up 192. Lists must cover the grid: a 2 by 2 grid needs 2 * 2 = 4 values per vertex but (2
// - 1) * (2 - 1) = 1 per quad. A short colour, normal or texture list is replaced by null and the
// grid is still made, while short heights stop the build.
TEST(ElevationGrid, HandsOnItsGridWithTheListsThatCoverIt) {
  // The two spacings differ, so an exchange of x and z would show in the expected call.
  const std::string grid = "xDimension 2 zDimension 2 xSpacing 0.5 zSpacing 2 height [ 0 1 2 3 ] ";
  const struct {
    std::string fields;
    std::string call;  // "" for none
    // Empty when the case must stay silent, which includes a grid with no heights at all. The
    // 65536 by 65536 case needs 2^32 heights, a product that would wrap to 0 in 32 bits and let a
    // single height pass as enough.
    std::string message;
  } kCases[] = {
      {grid, "makeElevationGrid 197 2 2 [0 1 2 3] 0.5 2 null null null", ""},
      {grid + "ccw FALSE solid FALSE colorPerVertex FALSE normalPerVertex FALSE creaseAngle 1",
       "makeElevationGrid 0 2 2 [0 1 2 3] 0.5 2 null null null", ""},
      // Per quad: one quad, one colour and one normal.
      {grid + "colorPerVertex FALSE normalPerVertex FALSE color Color { color [ 1 0 0 ] } "
              "normal Normal { vector [ 0 1 0 ] }",
       "makeElevationGrid 5 2 2 [0 1 2 3] 0.5 2 null [0 1 0] [1 0 0]", ""},
      {grid + "texCoord TextureCoordinate { point [ 0 0, 1 0, 0 1, 1 1 ] }",
       "makeElevationGrid 197 2 2 [0 1 2 3] 0.5 2 [0 0 1 0 0 1 1 1] null null", ""},
      {grid + "color Color { color [ 1 0 0 ] }", "makeElevationGrid 197 2 2 [0 1 2 3] 0.5 2 null null null",
       "Not enough values for E.color.color: 1 (4 is required)"},
      {grid + "normal Normal { vector [ 0 1 0 ] }", "makeElevationGrid 197 2 2 [0 1 2 3] 0.5 2 null null null",
       "Not enough values for E.normal.normal: 1 (4 is required)"},
      {grid + "texCoord TextureCoordinate { point [ 0 0 ] }",
       "makeElevationGrid 197 2 2 [0 1 2 3] 0.5 2 null null null",
       "Not enough values for E.texCoord.point: 1 (4 is required)"},
      {"xDimension 3 zDimension 2 height [ 0 1 2 3 ]", "", "Not enough values for E.height: 4 (6 is required)"},
      {"xDimension 65536 zDimension 65536 height [ 0 ]", "",
       "Not enough values for E.height: 1 (4294967296 is required)"},
      {"xDimension -2 zDimension 2 height [ 0 1 2 3 ]", "", "Invalid value for E.xDimension: -2"},
      {"xDimension 2 zDimension 2", "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fields);
    // Made afresh for each case and ahead of the World, so a message from an earlier case cannot
    // satisfy this one.
    CapturedMessages messages;
    World w("DEF E ElevationGrid { " + c.fields + " }");
    RecordingViewer viewer(&w.scene);
    const Calls calls = renderIn(viewer, w["E"]);
    EXPECT_THAT(calls, holdsOnly(c.call));
    EXPECT_THAT(messages.debug, holdsOnly(c.message));
  }
}

// The property lists are empty and so too short for the four vertices, and in the second round the
// grid has no heights either. The changed marks must be cleared on both paths, also where no grid
// comes out.
TEST(ElevationGrid, EveryBuildLeavesItsPropertyNodesUnchanged) {
  for (const char* height : {"[ 0 0 0 0 ]", "[ ]"}) {
    SCOPED_TRACE(height);
    World w(std::string("DEF E ElevationGrid { xDimension 2 zDimension 2 height ") + height +
            " color DEF C Color { } normal DEF N Normal { } texCoord DEF T TextureCoordinate { } }");
    for (const char* n : {"C", "N", "T"}) w[n]->markChanged();
    RecordingViewer viewer(&w.scene);
    renderIn(viewer, w["E"]);
    for (const char* n : {"C", "N", "T"}) EXPECT_FALSE(w[n]->isChanged()) << n;
  }
}

// The call lists the flags, orientation, scale, cross section, spine and crease angle, in that
// order. Turning off beginCap and convex lowers the flags from 31 to 21. A spine of one point or
// an empty cross section gives no call.
TEST(Extrusion, HandsOnItsListsAndRebuildsWhenTheyChange) {
  World w(
      "DEF X Extrusion { } "
      "DEF Y Extrusion { beginCap FALSE convex FALSE creaseAngle 0.5 scale [ 1 1, 2 2 ] spine [ 0 0 0, 0 2 0 ] } "
      "DEF Z Extrusion { spine [ 0 0 0 ] } DEF W Extrusion { crossSection [ ] }");
  RecordingViewer viewer(&w.scene);
  // Declares the viewer's objects as existing, so that a later render may replay the id kept from
  // an earlier one.
  w.scene.setViewerObjectsExist(true);
  EXPECT_THAT(renderIn(viewer, w["X"]),
              ElementsAre("makeExtrusion 31 [0 0 1 0] [1 1] [1 1 1 -1 -1 -1 -1 1 1 1] [0 0 0 0 1 0] 0"));
  EXPECT_THAT(renderIn(viewer, w["Y"]),
              ElementsAre("makeExtrusion 21 [0 0 1 0] [1 1 2 2] [1 1 1 -1 -1 -1 -1 1 1 1] [0 0 0 0 2 0] 0.5"));
  EXPECT_THAT(renderIn(viewer, w["Z"]), IsEmpty());
  EXPECT_THAT(renderIn(viewer, w["W"]), IsEmpty());

  // X was built first and has id 1. Y took id 2, and Z and W made nothing, which is why the
  // rebuild of X below ends up with id 3.
  EXPECT_THAT(renderIn(viewer, w["X"]), ElementsAre("drawObject 1"));
  const std::vector<float> spine = {0, 0, 0, 1, 1, 0, 1, 2, 0};
  // The count is in points, not floats: nine floats make three points.
  const VrmlMFVec3f bent(3, spine.data());
  // The event is enough to make X rebuild; no separate markChanged call is needed as after
  // assignField.
  w["X"]->eventIn(1.0, "set_spine", &bent);
  EXPECT_THAT(renderIn(viewer, w["X"]),
              ElementsAre("deleteObject 1",
                          "makeExtrusion 31 [0 0 1 0] [1 1] [1 1 1 -1 -1 -1 -1 1 1 1] [0 0 0 1 1 0 1 2 0] 0"));
  EXPECT_THAT(renderIn(viewer, w["X"]), ElementsAre("drawObject 3"));
}

// Justification is a pair in which the default is 1, MIDDLE is 0 and END is -1. A missing second
// entry stays 1 and a third is ignored. A leading SERIF does not end the search for a family, so
// SERIF before TYPEWRITER gives 2. Names in lower case match nothing and leave the defaults of 0.
TEST(Text, TheFontStyleChoosesFamilyStyleAndJustificationByExactName) {
  const struct {
    const char* fontStyle;
    const char* arguments;  // family style justify size spacing
  } kCases[] = {
      {"", "0 0 [1 1] 1 1"},
      {"FontStyle { }", "0 0 [1 1] 1 1"},
      {"FontStyle { justify [ \"MIDDLE\" \"END\" ] }", "0 0 [0 -1] 1 1"},
      {"FontStyle { justify \"END\" }", "0 0 [-1 1] 1 1"},
      {"FontStyle { justify [ \"FIRST\" \"MIDDLE\" \"END\" ] }", "0 0 [1 0] 1 1"},
      {"FontStyle { family [ \"SANS\" \"SERIF\" ] }", "1 0 [1 1] 1 1"},
      {"FontStyle { family [ \"SERIF\" \"TYPEWRITER\" ] }", "2 0 [1 1] 1 1"},
      {"FontStyle { family \"sans\" style \"bold\" }", "0 0 [1 1] 1 1"},
      {"FontStyle { style \"BOLD\" size 2 spacing 1.5 }", "0 1 [1 1] 2 1.5"},
      {"FontStyle { style \"ITALIC\" }", "0 2 [1 1] 1 1"},
      {"FontStyle { style \"BOLDITALIC\" }", "0 3 [1 1] 1 1"},
      // A PROTO whose body is a FontStyle serves as one.
      {"Font { }", "2 0 [1 1] 1 1"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fontStyle);
    // An empty case leaves the field out altogether, which must give the same arguments as a
    // FontStyle with its defaults.
    const std::string font = *c.fontStyle ? std::string("fontStyle ") + c.fontStyle : "";
    World w("PROTO Font [ ] { FontStyle { family \"TYPEWRITER\" } } "
            "DEF T Text { string [ \"one\" \"two\" ] " + font + " }");
    RecordingViewer viewer(&w.scene);
    EXPECT_THAT(renderIn(viewer, w["T"]), ElementsAre(std::string("makeText ") + c.arguments + " [\"one\" \"two\"]"));
  }
}

// T and U share the FontStyle F. T draws nothing, so the first object made is U's and has id 1.
TEST(Text, DrawsWhatItsStringHoldsAndRebuildsOnceAfterAChange) {
  World w("DEF T Text { fontStyle DEF F FontStyle { } } DEF U Text { string \"a\" fontStyle USE F }");
  RecordingViewer viewer(&w.scene);
  w.scene.setViewerObjectsExist(true);
  // A string list that never held a text draws nothing; an emptied one is
  // drawn as no lines.
  EXPECT_THAT(renderIn(viewer, w["T"]), IsEmpty());
  const VrmlMFString none;
  w["U"]->eventIn(1.0, "set_string", &none);
  EXPECT_THAT(renderIn(viewer, w["U"]), ElementsAre("makeText 0 0 [1 1] 1 1 null"));

  // A FontStyle written from the host: the Text builds again once, then
  // replays.
  EXPECT_THAT(renderIn(viewer, w["U"]), ElementsAre("drawObject 1"));
  const VrmlSFFloat size(3);
  w["F"]->assignField("size", &size);
  // Writing the field in place does not tell the Text about it; the mark on F is what makes U
  // rebuild, although U itself was not touched.
  w["F"]->markChanged();
  EXPECT_THAT(renderIn(viewer, w["U"]), ElementsAre("deleteObject 1", "makeText 0 0 [1 1] 3 1 null"));
  // Rendering the Text clears the mark on its FontStyle. The replay that follows depends on this,
  // since a mark left standing would ask for another build.
  EXPECT_FALSE(w["F"]->isChanged());
  EXPECT_THAT(renderIn(viewer, w["U"]), ElementsAre("drawObject 2"));
}

}  // namespace

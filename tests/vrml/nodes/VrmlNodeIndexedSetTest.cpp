// What IndexedFaceSet, IndexedLineSet and PointSet hand the viewer: the
// lists that pass their checks (and the messages for those that do not),
// the normals a face set makes, the option bits, the changed flags of the
// property nodes and the bounds.
#include "CapturedMessages.h"
#include "DrawTestSupport.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/VrmlBSphere.h"
#include "vrml/nodes/geometry/VrmlNodeGeometry.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The words of a recorded call, a bracketed array being one word.
std::vector<std::string> wordsOf(const std::string& call) {
  // Cuts at spaces outside brackets only, so that a call's arguments can be counted and picked by
  // position. "makeLineSet [0 1] true" gives three words: makeLineSet, [0 1] and true.
  std::vector<std::string> words;
  std::string word;
  int depth = 0;
  for (const char c : call) {
    if (c == ' ' && depth == 0) {
      words.push_back(word);
      word.clear();
      continue;
    }
    // The brackets stay in the word. Within them the depth is above 0, so the spaces between
    // numbers are copied like other characters.
    depth += c == '[' ? 1 : c == ']' ? -1 : 0;
    word += c;
  }
  // No space follows the last argument, so the loop leaves it in word and it has to be added here.
  words.push_back(word);
  return words;
}

// The arguments of the one makeFaceSet call of a render, by name.
struct FaceSetCall {
  // If a render holds several makeFaceSet calls, the last one wins. If it holds none, words stays
  // empty and made() is false.
  explicit FaceSetCall(const Calls& calls) {
    for (const std::string& c : calls)
      if (c.rfind("makeFaceSet", 0) == 0) words = wordsOf(c);
  }
  // The ten words are the call's name, the mask, the points, coordIndex, the texture coordinates
  // and their index, the normals and their index, the colours and their index. The accessors below
  // use these fixed positions through at(), which throws when a word is missing, so a test has to
  // assert made() before it reads one.
  bool made() const { return words.size() == 10; }
  const std::string& mask() const { return words.at(1); }
  const std::string& coordIndex() const { return words.at(3); }
  const std::string& texCoords() const { return words.at(4); }
  const std::string& normals() const { return words.at(6); }
  const std::string& normalIndex() const { return words.at(7); }
  const std::string& colours() const { return words.at(8); }
  const std::string& colourIndex() const { return words.at(9); }
  std::vector<std::string> words;
};

// Four points, so the largest index that fits is 3. The space at the end lets further fields be
// appended directly; the same holds for kTwoTriangles.
const std::string kSquare = "coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 1 0 ] } ";
// Eight entries, two faces and a largest index of 3. The counts in the expected messages come from
// these numbers.
const std::string kTwoTriangles = "coordIndex [ 0 1 2 -1 0 2 3 -1 ] ";

TEST(IndexedFaceSet, ListsThatDoNotFitAreReportedAndLeftOutOfTheBuild) {
  // The required counts follow from coordIndex. A list used without an index of its own needs
  // largest index + 1 = 4 values per vertex, or 2 per face. An index list needs 8 entries per
  // vertex, as many as coordIndex, or 2 per face. A per-vertex index may hold -1 only where
  // coordIndex does, and a per-face index may not hold it at all. Entries beyond the needed count
  // are checked too: in the last case normalIndex(10) is reported although coordIndex ends at
  // entry 7.
  const struct {
    std::string fields;
    const char* message;  // "" for none
    const char* dropped;  // the list handed on as null: coordIndex, tex, colour, normal
  } kCases[] = {
      {kSquare + "coordIndex [ 0 1 4 -1 ]", "Invalid value for F.coordIndex(2): 4 (max is 3)", "coordIndex"},
      {kSquare + "coordIndex [ 0 1 -2 -1 ]", "Invalid value for F.coordIndex(2): -2 (max is 3)", "coordIndex"},
      {kTwoTriangles + "coord Coordinate { point [ 0 0 0, 1 0 0 ] }",
       "Invalid value for F.coordIndex(2): 2 (max is 1)", "coordIndex"},
      {kSquare + kTwoTriangles + "texCoord TextureCoordinate { point [ 0 0, 1 0 ] }",
       "Not enough values for F.texCoord.point: 2 (4 is required)", "tex"},
      {kSquare + kTwoTriangles + "texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1 ] } texCoordIndex [ 0 1 2 ]",
       "Not enough values for F.texCoordIndices: 3 (8 is required)", "tex"},
      {kSquare + kTwoTriangles + "texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1 ] } "
                                 "texCoordIndex [ 0 1 2 -1 0 2 3 -1 ]",
       "Invalid value for F.texCoordIndex(6): 3 (max is 2)", "tex"},
      {kSquare + kTwoTriangles + "texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1 ] } "
                                 "texCoordIndex [ 0 1 -1 -1 0 2 1 -1 ]",
       "Invalid value for F.texCoordIndex(2): -1", "tex"},
      // Texture indices without texture coordinates: nothing to report.
      {kSquare + kTwoTriangles + "texCoordIndex [ 0 1 2 -1 0 2 3 -1 ]", "", "tex"},
      {kSquare + kTwoTriangles + "colorPerVertex FALSE color Color { color [ 1 0 0 ] }",
       "Not enough values for F.color.color: 1 (2 is required)", "colour"},
      // The last face counts also without a closing -1.
      {kSquare + "coordIndex [ 0 1 2 -1 0 2 3 ] colorPerVertex FALSE color Color { color [ 1 0 0 ] }",
       "Not enough values for F.color.color: 1 (2 is required)", "colour"},
      {kSquare + kTwoTriangles + "color Color { color [ 1 0 0, 0 1 0, 0 0 1 ] }",
       "Not enough values for F.color.color: 3 (4 is required)", "colour"},
      {kSquare + kTwoTriangles + "color Color { color [ 1 0 0 ] } colorIndex [ 0 0 0 -1 ]",
       "Not enough values for F.colorIndex: 4 (8 is required)", "colour"},
      {kSquare + kTwoTriangles + "color Color { color [ 1 0 0 ] } colorIndex [ 0 0 0 -1 0 1 0 -1 ]",
       "Invalid value for F.colorIndex(5): 1 (max is 0)", "colour"},
      {kSquare + kTwoTriangles + "color Color { color [ 1 0 0 ] } colorIndex [ 0 -1 0 -1 0 0 0 -1 ]",
       "Invalid value for F.colorIndex(1): -1", "colour"},
      {kSquare + kTwoTriangles + "colorPerVertex FALSE color Color { color [ 1 0 0, 0 1 0 ] } colorIndex [ 1 -1 ]",
       "Invalid value for F.colorIndex(1): -1 (max is 1)", "colour"},
      {kSquare + kTwoTriangles + "colorIndex [ 0 0 0 -1 0 0 0 -1 ]", "", "colour"},
      {kSquare + kTwoTriangles + "normal Normal { vector [ 0 0 1 ] }",
       "Not enough values for F.normal.normal: 1 (4 is required)", "normal"},
      {kSquare + kTwoTriangles + "normalPerVertex FALSE normal Normal { vector [ 0 0 1 ] } normalIndex [ 0 ]",
       "Not enough values for F.normalIndex: 1 (2 is required)", "normal"},
      {kSquare + kTwoTriangles + "normal Normal { vector [ 0 0 1 ] } normalIndex [ 0 0 0 -1 0 0 0 -1 0 0 7 ]",
       "Invalid value for F.normalIndex(10): 7 (max is 0)", "normal"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fields);
    // Made afresh for each case and before its world, so the list compared below holds this case's
    // messages alone.
    CapturedMessages messages;
    // The DEF name matters: the expected messages begin with it, as in F.coordIndex.
    World w("DEF F IndexedFaceSet { " + c.fields + " }");
    RecordingViewer viewer(&w.scene);
    const FaceSetCall call(renderIn(viewer, w["F"]));
    // A failed ASSERT leaves the whole test, so the cases after it are not run. Going on would let
    // the accessors throw instead.
    ASSERT_TRUE(call.made());
    if (*c.message)
      EXPECT_THAT(messages.debug, ElementsAre(c.message));
    else
      EXPECT_THAT(messages.debug, IsEmpty());
    // Turned into a std::string so that the comparisons below look at the text; == between two
    // char pointers would compare addresses.
    const std::string dropped = c.dropped;
    // Checks both directions: a bad coordIndex goes as null, and a bad list of another kind must
    // not take a good coordIndex with it. The face set is made in either case.
    EXPECT_EQ(call.coordIndex() == "null", dropped == "coordIndex");
    // What is dropped goes as null, and so does what was never there.
    EXPECT_EQ(call.texCoords(), "null");
    // Colours and their index are dropped together, even when only one of them is wrong: an index
    // left alone would point into nothing.
    if (dropped == "colour") {
      EXPECT_EQ(call.colours(), "null");
      EXPECT_EQ(call.colourIndex(), "null");
    }
    // Normals dropped are made anew, from a coordIndex that is left.
    if (dropped == "normal") {
      // Made normals get one slot for each coordIndex entry, the -1 entries included, so the index
      // simply counts from 0 to 7 for the eight entries.
      EXPECT_EQ(call.normalIndex(), "[0 1 2 3 4 5 6 7]");
    }
  }
}

TEST(IndexedFaceSet, ListsThatFitAreHandedOnWithTheOptionBits) {
  CapturedMessages messages;
  World w("DEF F IndexedFaceSet { " + kSquare + kTwoTriangles +
          "texCoord TextureCoordinate { point [ 0 0, 1 0, 1 1, 0 1 ] } "
          "color Color { color [ 1 0 0, 0 1 0 ] } colorIndex [ 1 0 ] colorPerVertex FALSE "
          "normal Normal { vector [ 0 0 1 ] } normalIndex [ 0 0 0 -1 0 0 0 -1 ] } "
          "DEF G IndexedFaceSet { " + kSquare + kTwoTriangles +
          "ccw FALSE convex FALSE solid FALSE normalPerVertex FALSE }");
  RecordingViewer viewer(&w.scene);
  const FaceSetCall f(renderIn(viewer, w["F"]));
  // Each list fits in a different way. Four texture points cover the largest index 3 without an
  // index of their own, hence the null after them. One normal is enough because normalIndex names
  // only 0. With colorPerVertex FALSE, colorIndex has one entry per face: the first face takes
  // colour 1, the second colour 0.
  EXPECT_THAT(f.words, ElementsAre("makeFaceSet", "135", "[0 0 0 1 0 0 1 1 0 0 1 0]", "[0 1 2 -1 0 2 3 -1]",
                                   "[0 0 1 0 1 1 0 1]", "null", "[0 0 1]", "[0 0 0 -1 0 0 0 -1]",
                                   "[1 0 0 0 1 0]", "[1 0]"));
  // Read before G is rendered, so it covers loading the world and drawing F.
  EXPECT_THAT(messages.debug, IsEmpty());
  // Without a Normal the normals are made, per vertex whatever the field
  // says.
  const FaceSetCall g(renderIn(viewer, w["G"]));
  // G switches off ccw, convex and solid, which F leaves at their default TRUE, and leaves
  // colorPerVertex at TRUE where F has FALSE. The mask therefore has to differ from F's 135.
  EXPECT_EQ(g.mask(), "192");
}

TEST(IndexedFaceSet, MadeNormalsFollowTheFacesAndTheCreaseAngle) {
  // Two triangles meeting at a right angle along the edge 0-1: one facing
  // +z, one facing +y.
  const std::string fold =
      "coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0, 0 0 1 ] } coordIndex [ 0 1 2 -1 1 0 3 -1 ] ";
  // One normal per coordIndex entry, with 0 0 0 in the place of a -1. The first face is (1 0 0) x
  // (0 1 0) = 0 0 1, the second (-1 0 0) x (0 0 1) = 0 1 0.
  const std::string sharp = "[0 0 1 0 0 1 0 0 1 0 0 0 0 1 0 0 1 0 0 1 0 0 0 0]";
  // The faces' normals are a right angle apart, about 1.571, so a creaseAngle of 1.5 keeps the
  // edge sharp and 1.6 smooths it. The shared points 0 and 1 then get 0 1 1 scaled to length 1,
  // which is 0.707107 per component. Points 2 and 3 belong to one face each and keep its normal.
  const std::string bent = "[0 0.707107 0.707107 0 0.707107 0.707107 0 0 1 0 0 0 "
                           "0 0.707107 0.707107 0 0.707107 0.707107 0 1 0 0 0 0]";
  // An L whose outline starts at its concave corner, and a quad whose first
  // three points lie on a line: both still face +z.
  const std::string lShape =
      "coord Coordinate { point [ 0 0 0, 2 0 0, 2 1 0, 1 1 0, 1 2 0, 0 2 0 ] } coordIndex [ 2 3 4 5 0 1 -1 ] ";
  // The first three points, 2 3 4, turn the other way: (-1 0 0) x (0 1 0) is 0 0 -1. A normal
  // taken from that corner alone would face backwards, so the whole outline has to count.
  const std::string lNormals = "[0 0 1 0 0 1 0 0 1 0 0 1 0 0 1 0 0 1 0 0 0]";
  // The corner 0 1 2 has a cross product of zero and gives no direction by itself. There is no
  // closing -1 either, so four normals are expected without a 0 0 0 after them.
  const std::string kink = "coord Coordinate { point [ 0 0 0, 1 0 0, 2 0 0, 2 1 0 ] } coordIndex [ 0 1 2 3 ] ";
  // Empty and short faces keep their numbers: the face after them gets its
  // own normal.
  const std::string gaps = "coord Coordinate { point [ 0 0 0, 1 0 0, 0 1 0, 0 0 1 ] } "
                           "coordIndex [ 0 1 -1 -1 0 3 1 -1 ] ";
  const struct {
    std::string fields;
    std::string normals;
  } kCases[] = {
      {fold, sharp},
      {fold + "creaseAngle 1.5", sharp},
      {fold + "creaseAngle 1.6", bent},
      {lShape, lNormals},
      {kink, "[0 0 1 0 0 1 0 0 1 0 0 1]"},
      {gaps, "[0 0 0 0 0 0 0 0 0 0 0 0 0 1 0 0 1 0 0 1 0 0 0 0]"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fields);
    World w("DEF F IndexedFaceSet { " + c.fields + " }");
    RecordingViewer viewer(&w.scene);
    const FaceSetCall call(renderIn(viewer, w["F"]));
    ASSERT_TRUE(call.made());
    EXPECT_EQ(call.normals(), c.normals);
  }
}

TEST(IndexedFaceSet, ABuildLeavesItsPropertyNodesUnchangedUntilTheyChange) {
  World w(
      "PROTO Points [ exposedField MFVec3f point [] ] { Coordinate { point IS point } } "
      "DEF S Shape { geometry DEF F IndexedFaceSet { coord DEF C Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } "
      "color DEF K Color { color [ 1 0 0 ] } colorPerVertex FALSE coordIndex [ 0 1 2 ] } } "
      "DEF T Shape { geometry DEF G IndexedFaceSet { coord DEF P Points { point [ 0 0 0, 1 0 0, 1 1 0 ] } "
      "coordIndex [ 0 1 2 ] } }");
  w.scene.setViewerObjectsExist(true);
  RecordingViewer viewer(&w.scene);
  for (const char* shape : {"S", "T"}) {
    SCOPED_TRACE(shape);
    renderIn(viewer, w[shape]);
    EXPECT_EQ(viewer.count("makeFaceSet"), 1u);
    EXPECT_FALSE(w[shape]->isChanged());
    // Nothing has changed since the first render, so the object it made is drawn again. The counts
    // cover the latest render only, which is why makeFaceSet is back at 0.
    renderIn(viewer, w[shape]);
    EXPECT_EQ(viewer.count("makeFaceSet"), 0u);
    EXPECT_EQ(viewer.count("drawObject"), 1u);
  }
  // The build has to clear the flags of the Coordinate and the Color as well as those of the
  // geometry. A flag left set would keep the shape looking changed and cost a rebuild at each
  // render.
  EXPECT_FALSE(w["C"]->isChanged());
  EXPECT_FALSE(w["K"]->isChanged());

  // A new point list, also one sent into a PROTO's body: the next render
  // builds again, once.
  const std::vector<float> points = {0, 0, 0, 2, 0, 0, 2, 2, 0};
  // The count is in vectors, not floats: 3 vectors from the 9 floats above.
  const VrmlMFVec3f moved(3, points.data());
  for (const auto& [coord, shape] : {std::pair{"C", "S"}, std::pair{"P", "T"}}) {
    SCOPED_TRACE(coord);
    // C is a plain Coordinate. P is a PROTO instance, so its set_point has to pass through IS to
    // the Coordinate in the body, and that node's change has to show at the shape T before the
    // next render.
    w[coord]->eventIn(1.0, "set_point", &moved);
    EXPECT_TRUE(w[shape]->isChanged());
    renderIn(viewer, w[shape]);
    // The old object is released exactly once when its replacement is built; otherwise it would
    // stay behind in the viewer.
    EXPECT_EQ(viewer.count("deleteObject"), 1u);
    EXPECT_THAT(viewer.callsNamed("makeFaceSet"), ElementsAre(testing::HasSubstr("[0 0 0 2 0 0 2 2 0]")));
    renderIn(viewer, w[shape]);
    EXPECT_EQ(viewer.count("makeFaceSet"), 0u);
  }
}

TEST(IndexedFaceSet, BoundsFitThePointsAndFollowAssignments) {
  World w("DEF F IndexedFaceSet { coord Coordinate { point [ -1 0 0, 3 0 0, 1 1 0 ] } } DEF E IndexedFaceSet { }");
  // F has no coordIndex, so the bounds come from the points alone. The x values run from -1 to 3,
  // giving centre 1 and radius 2; the point 1 1 0 is only 1 away from that centre and does not
  // widen the sphere.
  const auto* sphere = dynamic_cast<const VrmlBSphere*>(w["F"]->getBVolume());
  ASSERT_NE(sphere, nullptr);
  EXPECT_FLOAT_EQ(sphere->center()[0], 1.0f);
  EXPECT_FLOAT_EQ(sphere->radius(), 2.0f);
  EXPECT_FALSE(w["F"]->boundsDirty());
  // An SFNode without a node, which takes the Coordinate away. The assignment must mark the bounds
  // dirty, or the next getBVolume would still return the sphere of the old points.
  const VrmlSFNode none;
  w["F"]->assignField("coord", &none);
  EXPECT_TRUE(w["F"]->boundsDirty());
  EXPECT_TRUE(dynamic_cast<const VrmlBSphere*>(w["F"]->getBVolume())->isEmpty());
  EXPECT_TRUE(dynamic_cast<const VrmlBSphere*>(w["E"]->getBVolume())->isEmpty());

  // With the bounding-sphere switch on, the build draws the sphere first.
  RecordingViewer viewer(&w.scene);
  VrmlRenderState state;
  state.setDrawBSpheres(true);
  // The call's arguments are left open: rfind from position 0 matches only at the start of the
  // text. E has neither points nor faces, so the sphere is drawn even when it is empty.
  EXPECT_EQ(renderIn(viewer, w["E"], Viewer::kPassOpaque, state).at(0).rfind("drawBoundingSphere", 0), 0u);
}

TEST(IndexedLineSet, ChecksItsListsAndDrawsWhatFits) {
  const std::string points = "coord Coordinate { point [ 0 0 0, 1 0 0, 1 1 0 ] } ";
  // Unlike a face set, a line set with a bad coordIndex makes no call at all, while bad colours
  // only drop the colours and their index. Per line, colours are counted by polylines: 0 1 -1 1 2
  // has two and needs 2 colours. Missing points or a missing coordIndex draw nothing and are not
  // reported.
  const struct {
    std::string fields;
    std::string call;  // "" for none
    std::string message;
  } kCases[] = {
      {points + "coordIndex [ 0 1 2 -1 2 0 ]", "makeLineSet [0 0 0 1 0 0 1 1 0] [0 1 2 -1 2 0] true null null", ""},
      {points + "coordIndex [ 0 1 2 ] colorPerVertex FALSE color Color { color [ 1 0 0, 0 0 1 ] } colorIndex [ 1 ]",
       "makeLineSet [0 0 0 1 0 0 1 1 0] [0 1 2] false [1 0 0 0 0 1] [1]", ""},
      {points + "coordIndex [ 0 1 3 ]", "", "Invalid value for L.coordIndex(2): 3 (max is 2)"},
      {points + "coordIndex [ 0 1 -1 1 2 ] colorPerVertex FALSE color Color { color [ 1 0 0 ] }",
       "makeLineSet [0 0 0 1 0 0 1 1 0] [0 1 -1 1 2] false null null",
       "Not enough values for L.color.color: 1 (2 is required)"},
      {points + "coordIndex [ 0 1 2 ] color Color { color [ 1 0 0 ] } colorIndex [ 0 0 ]",
       "makeLineSet [0 0 0 1 0 0 1 1 0] [0 1 2] true null null", "Not enough values for L.colorIndex: 2 (3 is required)"},
      {"coordIndex [ 0 1 ]", "", ""},
      {points, "", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.fields);
    CapturedMessages messages;
    World w("DEF L IndexedLineSet { " + c.fields + " }");
    RecordingViewer viewer(&w.scene);
    const Calls calls = renderIn(viewer, w["L"]);
    EXPECT_THAT(calls, holdsOnly(c.call));
    EXPECT_THAT(messages.debug, holdsOnly(c.message));
    // This holds for the cases that draw nothing as well: a render that finds its lists unusable
    // still clears the flag.
    EXPECT_FALSE(w["L"]->isChanged());
  }
}

TEST(PointSet, DrawsItsPointsWithColoursItDoesNotReport) {
  CapturedMessages messages;
  World w(
      "DEF P PointSet { coord Coordinate { point [ 0 0 0, 2 0 0 ] } color DEF K Color { color [ 1 0 0, 0 1 0 ] } } "
      "DEF Q PointSet { coord Coordinate { point [ 0 0 0, 2 0 0 ] } color Color { color [ 1 0 0 ] } } "
      "DEF R PointSet { color Color { color [ 1 0 0 ] } }");
  RecordingViewer viewer(&w.scene);
  // P has a Color, yet colorNode() returns null. The colours reach the viewer only through the
  // makePointSet call below.
  EXPECT_EQ(dynamic_cast<VrmlNodeGeometry*>(w["P"])->colorNode(), nullptr);
  EXPECT_THAT(renderIn(viewer, w["P"]), ElementsAre("makePointSet [0 0 0 2 0 0] [1 0 0 0 1 0]"));
  // Although colorNode() does not name K, drawing P must still clear its flag.
  EXPECT_FALSE(w["K"]->isChanged());
  // One colour for two points is too few, so the colours go as null and the points are drawn all
  // the same.
  EXPECT_THAT(renderIn(viewer, w["Q"]), ElementsAre("makePointSet [0 0 0 2 0 0] null"));
  EXPECT_THAT(messages.debug, ElementsAre("Not enough values for Q.color.color: 1 (2 is required)"));
  EXPECT_THAT(renderIn(viewer, w["R"]), IsEmpty());

  // Bounds: point by point; without a Coordinate they stay dirty and empty.
  const auto* sphere = dynamic_cast<const VrmlBSphere*>(w["P"]->getBVolume());
  // The points 0 0 0 and 2 0 0 give centre 1 and radius 1.
  EXPECT_FLOAT_EQ(sphere->center()[0], 1.0f);
  EXPECT_FLOAT_EQ(sphere->radius(), 1.0f);
  EXPECT_TRUE(dynamic_cast<const VrmlBSphere*>(w["R"]->getBVolume())->isEmpty());
  // Asked after getBVolume on purpose: working out the bounds of R does not clear the dirty flag.
  EXPECT_TRUE(w["R"]->boundsDirty());
}

}  // namespace

// Geometry display lists: what each make operation draws, kept and
// replayed, and what it does with indices that lie outside their arrays.
#include "GlTestSupport.h"

#include "CapturedMessages.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

constexpr int kSize = 200;
constexpr float kPi = 3.14159265f;
const std::array<int, 3> kRed = {255, 0, 0}, kGreen = {0, 255, 0}, kBlack = {0, 0, 0};

// One shape in a world, drawn unlit in red (or lit, or with a texture) in
// the opaque pass and kept as a list the way geometry nodes keep theirs.
struct Drawn {
  explicit Drawn(std::function<int(Viewer&)> m) : make(std::move(m)) {}

  std::function<int(Viewer&)> make;
  const float* turn = nullptr;   // a rotation, or none
  const float* shift = nullptr;  // a translation, or none
  bool lit = false;
  // State the shape needs every frame (a texture, say), after its colour.
  std::function<void(Viewer&)> setup;
  int list = 0;
  int makes = 0;

  void operator()(Viewer& v) {
    if (v.renderPass() != Viewer::kPassOpaque) return;
    v.pushTransform(nullptr, turn, nullptr, nullptr, shift);
    if (lit) {
      const float grey[3] = {0.8f, 0.8f, 0.8f}, none[3] = {0, 0, 0};
      v.setLighting(true);
      v.applyMaterial(0.0f, grey, none, 0.0f, none, 0.0f);
    } else {
      v.applyColor(1, 0, 0, 1);
      v.setLighting(false);
    }
    if (setup) setup(v);
    if (list) {
      v.drawObject(list);
    } else {
      list = make(v);
      ++makes;
    }
    v.popTransform(nullptr, turn, nullptr, nullptr, shift);
  }
};

class Geometry : public ::testing::Test {
protected:
  void SetUp() override { ASSERT_TRUE(gl.ok()) << gl.error(); }
  void TearDown() override {
    for (const std::string& w : messages.warnings) EXPECT_EQ(w.find("OpenGL error"), std::string::npos) << w;
  }

  // Draws shape alone in a fresh world, twice (built, then replayed).
  void show(Drawn& shape) {
    VrmlScene world;
    addToRoot(world, new DrawNode([&shape](Viewer& v) { shape(v); }));
    TestGLViewer v(&world, kSize, kSize);
    v.redraw();
    v.redraw();
  }

  CapturedMessages messages;
  GlTestContext gl{kSize, kSize};
};

// A quarter turn about X: what faces +Y faces the camera.
const float kFaceUp[4] = {1, 0, 0, kPi / 2};
// A quarter turn about X the other way: +Z (an extrusion's end) faces up,
// -Y faces the camera.
const float kToCamera[4] = {1, 0, 0, -kPi / 2};

TEST_F(Geometry, ListsAreKeptAndReplayedAndNoneIsMadeWhilePicking) {
  const float coords[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const int square[5] = {0, 1, 2, 3, -1};
  const float heights[4] = {0, 0, 0, 0};
  const float cross[10] = {1, 1, 1, -1, -1, -1, -1, 1, 1, 1}, spine[6] = {0, 0, 0, 0, 1, 0};
  const int polyline[3] = {0, 2, -1};
  const struct {
    const char* name;
    std::function<int(Viewer&)> make;
  } kMakes[] = {
      {"box", [](Viewer& v) { return v.makeBox(2, 2, 2); }},
      {"cone", [](Viewer& v) { return v.makeCone(2, 1, true, true); }},
      {"cylinder", [](Viewer& v) { return v.makeCylinder(2, 1, true, true, true); }},
      {"sphere", [](Viewer& v) { return v.makeSphere(1); }},
      {"face set",
       [&](Viewer& v) {
         return v.makeFaceSet(Viewer::kCcw | Viewer::kConvex | Viewer::kSolid, 4, coords, 5, square, 0, nullptr, 0,
                              nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
       }},
      {"elevation grid",
       [&](Viewer& v) {
         return v.makeElevationGrid(197, 2, 2, 4, heights, 1, 1, 0, nullptr, 0, nullptr, 0, nullptr);
       }},
      {"extrusion",
       [&](Viewer& v) { return v.makeExtrusion(31, 0, nullptr, 0, nullptr, 5, cross, 2, spine, 0); }},
      {"line set",
       [&](Viewer& v) { return v.makeLineSet(4, coords, 3, polyline, true, 0, nullptr, 0, nullptr); }},
      {"point set", [&](Viewer& v) { return v.makePointSet(4, coords, 0, nullptr); }},
  };
  VrmlScene world;
  TestGLViewer v(&world, kSize, kSize);
  v.redraw();
  for (const auto& m : kMakes) {
    SCOPED_TRACE(m.name);
    v.setPicking(true);
    EXPECT_EQ(m.make(v), 0);
    v.setPicking(false);
    const int id = m.make(v);
    ASSERT_GT(id, 0);
    EXPECT_TRUE(glIsList(id));
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    EXPECT_EQ(v.drawObject(id), 0);
    v.deleteObject(id);
    EXPECT_FALSE(glIsList(id));
  }
  // A face set too short for a face answers an empty list, picking or not.
  const int two[2] = {0, 1};
  v.setPicking(true);
  const int empty = v.makeFaceSet(0, 4, coords, 2, two, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                                  nullptr, 0, nullptr);
  v.setPicking(false);
  EXPECT_TRUE(glIsList(empty));
}

// The depth range (window z, 0..1) of the one hit record a selection pass
// over draw gives; {-1, -1} when it hits nothing.
std::array<double, 2> selectedDepths(const std::function<void()>& draw) {
  std::vector<GLuint> buffer(4000);
  glSelectBuffer(GLsizei(buffer.size()), buffer.data());
  glRenderMode(GL_SELECT);
  glInitNames();
  glPushName(1);
  draw();
  if (glRenderMode(GL_RENDER) != 1) return {-1, -1};
  return {buffer[1] / 4294967296.0, buffer[2] / 4294967296.0};
}

TEST_F(Geometry, ASelectionPassHitsTheShapeItDrawsWithoutAListWhereItsListIsHit) {
  // Shapes of each kind of primitive run: strips, quads, fans after strips
  // (a cylinder), the tessellator's triangles of a concave face, lines and
  // points, tilted so that their depths differ across them.
  const float concave[15] = {-0.5f, -0.5f, 0, 0.5f, -0.5f, 0.2f, 0, 0, 0.1f, 0.5f, 0.5f, 0.3f, -0.5f, 0.5f, 0};
  const int outline[6] = {0, 1, 2, 3, 4, -1};
  const int polyline[6] = {0, 1, 3, 4, -1, 0};
  const struct {
    const char* name;
    std::function<int(Viewer&)> make;
  } kMakes[] = {
      {"sphere", [](Viewer& v) { return v.makeSphere(0.6f); }},
      {"box", [](Viewer& v) { return v.makeBox(0.8f, 0.5f, 0.9f); }},
      {"cylinder", [](Viewer& v) { return v.makeCylinder(0.8f, 0.4f, true, true, true); }},
      {"concave face",
       [&](Viewer& v) {
         return v.makeFaceSet(Viewer::kCcw, 5, concave, 6, outline, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                              0, nullptr, 0, nullptr);
       }},
      {"line set",
       [&](Viewer& v) { return v.makeLineSet(5, concave, 5, polyline, true, 0, nullptr, 0, nullptr); }},
      {"point set", [&](Viewer& v) { return v.makePointSet(5, concave, 0, nullptr); }},
  };
  VrmlScene world;
  TestGLViewer v(&world, kSize, kSize);
  v.redraw();
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  glRotatef(30, 1, 1, 0);
  for (const auto& m : kMakes) {
    SCOPED_TRACE(m.name);
    v.setPicking(true);
    const std::array<double, 2> drawn = selectedDepths([&] { EXPECT_EQ(m.make(v), 0); });
    v.setPicking(false);
    const int id = m.make(v);
    ASSERT_GT(id, 0);
    const std::array<double, 2> replayed = selectedDepths([&] { v.drawObject(id); });
    v.deleteObject(id);
    ASSERT_GE(replayed[0], 0.0);
    EXPECT_NEAR(drawn[0], replayed[0], 1e-6);
    EXPECT_NEAR(drawn[1], replayed[1], 1e-6);
    // The pass leaves the client state as it found it.
    EXPECT_FALSE(glIsEnabled(GL_VERTEX_ARRAY));
  }
  glLoadIdentity();
}

TEST_F(Geometry, APrimitiveIsBuiltOnceAndReplayed) {
  Drawn box{[](Viewer& v) { return v.makeBox(2, 2, 2); }};
  show(box);
  EXPECT_EQ(box.makes, 1);
  EXPECT_EQ(runAlongColumn(gl, 100, kRed), (std::array<int, 2>{73, 126}));
}

TEST_F(Geometry, PrimitivesCoverWhatTheirShapesProject) {
  // Seen from (0, 0, 10) with fovy 45°: one unit at distance d is
  // 100 / (d tan 22.5°) pixels.
  const struct {
    const char* name;
    std::function<int(Viewer&)> make;
    std::array<int, 2> column;  // the red rows along column 100
  } kCases[] = {
      // The front of the side at z = 1 reaches y = ±1.
      {"cylinder", [](Viewer& v) { return v.makeCylinder(2, 1, true, true, true); }, {73, 126}},
      // The apex at y = 1 lies on the axis, 10 away; the base's front edge at z = 1.
      {"cone", [](Viewer& v) { return v.makeCone(2, 1, true, true); }, {73, 123}},
      // The silhouette of the 24 × 24 grid lies just inside the sphere's.
      {"sphere", [](Viewer& v) { return v.makeSphere(1); }, {76, 123}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Drawn shape{c.make};
    show(shape);
    const std::array<int, 2> run = runAlongColumn(gl, 100, kRed);
    EXPECT_NEAR(run[0], c.column[0], 1);
    EXPECT_NEAR(run[1], c.column[1], 1);
  }
}

TEST_F(Geometry, OpenCylindersAndConesShowTheirInside) {
  // Looking into a tube, every wall faces away: only a renderer that stops
  // culling for an open shape draws it.
  const struct {
    const char* name;
    std::function<int(Viewer&)> make;
    bool centre;
  } kCases[] = {
      {"tube", [](Viewer& v) { return v.makeCylinder(2, 1, false, true, false); }, false},
      {"closed", [](Viewer& v) { return v.makeCylinder(2, 1, true, true, true); }, true},
      {"cone without bottom", [](Viewer& v) { return v.makeCone(2, 1, false, true); }, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Drawn shape{c.make};
    shape.turn = kToCamera;  // the bottom faces the camera
    show(shape);
    EXPECT_EQ(colourNear(gl.pixel(100, 100), kRed).operator bool(), c.centre);
    EXPECT_TRUE(colourNear(gl.pixel(100, 100 + 26), kRed));  // the wall, inside or out
  }
  Drawn nothing{[](Viewer& v) { return v.makeCone(2, 1, false, false); }};
  show(nothing);
  EXPECT_GT(nothing.list, 0);
  EXPECT_EQ(runAlongColumn(gl, 100, kRed)[0], -1);
}

// An L of width 2 whose notch is the square x, y in (0, 1); listed from a
// corner that does not see the whole outline, so that a fan over it would
// cover the notch.
const float kL[18] = {1, 0, 0, 0, 0, 0, 0, 1, 0, -1, 1, 0, -1, -1, 0, 1, -1, 0};
const int kLFace[7] = {0, 1, 2, 3, 4, 5, -1};

TEST_F(Geometry, NonConvexFacesGoThroughTheTessellator) {
  for (const bool convex : {false, true}) {
    SCOPED_TRACE(convex ? "drawn as a convex polygon" : "tessellated");
    const unsigned int mask = Viewer::kCcw | (convex ? unsigned(Viewer::kConvex) : 0u);
    Drawn l{[&](Viewer& v) {
      return v.makeFaceSet(mask, 6, kL, 7, kLFace, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                           nullptr);
    }};
    show(l);
    EXPECT_TRUE(colourNear(gl.pixel(100 - 13, 100 - 13), kRed));  // an arm
    EXPECT_TRUE(colourNear(gl.pixel(100 + 13, 100 - 13), kRed));  // the other
    // The notch: empty when tessellated; the fan from (1, 0) covers it.
    EXPECT_EQ(colourNear(gl.pixel(100 + 8, 100 + 8), kRed).operator bool(), convex);
  }
}

TEST_F(Geometry, FaceSetsSkipWhatTheirIndicesDoNotReach) {
  const float quad[12] = {-1, -1, 0, 1, -1, 0, 1, 1, 0, -1, 1, 0};
  const float line[9] = {0, 0, 0, 1, 0, 0, 2, 0, 0};
  const int triangle[3] = {0, 1, 2};                         // no closing -1
  const int wild[10] = {0, 1, 99, 2, -1, 7, -5, 3, -1, 3};    // out of range, a short tail
  const int colours[2] = {0, 5};
  const float red[3] = {1, 0, 0};
  const struct {
    const char* name;
    std::function<int(Viewer&)> make;
    bool drawn, none;
  } kCases[] = {
      {"a triangle without its closing -1",
       [&](Viewer& v) {
         return v.makeFaceSet(Viewer::kCcw, 4, quad, 3, triangle, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr,
                              0, nullptr, 0, nullptr);
       },
       true, false},
      {"indices past every array",
       [&](Viewer& v) {
         return v.makeFaceSet(Viewer::kCcw | Viewer::kConvex, 4, quad, 10, wild, 1, quad, 10, wild, 1, quad, 10,
                              wild, 1, red, 2, colours);
       },
       true, false},
      // Without texture coordinates a set with no area has no texture axes.
      {"points on a line",
       [&](Viewer& v) {
         return v.makeFaceSet(Viewer::kCcw, 3, line, 3, triangle, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                              nullptr, 0, nullptr);
       },
       false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Drawn shape{c.make};
    show(shape);
    EXPECT_EQ(shape.list == 0, c.none);
    EXPECT_EQ(runAlongRow(gl, 90, kRed)[0] >= 0, c.drawn);
  }
}

TEST_F(Geometry, FaceColoursAndNormalsPerFaceAndPerVertex) {
  // Two squares side by side.
  const float coords[18] = {-2, -1, 0, 0, -1, 0, 0, 1, 0, -2, 1, 0, 2, -1, 0, 2, 1, 0};
  const int faces[10] = {0, 1, 2, 3, -1, 1, 4, 5, 2, -1};
  const float colours[6] = {1, 0, 0, 0, 1, 0};
  const int perFace[2] = {1, 0};
  const int perVertexIndex[10] = {1, 1, 1, 1, -1, 0, 0, 0, 0, -1};
  const struct {
    const char* name;
    unsigned int mask;
    const int* colourIndex;
    int nColourIndex;
  } kCases[] = {
      {"per face, indexed", Viewer::kCcw | Viewer::kConvex, perFace, 2},
      {"per vertex, by the colour index", Viewer::kCcw | Viewer::kConvex | Viewer::kColorPerVertex,
       perVertexIndex, 10},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Drawn shape{[&](Viewer& v) {
      return v.makeFaceSet(c.mask, 6, coords, 10, faces, 0, nullptr, 0, nullptr, 0, nullptr, 0, nullptr, 2, colours,
                           c.nColourIndex, c.colourIndex);
    }};
    show(shape);
    EXPECT_TRUE(colourNear(gl.pixel(100 - 20, 100), kGreen));
    EXPECT_TRUE(colourNear(gl.pixel(100 + 20, 100), kRed));
  }

  // Lit, with normals given per face and computed: both face the camera
  // under the headlight; a face whose normal points away is dark.
  const float away[6] = {0, 0, 1, 0, 0, -1};
  for (const bool given : {true, false}) {
    SCOPED_TRACE(given ? "given normals" : "computed normals");
    Drawn shape{[&](Viewer& v) {
      return v.makeFaceSet(Viewer::kCcw | Viewer::kConvex, 6, coords, 10, faces, 0, nullptr, 0, nullptr,
                           given ? 2 : 0, given ? away : nullptr, 0, nullptr, 0, nullptr, 0, nullptr);
    }};
    shape.lit = true;
    show(shape);
    EXPECT_TRUE(colourNear(gl.pixel(100 - 20, 100), {204, 204, 204}, 2));
    EXPECT_EQ(gl.pixel(100 + 20, 100)[0] < 20, given);
  }
}

TEST_F(Geometry, DefaultTextureCoordinatesFollowTheLongestSide) {
  // A quad twice as tall as wide: s runs up y (from 0 to 1), t along x
  // (from 0 to 0.5). A texture of red below, green above (along s) shows it.
  const float tall[12] = {-0.5f, -1, 0, 0.5f, -1, 0, 0.5f, 1, 0, -0.5f, 1, 0};
  const int face[5] = {0, 1, 2, 3, -1};
  const unsigned char pixels[6] = {255, 0, 0, 0, 255, 0};  // 2 × 1: red then green along s
  Drawn shape{[&](Viewer& v) {
    return v.makeFaceSet(Viewer::kCcw | Viewer::kConvex, 4, tall, 5, face, 0, nullptr, 0, nullptr, 0, nullptr, 0,
                         nullptr, 0, nullptr, 0, nullptr);
  }};
  int texture = 0;
  shape.setup = [&](Viewer& v) {
    if (texture)
      v.bindTexture(texture, 3);
    else
      texture = v.makeTexture(2, 1, 3, false, false, pixels, true);
    v.applyTextureMode(3, false);
    v.applyColor(1, 1, 1, 1);
  };
  show(shape);
  EXPECT_TRUE(colourNear(gl.pixel(100, 100 - 15), kRed));
  EXPECT_TRUE(colourNear(gl.pixel(100, 100 + 15), kGreen));
}

TEST_F(Geometry, ElevationGrids) {
  // Three by two points, spacing 1, turned to face the camera and centred.
  const float flat[6] = {0, 0, 0, 0, 0, 0};
  const float colours[6] = {1, 0, 0, 0, 1, 0};
  const float centre[3] = {-1, 0.5f, 0};
  {
    SCOPED_TRACE("one colour per quad, xDimension - 1 to a row");
    Drawn grid{[&](Viewer& v) {
      return v.makeElevationGrid(Viewer::kCcw | Viewer::kSolid, 3, 2, 6, flat, 1, 1, 0, nullptr, 0, nullptr, 2,
                                 colours);
    }};
    grid.turn = kFaceUp, grid.shift = centre;
    show(grid);
    EXPECT_TRUE(colourNear(gl.pixel(100 - 6, 100), kRed));
    EXPECT_TRUE(colourNear(gl.pixel(100 + 6, 100), kGreen));
  }
  {
    SCOPED_TRACE("computed normals of a flat grid point up");
    Drawn grid{[&](Viewer& v) {
      return v.makeElevationGrid(Viewer::kCcw | Viewer::kSolid | Viewer::kNormalPerVertex, 3, 2, 6, flat, 1, 1, 0,
                                 nullptr, 0, nullptr, 0, nullptr);
    }};
    grid.turn = kFaceUp, grid.shift = centre, grid.lit = true;
    show(grid);
    EXPECT_TRUE(colourNear(gl.pixel(100, 100), {204, 204, 204}, 2));
  }
  {
    SCOPED_TRACE("one row, or too few heights, draws nothing");
    Drawn one{[&](Viewer& v) {
      return v.makeElevationGrid(Viewer::kCcw, 3, 1, 3, flat, 1, 1, 0, nullptr, 0, nullptr, 0, nullptr);
    }};
    one.turn = kFaceUp;
    show(one);
    EXPECT_GT(one.list, 0);
    EXPECT_EQ(runAlongRow(gl, 100, kRed)[0], -1);
    Drawn few{[&](Viewer& v) {
      return v.makeElevationGrid(Viewer::kCcw, 3, 2, 5, flat, 1, 1, 0, nullptr, 0, nullptr, 0, nullptr);
    }};
    show(few);
    EXPECT_EQ(few.list, 0);
  }
}

TEST_F(Geometry, ExtrusionsWithCaps) {
  // The L of the face set test as a cross section (x, z), extruded up one
  // unit and seen from above: the end cap shows the L, its notch empty.
  const float l[14] = {1, 0, 0, 0, 0, -1, -1, -1, -1, 1, 1, 1, 1, 0};
  const float spine[6] = {0, 0, 0, 0, 1, 0};
  const struct {
    const char* name;
    unsigned int mask;
    bool cap;
  } kCases[] = {
      {"tessellated caps", Viewer::kCcw | Viewer::kSolid | Viewer::kBeginCap | Viewer::kEndCap, true},
      {"no caps", Viewer::kCcw | Viewer::kSolid, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Drawn e{[&](Viewer& v) { return v.makeExtrusion(c.mask, 0, nullptr, 0, nullptr, 7, l, 2, spine, 0.5f); }};
    e.turn = kFaceUp;  // +Y faces the camera
    show(e);
    EXPECT_EQ(colourNear(gl.pixel(100 - 14, 100 - 14), kRed).operator bool(), c.cap);
    EXPECT_TRUE(colourNear(gl.pixel(100 + 14, 100 + 14), kBlack));  // the notch
  }
  // Fewer than two cross-section or spine points: nothing.
  VrmlScene world;
  TestGLViewer v(&world, kSize, kSize);
  v.redraw();
  EXPECT_EQ(v.makeExtrusion(31, 0, nullptr, 0, nullptr, 1, l, 2, spine, 0), 0);
  EXPECT_EQ(v.makeExtrusion(31, 0, nullptr, 0, nullptr, 7, l, 1, spine, 0), 0);
}

TEST_F(Geometry, LineAndPointSets) {
  const float coords[9] = {-2, 0, 0, 2, 0, 0, 0, 2, 0};
  const int lines[6] = {0, 1, -1, 0, 2, -1};
  const float colours[6] = {1, 0, 0, 0, 1, 0};
  const int perLine[2] = {1, 0};
  {
    SCOPED_TRACE("a colour per line");
    Drawn set{[&](Viewer& v) { return v.makeLineSet(3, coords, 6, lines, false, 2, colours, 2, perLine); }};
    show(set);
    EXPECT_EQ(runAlongRow(gl, 100, kGreen)[0] >= 0 || runAlongRow(gl, 99, kGreen)[0] >= 0, true);
    EXPECT_TRUE(runAlongColumn(gl, 100, kRed)[1] > 110 || runAlongColumn(gl, 99, kRed)[1] > 110);
  }
  {
    SCOPED_TRACE("a colour index too short for its lines");
    Drawn set{[&](Viewer& v) { return v.makeLineSet(3, coords, 6, lines, false, 2, colours, 1, perLine); }};
    show(set);
    EXPECT_EQ(set.list, 0);
  }
  {
    SCOPED_TRACE("indices out of range are skipped");
    const int wild[5] = {0, 7, 1, -3, 2};
    Drawn set{[&](Viewer& v) { return v.makeLineSet(3, coords, 5, wild, true, 0, nullptr, 0, nullptr); }};
    show(set);
    EXPECT_GT(set.list, 0);
  }
  {
    SCOPED_TRACE("points, coloured while there are colours");
    Drawn set{[&](Viewer& v) { return v.makePointSet(3, coords, 1, colours); }};
    show(set);
    EXPECT_GT(set.list, 0);
  }
}

}  // namespace

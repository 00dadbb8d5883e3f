// A world that uses all 53 built-in types with values other than their
// defaults, built in code, written as VRML97 text: the text must be the
// fixture data/all-types.wrl, which is also what reading that file and
// writing it back must give.

#include "NodeTestSupport.h"

#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/scene/VrmlScene.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A node of a built-in type, made through its descriptor, with fields set
// by name: the way a reader fills a node.
class Make {
public:
  // An unknown type name leaves the node null, and the later calls on this object then do nothing,
  // so a misspelled type shows up as a missing node and not as an error here. The scope matters
  // only together with a DEF name, which is registered in it.
  explicit Make(const char* type, const char* def = nullptr, VrmlDefScope* scope = nullptr) {
    VrmlNodeTypeDecl* t = VrmlDefScope::builtInTypes().lookup(type);
    node_ = t ? t->createNode(nullptr) : nullptr;
    if (node_ && def) node_->assignDefName(def, scope);
  }
  // Answers itself so that calls chain. The values are mostly temporaries that end with the
  // statement, so their address means nothing afterwards.
  Make& set(const char* field, const VrmlField& value) {
    if (node_) node_->assignField(field, &value);
    return *this;
  }
  // Wraps the node in a single-node field value, which lets it go through the same assignment by
  // name as a number or a text.
  Make& node(const char* field, VrmlNode* n) { return set(field, VrmlSFNode(n)); }
  // The order of the list is the order of the children, and so the order in which they appear in
  // the text.
  Make& nodes(const char* field, std::initializer_list<VrmlNode*> list) {
    const std::vector<VrmlNode*> v(list);
    return set(field, VrmlMFNode(int(v.size()), v.data()));
  }
  // Lets a finished chain stand wherever a node pointer is wanted, such as in a list of children.
  // This object takes no reference of its own, so the node must end up in a field or be retained
  // by whoever receives it.
  operator VrmlNode*() const { return node_; }

private:
  VrmlNode* node_;
};

// These helpers turn flat lists of numbers into field values. The count they pass is the number of
// elements, not of floats.
VrmlMFFloat floats(std::initializer_list<float> v) { return VrmlMFFloat(int(v.size()), v.begin()); }
VrmlMFInt32 ints(std::initializer_list<std::int32_t> v) { return VrmlMFInt32(int(v.size()), v.begin()); }
// Two floats make one element: the Extrusion's crossSection of 8 numbers becomes 4 points. The
// division rounds down, so an odd number at the end would be dropped without notice.
VrmlMFVec2f vec2s(std::initializer_list<float> v) { return VrmlMFVec2f(int(v.size() / 2), v.begin()); }
VrmlMFVec3f vec3s(std::initializer_list<float> v) { return VrmlMFVec3f(int(v.size() / 3), v.begin()); }
VrmlMFColor colors(std::initializer_list<float> v) { return VrmlMFColor(int(v.size() / 3), v.begin()); }
// Four floats make one rotation, the axis and then the angle: {0, 1, 0, 0, 0, 1, 0, 3} holds two,
// both about the y axis, with angles 0 and 3.
VrmlMFRotation rotations(std::initializer_list<float> v) { return VrmlMFRotation(int(v.size() / 4), v.begin()); }
VrmlMFString texts(std::initializer_list<const char*> v) { return VrmlMFString(int(v.size()), v.begin()); }

// The world's top-level nodes, each with one reference.
std::vector<VrmlNode*> buildWorld(VrmlDefScope& scope) {
  // Twelve numbers make 4 points, the corners of a unit square. The face set, the line set and the
  // point set below all share this one node, so it is written in full with its DEF name the first
  // time and as USE after that.
  VrmlNode* coord = Make("Coordinate", "Points", &scope).set("point", vec3s({0, 0, 0, 1, 0, 0, 1, 1, 0, 0, 1, 0}));
  // Shared as well: it is a child of the Anchor and also the choice of the Switch.
  VrmlNode* touch = Make("TouchSensor", "Touch", &scope);
  // The start time needs double precision through the whole path. Near 1.7e9 neighbouring floats
  // are 128 apart, and the text needs 12 significant digits to keep the final .25.
  VrmlNode* clock = Make("TimeSensor", "Clock", &scope)
                        .set("cycleInterval", VrmlSFTime(2.5))
                        .set("loop", VrmlSFBool(true))
                        .set("startTime", VrmlSFTime(1700000000.25));
  // Two RGB pixels, red and then green: the 2 x 1 image with 3 components below reads exactly
  // these 6 bytes.
  const unsigned char pixels[] = {255, 0, 0, 0, 255, 0};

  // Ten shapes, one for each geometry type, with the three kinds of texture spread over the first
  // three because an Appearance holds just one. Index lists must fit together. The face set's
  // coordIndex describes two triangles over the 4 shared points, so its colorIndex has two
  // entries, one per face, and its normalIndex names the single normal twice. The ElevationGrid is
  // 2 by 2 and so needs 4 heights. One of the Text strings contains quotation marks, which the
  // writer must escape for the text to read back.
  VrmlNode* shapes = Make("Group")
      .nodes("children",
             {Make("Shape")
                  .node("appearance",
                        Make("Appearance")
                            .node("material", Make("Material")
                                                  .set("ambientIntensity", VrmlSFFloat(0.5f))
                                                  .set("diffuseColor", VrmlSFColor(1, 0, 0))
                                                  .set("emissiveColor", VrmlSFColor(0, 0.25f, 0))
                                                  .set("shininess", VrmlSFFloat(0.75f))
                                                  .set("specularColor", VrmlSFColor(1, 1, 1))
                                                  .set("transparency", VrmlSFFloat(0.5f)))
                            .node("texture", Make("ImageTexture")
                                                 .set("url", texts({"brick.png", "brick.jpg"})))
                            .node("textureTransform", Make("TextureTransform")
                                                          .set("center", VrmlSFVec2f(0.5f, 0.5f))
                                                          .set("rotation", VrmlSFFloat(0.25f))
                                                          .set("scale", VrmlSFVec2f(2, 2))
                                                          .set("translation", VrmlSFVec2f(1, 0))))
                  .node("geometry", Make("Box").set("size", VrmlSFVec3f(1, 2, 3))),
              Make("Shape")
                  .node("appearance", Make("Appearance")
                                          .node("texture", Make("PixelTexture")
                                                               .set("image", VrmlSFImage(2, 1, 3, pixels))))
                  .node("geometry", Make("Sphere").set("radius", VrmlSFFloat(2))),
              Make("Shape")
                  .node("appearance", Make("Appearance")
                                          .node("texture", Make("MovieTexture")
                                                               .set("loop", VrmlSFBool(true))
                                                               .set("speed", VrmlSFFloat(2))
                                                               .set("startTime", VrmlSFTime(10))
                                                               .set("stopTime", VrmlSFTime(20))
                                                               .set("url", texts({"clip.mpg"}))))
                  .node("geometry", Make("Cone")
                                        .set("bottom", VrmlSFBool(false))
                                        .set("bottomRadius", VrmlSFFloat(0.5f))
                                        .set("height", VrmlSFFloat(3))),
              Make("Shape").node("geometry", Make("Cylinder")
                                                 .set("height", VrmlSFFloat(4))
                                                 .set("radius", VrmlSFFloat(0.25f))
                                                 .set("side", VrmlSFBool(false))
                                                 .set("top", VrmlSFBool(false))),
              Make("Shape").node(
                  "geometry",
                  Make("IndexedFaceSet")
                      .node("color", Make("Color").set("color", colors({1, 0, 0, 0, 1, 0})))
                      .node("coord", coord)
                      .node("normal", Make("Normal").set("vector", vec3s({0, 0, 1})))
                      .node("texCoord", Make("TextureCoordinate").set("point", vec2s({0, 0, 1, 0, 1, 1, 0, 1})))
                      .set("ccw", VrmlSFBool(false))
                      .set("colorIndex", ints({0, 1}))
                      .set("colorPerVertex", VrmlSFBool(false))
                      .set("convex", VrmlSFBool(false))
                      .set("coordIndex", ints({0, 1, 2, -1, 0, 2, 3, -1}))
                      .set("creaseAngle", VrmlSFFloat(1.5f))
                      .set("normalIndex", ints({0, 0}))
                      .set("normalPerVertex", VrmlSFBool(false))
                      .set("solid", VrmlSFBool(false))
                      .set("texCoordIndex", ints({0, 1, 2, -1, 0, 2, 3, -1}))),
              Make("Shape").node("geometry", Make("IndexedLineSet")
                                                 .node("coord", coord)
                                                 .set("colorPerVertex", VrmlSFBool(false))
                                                 .set("coordIndex", ints({0, 1, 2, 3, -1}))),
              Make("Shape").node("geometry", Make("PointSet").node("coord", coord)),
              Make("Shape").node("geometry", Make("ElevationGrid")
                                                 .set("height", floats({0, 1, 2, 3}))
                                                 .set("ccw", VrmlSFBool(true))
                                                 .set("creaseAngle", VrmlSFFloat(0.5f))
                                                 .set("xDimension", VrmlSFInt32(2))
                                                 .set("xSpacing", VrmlSFFloat(0.5f))
                                                 .set("zDimension", VrmlSFInt32(2))
                                                 .set("zSpacing", VrmlSFFloat(0.5f))),
              Make("Shape").node("geometry", Make("Extrusion")
                                                 .set("beginCap", VrmlSFBool(false))
                                                 .set("crossSection", vec2s({1, 0, 0, 1, -1, 0, 1, 0}))
                                                 .set("orientation", rotations({0, 1, 0, 0.5f}))
                                                 .set("scale", vec2s({2, 2}))
                                                 .set("spine", vec3s({0, 0, 0, 0, 2, 0, 0, 4, 1}))),
              Make("Shape").node("geometry", Make("Text")
                                                 .set("string", texts({"Hello", "a \"quoted\" word"}))
                                                 .node("fontStyle", Make("FontStyle")
                                                                        .set("family", texts({"SANS"}))
                                                                        .set("justify", texts({"MIDDLE", "END"}))
                                                                        .set("language", VrmlSFString("en"))
                                                                        .set("size", VrmlSFFloat(2))
                                                                        .set("spacing", VrmlSFFloat(1.5f))
                                                                        .set("style", VrmlSFString("BOLD")))
                                                 .set("length", floats({4}))
                                                 .set("maxExtent", VrmlSFFloat(5)))});

  // Takes in the shapes and adds the remaining grouping nodes, the lights, the sensors and the
  // sound. With the 23 types under shapes, this subtree reaches 42 of the 53. Some nodes keep
  // their defaults on purpose of brevity only where another node of the type, such as the first
  // Box, has values of its own. Since children are written in order, the Anchor's use of touch
  // comes before the Switch's and is the one written in full.
  VrmlNode* world = Make("Transform", "Top", &scope)
      .set("center", VrmlSFVec3f(1, 0, 0))
      .set("rotation", VrmlSFRotation(0, 1, 0, 1.5f))
      .set("scale", VrmlSFVec3f(2, 2, 2))
      .set("scaleOrientation", VrmlSFRotation(1, 0, 0, 0.5f))
      .set("translation", VrmlSFVec3f(1, 2, 3))
      .set("bboxCenter", VrmlSFVec3f(0, 1, 0))
      .set("bboxSize", VrmlSFVec3f(10, 10, 10))
      .nodes("children",
             {shapes,
              Make("Anchor")
                  .set("description", VrmlSFString("Next room"))
                  .set("parameter", texts({"target=_top"}))
                  .set("url", texts({"next.wrl#Entry"}))
                  .nodes("children", {touch}),
              Make("Billboard").set("axisOfRotation", VrmlSFVec3f(1, 0, 0)),
              Make("Collision").node("proxy", Make("Shape").node("geometry", Make("Box"))),
              Make("Inline").set("url", texts({"part.wrl"})).set("bboxSize", VrmlSFVec3f(1, 1, 1)),
              Make("LOD")
                  .nodes("level", {Make("WorldInfo").set("title", VrmlSFString("near")), Make("Group")})
                  .set("center", VrmlSFVec3f(0, 0, 1))
                  .set("range", floats({10})),
              Make("Switch").nodes("choice", {touch}).set("whichChoice", VrmlSFInt32(0)),
              Make("DirectionalLight")
                  .set("ambientIntensity", VrmlSFFloat(0.1f))
                  .set("color", VrmlSFColor(1, 1, 0))
                  .set("direction", VrmlSFVec3f(0, -1, 0))
                  .set("intensity", VrmlSFFloat(0.5f))
                  .set("on", VrmlSFBool(false)),
              Make("PointLight")
                  .set("attenuation", VrmlSFVec3f(0, 1, 0))
                  .set("location", VrmlSFVec3f(0, 5, 0))
                  .set("radius", VrmlSFFloat(50)),
              Make("SpotLight")
                  .set("beamWidth", VrmlSFFloat(0.5f))
                  .set("cutOffAngle", VrmlSFFloat(0.75f))
                  .set("direction", VrmlSFVec3f(0, -1, 0))
                  .set("location", VrmlSFVec3f(0, 10, 0)),
              Make("PlaneSensor")
                  .set("maxPosition", VrmlSFVec2f(1, 1))
                  .set("minPosition", VrmlSFVec2f(-1, -1))
                  .set("offset", VrmlSFVec3f(0, 0, 1)),
              Make("SphereSensor").set("offset", VrmlSFRotation(0, 0, 1, 0.5f)),
              Make("CylinderSensor")
                  .set("diskAngle", VrmlSFFloat(0.5f))
                  .set("maxAngle", VrmlSFFloat(1))
                  .set("minAngle", VrmlSFFloat(-1))
                  .set("offset", VrmlSFFloat(0.25f)),
              Make("ProximitySensor").set("center", VrmlSFVec3f(0, 1, 0)).set("size", VrmlSFVec3f(10, 10, 10)),
              Make("VisibilitySensor").set("center", VrmlSFVec3f(0, 0, -5)).set("size", VrmlSFVec3f(2, 2, 2)),
              Make("Sound")
                  .set("direction", VrmlSFVec3f(1, 0, 0))
                  .set("intensity", VrmlSFFloat(0.5f))
                  .set("priority", VrmlSFFloat(1))
                  .node("source", Make("AudioClip")
                                      .set("description", VrmlSFString("bell"))
                                      .set("loop", VrmlSFBool(true))
                                      .set("pitch", VrmlSFFloat(2))
                                      .set("url", texts({"bell.wav"})))});

  // The last 11 types, and the order of the nodes in the text. Lists that belong together must
  // keep their sizes in step. An interpolator has one value per key, so the PositionInterpolator's
  // 3 keys go with 9 floats. The Background has one ground colour more than it has angles: 1 angle
  // and 6 floats, which are 2 colours.
  std::vector<VrmlNode*> top{
      world,
      Make("Background")
          .set("groundAngle", floats({1.5f}))
          .set("groundColor", colors({0.2f, 0.1f, 0, 0.4f, 0.3f, 0.2f}))
          .set("skyColor", colors({0, 0, 1}))
          .set("topUrl", texts({"sky.png"})),
      Make("Fog").set("color", VrmlSFColor(0.5f, 0.5f, 0.5f)).set("fogType", VrmlSFString("EXPONENTIAL"))
          .set("visibilityRange", VrmlSFFloat(100)),
      Make("NavigationInfo")
          .set("avatarSize", floats({0.5f, 2, 1}))
          .set("headlight", VrmlSFBool(false))
          .set("speed", VrmlSFFloat(2))
          .set("type", texts({"EXAMINE"}))
          .set("visibilityLimit", VrmlSFFloat(500)),
      Make("Viewpoint", "Entry", &scope)
          .set("fieldOfView", VrmlSFFloat(0.5f))
          .set("jump", VrmlSFBool(false))
          .set("orientation", VrmlSFRotation(0, 1, 0, 3.14159f))
          .set("position", VrmlSFVec3f(0, 1.6f, -10))
          .set("description", VrmlSFString("Entry")),
      clock,
      Make("ColorInterpolator").set("key", floats({0, 1})).set("keyValue", colors({1, 0, 0, 0, 0, 1})),
      Make("CoordinateInterpolator").set("key", floats({0, 1})).set("keyValue", vec3s({0, 0, 0, 1, 1, 1})),
      Make("NormalInterpolator").set("key", floats({0, 1})).set("keyValue", vec3s({0, 0, 1, 0, 1, 0})),
      Make("OrientationInterpolator").set("key", floats({0, 1})).set("keyValue", rotations({0, 1, 0, 0, 0, 1, 0, 3})),
      Make("PositionInterpolator").set("key", floats({0, 0.5f, 1})).set("keyValue", vec3s({0, 0, 0, 1, 0, 0, 2, 0, 0})),
      Make("ScalarInterpolator").set("key", floats({0, 1})).set("keyValue", floats({-1, 1})),
      Make("WorldInfo").set("info", texts({"All the built-in types", "with values of their own"}))
          .set("title", VrmlSFString("Every type")),
  };
  // Taken only when the whole world stands. The caller must release each node once, after its last
  // use of the list.
  for (VrmlNode* n : top) n->retain();
  return top;
}

// The types of every node reachable from the list.
void collectTypes(const VrmlNode* n, std::set<std::string>& types) {
  // Node fields may be empty, such as the appearance of a Shape that was given only a geometry.
  if (!n) return;
  // The set keeps one entry per type, however often it occurs. The nodes themselves are not
  // remembered: a shared node is walked again from each parent, and a graph with a cycle would
  // never end.
  types.insert(n->typeDecl()->name());
  // Goes by the fields the type declares, so nodes are found in whichever field they sit, be it
  // children, level, choice, proxy or source, and a new node type needs no change here.
  for (const VrmlInterfaceDecl& d : n->typeDecl()->fields()) {
    const VrmlField* v = n->fieldValue(d.name());
    if (!v) continue;
    // The type code is what makes the casts valid. Fields of other kinds hold no nodes and are
    // passed over.
    if (v->typeCode() == VrmlField::SFNODE) collectTypes(static_cast<const VrmlSFNode*>(v)->get(), types);
    if (v->typeCode() == VrmlField::MFNODE) {
      const auto* list = static_cast<const VrmlMFNode*>(v);
      for (int i = 0; i < list->size(); ++i) collectTypes(list->element(i), types);
    }
  }
}

std::string fixtureText() {
  // A file that cannot be opened gives an empty text, so the comparison fails instead of being
  // skipped. The stream buffer iterators take every character, white space included, which an
  // exact comparison needs.
  std::ifstream in(std::string(LM_TEST_DATA_DIR) + "/all-types.wrl");
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What the world writer makes of a world without PROTOs and ROUTEs: the
// header, every top-level node with a line end after it, an empty line.
std::string worldText(const std::vector<VrmlNode*>& top) {
  // The second test compares the scene's own writer with the same fixture, so this layout has to
  // follow any change in that writer.
  std::ostringstream out;
  out << "#VRML V2.0 utf8\n\n";
  for (const VrmlNode* n : top) {
    n->printNode(out, 0);
    out << "\n";
  }
  out << "\n";
  return out.str();
}

TEST(AllTypesText, AWorldOfEveryTypeWritesTheFixture) {
  // Must come before the first look at the built-in types, since it says which function declares
  // them.
  installNodeLibrary();
  VrmlDefScope scope;
  // Stops here if the number of built-in types changes. A new type then has to be added to
  // buildWorld, to the fixture and to the counts in both tests.
  ASSERT_EQ(VrmlDefScope::builtInTypes().size(), 53u);
  const std::vector<VrmlNode*> top = buildWorld(scope);
  // The scene serves the nodes as their surroundings and counts the write passes. They are not put
  // under its root, which is why the text comes from worldText and not from the scene's writer.
  VrmlScene world;
  for (VrmlNode* n : top) n->addToScene(&world, "all-types.wrl");

  std::set<std::string> types;
  for (const VrmlNode* n : top) collectTypes(n, types);
  // Shows that the world really reaches every type. A nested node whose type name was wrong would
  // be missing, and the count would fall below 53.
  EXPECT_EQ(types.size(), 53u);

  // Starts a pass before the first text, so that no node counts as already written.
  world.nextWritePass();
  const std::string text = worldText(top);
  EXPECT_EQ(text, fixtureText());
  // A node used again in the same pass is written as USE; a new pass writes
  // it in full again.
  EXPECT_NE(text.find("DEF Points Coordinate"), std::string::npos);
  // The later uses of the shared Coordinate refer to it by name and do not repeat its points.
  EXPECT_NE(text.find("USE Points"), std::string::npos);
  world.nextWritePass();
  // An equal second text also shows that writing changes nothing in the nodes that would alter the
  // output.
  EXPECT_EQ(worldText(top), text);
  // Gives back the references taken in buildWorld, after the last text has been made.
  for (VrmlNode* n : top) n->release();
}

// Reading the fixture and writing the world back gives the fixture again,
// so the text also reads again to the same scene.
TEST(AllTypesText, TheFixtureReadsAndWritesBackUnchanged) {
  // Needed here too: this test may run alone, and the reader has to know the types before the file
  // is opened.
  installNodeLibrary();
  VrmlScene world((std::string(LM_TEST_DATA_DIR) + "/all-types.wrl").c_str());
  world.open();
  // The remaining checks mean nothing without a world, so a failed read ends the test here.
  ASSERT_TRUE(world.isOpen());
  std::set<std::string> types;
  // The walk starts at the root node itself, so its type counts as well. The total stays at 53
  // because that type is among the built-in ones.
  collectTypes(&world.root(), types);
  EXPECT_EQ(types.size(), 53u);
  std::ostringstream text;
  // Here the scene's own writer makes the whole text, header included. As the first test compares
  // nodes built in code with the same fixture, the two together tie the reader and the writer to
  // one text.
  world.write(text);
  EXPECT_EQ(text.str(), fixtureText());
  world.close();
}

}  // namespace

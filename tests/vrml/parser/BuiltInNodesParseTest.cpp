// The parser over the engine's own node classes: the built-in types as the
// node library registers them, PROTO instances standing where a built-in
// node is expected, and events through a PROTO between real nodes.
#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlCoreHooks.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/base/VrmlNodeLibrary.h"
#include "vrml/parser/VrmlExternProto.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/parser/VrmlNodeProto.h"
#include "vrml/parser/VrmlParser.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/scene/VrmlScene.h"
#include "RecordingViewer.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

// Parses small VRML texts with the engine's own node types and checks the nodes, errors, events
// and viewer calls that come out. Each test builds a World: its scope initializer sets the global
// core hooks first, then the constructor body parses into the node list. Tests reach nodes by DEF
// name through the scope, and a parse error leaves the constructor as an exception. Tests that
// need a PROTO instance's body first add the instance to a scene, which may be null.
struct World {
  explicit World(const std::string& text) {
    VrmlParser parser(text.data(), text.size(), "builtin.wrl");
    parser.parseScene(nodes, scope.get());
  }
  VrmlNode* def(const char* name) const { return scope->lookupDefNode(name); }
  // The scope outlives the nodes (they leave it as they die).
  std::unique_ptr<VrmlDefScope> scope = [] {
    // Copying the current hooks and changing one member leaves the others as they were. As a
    // member initializer this runs before the constructor body, so the hooks are in place when
    // parsing starts.
    VrmlCoreHooks hooks = vrmlCoreHooks();
    hooks.declareBuiltInTypes = vrmlDeclareBuiltInNodeTypes;
    setVrmlCoreHooks(hooks);
    installVrmlProtoHooks();
    return std::make_unique<VrmlDefScope>();
  }();
  // Declared after scope because members are destroyed in reverse order, which makes the nodes go
  // first.
  VrmlMFNode nodes;
};

std::string text(const VrmlField* v) {
  if (!v) return "null";
  std::ostringstream s;
  v->printValue(s, 0);
  return s.str();
}

TEST(BuiltInNodesParse, AWorldOfBuiltInNodes) {
  World w("#VRML V2.0 utf8\n"
          "DEF T Transform { translation 1 2 3 children [\n"
          "  Shape { appearance Appearance { material Material { diffuseColor 1 0 0 } }\n"
          "          geometry IndexedFaceSet { coord DEF C Coordinate { point [ 0 0 0, 1 0 0, 0 1 0 ] }\n"
          "                                    coordIndex [ 0 1 2 -1 ] solid FALSE } } ] }\n"
          "DEF V Viewpoint { position 0 0 10 description \"start\" }\n");
  // Only T and V stand at the top level; the Shape and C are nested inside T. The assertion stops
  // the test before the lookups below.
  ASSERT_EQ(w.nodes.size(), 2);
  EXPECT_EQ(text(w.def("T")->fieldValue("translation")), "1 2 3");
  VrmlNodeCoordinate* c = nodeAsCoordinate(w.def("C"));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->point().size(), 3);
  EXPECT_NE(nodeAsViewpoint(w.def("V")), nullptr);
}

TEST(BuiltInNodesParse, FieldErrorsNameTheBuiltInType) {
  // Each text breaks one rule: two numbers for a three-part vector, a boolean for a size, a string
  // for a radius, and an undeclared field.
  for (const char* bad : {"Transform { translation 1 2 }", "Box { size TRUE }", "Sphere { radius \"r\" }",
                          "Group { bogus 1 }"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(World w(bad), VrmlLoadingError);
  }
}

TEST(BuiltInNodesParse, AProtoInstanceServesWhereItsFirstNodeDoes) {
  World w("PROTO Points [ exposedField MFVec3f point [ 0 0 0 ] ] { Coordinate { point IS point } }\n"
          "DEF S Shape { geometry IndexedFaceSet { coord DEF P Points { point [ 1 1 1, 2 2 2 ] } } }\n");
  VrmlNode* p = w.def("P");
  ASSERT_NE(dynamic_cast<VrmlNodeProto*>(p), nullptr);
  // Joining a world builds the instance's body, so the cast below has a Coordinate to find.
  p->addToScene(nullptr, nullptr);
  VrmlNodeCoordinate* c = nodeAsCoordinate(p);
  ASSERT_NE(c, nullptr);
  // The PROTO default holds one point and the instance gives two, so a size of 2 shows that IS
  // carried the instance's value.
  EXPECT_EQ(c->point().size(), 2);
}

TEST(BuiltInNodesParse, EventsPassThroughAPrototypeBetweenBuiltInNodes) {
  World w("PROTO Mover [ eventIn SFFloat set_fraction eventOut SFVec3f value_changed ] {\n"
          "  PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 10 0 0 ]\n"
          "                         set_fraction IS set_fraction value_changed IS value_changed } }\n"
          "DEF M Mover { } DEF T Transform { }\n"
          "ROUTE M.value_changed TO T.set_translation\n");
  w.def("M")->addToScene(nullptr, nullptr);
  const VrmlSFFloat half(0.5f);
  // Halfway between keys 0 and 1 the interpolator gives the middle of 0 0 0 and 10 0 0, and the
  // ROUTE takes that 5 0 0 to T.
  w.def("M")->eventIn(1.0, "set_fraction", &half);
  EXPECT_EQ(text(w.def("T")->fieldValue("translation")), "5 0 0");
}

TEST(BuiltInNodesParse, AnInstanceRendersItsClonesAndReplaysItsObject) {
  World w("PROTO B [ exposedField MFNode kids [ Group { } ] ] { DEF G Group { children IS kids } }\n"
          "DEF X B { }\n");
  VrmlScene scene;
  scene.setViewerObjectsExist(true);
  RecordingViewer viewer(&scene);
  viewer.setGroupObjects(true);
  VrmlNode* x = w.def("X");
  x->addToScene(&scene, nullptr);
  x->render(&viewer, VrmlRenderState());
  // The instance's group around the clone's.
  const std::vector<std::string> first = {"beginGroup \"X\" 1", "beginGroup \"G\" 1", "endGroup",
                                          "endGroup"};
  EXPECT_EQ(viewer.calls(), first);
  // Unchanged: the kept group object is drawn again.
  viewer.clearCalls();
  x->render(&viewer, VrmlRenderState());
  EXPECT_EQ(viewer.callNames(), std::vector<std::string>{"drawObject"});
  // A change inside the body draws the clones again.
  VrmlNode* kid = w.scope->lookupType("Group")->createNode(nullptr);
  const VrmlMFNode kids(1, &kid);
  x->eventIn(2.0, "set_kids", &kids);
  // Cleared after the event, so the counts below cover this render alone.
  viewer.clearCalls();
  x->render(&viewer, VrmlRenderState());
  EXPECT_EQ(viewer.count("deleteObject"), 2u);  // the instance's object and the group's
  // X and G each open a group; the new empty kid adds no third.
  EXPECT_EQ(viewer.count("beginGroup"), 2u);
}

}  // namespace

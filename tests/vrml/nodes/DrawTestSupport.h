// What the tests of nodes that draw share: a world read from VRML text and
// a render of one node into the recording viewer.
#ifndef LM_TESTS_VRML_NODES_DRAWTESTSUPPORT_H
#define LM_TESTS_VRML_NODES_DRAWTESTSUPPORT_H

#include "tests/viewer/core/RecordingViewer.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/scene/VrmlScene.h"

#include <gmock/gmock.h>

#include <memory>
#include <string>
#include <vector>

using Calls = std::vector<std::string>;

// Matches a list of texts that holds just the one given, or none when the
// text given is empty (table rows of a call or a message that may not come).
inline ::testing::Matcher<const std::vector<std::string>&> holdsOnly(const std::string& text) {
  if (text.empty()) return ::testing::IsEmpty();
  return ::testing::ElementsAre(text);
}

// A world made of VRML text (without a file).
struct World {
  explicit World(const std::string& text) {
    auto scope = std::make_unique<VrmlDefScope>();
    std::unique_ptr<VrmlMFNode> nodes = VrmlScene::readText(text.c_str(), scope.get());
    scene.replaceWorld(*nodes, scope.release(), nullptr, nullptr);
  }
  VrmlNode* operator[](const char* name) const { return scene.findNodeByName(name); }
  VrmlScene scene;
};

// Renders node once in the given pass (with the state given) and answers
// the calls it made.
inline Calls renderIn(RecordingViewer& viewer, VrmlNode* node, int pass = Viewer::kPassOpaque,
                      VrmlRenderState state = VrmlRenderState()) {
  viewer.clearCalls();
  viewer.setRenderPass(pass);
  viewer.setPicking(pass == Viewer::kPassPick);
  node->render(&viewer, state);
  return viewer.calls();
}

#endif

// libFuzzer entry: the parser over arbitrary bytes into the engine's own
// node classes. After a successful parse every top-level node joins a world
// (PROTO instances are built) and receives each eventIn its type declares,
// with the type's default value, twice; then the world is freed.
// EXTERNPROTO files are never read here.
#include "QuietSystem.h"

#include "vrml/core/VrmlCoreHooks.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/nodes/base/VrmlNodeLibrary.h"
#include "vrml/parser/VrmlExternProto.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/parser/VrmlParser.h"

#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

void exercise(VrmlNode* node) {
  if (!node) return;
  node->addToScene(nullptr, "fuzz.wrl");
  const VrmlNodeTypeDecl* t = node->typeDecl();
  if (!t) return;
  for (int round = 0; round < 2; ++round)
    for (std::size_t i = 0; i < t->eventIns().size(); ++i) {
      const std::unique_ptr<VrmlField> v = createField(t->eventIns()[i].type());
      if (v) node->eventIn(1.0 + round, t->eventIns()[i].name(), v.get());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QuietSystem quiet;
  static const bool installed = [] {
    VrmlCoreHooks hooks = vrmlCoreHooks();
    hooks.declareBuiltInTypes = vrmlDeclareBuiltInNodeTypes;
    setVrmlCoreHooks(hooks);
    installVrmlProtoHooks();
    hooks = vrmlCoreHooks();
    hooks.readExternProto = nullptr;
    setVrmlCoreHooks(hooks);
    return true;
  }();
  (void)installed;
  {
    VrmlDefScope scope;
    VrmlMFNode nodes;
    try {
      VrmlParser parser(reinterpret_cast<const char*>(data), size, "fuzz.wrl");
      parser.parseScene(nodes, &scope);
      for (int i = 0; i < nodes.size(); ++i) exercise(nodes.element(i));
    } catch (const VrmlLoadingError& e) {
      if (e.line() < 1 || e.column() < 1) std::abort();
    }
  }
  return 0;
}

// libFuzzer entry: the parser over arbitrary bytes, with the test node
// classes as built-in types. A parse either succeeds or throws
// VrmlLoadingError with a position; after a successful one every PROTO
// instance at the top is built and sent an event on each declared eventIn,
// and the world is freed. EXTERNPROTO files are never read here (the input
// would name files of the machine running the fuzzer).
#include "ParserTestNodes.h"
#include "QuietSystem.h"

#include "vrml/core/VrmlCoreHooks.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/parser/VrmlNodeProto.h"
#include "vrml/parser/VrmlParser.h"

#include <cstdint>
#include <cstdlib>

namespace {

void exercise(VrmlNode* node) {
  auto* proto = dynamic_cast<VrmlNodeProto*>(node);
  if (!proto) return;
  proto->addToScene(nullptr, nullptr);
  const VrmlNodeTypeDecl* t = proto->typeDecl();
  for (std::size_t i = 0; i < t->eventIns().size(); ++i) {
    const std::unique_ptr<VrmlField> v = createField(t->eventIns()[i].type());
    if (v) proto->eventIn(1.0, t->eventIns()[i].name(), v.get());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QuietSystem quiet;
  installParserTestTypes();
  VrmlCoreHooks hooks = vrmlCoreHooks();
  hooks.readExternProto = nullptr;
  setVrmlCoreHooks(hooks);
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

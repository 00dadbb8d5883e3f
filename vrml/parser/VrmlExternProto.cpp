/*
 * Turns an EXTERNPROTO's URL list into a node type, and plugs that reader and the PROTO instance
 * makers into the node core's hooks. readVrmlExternProto hands each non-empty URL to readOne and
 * stops at the first type it gets. readOne resolves the URL, parses the document into a fresh
 * scope, picks one type there and passes the scope on to it.
 */
#include "vrml/parser/VrmlExternProto.h"

#include "vrml/core/VrmlCoreHooks.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/fields/VrmlMFString.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/parser/VrmlNodeProto.h"
#include "vrml/parser/VrmlParser.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include <memory>
#include <string>

namespace {

VrmlNodeTypeDecl* readOne(const char* url, const Doc2* base) {
  activeSystem->reportDebug("Trying to read EXTERNPROTO from url '%s'\n", url);
  Doc2 doc(url, base);
  if (!doc.url()) return nullptr;
  if (vrmlProtoFileInUse(doc.url())) {
    activeSystem->reportWarning("EXTERNPROTO %s names a file whose PROTO is being built\n",
                                doc.url());
    return nullptr;
  }
  const std::string fragment = doc.fragment();
  Doc2InputStream in(doc);
  if (!in) {
    activeSystem->reportWarning("Could not read URL '%s': %s: Can't open file for reading\n", url, doc.url());
    return nullptr;
  }
  auto scope = std::make_unique<VrmlDefScope>(nullptr);
  try {
    // The parsed nodes are dropped when this block ends; only the types left in scope matter.
    VrmlMFNode nodes;
    VrmlParser parser(in, doc.url());
    parser.parseScene(nodes, scope.get());
  } catch (const VrmlLoadingError& e) {
    // The PROTOs read before the error are complete and may still be the
    // one asked for.
    activeSystem->reportWarning("Could not read URL '%s': %s\n", url, e.message());
  }
  VrmlNodeTypeDecl* type = nullptr;
  // The fragment still carries its '#': "#Foo" looks up "Foo", while a bare "#" has size 1 and
  // takes the first type.
  if (fragment.size() > 1) {
    type = scope->lookupLocalType(fragment.c_str() + 1);
  } else if (!scope->types().empty()) {
    type = scope->types().front();
  }
  if (!type || type->urls()) return nullptr;
  type->retain();
  type->setActualUrl(doc.url());
  // Until this call, leaving the function destroys the scope.
  type->adoptFileScope(std::move(scope));
  return type;
}

VrmlNode* createInstance(VrmlNodeTypeDecl* type, VrmlScene* scene) {
  return type ? new VrmlNodeProto(type, scene) : nullptr;
}

VrmlNode* instanceAsNode(VrmlNodeProto* instance) { return instance; }

}  // namespace

VrmlNodeTypeDecl* readVrmlExternProto(const VrmlMFString& urls, const Doc2* base) {
  if (urls.size() > kMaxExternProtoUrls)
    activeSystem->reportWarning("EXTERNPROTO: only the first %d of %d URLs are tried\n",
                                kMaxExternProtoUrls, urls.size());
  // Blank entries still use up a place: of 20 URLs, only indexes 0 to 15 are looked at.
  for (int i = 0; i < urls.size() && i < kMaxExternProtoUrls; ++i) {
    const char* url = urls.element(i);
    if (!url || !*url) continue;
    if (VrmlNodeTypeDecl* t = readOne(url, base)) return t;
  }
  return nullptr;
}

void installVrmlProtoHooks() {
  // Starts from the hooks already set, because the whole struct is written back below.
  VrmlCoreHooks hooks = vrmlCoreHooks();
  hooks.createProtoInstance = createInstance;
  hooks.protoInstanceAsNode = instanceAsNode;
  hooks.readExternProto = readVrmlExternProto;
  setVrmlCoreHooks(hooks);
}

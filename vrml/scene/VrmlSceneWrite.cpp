// A world's VRML97 text. Most of it is the world's own scope: its PROTO
// types, its top-level nodes, its routes. Nodes that joined the world from
// text read elsewhere (a script's createVrmlFromString or createVrmlFromURL
// content) bring the scope they were read in: the types they need and the
// routes between them live there, and their DEF names may clash with the
// world's once everything is one file. What the nodes' text holds settles
// those, so that the file reads back as the same world; the nodes are
// written again only when a name in their text changes.

#include "vrml/scene/VrmlScene.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/core/VrmlRoute.h"
#include "vrml/core/VrmlWriteNames.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/system/System.h"

#include <algorithm>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace {

bool writableName(const VrmlNode* n) { return n->hasDefName() && n->defName()[0] != '#'; }

// The scope that declared the node's type, searched from where the node was
// read and from where the type's body was: null when neither knows it.
const VrmlDefScope* declaringScope(const VrmlNode& node, const VrmlNodeTypeDecl& type) {
  for (const VrmlDefScope* start : {node.scope(), type.scope() ? type.scope()->parent() : nullptr})
    for (const VrmlDefScope* s = start; s; s = s->parent())
      if (s->lookupLocalType(type.name()) == &type) return s;
  return nullptr;
}

// The type's declaration, for comparing: its warnings come when it is
// written.
std::string declarationText(VrmlWriteNames& names, const VrmlNodeTypeDecl& type) {
  std::ostringstream text;
  names.setQuiet(true);
  type.printDeclaration(text, 0);
  names.setQuiet(false);
  return text.str();
}

// name + "_" + the first number that gives a name not in use.
std::string freeName(const std::string& name, const std::unordered_set<std::string>& used,
                     const VrmlDefScope* types = nullptr) {
  for (unsigned k = 1;; ++k) {
    std::string candidate = name + "_" + std::to_string(k);
    if (!used.count(candidate) && !(types && types->lookupType(candidate.c_str()))) return candidate;
  }
}

// What the world's text holds besides the world's own scope, found from
// the nodes its text holds: the types to declare, the routes to write and
// the DEF names to change.
class JoinedContent {
public:
  JoinedContent(const VrmlDefScope& world, VrmlWriteNames& names) : world_(world), names_(names) {
    bool joined = false;
    for (const VrmlNode* n : names.written()) {
      if (isWorlds(n)) continue;
      joined = true;
      if (n->scope() && std::find(scopes_.begin(), scopes_.end(), n->scope()) == scopes_.end())
        scopes_.push_back(n->scope());
      if (const VrmlNodeTypeDecl* t = n->typeDecl()) needType(*n, *t);
    }
    // A world of its own nodes only is written as it always was.
    if (!joined) return;
    written_.insert(names.written().begin(), names.written().end());
    chooseRoutes();
    chooseNodeNames();
  }

  // The declarations of the types joined nodes need, after the world's own.
  // A type whose name is taken is declared under a name of its own, unless
  // a declaration of that name already says the same (texts that declared
  // one PROTO each, or the world's own): that one serves it too.
  void writeTypes(std::ostream& os) {
    struct Declared {
      std::string name;
      std::string text;  // under the type's own name
    };
    std::unordered_map<std::string, std::vector<Declared>> declared;  // by the types' own names
    std::unordered_set<std::string> used;
    for (const VrmlNodeTypeDecl* t : types_) {
      const std::string name = t->name();
      std::string text = declarationText(names_, *t);
      const VrmlNodeTypeDecl* visible = world_.lookupType(name.c_str());
      std::vector<Declared>& same = declared[name];
      if (visible && text == declarationText(names_, *visible)) continue;
      const auto match = std::find_if(same.begin(), same.end(), [&](const Declared& d) { return d.text == text; });
      if (match != same.end()) {
        if (match->name != name) names_.renameType(t, match->name);
        continue;
      }
      std::string written = name;
      if (visible || used.count(name)) {
        written = freeName(name, used, &world_);
        names_.renameType(t, written);
      }
      t->printDeclaration(os, 0);
      os << '\n';
      used.insert(written);
      same.push_back({std::move(written), std::move(text)});
    }
  }

  // Whether a route of the world's scope goes into the text: one that leaves
  // or reaches a joined node the text does not hold would name nothing.
  bool keeps(const VrmlRoute& r) const {
    for (const VrmlNode* n : {r.fromNode(), r.toNode()})
      if (!isWorlds(n) && !written_.count(n)) return false;
    return true;
  }

  const std::vector<VrmlRoute>& routes() const noexcept { return routes_; }
  const std::vector<const VrmlNodeTypeDecl*>& types() const noexcept { return types_; }

private:
  bool isWorlds(const VrmlNode* n) const { return n->scope() == &world_; }

  void addType(const VrmlNodeTypeDecl* t) {
    if (std::find(types_.begin(), types_.end(), t) == types_.end()) types_.push_back(t);
  }

  // A type the world does not know is declared with every type of the scope
  // that declared it (and of that scope's enclosing ones, outermost first):
  // its body may use the ones declared before it.
  void needType(const VrmlNode& n, const VrmlNodeTypeDecl& t) {
    if (t.creator() || world_.lookupType(t.name()) == &t) return;
    std::vector<const VrmlDefScope*> chain;
    for (const VrmlDefScope* s = declaringScope(n, t); s; s = s->parent()) {
      bool worlds = false;
      for (const VrmlDefScope* w = &world_; w && !worlds; w = w->parent()) worlds = w == s;
      if (worlds) break;
      chain.push_back(s);
    }
    for (auto s = chain.rbegin(); s != chain.rend(); ++s)
      for (const VrmlNodeTypeDecl* declared : (*s)->types()) addType(declared);
    addType(&t);
  }

  // The routes of the joined scopes between nodes the text holds.
  void chooseRoutes() {
    for (const VrmlDefScope* s : scopes_)
      for (const VrmlRoute& r : s->routes().routes())
        if (written_.count(r.fromNode()) && written_.count(r.toNode())) routes_.push_back(r);
  }

  // Reading back, the first DEF of a name in the text takes it and a later
  // one leaves its node unnamed. A joined node whose name another written
  // node holds gets a name of its own when that would change what a USE or
  // ROUTE finds: when the text refers to it, or when its DEF would come
  // before a world node's and take the name from it.
  void chooseNodeNames() {
    const std::vector<const VrmlNode*>& written = names_.written();
    std::unordered_set<const VrmlNode*> routed;
    for (const VrmlRoute& r : world_.routes().routes())
      if (keeps(r)) routed.insert({r.fromNode(), r.toNode()});
    for (const VrmlRoute& r : routes_) routed.insert({r.fromNode(), r.toNode()});
    std::unordered_map<const VrmlNode*, std::size_t> position;
    std::unordered_set<std::string> used;
    std::unordered_map<std::string, const VrmlNode*> owner;
    for (std::size_t i = 0; i < written.size(); ++i) {
      const VrmlNode* n = written[i];
      position.emplace(n, i);
      if (!writableName(n)) continue;
      used.insert(n->defName());
      if (isWorlds(n)) owner.emplace(n->defName(), n);
    }
    for (const VrmlNode* n : written) {
      if (isWorlds(n) || !writableName(n)) continue;
      const auto claim = owner.emplace(n->defName(), n);
      if (claim.second) continue;
      const VrmlNode* holder = claim.first->second;
      const bool referred = names_.wasWrittenAgain(n) || routed.count(n);
      if (!referred && !(isWorlds(holder) && position[n] < position[holder])) continue;
      std::string renamed = freeName(n->defName(), used);
      used.insert(renamed);
      owner.emplace(renamed, n);
      names_.renameNode(n, std::move(renamed));
    }
    // A route cannot name a node without a name: a joined node that a
    // route of the text leaves or reaches is named after its type (in text
    // order, so that every save names it alike).
    for (const VrmlNode* n : written) {
      if (isWorlds(n) || n->hasDefName() || !routed.count(n) || names_.namesNode(*n)) continue;
      const VrmlNodeTypeDecl* t = n->typeDecl();
      std::string named = freeName(t ? t->name() : "Node", used);
      used.insert(named);
      names_.renameNode(n, std::move(named));
    }
  }

  const VrmlDefScope& world_;
  VrmlWriteNames& names_;
  // The nodes the text holds; only filled when some of them joined.
  std::unordered_set<const VrmlNode*> written_;
  std::vector<const VrmlDefScope*> scopes_;
  std::vector<const VrmlNodeTypeDecl*> types_;
  std::vector<VrmlRoute> routes_;
};

void writeRoute(std::ostream& os, const VrmlRoute& r) {
  const auto named = [](const VrmlNode* n) { return writableName(n) || VrmlWriteNames::namesNode(*n); };
  if (!named(r.fromNode()) || !named(r.toNode())) {
    // Written with empty names it would not read back.
    activeSystem->reportWarning("%s\n", "Reference to unnamed node can't be saved.");
    return;
  }
  os << "ROUTE " << VrmlWriteNames::nodeName(*r.fromNode()) << '.' << r.fromEventOut() << " TO "
     << VrmlWriteNames::nodeName(*r.toNode()) << '.' << r.toEventIn() << '\n';
}

}  // namespace

void VrmlScene::write(std::ostream& os) {
  VrmlWriteNames names;
  const VrmlMFNode& top = root_.children();
  const auto writeNodes = [&](std::ostream& out) {
    nextWritePass();
    root_.clearVisited();
    for (int i = 0; i < top.size(); ++i) {
      if (!top.element(i)) continue;
      top.element(i)->printNode(out, 0);
      out << '\n';
    }
  };
  std::ostringstream nodes;
  names.setRecording(true);
  writeNodes(nodes);
  names.setRecording(false);
  os << "#VRML V2.0 utf8\n\n";
  std::unique_ptr<JoinedContent> joined;
  if (scope_) {
    joined = std::make_unique<JoinedContent>(*scope_, names);
    for (const VrmlNodeTypeDecl* type : scope_->types()) {
      type->printDeclaration(os, 0);
      os << '\n';
    }
    joined->writeTypes(os);
  }
  if (names.renamesAny()) {
    names.setQuiet(true);
    writeNodes(os);
    names.setQuiet(false);
  } else {
    const std::string text = nodes.str();
    os.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  os << '\n';
  if (!scope_) return;
  for (const VrmlRoute& r : scope_->routes().routes())
    if (joined->keeps(r)) writeRoute(os, r);
  for (const VrmlRoute& r : joined->routes()) writeRoute(os, r);
}

void VrmlScene::writeSimpleChain(std::ostream& os) {
  os << description_ << '#' << 'R';
  // The chain lists what the world holds, joined content too, under the
  // names the nodes have (it is not read back).
  VrmlWriteNames names;
  std::ostringstream nodes;
  names.setRecording(true);
  nextWritePass();
  root_.clearVisited();
  const VrmlMFNode& top = root_.children();
  for (int i = 0; i < top.size(); ++i)
    if (top.element(i)) top.element(i)->writeSimpleChain(nodes);
  names.setRecording(false);
  std::unique_ptr<JoinedContent> joined;
  if (scope_) {
    for (const VrmlNodeTypeDecl* type : scope_->types()) type->writeSimpleChain(os);
    joined = std::make_unique<JoinedContent>(*scope_, names);
    std::unordered_set<std::string> listed;
    for (const VrmlNodeTypeDecl* type : joined->types())
      if (!scope_->lookupType(type->name()) && listed.insert(type->name()).second) type->writeSimpleChain(os);
  }
  const std::string text = nodes.str();
  os.write(text.data(), static_cast<std::streamsize>(text.size()));
  if (scope_) {
    const auto chainRoute = [&os](const VrmlRoute& r) {
      os << "TROUTE " << r.fromNode()->defName() << '.' << r.fromEventOut() << " TO " << r.toNode()->defName()
         << '.' << r.toEventIn() << "##";
    };
    for (const VrmlRoute& r : scope_->routes().routes()) chainRoute(r);
    for (const VrmlRoute& r : joined->routes()) chainRoute(r);
  }
  os << '#';
}

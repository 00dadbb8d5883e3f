#ifndef LM_VRML_CORE_VRMLDEFSCOPE_H
#define LM_VRML_CORE_VRMLDEFSCOPE_H

#include "vrml/core/VrmlDefNameIndex.h"
#include "vrml/core/VrmlRoute.h"

#include <cstddef>
#include <unordered_set>
#include <vector>

class VrmlBuiltInTypes;
class VrmlField;
class VrmlNode;
class VrmlNodeTypeDecl;

// One name space of a VRML97 file: the DEF names of its nodes, the PROTO and
// EXTERNPROTO types declared in it and its ROUTEs. A world has one for its
// top level; every PROTO body, PROTO instance, Inline content and text a
// script compiles has its own. Scopes chain to a parent only for type
// lookups; DEF names are never looked up in a parent.
//
// A scope does not own its nodes (they live by their references) and is
// never used after it dies: its destructor clears the scope link of every
// node that records it and the parent link of its child scopes, and a node
// that dies leaves the scope's DEF list and routes by itself.
class VrmlDefScope {
public:
  // An empty scope below parent (may be null). Fills the built-in type list
  // when it is still empty (see VrmlCoreHooks).
  explicit VrmlDefScope(VrmlDefScope* parent = nullptr);
  VrmlDefScope(const VrmlDefScope&) = delete;
  VrmlDefScope& operator=(const VrmlDefScope&) = delete;
  // Drops one reference on each type (a type at 0 is deleted), forgets its
  // routes and DEF list. The nodes are not touched beyond their links.
  ~VrmlDefScope();

  // The enclosing scope; null at the top and after the parent died.
  VrmlDefScope* parent() const noexcept { return parent_; }

  // ---- Types ----
  // The first type of this scope with the name, or null.
  VrmlNodeTypeDecl* lookupLocalType(const char* name) const;
  // This scope, then each ancestor, then the built-in types.
  VrmlNodeTypeDecl* lookupType(const char* name) const;
  // The first type of this scope with one more reference, or null.
  VrmlNodeTypeDecl* firstLocalType() const;
  // Appends the type with a reference of its own. A name already visible
  // here (this scope, an ancestor, the built-ins) gives the warning "PROTO %s
  // already defined" and adds nothing (the caller keeps its type); false.
  bool registerType(VrmlNodeTypeDecl* type);
  // The types of this scope, in declaration order.
  const std::vector<VrmlNodeTypeDecl*>& types() const noexcept { return types_; }

  // ---- DEF names ----
  // The first node of the DEF list whose DEF name is exactly name; the
  // parent is not searched. Null when none.
  VrmlNode* lookupDefNode(const char* name) const;
  // Appends the node to the DEF list (no duplicate check). Only a node that
  // records this scope is taken (false otherwise): it is the one the node
  // leaves when it dies. assignDefName calls it; others should use that.
  bool registerDefNode(VrmlNode* node);
  // The DEF list in registration order.
  std::vector<VrmlNode*> defNodes() const;

  // ---- Routes ----
  // Appends a route. A route the scope holds already (under either name of
  // an exposed field's event, see VrmlRoute::sameAs), null nodes or null
  // names add nothing and answer false.
  bool appendRoute(VrmlNode* fromNode, const char* fromEventOut, VrmlNode* toNode,
                   const char* toEventIn);
  // Removes the routes that are the same as the one given; answers how many.
  int removeRoute(const VrmlNode* fromNode, const char* fromEventOut, const VrmlNode* toNode,
                  const char* toEventIn);
  const VrmlRouteList& routes() const noexcept { return routes_; }
  // Delivers an eventOut of one of the scope's nodes along its routes.
  void deliverRouteEvent(double time, VrmlNode* fromNode, const char* eventOut,
                         const VrmlField* value) const {
    routes_.deliverRouteEvent(time, fromNode, eventOut, value);
  }

  // Removes every occurrence of the node from the DEF list and every route
  // from or to it.
  void forgetNode(VrmlNode* node);

  // ---- The built-in types ----
  // The process-wide list of the built-in descriptors.
  static VrmlBuiltInTypes& builtInTypes();

private:
  friend class VrmlNode;
  // The nodes whose scope link is this scope.
  void linkNode(VrmlNode* node) { linked_.insert(node); }
  void unlinkNode(VrmlNode* node) { linked_.erase(node); }
  // Drops the node's DEF entries, keeping the order of the others.
  void dropDefEntries(VrmlNode* node);
  // The node's name changed without a new registration (an internal name):
  // it is found under the new one from now on, in its old place.
  void renameDefEntries(VrmlNode* node);
  // Squeezes the holes out of the DEF list once they are many.
  void compactDefNodes();

  std::vector<VrmlNodeTypeDecl*> types_;

  // Registration order; a forgotten entry becomes null until compacted.
  std::vector<VrmlNode*> defNodes_;
  std::size_t defBegin_ = 0;    // entries before it are all null
  std::size_t defHoles_ = 0;
  // Every listed name, so that a lookup does not walk the list.
  VrmlDefNameIndex byName_;
  VrmlDefScope* parent_;
  std::vector<VrmlDefScope*> children_;
  std::unordered_set<VrmlNode*> linked_;
  VrmlRouteList routes_;
};

#endif

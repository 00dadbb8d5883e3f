#ifndef LM_VRML_NODES_VRMLNODECLASS_H
#define LM_VRML_NODES_VRMLNODECLASS_H

// The node class pattern, written once. A class derives from
// VrmlNodeClass<Self, Base> (an abstract base part from VrmlNodePart) and
// gives a static fieldTable() (VrmlFieldTable.h): the descriptor, the
// creator, copying and the field lookups follow from it.
//
//   class VrmlNodeFog : public VrmlNodeClass<VrmlNodeFog, VrmlNodeChild> {
//   public:
//     explicit VrmlNodeFog(VrmlScene* scene = nullptr);
//     static const VrmlFieldTable& fieldTable();
//     ...
//   };
//
// Each layer answers the names of its own table and hands the others to
// Base, so a class reaches its base part's fields through the base's layer;
// the walks over held nodes come from the table when it says so, and from
// Base otherwise. The class may still override any of these operations
// itself (Group adds its own checks to assignField).

#include "vrml/core/VrmlNode.h"
#include "vrml/nodes/base/VrmlFieldTable.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

// The field lookups of a class's table, and the declaration of its
// interface into a given descriptor (for a base part, which is no type of
// its own).
template <class Self, class Base>
class VrmlNodePart : public Base {
public:
  // Declares the class's interface into t (non-null) and answers t; a null
  // t answers null.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t) {
    if (t) Self::fieldTable().declareInto(t);
    return t;
  }

  const VrmlField* fieldByName(const char* name) const override {
    const VrmlFieldTable& table = Self::fieldTable();
    if (table.byFieldName())
      if (const VrmlField* f = table.value(*this, name)) return f;
    return Base::fieldByName(name);
  }

  const VrmlField* fieldValue(const char* name) const override {
    const VrmlFieldTable& table = Self::fieldTable();
    if (!table.byFieldName())
      if (const VrmlField* f = table.value(*this, name)) return f;
    return Base::fieldValue(name);
  }

  void assignField(const char* name, const VrmlField* value) override {
    const VrmlFieldTable& table = Self::fieldTable();
    if (table.byFieldName()) {
      Base::assignField(name, value);
      return;
    }
    if (name && value && !table.assign(*this, name, value)) Base::assignField(name, value);
    if (table.marksBoundsDirty()) this->markBoundsDirty(true);
  }

  // The walks over the held nodes, for a table that walksNodeFields.

  void addToScene(VrmlScene* scene, const char* relativeUrl) override {
    const VrmlFieldTable& table = Self::fieldTable();
    if (!table.walksHeldNodes()) return Base::addToScene(scene, relativeUrl);
    this->VrmlNode::addToScene(scene, relativeUrl);
    vrmlAddToSceneIn(table.nodeFields(*this), scene, relativeUrl);
  }

  bool isChanged() const override {
    const VrmlFieldTable& table = Self::fieldTable();
    if (!table.walksHeldNodes()) return Base::isChanged();
    return this->changedFlag() || vrmlAnyNodeChanged(table.nodeFields(*this));
  }

  void clearVisited() override {
    const VrmlFieldTable& table = Self::fieldTable();
    if (!table.walksHeldNodes()) return Base::clearVisited();
    this->VrmlNode::clearVisited();
    vrmlClearVisitedIn(table.nodeFields(*this));
  }

  void copyChildNodes(VrmlDefScope* scope) override {
    const VrmlFieldTable& table = Self::fieldTable();
    if (!table.walksHeldNodes()) return Base::copyChildNodes(scope);
    vrmlCopyChildNodesIn(table.nodeFieldsToReplace(*this), scope);
  }

  void propagateChange(VrmlAncestorPath& path, int flags) override {
    const VrmlFieldTable& table = Self::fieldTable();
    if (!table.walksHeldNodes()) return Base::propagateChange(path, flags);
    vrmlPropagateChangeIn(*this, table.nodeFields(*this), path, flags);
  }

protected:
  explicit VrmlNodePart(VrmlScene* scene) : Base(scene) {}
  VrmlNodePart(const VrmlNodePart&) = default;
};

// A concrete built-in class: its shared descriptor, creator and copy on top
// of the lookups.
template <class Self, class Base>
class VrmlNodeClass : public VrmlNodePart<Self, Base> {
public:
  // The shared descriptor for a null t, made on the first call and held
  // until the module unloads; otherwise the interface is declared into t
  // (the base part of a derived class), which is answered.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t) {
    static VrmlNodeTypeDecl* shared = nullptr;
    if (!t && shared) return shared;  // every typeDecl call
    return Self::fieldTable().declareType(t, shared, &construct);
  }
  // The creator the descriptor holds: a new node for the scene.
  static VrmlNode* construct(VrmlScene* scene) { return new Self(scene); }

  VrmlNodeTypeDecl* typeDecl() const override { return Self::declareType(nullptr); }
  // Every field value and the state; held nodes are shared (referenced).
  VrmlNode* copyNode() const override { return new Self(static_cast<const Self&>(*this)); }

protected:
  explicit VrmlNodeClass(VrmlScene* scene) : VrmlNodePart<Self, Base>(scene) {}
  VrmlNodeClass(const VrmlNodeClass&) = default;
};

#endif

#ifndef LM_VRML_NODES_VRMLFIELDTABLE_H
#define LM_VRML_NODES_VRMLFIELDTABLE_H

// A node class's interface, listed once: every eventIn, eventOut, field and
// exposed field in declaration order, each with the member that holds its
// value. The type descriptor is declared from the list and the class's
// field lookups read it, so a name, its type and its member stand in one
// place only.
//
// A table reaches its entries in one of two ways:
//  - by exact name (most classes): fieldValue answers a field or exposed
//    field by its name and an eventOut by its name without "_changed";
//    assignField takes fields and exposed fields only, checks the value's
//    class and refuses a value of another with
//      "Invalid type (%s) for %s field of %s node (expected %s).\n"
//    (VrmlNodeFieldAccess.h). It neither marks the node changed nor sends
//    events: its callers do (an eventIn marks the node after assigning).
//  - by field name (Group, Transform, TouchSensor): the entries answer
//    fieldByName, and the generic setter of VrmlNode assigns them: a value of
//    another type is ignored without a message; an accepted one marks the
//    node changed, then calls its fieldChanged.
// Names the table does not hold go to the class's base. A table may also
// drive the walks over the nodes a node holds (walksNodeFields).
//
// A table is built once, on first use, in the class's static fieldTable();
// VrmlNodeClass.h turns it into the class's operations.

#include "vrml/fields/VrmlField.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

class VrmlNode;
class VrmlNodeTypeDecl;
class VrmlScene;
class VrmlSFNode;

// The class demand of a node-valued field and its name in the type message
// ("Material", "Child").
struct VrmlNodeKind {
  VrmlNodeDemand accepts;
  const char* name;
};

// The kind of the nodes of class T.
template <class T>
VrmlNodeKind vrmlNodeKind(const char* name) {
  return {&vrmlAcceptsNode<T>, name};
}

// One declared member of a node type's interface.
struct VrmlFieldEntry {
  enum class Role : unsigned char { EventIn, EventOut, Field, ExposedField };
  // The member holding the value, in a node of the table's class.
  using Member = VrmlField* (*)(VrmlNode& node);
  // A node's own step after an assignment of the entry by name (accepted
  // tells whether the member took the value).
  using Hook = void (*)(VrmlNode& node, bool accepted);

  const char* name;  // as declared: "translation", "set_fraction", "value_changed"
  Role role;
  VrmlFieldTypeCode type;
  Member member = nullptr;  // null: an eventIn, or an eventOut with no value kept
  // The name the value is reached by: an eventOut's without "_changed".
  std::string lookupName;
  // The declared default where it is not the type's own (FALSE, 0, empty).
  std::shared_ptr<const VrmlField> declaredDefault;
  // A node-valued field's class demand (null accepts: none).
  VrmlNodeKind kind = {nullptr, nullptr};
  Hook afterAssign = nullptr;

  bool isField() const noexcept { return role == Role::Field || role == Role::ExposedField; }

  // The entry with a step after each assignment of it by name, whether the
  // value was taken or refused: the method F of the node's class, called
  // with accepted.
  template <auto F>
  VrmlFieldEntry thenCall() const;
};

// The interface of one class (or of a base part), in declaration order.
class VrmlFieldTable {
public:
  // A base part's declaration (Group's for the grouping nodes, Light's for
  // SpotLight): it comes before the table's own entries.
  using DeclareBase = VrmlNodeTypeDecl* (*)(VrmlNodeTypeDecl* t);
  // The creator a built-in descriptor holds.
  using Creator = VrmlNode* (*)(VrmlScene* scene);

  // typeName may be null for a base part that is no type of its own.
  VrmlFieldTable(const char* typeName, std::initializer_list<VrmlFieldEntry> entries);
  VrmlFieldTable(const char* typeName, std::vector<VrmlFieldEntry> entries);

  // ---- Options, set where the table is defined ----

  VrmlFieldTable& basePart(DeclareBase declare) noexcept;
  // The entries answer fieldByName and take the generic setter.
  VrmlFieldTable& reachedByFieldName() noexcept;
  // Every assignField call marks the node's bounds dirty, whatever became of
  // the value or the name (also a null one).
  VrmlFieldTable& boundsDirtyAfterAssign() noexcept;
  // The table's node-valued fields are all the nodes the node holds: its
  // walks (world, changes, visited marks, copies, change propagation) go
  // over them in declaration order, and not through its bases' walks.
  VrmlFieldTable& walksNodeFields() noexcept;

  // The entry declared under the name, for a class that declares a base
  // part's fields in an order of its own. The table must have it.
  const VrmlFieldEntry& entry(const char* name) const;

  bool byFieldName() const noexcept { return byFieldName_; }
  bool marksBoundsDirty() const noexcept { return boundsDirty_; }
  bool walksHeldNodes() const noexcept { return walks_; }

  // ---- The descriptor ----

  // The base part, then every entry, declared into t.
  void declareInto(VrmlNodeTypeDecl* t) const;
  // A class's declareType: for a null t the descriptor in shared, made on the
  // first call (with the table's type name and creator, held until the
  // module unloads: VrmlBuiltInTypes::release) and declared then; otherwise
  // the table declared into t.
  // Answers the descriptor.
  VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t, VrmlNodeTypeDecl*& shared, Creator creator) const;

  // ---- Lookups ----

  // The member stored under the name (see lookupName), or null.
  const VrmlField* value(const VrmlNode& node, const char* name) const noexcept;
  // Assigns a field of exactly that name with the checks of its kind, then
  // runs its hook; false when no field of the table has the name.
  bool assign(VrmlNode& node, const char* name, const VrmlField* value) const;
  // The node's SFNode and MFNode members, in declaration order; the second
  // form for the walk that replaces the held nodes (copies).
  VrmlConstNodeFields nodeFields(const VrmlNode& node) const noexcept;
  VrmlNodeFields nodeFieldsToReplace(VrmlNode& node) const noexcept;

private:
  // The entries a lookup may match, grouped by the first letter of their
  // names (in declaration order within a letter): a lookup compares only
  // the names that begin like the one it looks for.
  struct NameIndex {
    void build(const std::vector<VrmlFieldEntry>& entries, bool (*wanted)(const VrmlFieldEntry&));
    std::array<std::uint8_t, 129> start{};  // letter c: entry[start[c]] ... entry[start[c + 1] - 1]
    std::vector<std::uint16_t> entry;
  };

  void index();
  // The entry of the index whose lookupName is name, or null.
  const VrmlFieldEntry* find(const NameIndex& index, const char* name) const noexcept;

  const char* typeName_;
  std::vector<VrmlFieldEntry> entries_;
  NameIndex values_;  // the entries with a member, by lookupName
  NameIndex fields_;  // the fields and exposed fields, by name
  std::vector<VrmlFieldEntry::Member> nodeMembers_;
  DeclareBase base_ = nullptr;
  bool byFieldName_ = false;
  bool boundsDirty_ = false;
  bool walks_ = false;
};

// ---- Lookups, inline: they run for every field of every node read,
// written or sent ----

inline const VrmlFieldEntry* VrmlFieldTable::find(const NameIndex& index, const char* name) const noexcept {
  const unsigned char first = static_cast<unsigned char>(name[0]);
  if (first == 0 || first > 127) return nullptr;
  for (std::size_t i = index.start[first]; i < index.start[first + 1]; ++i) {
    const VrmlFieldEntry& e = entries_[index.entry[i]];
    if (std::strcmp(e.lookupName.c_str() + 1, name + 1) == 0) return &e;
  }
  return nullptr;
}

inline const VrmlField* VrmlFieldTable::value(const VrmlNode& node, const char* name) const noexcept {
  if (!name) return nullptr;
  const VrmlFieldEntry* e = find(values_, name);
  // The members are the node's own; the lookup only reads them.
  return e ? e->member(const_cast<VrmlNode&>(node)) : nullptr;
}

// ---- Entries ----
// M is a pointer to the member that holds the value (&Class::member_, also a
// base class's member); the type code follows from the member's class.

namespace vrml_field_table {

template <class T>
struct MemberOf;
template <class C, class T>
struct MemberOf<T C::*> {
  using Class = C;
  using Type = T;
};

template <auto M>
VrmlField* member(VrmlNode& node) {
  using Class = typename MemberOf<decltype(M)>::Class;
  return &(static_cast<Class&>(node).*M);
}

template <auto F>
void hook(VrmlNode& node, bool accepted) {
  using Class = typename MemberOf<decltype(F)>::Class;
  (static_cast<Class&>(node).*F)(accepted);
}

template <auto M>
VrmlFieldEntry entry(const char* name, VrmlFieldEntry::Role role) {
  using Type = typename MemberOf<decltype(M)>::Type;
  static_assert(std::is_base_of_v<VrmlField, Type>, "a table entry's member is a field value");
  VrmlFieldEntry e{name, role, Type().typeCode(), &member<M>, name, {}, {}, nullptr};
  return e;
}

template <auto M>
VrmlFieldEntry entry(const char* name, VrmlFieldEntry::Role role, const VrmlField& declaredDefault) {
  VrmlFieldEntry e = entry<M>(name, role);
  e.declaredDefault.reset(declaredDefault.duplicate());
  return e;
}

template <auto M>
VrmlFieldEntry entry(const char* name, VrmlFieldEntry::Role role, const VrmlNodeKind& kind) {
  static_assert(std::is_same_v<typename MemberOf<decltype(M)>::Type, VrmlSFNode>,
                "a node kind is demanded by an SFNode field");
  VrmlFieldEntry e = entry<M>(name, role);
  e.kind = kind;
  return e;
}

// The name without "_changed", for a name longer than that suffix.
std::string withoutChangedSuffix(const char* name);

}  // namespace vrml_field_table

// A field: vrmlField<&X::bboxSize_>("bboxSize", VrmlSFVec3f(-1, -1, -1)), or
// with a node kind for an SFNode that demands one.
template <auto M, class... Extra>
VrmlFieldEntry vrmlField(const char* name, const Extra&... extra) {
  return vrml_field_table::entry<M>(name, VrmlFieldEntry::Role::Field, extra...);
}

// An exposed field (also eventIn "set_" + name and eventOut name + "_changed").
template <auto M, class... Extra>
VrmlFieldEntry vrmlExposedField(const char* name, const Extra&... extra) {
  return vrml_field_table::entry<M>(name, VrmlFieldEntry::Role::ExposedField, extra...);
}

// An eventOut whose last value the node keeps in a member.
template <auto M>
VrmlFieldEntry vrmlEventOut(const char* name) {
  VrmlFieldEntry e = vrml_field_table::entry<M>(name, VrmlFieldEntry::Role::EventOut);
  e.lookupName = vrml_field_table::withoutChangedSuffix(name);
  return e;
}

// An eventOut the node keeps no value for, and an eventIn.
VrmlFieldEntry vrmlEventOut(const char* name, VrmlFieldTypeCode type);
VrmlFieldEntry vrmlEventIn(const char* name, VrmlFieldTypeCode type);

template <auto F>
VrmlFieldEntry VrmlFieldEntry::thenCall() const {
  VrmlFieldEntry e(*this);
  e.afterAssign = &vrml_field_table::hook<F>;
  return e;
}

#endif

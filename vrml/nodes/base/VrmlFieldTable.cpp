/*
 * Turns one list of entries per node class into the class's type declaration, its assignment of
 * fields by name and the list of nodes it holds. The constructor checks the entries and builds the
 * name indexes that assign relies on; the chained setters then adjust options before the table is
 * used. declareType and declareInto describe the type, while assign and the node field lists work
 * on a given node through the entries' member functions. Mistakes in a table throw
 * std::logic_error instead of being passed over.
 */
#include "vrml/nodes/base/VrmlFieldTable.h"

#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"
#include "vrml/fields/VrmlSFNode.h"

#include <array>
#include <cstring>
#include <stdexcept>
#include <utility>

namespace {

constexpr char kChanged[] = "_changed";
// Less the closing zero that sizeof counts: 8.
constexpr std::size_t kChangedLength = sizeof kChanged - 1;

}  // namespace

std::string vrml_field_table::withoutChangedSuffix(const char* name) {
  const std::size_t n = std::strlen(name);
  // "duration_changed" becomes "duration". The strict comparison leaves a name that is just
  // "_changed" whole, so the result is not empty.
  if (n > kChangedLength && std::strcmp(name + n - kChangedLength, kChanged) == 0)
    return std::string(name, n - kChangedLength);
  return name;
}

VrmlFieldEntry vrmlEventOut(const char* name, VrmlFieldTypeCode type) {
  // No member stands behind such an entry: it is declared, but index() leaves it out of both name
  // indexes.
  return VrmlFieldEntry{name, VrmlFieldEntry::Role::EventOut, type, nullptr, name, {}, {}, nullptr};
}

VrmlFieldEntry vrmlEventIn(const char* name, VrmlFieldTypeCode type) {
  return VrmlFieldEntry{name, VrmlFieldEntry::Role::EventIn, type, nullptr, name, {}, {}, nullptr};
}

VrmlFieldTable::VrmlFieldTable(const char* typeName, std::initializer_list<VrmlFieldEntry> entries)
    : typeName_(typeName), entries_(entries) {
  index();
}

VrmlFieldTable::VrmlFieldTable(const char* typeName, std::vector<VrmlFieldEntry> entries)
    : typeName_(typeName), entries_(std::move(entries)) {
  index();
}

// A counting sort by first letter. For "loop", "speed" and "startTime" the sums give start['l'] =
// 0, start['s'] = 1 and start['t'] = 3, so the names in "s" are those from 1 up to, not including,
// 3. The array has one place more than the 128 letters to hold the end of the last group; index()
// must have refused letters above 127 before this runs.
void VrmlFieldTable::NameIndex::build(const std::vector<VrmlFieldEntry>& entries,
                                      bool (*wanted)(const VrmlFieldEntry&)) {
  // Indices, not pointers, so that copies of the table stay valid.
  std::array<std::size_t, 129> count{};
  for (const VrmlFieldEntry& e : entries)
    if (wanted(e)) ++count[static_cast<unsigned char>(e.lookupName[0]) + 1];
  for (std::size_t c = 1; c < count.size(); ++c) count[c] += count[c - 1];
  // The starts are kept in single bytes, so a larger total would be cut off.
  if (count.back() > 255) throw std::logic_error("a field table of more than 255 names");
  for (std::size_t c = 0; c < count.size(); ++c) start[c] = std::uint8_t(count[c]);
  entry.resize(count.back());
  // count now serves as the write position of each letter and moves on, which is why start was
  // copied first. Names with the same letter keep their order in the table.
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (wanted(entries[i])) entry[count[static_cast<unsigned char>(entries[i].lookupName[0])]++] = std::uint16_t(i);
}

void VrmlFieldTable::index() {
  for (const VrmlFieldEntry& e : entries_) {
    const unsigned char first = static_cast<unsigned char>(e.lookupName[0]);
    if (first == 0 || first > 127) throw std::logic_error("a field table entry needs a name of plain letters");
    if (e.isField() && (e.type == VrmlField::SFNODE || e.type == VrmlField::MFNODE)) nodeMembers_.push_back(e.member);
  }
  // The node field lists have room for kMax members; checking here lets nodeFields add them
  // without a test of its own.
  if (nodeMembers_.size() > VrmlNodeFields::kMax)
    throw std::logic_error(std::string("too many node fields in the table of ") + (typeName_ ? typeName_ : "a part"));
  // values_ also takes eventOuts that have a member; fields_ holds just what assign may write.
  values_.build(entries_, [](const VrmlFieldEntry& e) { return e.member != nullptr; });
  fields_.build(entries_, [](const VrmlFieldEntry& e) { return e.isField(); });
}

VrmlFieldTable& VrmlFieldTable::basePart(DeclareBase declare) noexcept {
  base_ = declare;
  return *this;
}

VrmlFieldTable& VrmlFieldTable::reachedByFieldName() noexcept {
  byFieldName_ = true;
  return *this;
}

VrmlFieldTable& VrmlFieldTable::boundsDirtyAfterAssign() noexcept {
  boundsDirty_ = true;
  return *this;
}

VrmlFieldTable& VrmlFieldTable::walksNodeFields() noexcept {
  walks_ = true;
  return *this;
}

const VrmlFieldEntry& VrmlFieldTable::entry(const char* name) const {
  for (const VrmlFieldEntry& e : entries_)
    if (std::strcmp(e.name, name) == 0) return e;
  // A table that names an entry its base part lacks is a mistake in the
  // class: it shows at the first use of the class.
  throw std::logic_error(std::string("no field table entry ") + name);
}

void VrmlFieldTable::declareInto(VrmlNodeTypeDecl* t) const {
  // The base part comes first, so its declarations precede the class's own.
  if (base_) base_(t);
  for (const VrmlFieldEntry& e : entries_) {
    switch (e.role) {
      case VrmlFieldEntry::Role::EventIn:
        t->declareEventIn(e.name, e.type);
        break;
      case VrmlFieldEntry::Role::EventOut:
        t->declareEventOut(e.name, e.type);
        break;
      case VrmlFieldEntry::Role::Field:
      case VrmlFieldEntry::Role::ExposedField: {
        // Owns the default made for an entry that brings none; it has to live until the declare
        // call below has used it.
        const std::unique_ptr<VrmlField> fresh = e.declaredDefault ? nullptr : createField(e.type);
        const VrmlField& declared = e.declaredDefault ? *e.declaredDefault : *fresh;
        if (e.role == VrmlFieldEntry::Role::Field)
          t->declareField(e.name, e.type, declared);
        else
          t->declareExposedField(e.name, e.type, declared);
        break;
      }
    }
  }
}

// Without t it answers the class's one type, made at the first call and kept in shared. With t it
// adds the declarations to that type and leaves shared untouched.
VrmlNodeTypeDecl* VrmlFieldTable::declareType(VrmlNodeTypeDecl* t, VrmlNodeTypeDecl*& shared,
                                              Creator creator) const {
  if (!t) {
    if (shared) return shared;
    // Held until the module unloads (VrmlBuiltInTypes::release).
    shared = t = (new VrmlNodeTypeDecl(typeName_, creator))->retain();
    // The slot's address is handed over, so shared must be a lasting variable and not a local of
    // the caller.
    VrmlDefScope::builtInTypes().keepClassSlot(&shared);
  }
  declareInto(t);
  return t;
}

// True means that the name is a field of this table, not that the value was taken: a refused value
// also answers true, and only afterAssign learns of the refusal.
bool VrmlFieldTable::assign(VrmlNode& node, const char* name, const VrmlField* value) const {
  if (!name) return false;
  // A field's lookup name is its declared name.
  const VrmlFieldEntry* found = find(fields_, name);
  if (!found) return false;
  const VrmlFieldEntry& e = *found;
  VrmlField& member = *e.member(node);
  // The cast to VrmlSFNode holds only if entries with an accepts function have a single-node
  // member.
  const bool accepted =
      e.kind.accepts
          ? vrmlAssignNodeField(node, name, static_cast<VrmlSFNode&>(member), value, e.kind.accepts, e.kind.name)
          : vrmlAssignField(node, name, member, value);
  // A node a script or a route hands over at run time belongs to the world
  // from then on (its sensors tick, its scripts start, its textures load).
  const VrmlFieldTypeCode type = member.typeCode();
  if (accepted && (type == VrmlField::SFNODE || type == VrmlField::MFNODE))
    vrmlJoinWorldIn({&member}, node.scene(), node.enclosingTransform());
  // Runs after the new nodes have joined the world, and after a refused value too.
  if (e.afterAssign) e.afterAssign(node, accepted);
  return true;
}

VrmlConstNodeFields VrmlFieldTable::nodeFields(const VrmlNode& node) const noexcept {
  VrmlConstNodeFields held;
  // The members are the node's own; the lookup only reads them.
  for (VrmlFieldEntry::Member m : nodeMembers_) held.add(m(const_cast<VrmlNode&>(node)));
  return held;
}

// The same members in the same order, but for callers that put other nodes in their place; hence
// the node that is not const.
VrmlNodeFields VrmlFieldTable::nodeFieldsToReplace(VrmlNode& node) const noexcept {
  VrmlNodeFields held;
  for (VrmlFieldEntry::Member m : nodeMembers_) held.add(m(node));
  return held;
}

/*
 * Keeps the interface of a node type (fields, eventIns and eventOuts with their types and
 * defaults) and, for a PROTO, its body, scope and IS links. Declaring a member appends it to a
 * list and enters its position in a name index, which the type lookups read. addIS ties interface
 * members to body nodes. The first call of implementation() reads an EXTERNPROTO's body if needed,
 * names the IS targets and stores the defaults in them, once; declarations and IS lines must be
 * complete by then. The print methods turn the declaration back into VRML text.
 */
#include "vrml/core/VrmlNodeTypeDecl.h"

#include "vrml/core/VrmlCoreHooks.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlWriteNames.h"
#include "vrml/core/VrmlTextUtil.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/fields/VrmlMFString.h"
#include "vrml/fields/VrmlSFNode.h"
#include "vrml/fields/VrmlSFString.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <sstream>
#include <unordered_set>

namespace {

constexpr char kSet[] = "set_";
// Lengths without the terminating null: 4 here and 8 for the suffix. The writers below use the
// same two numbers literally (name() + 4, copyTrimmed with 8), so they must change together.
constexpr std::size_t kSetLength = sizeof kSet - 1;
constexpr char kChanged[] = "_changed";
constexpr std::size_t kChangedLength = sizeof kChanged - 1;

bool hasSetPrefix(std::string_view name) noexcept { return name.compare(0, kSetLength, kSet) == 0; }

bool hasChangedSuffix(std::string_view name) noexcept {
  // The size test has to come first: for a shorter name the unsigned subtraction would wrap, and
  // compare would throw out of a noexcept function.
  return name.size() >= kChangedLength &&
         name.compare(name.size() - kChangedLength, kChangedLength, kChanged) == 0;
}

// The position of the entry just appended. The list must not be empty, or the subtraction wraps.
std::uint32_t lastIndex(const VrmlInterfaceList& list) {
  return static_cast<std::uint32_t>(list.size() - 1);
}

// The declaration a slot holds, or null.
template <class List>
auto* declAt(List& list, std::uint32_t slot) {
  // A slot that no declaration has claimed lies outside the list, so it ends up here as null
  // instead of needing its own test.
  return slot < list.size() ? &list[slot] : nullptr;
}

// 0 stands for "not declared" in every type lookup of this class.
VrmlFieldTypeCode typeAt(const VrmlInterfaceList& list, std::uint32_t slot) {
  const VrmlInterfaceDecl* d = declAt(list, slot);
  return d ? d->type() : 0;
}

std::ostream& blanks(std::ostream& os, int n) {
  for (int i = 0; i < n; ++i) os << ' ';
  return os;
}

const char* typeNameOf(VrmlFieldTypeCode t) {
  const char* n = VrmlField::typeNameFromCode(t);
  return n ? n : "";
}

// A node name that a route or USE can be written with.
bool writableName(const VrmlNode* n) { return n && n->hasDefName() && n->defName()[0] != '#'; }

}  // namespace

// ---- VrmlInterfaceDecl ----

VrmlInterfaceDecl::VrmlInterfaceDecl(const char* name, VrmlFieldTypeCode type,
                                     std::unique_ptr<VrmlField> defaultValue)
    : name_(name ? name : ""), type_(type), default_(std::move(defaultValue)) {}

// The copy gets its own clone of the default, but its IS targets name the same body nodes as the
// source's.
VrmlInterfaceDecl::VrmlInterfaceDecl(const VrmlInterfaceDecl& o)
    : name_(o.name_),
      type_(o.type_),
      default_(o.default_ ? o.default_->clone() : nullptr),
      isTargets_(o.isTargets_) {}

VrmlInterfaceDecl& VrmlInterfaceDecl::operator=(const VrmlInterfaceDecl& o) {
  if (this != &o) {
    name_ = o.name_;
    type_ = o.type_;
    default_ = o.default_ ? o.default_->clone() : nullptr;
    isTargets_ = o.isTargets_;
  }
  return *this;
}

void VrmlInterfaceDecl::addISTarget(VrmlNode* node, const char* fieldName) {
  isTargets_.push_back(VrmlISTarget{node, fieldName ? fieldName : ""});
}

// ---- VrmlNodeTypeDecl ----

VrmlNodeTypeDecl::VrmlNodeTypeDecl(const char* name, Creator creator)
    : name_(name ? name : "<unnamed type>"), creator_(creator) {}

VrmlNodeTypeDecl::~VrmlNodeTypeDecl() {
  // The body goes first: its nodes leave the body's scope as they die.
  implementation_.reset();
  // Nodes with IS lines are held here as well as by the body, so they may die only at this step,
  // still ahead of the scope they are named in.
  releaseISNodes();
  scope_.reset();
  releaseStartNode();
}

// The member is cleared before the release, so anything that runs while the node dies finds no
// start node rather than a dying one.
void VrmlNodeTypeDecl::releaseStartNode() noexcept {
  VrmlNode* n = startNode_;
  startNode_ = nullptr;
  if (n) n->release();
}

// Gives back one reference per addIS call; a node with two IS lines is in the list twice and is
// released twice. The list is emptied first, so code run by a dying node does not see it half
// released.
void VrmlNodeTypeDecl::releaseISNodes() noexcept {
  std::vector<VrmlNode*> nodes;
  nodes.swap(isNodes_);
  for (VrmlNode* n : nodes) n->release();
}

void VrmlNodeTypeDecl::release() noexcept {
  assert(refCount_ > 0 && "a node type released more often than retained");
  if (--refCount_ <= 0) delete this;
}

void VrmlNodeTypeDecl::declareEventIn(const char* name, VrmlFieldTypeCode type) {
  eventIns_.emplace_back(name, type);
  indexEventIn(lastIndex(eventIns_));
}

void VrmlNodeTypeDecl::declareEventOut(const char* name, VrmlFieldTypeCode type) {
  eventOuts_.emplace_back(name, type);
  indexEventOut(lastIndex(eventOuts_));
}

void VrmlNodeTypeDecl::declareField(const char* name, VrmlFieldTypeCode type) {
  // Without a given default the field starts with a fresh value of its type, not with null.
  fields_.emplace_back(name, type, createField(type));
  indexField(lastIndex(fields_));
}

void VrmlNodeTypeDecl::declareField(const char* name, VrmlFieldTypeCode type,
                                    const VrmlField& defaultValue) {
  if (defaultValue.typeCode() != type) {
    activeSystem->reportError("Default of type %s for %s field %s of %s node ignored.\n",
                              typeNameOf(defaultValue.typeCode()), typeNameOf(type),
                              name ? name : "", name_.c_str());
    // The field is still declared, with a fresh value of the declared type, so that its name
    // resolves and later events are typed correctly.
    declareField(name, type);
    return;
  }
  fields_.emplace_back(name, type, defaultValue.clone());
  indexField(lastIndex(fields_));
}

void VrmlNodeTypeDecl::declareExposedField(const char* name, VrmlFieldTypeCode type) {
  const std::string n = name ? name : "";
  // One exposed field makes three entries: "size" gives the field size, the eventIn set_size and
  // the eventOut size_changed. claim() sees the name as exposed only once the third is in.
  declareField(n.c_str(), type);
  declareEventIn(("set_" + n).c_str(), type);
  declareEventOut((n + "_changed").c_str(), type);
}

void VrmlNodeTypeDecl::declareExposedField(const char* name, VrmlFieldTypeCode type,
                                           const VrmlField& defaultValue) {
  const std::string n = name ? name : "";
  declareField(n.c_str(), type, defaultValue);
  declareEventIn(("set_" + n).c_str(), type);
  declareEventOut((n + "_changed").c_str(), type);
}

void VrmlNodeTypeDecl::setFieldDefault(const char* name, const VrmlField* value) {
  const NameSlots* s = name ? index_.find(name) : nullptr;
  VrmlInterfaceDecl* d = s ? declAt(fields_, s->field) : nullptr;
  if (!d) {
    activeSystem->reportError("setFieldDefault for field %s of %s failed: no such field.",
                              name ? name : "", name_.c_str());
    return;
  }
  // The caller keeps its value. Null removes the default: implementation() then leaves the body's
  // own value alone, and startValue answers null for a type without a creator.
  d->setDefaultValue(value ? value->clone() : nullptr);
}

void VrmlNodeTypeDecl::openScope(VrmlDefScope* parent) {
  // A second call keeps the existing scope with its names and routes, and ignores the new parent.
  if (!scope_) scope_ = std::make_unique<VrmlDefScope>(parent);
}

void VrmlNodeTypeDecl::addImplementationNode(VrmlNode* node) {
  if (!implementation_) implementation_ = std::make_unique<VrmlMFNode>();
  implementation_->append(node);
}

// Merges nodes into the body, the old ones first and each node once. With a body of A, B and the
// nodes B, null, C, C the result is A, B, C.
void VrmlNodeTypeDecl::addImplementationNodes(std::size_t count, VrmlNode* const* nodes) {
  if (count == 0 || !nodes) return;
  std::vector<VrmlNode*> all;
  std::unordered_set<const VrmlNode*> present;
  if (implementation_)
    for (int i = 0; i < implementation_->size(); ++i)
      if (present.insert(implementation_->element(i)).second)
        all.push_back(implementation_->element(i));
  for (std::size_t i = 0; i < count; ++i)
    if (nodes[i] && present.insert(nodes[i]).second) all.push_back(nodes[i]);
  // The list takes its size as an int. Beyond this bound the call changes nothing and the old body
  // stays.
  if (all.size() > std::size_t(INT32_MAX / 2)) return;
  // The new list is built, and takes its references, before the assignment destroys the old one; a
  // node held only by the old body therefore survives.
  implementation_ = std::make_unique<VrmlMFNode>(int(all.size()), all.data());
}

void VrmlNodeTypeDecl::adoptFileScope(std::unique_ptr<VrmlDefScope> scope) {
  fileScope_ = std::move(scope);
}

void VrmlNodeTypeDecl::setUrls(std::unique_ptr<VrmlMFString> urls, const Doc2* relative) {
  // A type that already has a body cannot become an EXTERNPROTO. This matters because
  // printDeclaration writes any type with URLs as an external declaration, without its body.
  if (implementation_) return;
  urls_ = std::move(urls);
  relativeDoc_ = relative ? std::make_unique<Doc2>(*relative) : nullptr;
}

void VrmlNodeTypeDecl::setActualUrl(const char* url) {
  actualUrl_ = url ? std::make_unique<VrmlSFString>(url) : nullptr;
}

const char* VrmlNodeTypeDecl::actualUrl() const noexcept {
  return actualUrl_ ? actualUrl_->get() : nullptr;
}

// ---- The name index ----

void VrmlNodeTypeDecl::claim(std::uint32_t& slot, std::uint32_t i) noexcept {
  // Each list's first declaration of a name wins: a slot once set stays.
  if (slot == NameSlots::kNone) slot = i;
}

void VrmlNodeTypeDecl::claim(std::string_view name, std::uint32_t NameSlots::*member, std::uint32_t i) {
  NameSlots& s = index_.findOrInsert(name);
  claim(s.*member, i);
  // Recomputed on each claim because the three parts of an exposed field may be declared in any
  // order. The result is nonzero only when field, eventIn and eventOut all exist under this name
  // with one and the same type.
  const VrmlFieldTypeCode t = typeAt(fields_, s.field);
  s.exposed = t != 0 && t == eventInType(s, name) && t == eventOutType(s, name) ? t : 0;
}

void VrmlNodeTypeDecl::indexField(std::uint32_t i) { claim(fields_[i].name(), &NameSlots::field, i); }

void VrmlNodeTypeDecl::indexEventIn(std::uint32_t i) {
  const std::string_view name = eventIns_[i].name();
  claim(name, &NameSlots::eventIn, i);
  // The eventIn set_size is entered twice: under "set_size" as itself and under "size" as its
  // setEventIn, so that a lookup of "size" finds it without building a string.
  if (hasSetPrefix(name)) claim(name.substr(kSetLength), &NameSlots::setEventIn, i);
}

void VrmlNodeTypeDecl::indexEventOut(std::uint32_t i) {
  const std::string_view name = eventOuts_[i].name();
  claim(name, &NameSlots::eventOut, i);
  // The mirror of the eventIn case: size_changed is also entered under "size".
  if (hasChangedSuffix(name)) claim(name.substr(0, name.size() - kChangedLength), &NameSlots::changedEventOut, i);
}

// The index stores positions, not declarations, so it is stale as soon as a list is replaced.
// Going through the lists in order keeps the first declaration of a duplicate name the winner.
void VrmlNodeTypeDecl::reindex() {
  index_.clear();
  for (std::uint32_t i = 0; i < fields_.size(); ++i) indexField(i);
  for (std::uint32_t i = 0; i < eventIns_.size(); ++i) indexEventIn(i);
  for (std::uint32_t i = 0; i < eventOuts_.size(); ++i) indexEventOut(i);
}

// ---- Lookups ----

VrmlFieldTypeCode VrmlNodeTypeDecl::fieldType(const char* name) const {
  const NameSlots* s = name ? index_.find(name) : nullptr;
  return s ? typeAt(fields_, s->field) : 0;
}

VrmlFieldTypeCode VrmlNodeTypeDecl::eventInType(const NameSlots& s, std::string_view name) const {
  const VrmlFieldTypeCode t = typeAt(eventIns_, s.eventIn);
  // An eventIn declared under the exact name wins; otherwise "size" falls back to set_size. A name
  // that already has the prefix gets no fallback, or "set_size" would match an eventIn
  // set_set_size.
  return t == 0 && !hasSetPrefix(name) ? typeAt(eventIns_, s.setEventIn) : t;
}

VrmlFieldTypeCode VrmlNodeTypeDecl::eventOutType(const NameSlots& s, std::string_view name) const {
  const VrmlFieldTypeCode t = typeAt(eventOuts_, s.eventOut);
  // The same rule for eventOuts: "size" may mean size_changed, but "size_changed" never means
  // size_changed_changed.
  return t == 0 && !hasChangedSuffix(name) ? typeAt(eventOuts_, s.changedEventOut) : t;
}

VrmlFieldTypeCode VrmlNodeTypeDecl::eventInType(const char* name) const {
  if (!name) return 0;
  const std::string_view n = name;
  const NameSlots* s = index_.find(n);
  return s ? eventInType(*s, n) : 0;
}

VrmlFieldTypeCode VrmlNodeTypeDecl::eventOutType(const char* name) const {
  if (!name) return 0;
  const std::string_view n = name;
  const NameSlots* s = index_.find(n);
  return s ? eventOutType(*s, n) : 0;
}

VrmlFieldTypeCode VrmlNodeTypeDecl::exposedFieldType(const char* name) const {
  if (!name) return 0;
  const std::string_view n = name;
  const NameSlots* s = index_.find(n);
  return s ? s->exposed : 0;
}

const VrmlInterfaceDecl* VrmlNodeTypeDecl::findField(std::string_view name) const {
  const NameSlots* s = index_.find(name);
  return s ? declAt(fields_, s->field) : nullptr;
}

const VrmlField* VrmlNodeTypeDecl::defaultValue(const char* fieldName) const {
  const VrmlInterfaceDecl* d = fieldName ? findField(fieldName) : nullptr;
  return d ? d->defaultValue() : nullptr;
}

const VrmlField* VrmlNodeTypeDecl::startValue(const char* fieldName) const {
  // A type without a creator has no class whose constructor could choose other values, so the
  // declared default is the start value.
  if (!creator_) return defaultValue(fieldName);
  if (!startNode_) {
    // One node is made on first use, outside any world, and kept until the type dies. The values
    // handed out belong to it. If creation fails, the next call tries again.
    startNode_ = creator_(nullptr);
    if (!startNode_) return nullptr;
    startNode_->retain();
  }
  return startNode_->fieldValue(fieldName);
}

const VrmlISTargetList* VrmlNodeTypeDecl::isTargets(const char* interfaceName) const {
  const NameSlots* s = interfaceName ? index_.find(interfaceName) : nullptr;
  if (!s) return nullptr;
  // A name may stand in more than one list. addIS records a target in every list that has the
  // exact name, so the first match already has all of them.
  const VrmlInterfaceDecl* d = declAt(fields_, s->field);
  if (!d) d = declAt(eventIns_, s->eventIn);
  if (!d) d = declAt(eventOuts_, s->eventOut);
  return d ? &d->isTargets() : nullptr;
}

VrmlFieldTypeCode VrmlNodeTypeDecl::interfaceType(const VrmlInterfaceList& list, const char* name) {
  if (!name) return 0;
  // Compares exact names only, without the set_ and _changed fallbacks of the member lookups. The
  // first of several equal names wins, as in the index.
  for (const VrmlInterfaceDecl& d : list)
    if (std::strcmp(d.name(), name) == 0) return d.type();
  return 0;
}

VrmlNode* VrmlNodeTypeDecl::firstImplNode() const {
  return implementation_ && implementation_->size() > 0 ? implementation_->element(0) : nullptr;
}

VrmlNode* VrmlNodeTypeDecl::createNode(VrmlScene* scene) {
  // Built-in types have a creator; a PROTO's instances come from the hook. The answer is null when
  // neither is there.
  if (creator_) return creator_(scene);
  const auto create = vrmlCoreHooks().createProtoInstance;
  return create ? create(this, scene) : nullptr;
}

void VrmlNodeTypeDecl::addIS(const char* interfaceName, VrmlNode* node, const char* fieldName) {
  if (!interfaceName || !node || !fieldName) return;
  // The reference keeps the node pointers in the target lists valid for as long as the type uses
  // them. It is taken even when the interface name turns out to be unknown.
  isNodes_.push_back(node->retain());
  const VrmlNodeTypeDecl* nodeType = node->typeDecl();
  activeSystem->reportDebug("%s::addIS(%s, %s::%s.%s)\n", name_.c_str(), interfaceName,
                            nodeType ? nodeType->name() : "", node->defName(), fieldName);
  const NameSlots* s = index_.find(interfaceName);
  if (!s) return;
  for (VrmlInterfaceDecl* d :
       {declAt(fields_, s->field), declAt(eventIns_, s->eventIn), declAt(eventOuts_, s->eventOut)})
    if (d) d->addISTarget(node, fieldName);
  // An exposed interface field also reaches the body through set_name and
  // leaves it as name_changed.
  if (exposedFieldType(interfaceName)) {
    // For an exposed field "size" mapped to a node's field "scale", the target scale is recorded
    // under size, set_size and size_changed, so an event by any of the three names finds it.
    if (VrmlInterfaceDecl* d = declAt(eventIns_, s->setEventIn)) d->addISTarget(node, fieldName);
    if (VrmlInterfaceDecl* d = declAt(eventOuts_, s->changedEventOut)) d->addISTarget(node, fieldName);
  }
}

void VrmlNodeTypeDecl::nameUnnamedTargets(const VrmlInterfaceList& list) {
  for (const VrmlInterfaceDecl& d : list)
    for (const VrmlISTarget& t : d.isTargets()) {
      // A node with several IS lines is named at the first one and skipped afterwards; a DEF name
      // from the text is kept.
      if (!t.node || t.node->hasDefName()) continue;
      // Instances find the clones of IS targets by DEF name; the writers
      // never write a name that starts with '#'.
      std::ostringstream s;
      // The address is unique among living nodes, and the type holds a reference on each target,
      // so two targets cannot get the same name. A node at address 0x5f10 becomes "#5f10".
      s << '#' << std::hex << reinterpret_cast<std::uintptr_t>(t.node);
      t.node->setInternalName(s.str());
    }
}

VrmlMFNode* VrmlNodeTypeDecl::implementation() {
  // Must come before the prepared_ test and the steps below, since loading replaces the very lists
  // they walk and may bring a body that is already prepared.
  if (!implementation_ && urls_) loadExternProto();
  if (prepared_) return implementation_.get();
  nameUnnamedTargets(fields_);
  // The body holds the PROTO's defaults before instances clone it.
  for (const VrmlInterfaceDecl& d : fields_) {
    // A field without a default leaves the value written in the body as it is.
    if (!d.defaultValue()) continue;
    for (const VrmlISTarget& t : d.isTargets())
      if (t.node) t.node->assignField(t.fieldName.c_str(), d.defaultValue());
  }
  nameUnnamedTargets(eventIns_);
  nameUnnamedTargets(eventOuts_);
  // Set even when no body could be read; later calls then answer null at once. IS targets added
  // after this point are neither named nor given the defaults.
  prepared_ = true;
  return implementation_.get();
}

namespace {
// Every node reachable from the body through declared node-valued fields.
void collectBody(VrmlNode* n, std::unordered_set<VrmlNode*>& seen, std::vector<VrmlNode*>& out) {
  // The set makes a shared node appear once and ends the recursion when nodes hold each other in a
  // cycle.
  if (!n || !seen.insert(n).second) return;
  out.push_back(n);
  const VrmlNodeTypeDecl* t = n->typeDecl();
  if (!t) return;
  for (const VrmlInterfaceDecl& d : t->fields()) {
    const VrmlField* v = n->fieldValue(d.name());
    if (!v || !v->containsNodes()) continue;
    if (v->typeCode() == VrmlField::SFNODE) {
      collectBody(static_cast<const VrmlSFNode*>(v)->get(), seen, out);
    } else if (v->typeCode() == VrmlField::MFNODE) {
      const auto* m = static_cast<const VrmlMFNode*>(v);
      for (int i = 0; i < m->size(); ++i) collectBody(m->element(i), seen, out);
    }
  }
}
}  // namespace

void VrmlNodeTypeDecl::loadExternProto() {
  if (implementation_ || !urls_ || loadTried_) return;
  // Once: reading means a download per URL, and a world may hold many
  // instances of a type whose server does not answer.
  loadTried_ = true;
  const auto read = vrmlCoreHooks().readExternProto;
  // Answers a separate type holding what was read, with one reference that this method has to give
  // back. Everything useful is moved out of it first.
  VrmlNodeTypeDecl* loaded = read ? read(*urls_, relativeDoc_.get()) : nullptr;
  if (!loaded) {
    activeSystem->reportWarning("Couldn't read EXTERNPROTO %s\n", name_.c_str());
    return;
  }
  // From here on the declarations of the file replace those written in the EXTERNPROTO statement,
  // including their types and defaults.
  scope_ = std::move(loaded->scope_);
  implementation_ = std::move(loaded->implementation_);
  eventIns_ = std::move(loaded->eventIns_);
  eventOuts_ = std::move(loaded->eventOuts_);
  fields_ = std::move(loaded->fields_);
  reindex();
  prepared_ = loaded->prepared_;
  fileScope_ = std::move(loaded->fileScope_);
  // This type's own IS references go before the swap. The loaded type is left with an empty list,
  // so it does not release the nodes a second time when it dies.
  releaseISNodes();
  isNodes_.swap(loaded->isNodes_);
  setActualUrl(loaded->actualUrl());
  // The body nodes now belong to this type.
  if (implementation_) {
    std::unordered_set<VrmlNode*> seen;
    std::vector<VrmlNode*> body;
    for (int i = 0; i < implementation_->size(); ++i)
      collectBody(implementation_->element(i), seen, body);
    // A node's protoDefinition is not a counted reference, so it has to point here before the
    // loaded type is released, or it would dangle. Nodes that name another type keep theirs.
    for (VrmlNode* n : body)
      if (n->protoDefinition() == loaded) n->setProtoDefinition(this);
  }
  loaded->release();
}

void VrmlNodeTypeDecl::printExternDeclaration(std::ostream& os, int indent) const {
  // The declaration goes back as it was read, with its URLs, whether or not
  // the body was read: written out in the world, the body's own relative
  // URLs (textures, inlines beside the PROTO's file) would name other files.
  blanks(os, indent) << "EXTERNPROTO " << VrmlWriteNames::typeName(*this) << " [\n";
  for (const VrmlInterfaceDecl& d : fields_)
    blanks(os, indent + 2) << (exposedFieldType(d.name()) ? "exposedField " : "field ")
                           << typeNameOf(d.type()) << ' ' << d.name() << '\n';
  for (const VrmlInterfaceDecl& d : eventIns_) {
    // An exposedField line already implies its set_ eventIn, so writing both would declare it
    // twice. A plain field size with an eventIn set_size but no size_changed is not exposed, and
    // its eventIn is written.
    if (fieldType(d.name()) || (startsWith(d.name(), "set_") && exposedFieldType(d.name() + 4)))
      continue;
    blanks(os, indent + 2) << "eventIn " << typeNameOf(d.type()) << ' ' << d.name() << '\n';
  }
  for (const VrmlInterfaceDecl& d : eventOuts_) {
    const std::string base = copyTrimmed(d.name(), 0, 8);
    if (fieldType(d.name()) || (endsWith(d.name(), "_changed") && exposedFieldType(base.c_str())))
      continue;
    blanks(os, indent + 2) << "eventOut " << typeNameOf(d.type()) << ' ' << d.name() << '\n';
  }
  blanks(os, indent) << "] ";
  urls_->printValue(os, 0);
  os << '\n';
}

std::ostream& VrmlNodeTypeDecl::printDeclaration(std::ostream& os, int indent) const {
  // Decided by the URLs alone, so an EXTERNPROTO whose body has been loaded is still written as
  // external.
  if (urls_) {
    printExternDeclaration(os, indent);
    return os;
  }
  // Body nodes belong to no world: this pass is what writes a node the body
  // reaches again as "USE name", keeping the sharing.
  const VrmlNode::DetachedWritePass pass;
  blanks(os, indent);
  if (implementation_)
    for (int i = 0; i < implementation_->size(); ++i)
      if (VrmlNode* n = implementation_->element(i)) n->clearVisited();
  os << "PROTO " << VrmlWriteNames::typeName(*this) << " [\n";
  for (const VrmlInterfaceDecl& d : fields_) {
    blanks(os, indent + 2) << "exposedField " << typeNameOf(d.type()) << ' ' << d.name() << ' ';
    if (d.defaultValue()) {
      d.defaultValue()->printValue(os, 0);
    } else if (const auto fresh = createField(d.type())) {
      // A field read without a default still needs one to read back.
      fresh->printValue(os, 0);
    }
    os << '\n';
  }
  for (const VrmlInterfaceDecl& d : eventOuts_) {
    const std::string base = copyTrimmed(d.name(), 0, 8);
    // Tests fieldType where the external form tests exposedFieldType: the loop above wrote every
    // field as exposedField, so any field size already covers size_changed, and set_size below.
    if (fieldType(d.name()) || (endsWith(d.name(), "_changed") && fieldType(base.c_str())))
      continue;
    blanks(os, indent + 2) << "eventOut " << typeNameOf(d.type()) << ' ' << d.name() << " \n";
  }
  for (const VrmlInterfaceDecl& d : eventIns_) {
    if (fieldType(d.name()) || (startsWith(d.name(), "set_") && fieldType(d.name() + 4))) continue;
    blanks(os, indent + 2) << "eventIn " << typeNameOf(d.type()) << ' ' << d.name() << " \n";
  }
  blanks(os, indent) << "]\n";
  blanks(os, indent) << "{\n";
  // PROTOs declared inside the body come first, or the body would not read
  // back.
  if (scope_)
    for (const VrmlNodeTypeDecl* t : scope_->types()) {
      // Each nested declaration opens a write pass of its own, so nodes written there do not turn
      // into USE references in this body.
      t->printDeclaration(os, indent + 2);
      os << '\n';
    }
  if (implementation_) implementation_->printNodes(os, indent + 2);
  os << '\n';
  if (scope_)
    for (const VrmlRoute& r : scope_->routes().routes()) {
      // Routes go by DEF name, so one with an unnamed or internal '#' end cannot be expressed in
      // text. It is left out with a warning and the remaining routes are still written.
      if (!writableName(r.fromNode()) || !writableName(r.toNode())) {
        VrmlNode::warnUnnamedReference();
        continue;
      }
      blanks(os, indent + 2) << "ROUTE " << r.fromNode()->defName() << '.' << r.fromEventOut()
                             << " TO " << r.toNode()->defName() << '.' << r.toEventIn() << '\n';
    }
  blanks(os, indent) << "}\n";
  return os;
}

std::ostream& VrmlNodeTypeDecl::writeSimpleChain(std::ostream& os) const {
  // Resets the visited marks of the body like printDeclaration, but the text carries only the
  // type's name, without interface or body.
  if (implementation_)
    for (int i = 0; i < implementation_->size(); ++i)
      if (VrmlNode* n = implementation_->element(i)) n->clearVisited();
  return os << "P" << "PROTO " << name_ << "#" << "#";
}

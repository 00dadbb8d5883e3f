#include "vrml/core/VrmlNode.h"

#include "vrml/core/VrmlCoreHooks.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/core/VrmlWriteNames.h"
#include "vrml/core/VrmlTextUtil.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/fields/VrmlSFNode.h"
#include "vrml/math/Mat4d.h"
#include "vrml/math/VrmlBSphere.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/System.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <ostream>

namespace {

// An exposed field's eventOut is the field name cut to this many characters
// followed by "_changed".
constexpr std::size_t kMaxEventBaseName = 200;

std::ostream& blanks(std::ostream& os, int n) {
  for (int i = 0; i < n; ++i) os << ' ';
  return os;
}

const char* typeNameOf(const VrmlNodeTypeDecl* t) { return t ? t->name() : ""; }
const char* writtenTypeName(const VrmlNodeTypeDecl* t) { return t ? VrmlWriteNames::typeName(*t) : ""; }

bool isInternalName(const std::string& name) { return !name.empty() && name[0] == '#'; }

// Clears the changed flag of every node a field value holds.
void clearChangedIn(const VrmlField* v) {
  if (!v) return;
  if (v->typeCode() == VrmlField::SFNODE) {
    if (VrmlNode* n = static_cast<const VrmlSFNode*>(v)->get()) n->clearChanged();
  } else if (v->typeCode() == VrmlField::MFNODE) {
    const auto* m = static_cast<const VrmlMFNode*>(v);
    for (int i = 0; i < m->size(); ++i)
      if (VrmlNode* n = m->element(i)) n->clearChanged();
  }
}

bool isNodeType(VrmlFieldTypeCode t) { return t == VrmlField::SFNODE || t == VrmlField::MFNODE; }

constexpr char kChanged[] = "_changed";
constexpr std::size_t kChangedLength = sizeof kChanged - 1;

// An event name as the bare field name it stands for (stripEventName),
// copied only when "_changed" has to come off: every field access by name
// goes through it.
class BareName {
public:
  explicit BareName(const char* name) : name_(name) {
    if (startsWith(name, "set_")) {
      name_ = name + 4;
      return;
    }
    const std::size_t n = std::strlen(name);
    if (n > kChangedLength && std::memcmp(name + n - kChangedLength, kChanged, kChangedLength) == 0) {
      copy_.assign(name, n - kChangedLength);
      name_ = copy_.c_str();
    }
  }
  BareName(const BareName&) = delete;
  BareName& operator=(const BareName&) = delete;
  const char* c_str() const noexcept { return name_; }

private:
  const char* name_;
  std::string copy_;
};

// The eventOut an exposed field's change leaves by: the field name cut to
// kMaxEventBaseName characters, then "_changed".
class ChangedName {
public:
  explicit ChangedName(const char* field) {
    const std::size_t n = std::min(std::strlen(field), kMaxEventBaseName);
    std::memcpy(text_, field, n);
    std::memcpy(text_ + n, kChanged, kChangedLength + 1);
  }
  const char* c_str() const noexcept { return text_; }

private:
  char text_[kMaxEventBaseName + kChangedLength + 1];
};

}  // namespace

// ---- Construction ----

VrmlNode::VrmlNode(VrmlScene* scene) : scene_(scene) {
  if (scene_) scene_->setBoundsUpdatePending(true);
}

VrmlNode::VrmlNode(const VrmlNode&) : changed_(true) {}

VrmlNode::~VrmlNode() {
  if (scope_) {
    scope_->forgetNode(this);
    scope_->unlinkNode(this);
    scope_ = nullptr;
  }
  // Routes that other scopes hold (script routes, PROTO instance routes).
  while (!routeLists_.empty()) routeLists_.back()->removeNodeRoutes(this);
}

void VrmlNode::release() noexcept {
  assert(refCount_ > 0 && "a node released more often than retained");
  if (--refCount_ <= 0) delete this;
}

// ---- Virtual operations ----

void VrmlNode::setOwnerProto(VrmlNodeProto* proto) { ownerProto_ = proto; }

const VrmlField* VrmlNode::fieldByName(const char*) const { return nullptr; }

void VrmlNode::copyChildNodes(VrmlDefScope*) {}

void VrmlNode::addToScene(VrmlScene* scene, const char*) { scene_ = scene; }

std::ostream& VrmlNode::printNode(std::ostream& os, int indent) const {
  const VrmlNodeTypeDecl* t = typeDecl();
  if (writtenInThisPass()) {
    // Already written in this pass. An internal name cannot be written as a
    // USE (it would read as a comment): such a node is written in full
    // again, unless it is reached inside its own text.
    if (writesDefName()) {
      VrmlWriteNames::noteWrittenAgain(*this);
      return os << "USE " << VrmlWriteNames::nodeName(*this);
    }
    if (!isInternalName(defName_) || printing_) {
      warnUnnamedReference();
      return os << writtenTypeName(t) << " { }";
    }
  }
  markWrittenInThisPass();
  if (printing_) {
    warnUnnamedReference();
    return os << writtenTypeName(t) << " { }";
  }
  printing_ = true;
  if (writesDefName()) os << "DEF " << VrmlWriteNames::nodeName(*this) << ' ';
  os << writtenTypeName(t) << " {";
  if (t) {
    for (const VrmlInterfaceDecl& d : t->fields()) printFieldOrIS(os, d.name(), indent);
    // IS lines on eventIns and eventOuts: without them the instances of a
    // saved PROTO no longer take or send those events.
    for (const VrmlISRecord& r : isRecords_) {
      if (t->fieldType(r.fieldName.c_str())) continue;
      os << '\n';
      blanks(os, indent + 2) << r.fieldName << " IS " << r.interfaceName;
    }
  }
  os << '\n';
  blanks(os, indent) << '}';
  printing_ = false;
  return os;
}

std::ostream& VrmlNode::writeSimpleChain(std::ostream& os) const {
  // An unnamed node written before has no name to refer to: it gets its
  // whole record again (its interface is what the chain describes), except
  // inside its own record.
  const bool written = writtenInThisPass();
  const bool named = hasDefName() && !isInternalName(defName_);
  if ((written && named) || printing_) return os << "E" << (named ? defName_ : "") << "#" << "#";
  markWrittenInThisPass();
  printing_ = true;
  writeSimpleChainRecord(os);
  printing_ = false;
  return os;
}

namespace {
// The open detached write pass (0: none) and the last one opened.
std::uint32_t gDetachedPass = 0;
std::uint32_t gDetachedPassCount = 0;
}  // namespace

VrmlNode::DetachedWritePass::DetachedWritePass() noexcept : enclosing_(gDetachedPass) {
  if (++gDetachedPassCount == 0) ++gDetachedPassCount;
  gDetachedPass = gDetachedPassCount;
}

VrmlNode::DetachedWritePass::~DetachedWritePass() { gDetachedPass = enclosing_; }

std::uint32_t VrmlNode::currentWritePass() const noexcept {
  return scene_ ? scene_->writePass() : gDetachedPass;
}

bool VrmlNode::writtenInThisPass() const noexcept {
  // Pass 0 is no write at all (a node printed on its own, before the world
  // was ever written): nothing counts as written then.
  const std::uint32_t pass = currentWritePass();
  return pass != 0 && printSerial_ == pass;
}

void VrmlNode::markWrittenInThisPass() const noexcept {
  printSerial_ = currentWritePass();
  VrmlWriteNames::noteWritten(*this);
}

bool VrmlNode::writesDefName() const {
  return (hasDefName() && !isInternalName(defName_)) || VrmlWriteNames::namesNode(*this);
}

void VrmlNode::warnUnnamedReference() {
  if (!VrmlWriteNames::quiet()) activeSystem->reportWarning("Reference to unnamed node can't be saved.");
}

void VrmlNode::writeSimpleChainRecord(std::ostream& os) const {
  const VrmlNodeTypeDecl* t = typeDecl();
  os << "N";
  if (hasDefName() && !isInternalName(defName_)) os << defName_;
  os << "#" << " (" << typeNameOf(t) << ")" << "#";
  if (!t) {
    os << "#";
    return;
  }
  const auto item = [&os](const VrmlInterfaceDecl& d) {
    const char* tn = VrmlField::typeNameFromCode(d.type());
    os << "F" << d.name() << "#" << " (" << (tn ? tn : "") << ")" << "#"
       << (VrmlField::isNumericType(d.type()) ? "1" : "X") << "#";
  };
  const auto holdsNodes = [this](const VrmlInterfaceDecl& d) {
    if (!isNodeType(d.type())) return false;
    const VrmlField* v = fieldValue(d.name());
    return v && v->containsNodes();
  };
  for (const VrmlInterfaceDecl& d : t->eventIns()) {
    if (t->fieldType(d.name()) || (startsWith(d.name(), "set_") && t->fieldType(d.name() + 4)))
      continue;
    item(d);
  }
  for (const VrmlInterfaceDecl& d : t->fields())
    if (t->exposedFieldType(d.name()) && !holdsNodes(d)) item(d);
  for (const VrmlInterfaceDecl& d : t->fields())
    if (!t->exposedFieldType(d.name()) && !holdsNodes(d)) item(d);
  for (const VrmlInterfaceDecl& d : t->eventOuts()) {
    const std::string base = copyTrimmed(d.name(), 0, 8);
    if (t->fieldType(d.name()) || (endsWith(d.name(), "_changed") && t->fieldType(base.c_str())))
      continue;
    item(d);
  }
  for (const VrmlInterfaceDecl& d : t->fields()) {
    if (!holdsNodes(d)) continue;
    const char* tn = VrmlField::typeNameFromCode(d.type());
    os << "F" << d.name() << "#" << " (" << (tn ? tn : "") << ")" << "#" << "C";
    fieldValue(d.name())->writeSimpleChain(os);
    os << "#";
  }
  os << "#";
}

std::ostream& VrmlNode::printFields(std::ostream& os, int) const {
  return os << "# Error: " << typeNameOf(typeDecl()) << "::printFields unimplemented.\n";
}

void VrmlNode::markChanged() {
  changed_ = true;
  if (scene_) scene_->setModified(true);
}

void VrmlNode::clearChanged() {
  changed_ = false;
  const VrmlNodeTypeDecl* t = typeDecl();
  if (!t) return;
  for (const VrmlInterfaceDecl& d : t->fields())
    if (isNodeType(d.type())) clearChangedIn(fieldValue(d.name()));
}

bool VrmlNode::isChanged() const { return changed_; }

void VrmlNode::propagateChange(VrmlAncestorPath& path, int flags) {
  if (changed_ || boundsDirty_) markNodePath(path, true, flags);
}

const VrmlBVolume* VrmlNode::getBVolume() const {
  // One sphere for every node without a volume of its own: unbounded, so
  // nothing that holds such a node is ever culled. Never destroyed, as
  // nodes may still be asked during static destruction.
  static const VrmlBSphere* unbounded = [] {
    auto* s = new VrmlBSphere;
    s->setUnbounded();
    return s;
  }();
  // Nodes are never const objects; the flag is what the query settles.
  const_cast<VrmlNode*>(this)->markBoundsDirty(false);
  return unbounded;
}

void VrmlNode::setBVolume(const VrmlBVolume&) {
  std::cout << "VrmlNode::setBVolume():WARNING:not implemented" << std::endl;
}

void VrmlNode::markBoundsDirty(bool dirty) {
  boundsDirty_ = dirty;
  if (dirty && scene_) scene_->setBoundsUpdatePending(true);
}

bool VrmlNode::boundsDirty() const {
  if (scene_ && scene_->boundsUpdatePending()) {
    // Lowered first: a node asked again during the propagation must not
    // start it once more.
    scene_->setBoundsUpdatePending(false);
    scene_->propagateBVolumeDirty();
    scene_->setBoundsUpdatePending(false);
  }
  return boundsDirty_;
}

void VrmlNode::clearVisited() { visited_ = false; }

void VrmlNode::eventIn(double time, const char* eventInName, const VrmlField* value) {
  if (!eventInName) return;
  const VrmlNodeTypeDecl* t = typeDecl();
  const char* field = startsWith(eventInName, "set_") ? eventInName + 4 : eventInName;
  VrmlFieldTypeCode declared = 0;
  bool exposed = false;
  if (t) {
    declared = t->exposedFieldType(field);
    exposed = declared != 0;
    if (!exposed && t->fieldType(field)) declared = t->eventInType(eventInName);
  }
  if (declared == 0) {
    activeSystem->reportWarning("Error: unhandled eventIn %s::%s.%s\n", typeNameOf(t),
                                defName(), eventInName);
    return;
  }
  // Events of another type would otherwise travel on as if they were this
  // field's value.
  if (!value || value->typeCode() != declared) {
    const char* got = value ? value->typeName() : nullptr;
    const char* want = VrmlField::typeNameFromCode(declared);
    activeSystem->reportError("Invalid type (%s) for %s field of %s node (expected %s).\n",
                              got ? got : "NULL", field, typeNameOf(t), want ? want : "");
    return;
  }
  assignField(field, value);
  if (exposed) {
    eventOut(time, field, value);
    eventOut(time, ChangedName(field).c_str(), value);
  }
  markChanged();
}

void VrmlNode::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) return;
  // The field is this node's own member, reached through the const lookup.
  auto* field = const_cast<VrmlField*>(fieldByName(BareName(name).c_str()));
  if (!field || field == value || field->typeCode() != value->typeCode()) return;
  field->assign(*value);
  markChanged();
  fieldChanged(name, value);
}

void VrmlNode::fieldChanged(const char*, const VrmlField*) {}

VrmlFieldTypeCode VrmlNode::declaredFieldType(const char* name) const {
  const VrmlNodeTypeDecl* t = typeDecl();
  return t ? t->fieldType(name) : 0;
}

VrmlFieldTypeCode VrmlNode::declaredEventInType(const char* name) const {
  const VrmlNodeTypeDecl* t = typeDecl();
  return t ? t->eventInType(name) : 0;
}

VrmlFieldTypeCode VrmlNode::declaredEventOutType(const char* name) const {
  const VrmlNodeTypeDecl* t = typeDecl();
  return t ? t->eventOutType(name) : 0;
}

const VrmlField* VrmlNode::fieldValue(const char* name) const {
  if (!name) return nullptr;
  return fieldByName(BareName(name).c_str());
}

void VrmlNode::render(Viewer*, VrmlRenderState) { changed_ = false; }

void VrmlNode::accumTrans(VrmlNode*) {}

VrmlNode* VrmlNode::enclosingTransform() const { return nullptr; }

void VrmlNode::localToWorldMatrix(Mat4d& m) const {
  if (const VrmlNode* t = enclosingTransform())
    t->localToWorldMatrix(m);
  else
    m.setIdentity();
}

void VrmlNode::worldToLocalMatrix(Mat4d& m) const {
  if (const VrmlNode* t = enclosingTransform())
    t->worldToLocalMatrix(m);
  else
    m.setIdentity();
}

void VrmlNode::multiplyInverseTransforms(double m[4][4]) const {
  if (const VrmlNode* t = enclosingTransform()) {
    t->multiplyInverseTransforms(m);
    return;
  }
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) m[r][c] = r == c ? 1.0 : 0.0;
}

void VrmlNode::unwindViewerTransforms(Viewer* viewer) const {
  if (const VrmlNode* t = enclosingTransform()) t->unwindViewerTransforms(viewer);
}

VrmlNodeProto* VrmlNode::ownerProto() const { return ownerProto_; }

// ---- Names and scope ----

void VrmlNode::assignDefName(const char* name, VrmlDefScope* scope) {
  // The old entry would keep the node under a name it no longer has, or in
  // a scope it no longer records (and so could not leave when it dies).
  if (scope_) scope_->dropDefEntries(this);
  if (scope_ != scope) {
    if (scope_) scope_->unlinkNode(this);
    scope_ = scope;
    if (scope_) scope_->linkNode(this);
  }
  defName_ = name ? name : "";
  if (!defName_.empty() && scope_) scope_->registerDefNode(this);
}

void VrmlNode::setDocumentUrl(const char* url) {
  documentUrl_ = url ? std::make_unique<std::string>(url) : nullptr;
}

void VrmlNode::setInternalName(std::string name) {
  defName_ = std::move(name);
  // A node listed while it had no name is found by the new one.
  if (scope_) scope_->renameDefEntries(this);
}

// ---- Events ----

void VrmlNode::eventOut(double time, const char* eventOutName, const VrmlField* value) {
  if (!eventOutName || !value) return;
  activeSystem->reportDebug("%s::%s 0x%lx eventOut %s\n", typeNameOf(typeDecl()), defName(),
                            static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)),
                            eventOutName);
  if (scope_) scope_->deliverRouteEvent(time, this, eventOutName, value);
  if (ownerProto_) forwardToOwnerProto(time, eventOutName, value);
}

void VrmlNode::forwardToOwnerProto(double time, const char* eventOutName, const VrmlField* value) {
  const auto asNode = vrmlCoreHooks().protoInstanceAsNode;
  VrmlNode* instance = asNode ? asNode(ownerProto_) : nullptr;
  if (!instance) return;
  const VrmlNodeTypeDecl* t = instance->typeDecl();
  if (!t) return;
  // The declarations are walked by index: a forwarded event may reach code
  // that declares more (a Script), and the instance keeps its type alive.
  // A change of this node's exposed field x leaves through an IS on x as
  // x_changed: every node sends that name (the generic handler sends x as
  // well, a TimeSensor's startTime or a drag sensor's offset only the
  // _changed form), so the change goes out once.
  const VrmlNodeTypeDecl* own = typeDecl();
  const auto carries = [&](const std::string& field) {
    if (own && own->exposedFieldType(field.c_str()))
      return field.size() + 8 == std::strlen(eventOutName) && startsWith(eventOutName, field.c_str()) &&
             endsWith(eventOutName, "_changed");
    return field == eventOutName;
  };
  const VrmlInterfaceList& outs = t->eventOuts();
  for (std::size_t i = 0; i < outs.size(); ++i) {
    bool matches = false;
    for (const VrmlISTarget& target : outs[i].isTargets())
      if (target.node && std::strcmp(target.node->defName(), defName()) == 0 && carries(target.fieldName)) {
        matches = true;
        break;
      }
    if (!matches) continue;
    // A copy: what the events below reach may declare more, moving the list.
    const std::string declName = outs[i].name();
    // A change of an exposed interface field updates the stored field and
    // leaves the instance as both name and name_changed, like the change of
    // a built-in node's exposed field.
    const std::string base = copyTrimmed(declName.c_str(), 0, 8);
    if (endsWith(declName.c_str(), "_changed") && t->exposedFieldType(base.c_str())) {
      instance->assignField(base.c_str(), value);
      instance->eventOut(time, base.c_str(), value);
      instance->eventOut(time, declName.c_str(), value);
    } else {
      instance->assignField(declName.c_str(), value);
      instance->eventOut(time, declName.c_str(), value);
    }
  }
}

bool VrmlNode::emitFieldChanged(double time, const char* fieldName) {
  if (!fieldName) return true;
  if (const VrmlField* v = fieldValue(fieldName)) {
    eventOut(time, fieldName, v);
    const std::string changed = std::string(fieldName) + "_changed";
    eventOut(time, changed.c_str(), v);
  }
  return true;
}

const VrmlField* VrmlNode::fieldValueForEventOut(const char* name) const {
  if (!name) return nullptr;
  const VrmlField* v = fieldValue(name);
  if (!v && std::strlen(name) >= 9 && endsWith(name, "_changed"))
    v = fieldValue(copyTrimmed(name, 0, 8).c_str());
  return v;
}

std::string VrmlNode::stripEventName(const char* name) {
  return name ? std::string(BareName(name).c_str()) : std::string();
}

// ---- Copies ----

namespace {
VrmlNode::ClonePass* gClonePass = nullptr;
}  // namespace

VrmlNode::ClonePass::ClonePass() : enclosing_(gClonePass) { gClonePass = this; }

VrmlNode::ClonePass::~ClonePass() {
  gClonePass = enclosing_;
  for (auto& c : copies_) c.second->release();
}

void VrmlNode::cloneHeldNodes(VrmlField* value, VrmlDefScope* scope) {
  if (!value) return;
  if (value->typeCode() == VrmlField::SFNODE) {
    auto* sf = static_cast<VrmlSFNode*>(value);
    if (VrmlNode* n = sf->get()) sf->setValue(n->cloneIntoScope(scope));
  } else if (value->typeCode() == VrmlField::MFNODE) {
    auto* list = static_cast<VrmlMFNode*>(value);
    for (int i = 0; i < list->size(); ++i) {
      VrmlNode* old = list->element(i);
      if (!old) continue;
      VrmlNode* copy = old->cloneIntoScope(scope);
      if (copy) copy->retain();  // old may be the copy's only holder
      list->elementRef(i) = copy;
      old->release();
    }
  }
}

VrmlNode* VrmlNode::cloneIntoScope(VrmlDefScope* scope) {
  if (gClonePass) {
    const auto it = gClonePass->copies_.find(this);
    if (it != gClonePass->copies_.end()) return it->second;
  }
  if (visited_ && hasDefName() && scope) {
    if (VrmlNode* copy = scope->lookupDefNode(defName())) return copy;
  }
  // A visited node whose copy cannot be found (unnamed, or no scope, outside
  // a clone pass) is copied again: the copy loses the sharing, not the node.
  VrmlNode* copy = copyNode();
  if (!copy) return nullptr;
  if (gClonePass) gClonePass->copies_.emplace(this, copy->retain());
  if (hasDefName()) copy->assignDefName(defName(), scope);
  visited_ = true;
  copy->copyChildNodes(scope);
  return copy;
}

// ---- Change propagation ----

void VrmlNode::markNodePath(VrmlAncestorPath& path, bool set, int flags) {
  for (VrmlNode* n : path) {
    if (!n) continue;
    if (flags & 1) {
      if (set)
        n->markChanged();
      else
        n->changed_ = false;
    }
    if (flags & 2) n->markBoundsDirty(set);
  }
}

void VrmlNode::propagateChangeFromRoot(int flags) {
  VrmlAncestorPath path;
  propagateChange(path, flags);
}

// ---- Text ----

std::ostream& VrmlNode::printFieldLine(std::ostream& os, int indent, const char* fieldName,
                                       const VrmlField& value) {
  os << '\n';
  blanks(os, indent) << (fieldName ? fieldName : "") << ' ';
  return value.printValue(os, indent + 2);
}

std::ostream& VrmlNode::printFieldOrIS(std::ostream& os, const char* fieldName, int indent) const {
  const VrmlField* v = fieldValue(fieldName);
  if (!v) return os;
  const VrmlISRecord* is = findISRecord(fieldName);
  if (!is && isLeftOut(fieldName, *v)) return os;
  os << '\n';
  blanks(os, indent + 2) << fieldName;
  if (is) return os << " IS " << is->interfaceName;
  os << ' ';
  return v->printValue(os, indent + 4);
}

bool VrmlNode::isLeftOut(const char* fieldName, const VrmlField& value) const {
  // Left out, the field reads back as the value a new node starts with; the
  // declared default alone would drop values that equal it but not the start
  // (collide FALSE), and the text would read back wrong. Requiring both keeps
  // every field written that was written before, so a saved world saves to
  // the same text.
  const VrmlNodeTypeDecl* t = typeDecl();
  if (!t) return false;
  const VrmlField* declared = t->defaultValue(fieldName);
  if (!declared || !declared->equals(value)) return false;
  const VrmlField* start = t->startValue(fieldName);
  return start && start->equals(value);
}

// ---- IS records ----

void VrmlNode::addISRecord(const char* fieldName, const char* interfaceName) {
  isRecords_.push_back(VrmlISRecord{this, protoDefinition_, fieldName ? fieldName : "",
                                    interfaceName ? interfaceName : ""});
}

const VrmlISRecord* VrmlNode::findISRecord(const char* fieldName) const {
  if (!fieldName) return nullptr;
  for (const VrmlISRecord& r : isRecords_)
    if (r.fieldName == fieldName) return &r;
  return nullptr;
}

std::ostream& operator<<(std::ostream& os, const VrmlNode& node) { return node.printNode(os, 0); }

#include "vrml/parser/VrmlNodeProto.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/core/VrmlTextUtil.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/System.h"
#include "viewer/core/Viewer.h"

#include <cstring>
#include <iostream>
#include <unordered_map>

namespace {

// Instance building under way, innermost last: how deep it nests and the
// files of the types being built.
struct BuildStack {
  int depth = 0;
  std::vector<std::string> files;
};
BuildStack gBuilds;

std::string withoutFragment(const char* url) {
  if (!url) return std::string();
  const char* hash = std::strrchr(url, '#');
  return hash ? std::string(url, std::size_t(hash - url)) : std::string(url);
}

// One level of instance work (building, or passing a world, transform or
// renderer on to the clones, which may build nested instances), while alive.
class BuildLevel {
public:
  explicit BuildLevel(const VrmlNodeTypeDecl* type) {
    ++gBuilds.depth;
    const char* url = type ? type->actualUrl() : nullptr;
    pushed_ = url && *url;
    if (pushed_) gBuilds.files.push_back(withoutFragment(url));
  }
  ~BuildLevel() {
    if (pushed_) gBuilds.files.pop_back();
    --gBuilds.depth;
  }
  BuildLevel(const BuildLevel&) = delete;
  BuildLevel& operator=(const BuildLevel&) = delete;

private:
  bool pushed_;
};

}  // namespace

bool vrmlProtoFileInUse(const char* url) {
  const std::string file = withoutFragment(url);
  for (const std::string& f : gBuilds.files)
    if (f == file) return true;
  return false;
}

VrmlNode* nodeBehindProto(VrmlNode* node) {
  // Bounded: a type cannot hold an instance of itself, but be safe against
  // whatever a hostile file manages.
  for (int i = 0; node && i <= VrmlNodeProto::kMaxBuildDepth; ++i) {
    auto* proto = dynamic_cast<VrmlNodeProto*>(node);
    if (!proto) return node;
    node = proto->firstImplNode();
  }
  return nullptr;
}

// ---- Construction ----

VrmlNodeProto::VrmlNodeProto(VrmlNodeTypeDecl* type, VrmlScene* scene)
    : VrmlNode(scene), type_(type) {
  type_->retain();
  for (const VrmlInterfaceDecl& d : type_->fields()) {
    if (d.defaultValue()) {
      fieldValues_.push_back(FieldValue{d.name(), d.defaultValue()->clone()});
    } else {
      activeSystem->reportWarning("Default for field \"%s\" of PROTO \"%s\" is NULL!", d.name(),
                                  type_->name());
    }
  }
  storeDefaults();
  markBoundsDirty(true);
}

VrmlNodeProto::VrmlNodeProto(const VrmlNodeProto& other) : VrmlNode(other), type_(other.type_) {
  type_->retain();
  setChangedFlag(false);
  for (const FieldValue& f : other.fieldValues_)
    fieldValues_.push_back(
        FieldValue{f.name, f.value ? f.value->clone() : nullptr, f.assigned});
  markBoundsDirty(true);
}

void VrmlNodeProto::copyChildNodes(VrmlDefScope* scope) {
  for (FieldValue& f : fieldValues_)
    if (f.assigned) cloneHeldNodes(f.value.get(), scope);
}

VrmlNodeProto::~VrmlNodeProto() {
  // Clones held elsewhere (by a script, say) must not forward events to an
  // instance that is gone.
  if (implementation_)
    for (int i = 0; i < implementation_->size(); ++i)
      if (VrmlNode* n = implementation_->element(i)) n->setOwnerProto(nullptr);
  for (VrmlNode* n : isClones_) {
    n->setOwnerProto(nullptr);
    n->release();
  }
  isClones_.clear();
  eventInDispatch_.clear();
  implementation_.reset();
  scope_.reset();
  fieldValues_.clear();
  type_->release();
}

void VrmlNodeProto::storeDefaults() {
  // Every eventOut has a value, so the instance can answer what it last
  // sent. An exposed field's x_changed answers the field itself.
  for (const VrmlInterfaceDecl& d : type_->eventOuts()) {
    if (findFieldValue(d.name()) || storedName(d.name()) != d.name()) continue;
    std::unique_ptr<VrmlField> v = d.defaultValue() ? d.defaultValue()->clone() : createField(d.type());
    fieldValues_.push_back(FieldValue{d.name(), std::move(v)});
  }
}

const char* VrmlNodeProto::nameForMessages() const { return defName(); }

// ---- Values ----

const char* VrmlNodeProto::storedName(const char* name) const {
  // The halves of an exposed interface field x, set_x and x_changed, name x
  // itself, as they do on a built-in node.
  if (!name) return name;
  if (startsWith(name, "set_") && type_->exposedFieldType(name + 4)) return name + 4;
  const std::size_t n = std::strlen(name);
  if (n > 8 && endsWith(name, "_changed"))
    if (const VrmlInterfaceDecl* d = type_->findField(std::string_view(name, n - 8)))
      return type_->exposedFieldType(d->name()) ? d->name() : name;
  return name;
}

VrmlNodeProto::FieldValue* VrmlNodeProto::findFieldValue(const char* name) {
  return const_cast<FieldValue*>(static_cast<const VrmlNodeProto*>(this)->findFieldValue(name));
}

const VrmlNodeProto::FieldValue* VrmlNodeProto::findFieldValue(const char* name) const {
  if (!name) return nullptr;
  for (const FieldValue& f : fieldValues_)
    if (f.name == name) return &f;
  return nullptr;
}

void VrmlNodeProto::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) return;
  name = storedName(name);
  // A value of another type than declared (an IS line between fields of two
  // types) would reach nodes that trust the declared type.
  VrmlFieldTypeCode declared = type_->fieldType(name);
  if (!declared) declared = VrmlNodeTypeDecl::interfaceType(type_->eventOuts(), name);
  if (declared && declared != value->typeCode()) return;
  FieldValue* f = findFieldValue(name);
  if (f) {
    if (f->value.get() == value) return;
    f->value = value->clone();
  } else {
    fieldValues_.push_back(FieldValue{name, value->clone()});
    f = &fieldValues_.back();
  }
  f->assigned = true;
  markBoundsDirty(true);
}

const VrmlField* VrmlNodeProto::fieldValue(const char* name) const {
  const FieldValue* f = findFieldValue(storedName(name));
  if (!f) return nullptr;
  // An instance that is never built (one inside a PROTO body) still reads,
  // and is written, with the defaults its EXTERNPROTO file brought.
  if (!f->assigned)
    if (const VrmlField* d = type_->defaultValue(f->name.c_str())) return d;
  return f->value.get();
}

VrmlNode* VrmlNodeProto::firstImplNode() const {
  if (implementation_ && implementation_->size() > 0) return implementation_->element(0);
  return type_->firstImplNode();
}

// ---- Building ----

void VrmlNodeProto::buildInstance() {
  if (instantiated_) return;
  instantiated_ = true;
  if (gBuilds.depth > kMaxBuildDepth) {
    activeSystem->reportWarning("PROTO \"%s\" nested too deeply; instance left empty\n",
                                type_->name());
    return;
  }
  // Reads an EXTERNPROTO's file, and gives the body the PROTO's defaults.
  VrmlMFNode* body = type_->implementation();

  // Values never assigned follow the type as it is now: a loaded
  // EXTERNPROTO brings its defaults (and maybe fields the declaration in
  // the world did not list).
  for (FieldValue& f : fieldValues_) {
    if (f.assigned) continue;
    if (const VrmlField* d = type_->defaultValue(f.name.c_str())) f.value = d->clone();
  }
  for (const VrmlInterfaceDecl& d : type_->fields())
    if (!findFieldValue(d.name()) && d.defaultValue())
      fieldValues_.push_back(FieldValue{d.name(), d.defaultValue()->clone()});
  storeDefaults();

  scope_ = std::make_unique<VrmlDefScope>(nullptr);
  const int n = body ? body->size() : 0;
  for (int i = 0; i < n; ++i)
    if (VrmlNode* b = body->element(i)) b->clearVisited();
  std::vector<VrmlNode*> clones;
  {
    const ClonePass pass;
    std::unordered_map<const VrmlNode*, bool> cloned;
    clones.reserve(std::size_t(n));
    for (int i = 0; i < n; ++i) {
      VrmlNode* b = body->element(i);
      VrmlNode* c = b ? b->cloneIntoScope(scope_.get()) : nullptr;
      if (c && cloned.emplace(c, true).second) clones.push_back(c);
    }
    implementation_ = std::make_unique<VrmlMFNode>(int(clones.size()), clones.data());
  }
  for (int i = 0; i < n; ++i)
    if (VrmlNode* b = body->element(i)) b->clearVisited();
  for (VrmlNode* c : clones) c->setOwnerProto(this);

  // The clone of a body node is the one of its DEF name in this scope.
  const VrmlDefScope& clonesScope = *scope_;
  const auto cloneOf = [&clonesScope](const VrmlNode* bodyNode) -> VrmlNode* {
    if (!bodyNode || !bodyNode->hasDefName()) return nullptr;
    return clonesScope.lookupDefNode(bodyNode->defName());
  };

  if (const VrmlDefScope* bodyScope = type_->scope())
    for (const VrmlRoute& r : bodyScope->routes().routes()) {
      VrmlNode* from = cloneOf(r.fromNode());
      VrmlNode* to = cloneOf(r.toNode());
      if (from && to) scope_->appendRoute(from, r.fromEventOut(), to, r.toEventIn());
    }

  std::unordered_map<const VrmlNode*, bool> held;
  const auto hold = [&](VrmlNode* c) {
    if (!held.emplace(c, true).second) return;
    isClones_.push_back(c->retain());
    c->setOwnerProto(this);
  };
  for (const VrmlInterfaceList* list : {&type_->eventIns(), &type_->eventOuts(), &type_->fields()})
    for (const VrmlInterfaceDecl& d : *list)
      for (const VrmlISTarget& t : d.isTargets())
        if (VrmlNode* c = cloneOf(t.node)) hold(c);

  for (const VrmlInterfaceDecl& d : type_->eventIns()) {
    EventInTargets e{d.name(), {}};
    for (const VrmlISTarget& t : d.isTargets())
      if (VrmlNode* c = cloneOf(t.node)) e.targets.push_back(Target{c, t.fieldName});
    eventInDispatch_.push_back(std::move(e));
  }

  // Only values given to this instance: the body already holds the
  // defaults, and eventOut entries are no field values (pushing them would
  // overwrite an exposed field's value with the eventOut's).
  for (const FieldValue& f : fieldValues_) {
    if (!f.value || !f.assigned || !type_->fieldType(f.name.c_str())) continue;
    const VrmlISTargetList* targets = type_->isTargets(f.name.c_str());
    if (!targets) continue;
    for (const VrmlISTarget& t : *targets)
      if (VrmlNode* c = cloneOf(t.node)) c->assignField(t.fieldName.c_str(), f.value.get());
  }
  markBoundsDirty(true);
}

// ---- The node operations ----

void VrmlNodeProto::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  buildInstance();
  // After the build: an EXTERNPROTO knows its file only once it is read.
  const BuildLevel level(type_);
  const char* url = type_->actualUrl() ? type_->actualUrl() : relativeUrl;
  if (!implementation_) return;
  for (int i = 0; i < implementation_->size(); ++i)
    if (VrmlNode* c = implementation_->element(i)) c->addToScene(scene, url);
}

void VrmlNodeProto::accumTrans(VrmlNode* transform) {
  if (!instantiated_) {
    activeSystem->reportDebug("VrmlNodeProto::%s accumTrans before instantiation\n",
                              nameForMessages());
    buildInstance();
  }
  const BuildLevel level(type_);
  if (!implementation_) return;
  for (int i = 0; i < implementation_->size(); ++i)
    if (VrmlNode* c = implementation_->element(i)) c->accumTrans(transform);
}

void VrmlNodeProto::render(Viewer* viewer, VrmlRenderState state) {
  if (!instantiated_) {
    activeSystem->reportDebug("VrmlNodeProto::%s render before instantiation\n",
                              nameForMessages());
    buildInstance();
  }
  const BuildLevel level(type_);
  if (!viewer) {
    setChangedFlag(false);
    return;
  }
  // The kept object shows the clones as they were: a change in any of them
  // (or of the instance) means drawing them again.
  const VrmlScene* world = scene();
  if (const int kept = viewerObject_.replayable(viewer, world, isChanged())) {
    viewer->drawObject(kept);
  } else if (implementation_ && implementation_->size() > 0) {
    viewerObject_.keep(viewer->beginGroup(defName(), 1), world);
    for (int i = 0; i < implementation_->size(); ++i)
      if (VrmlNode* c = implementation_->element(i)) c->render(viewer, state);
    viewer->endGroup();
  }
  setChangedFlag(false);
}

bool VrmlNodeProto::isChanged() const {
  if (VrmlNode::isChanged()) return true;
  if (implementation_)
    for (int i = 0; i < implementation_->size(); ++i)
      if (const VrmlNode* c = implementation_->element(i); c && c->isChanged()) return true;
  return false;
}

void VrmlNodeProto::clearChanged() {
  VrmlNode::clearChanged();
  if (!implementation_) return;
  for (int i = 0; i < implementation_->size(); ++i)
    if (VrmlNode* c = implementation_->element(i)) c->clearChanged();
}

void VrmlNodeProto::propagateChange(VrmlAncestorPath& path, int flags) {
  // The first clone marks the path itself, below.
  if (VrmlNode::isChanged()) markNodePath(path, true, 3);
  VrmlNode* first = firstImplNode();
  if (!first) return;
  path.push_back(this);
  first->propagateChange(path, flags);
  path.pop_back();
}

const VrmlBVolume* VrmlNodeProto::getBVolume() const {
  if (!instantiated_) {
    std::cout << "VrmlNodeProto::getBVolume():WARNING:not instantiated" << std::endl;
    return nullptr;
  }
  const VrmlNode* first = firstImplNode();
  if (!first) {
    std::cout << "VrmlNodeProto::getBVolume():WARNING:!base" << std::endl;
    return nullptr;
  }
  return first->getBVolume();
}

void VrmlNodeProto::eventIn(double time, const char* eventInName, const VrmlField* value) {
  if (!eventInName) return;
  if (!instantiated_) {
    activeSystem->reportDebug("VrmlNodeProto::%s eventIn before instantiation\n",
                              nameForMessages());
    buildInstance();
  }
  const BuildLevel level(type_);
  // An exposed interface field x is reached as "x" and as "set_x", like a
  // built-in node's.
  const char* base = startsWith(eventInName, "set_") ? eventInName + 4 : eventInName;
  for (const EventInTargets& e : eventInDispatch_) {
    const char* declared = e.eventInName.c_str();
    if (std::strcmp(declared, base) != 0 && std::strcmp(declared, eventInName) != 0 &&
        !(startsWith(declared, "set_") && std::strcmp(declared + 4, base) == 0))
      continue;
    // Nothing in the body takes it (an exposed field without IS, an
    // EXTERNPROTO that did not load): the instance keeps the value itself.
    if (e.targets.empty()) break;
    // The table is built once and every target is held by isClones_; the
    // instance itself is held while the events run, as one of them may drop
    // the last other reference (a script removing it from the world).
    const bool held = refCount() > 0;
    if (held) retain();
    for (const Target& t : e.targets) t.node->eventIn(time, t.fieldName.c_str(), value);
    if (held) release();
    return;
  }
  VrmlNode::eventIn(time, eventInName, value);
  markBoundsDirty(true);
}

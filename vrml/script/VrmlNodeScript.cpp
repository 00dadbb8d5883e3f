/*
 * Lets a world file's script drive a node: the node keeps its own declarations, hands incoming
 * events to a script engine and sends on what the script assigned. An eventIn is matched to a
 * declared entry, stored there and turned into a function call; eventOuts marked by then are
 * routed afterwards. The engine comes from initialize, called by addToScene or, while there is
 * none, by eventIn. Sent eventOuts are counted, and the world's tick uses that count to decide
 * whether the script hears of it. The remaining code copies the node and writes it as VRML text or
 * as a compact chain.
 */
#include "vrml/script/VrmlNodeScript.h"

#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlWriteNames.h"
#include "vrml/core/VrmlTextUtil.h"
#include "vrml/nodes/base/VrmlNodeFieldAccess.h"
#include "vrml/nodes/base/VrmlNodeWalks.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/script/ScriptObject.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include <cstdint>
#include <cstring>
#include <ostream>
#include <string>

namespace {

// The second name of an eventOut is its name cut to this many characters
// followed by "_changed".
constexpr std::size_t kMaxEventBaseName = 247;

std::ostream& blanks(std::ostream& os, int n) {
  for (int i = 0; i < n; ++i) os << ' ';
  return os;
}

// A type code without a name becomes an empty string, because streaming a null character pointer
// is undefined behaviour.
const char* typeNameOf(VrmlFieldTypeCode type) {
  const char* name = VrmlField::typeNameFromCode(type);
  return name ? name : "";
}

const char* numericTag(VrmlFieldTypeCode type) { return VrmlField::isNumericType(type) ? "1" : "X"; }

bool isNodeType(VrmlFieldTypeCode t) { return t == VrmlField::SFNODE || t == VrmlField::MFNODE; }

}  // namespace

// ---- ScriptInterfaceList ----

std::size_t ScriptInterfaceList::find(const char* name) const noexcept {
  if (!name) return npos;
  // The scan runs in declaration order, so with entries of the same name at 0 and 2 the result is
  // 0.
  for (std::size_t i = 0; i < decls_.size(); ++i)
    if (std::strcmp(decls_[i].name(), name) == 0) return i;
  return npos;
}

// Returns 0 for a null or undeclared name. Callers test the result as a condition, so 0 has to
// keep meaning "not declared".
VrmlFieldTypeCode ScriptInterfaceList::typeOf(const char* name) const noexcept {
  const std::size_t i = find(name);
  return i == npos ? 0 : type(i);
}

// The four vectors run in parallel and must grow together, since one index addresses all of them.
// "hit" gets the second name "hit_changed"; a name of 300 characters keeps its first 247 and ends
// up 255 long.
void ScriptInterfaceList::append(const char* name, VrmlFieldTypeCode type) {
  decls_.emplace_back(name, type);
  values_.push_back(createField(type));
  modified_.push_back(0);
  changedNames_.push_back(std::string(name).substr(0, kMaxEventBaseName) + "_changed");
}

// An existing value is assigned in place, so a pointer obtained from value(i) stays valid across
// stores. The clone is needed only where createField produced nothing for the type.
void ScriptInterfaceList::store(std::size_t i, const VrmlField& value) {
  if (values_[i])
    values_[i]->assign(value);
  else
    values_[i] = value.clone();
  modified_[i] = 1;
}

// ---- Holding the node while its script runs ----

// A node nobody references yet (its maker holds it without a count) is left
// alone: a count that went up and down again would delete it.
class VrmlNodeScript::SelfHold {
public:
  // The count is looked at once, here. node_ then remembers whether a reference was taken, so the
  // destructor releases exactly that one even if the count has changed meanwhile.
  explicit SelfHold(VrmlNodeScript* node) : node_(node->refCount() > 0 ? node : nullptr) {
    if (node_) node_->retain();
  }
  ~SelfHold() {
    // This may be the last reference and delete the node, so a hold must outlive the last use of
    // the node's members in its scope.
    if (node_) node_->release();
  }
  // A copy would release a second time for a single retain.
  SelfHold(const SelfHold&) = delete;
  SelfHold& operator=(const SelfHold&) = delete;

private:
  VrmlNodeScript* node_;
};

// ---- Construction ----

VrmlNodeScript::VrmlNodeScript(VrmlScene* scene) : VrmlNodeChild(scene) {
  if (scene) scene->registerScript(this);
}

VrmlNodeScript::VrmlNodeScript(const VrmlNodeScript& other)
    : VrmlNodeChild(other),
      directOutput_(other.directOutput_),
      mustEvaluate_(other.mustEvaluate_),
      url_(other.url_) {
  for (std::size_t i = 0; i < other.eventIns_.size(); ++i)
    eventIns_.append(other.eventIns_.name(i), other.eventIns_.type(i));
  for (std::size_t i = 0; i < other.eventOuts_.size(); ++i)
    eventOuts_.append(other.eventOuts_.name(i), other.eventOuts_.type(i));
  for (std::size_t i = 0; i < other.fields_.size(); ++i) {
    fields_.append(other.fields_.name(i), other.fields_.type(i));
    if (const VrmlField* v = other.fields_.value(i)) fields_.store(i, *v);
    // store() marks every entry it writes, so the source's mark is put back; otherwise a field
    // still at its default would look assigned in the copy.
    fields_.modified_[i] = other.fields_.modified_[i];
  }
}

VrmlNodeScript::~VrmlNodeScript() {
  // A node that never joined a world has no world time to give "shutdown";
  // it only ever ran "initialize" if an eventIn reached it.
  if (engine_ && scene()) engine_->callFunction(scene()->now(), "shutdown", 0, nullptr);
  if (scene()) scene()->unregisterScript(this);
  // Members are destroyed in reverse order of declaration, which would take the three lists away
  // before engine_. Resetting it here lets the engine go while the node's data still exists.
  engine_.reset();
}

VrmlNodeTypeDecl* VrmlNodeScript::declareType(VrmlNodeTypeDecl* t) {
  static VrmlNodeTypeDecl* shared = nullptr;
  if (!t) {
    // Later calls leave here, so the fixed interface is declared into the shared descriptor just
    // once. The first call falls through to the declarations below with t set to the new
    // descriptor.
    if (shared) return shared;
    // Held until the module unloads (VrmlBuiltInTypes::release).
    shared = t = (new VrmlNodeTypeDecl("Script", &VrmlNodeScript::construct))->retain();
    // The address of the variable is handed over, not its value. Whenever shared is null again,
    // the next call with a null t builds a new descriptor.
    VrmlDefScope::builtInTypes().keepClassSlot(&shared);
  }
  t->declareExposedField("url", VrmlField::MFSTRING);
  t->declareField("directOutput", VrmlField::SFBOOL);
  t->declareField("mustEvaluate", VrmlField::SFBOOL);
  return t;
}

VrmlNode* VrmlNodeScript::construct(VrmlScene* scene) { return new VrmlNodeScript(scene); }

VrmlNodeScript* VrmlNodeScript::fromNode(VrmlNode* node) noexcept {
  // The shared descriptor's address serves as the type test, and the downcast is valid only once
  // it matches.
  return node && node->typeDecl() == declareType(nullptr) ? static_cast<VrmlNodeScript*>(node) : nullptr;
}

const VrmlNodeScript* VrmlNodeScript::fromNode(const VrmlNode* node) noexcept {
  return fromNode(const_cast<VrmlNode*>(node));
}

VrmlNodeTypeDecl* VrmlNodeScript::typeDecl() const { return declareType(nullptr); }

VrmlNode* VrmlNodeScript::copyNode() const { return new VrmlNodeScript(*this); }

void VrmlNodeScript::copyChildNodes(VrmlDefScope* scope) {
  // The copy constructor left these fields pointing at the original's nodes, so the values are
  // passed in mutable form for the clones to replace them. Other field types hold no nodes and are
  // skipped.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (isNodeType(fields_.type(i))) vrmlCopyChildNodesIn({fields_.mutableValue(i)}, scope);
}

// ---- Declarations ----

void VrmlNodeScript::declareEventIn(const char* name, VrmlFieldTypeCode type) { eventIns_.append(name, type); }

void VrmlNodeScript::declareEventOut(const char* name, VrmlFieldTypeCode type) { eventOuts_.append(name, type); }

void VrmlNodeScript::declareField(const char* name, VrmlFieldTypeCode type, const VrmlField* value) {
  fields_.append(name, type);
  // Without a value the entry keeps its type's default and stays unmarked.
  if (value) storeChecked(fields_, name, value);
}

// ---- Lookups ----

const VrmlField* VrmlNodeScript::fieldByName(const char* name) const {
  if (!name) return nullptr;
  if (std::strcmp(name, "url") == 0) return &url_;
  if (std::strcmp(name, "directOutput") == 0) return &directOutput_;
  if (std::strcmp(name, "mustEvaluate") == 0) return &mustEvaluate_;
  return nullptr;
}

VrmlFieldTypeCode VrmlNodeScript::declaredFieldType(const char* name) const {
  if (!name) return 0;
  // The fixed names are tested before the own list, so an own field called "url" cannot change the
  // type reported for it.
  if (std::strcmp(name, "url") == 0) return VrmlField::MFSTRING;
  if (std::strcmp(name, "directOutput") == 0 || std::strcmp(name, "mustEvaluate") == 0) return VrmlField::SFBOOL;
  return fields_.typeOf(name);
}

VrmlFieldTypeCode VrmlNodeScript::declaredEventInType(const char* name) const {
  // Zero from the own list leads on to the shared descriptor, so an own eventIn hides a descriptor
  // entry of the same name.
  if (const VrmlFieldTypeCode t = eventIns_.typeOf(name)) return t;
  return typeDecl()->eventInType(name);
}

VrmlFieldTypeCode VrmlNodeScript::declaredEventOutType(const char* name) const {
  if (const VrmlFieldTypeCode t = eventOuts_.typeOf(name)) return t;
  return typeDecl()->eventOutType(name);
}

const VrmlField* VrmlNodeScript::fieldValue(const char* name) const {
  if (!name) return nullptr;
  if (std::strcmp(name, "url") == 0) return &url_;
  // The order decides between equal names: one declared as both a field and an eventOut yields the
  // field's value. A match ends the search even when its value is null.
  for (const ScriptInterfaceList* list : {&fields_, &eventOuts_, &eventIns_}) {
    const std::size_t i = list->find(name);
    if (i != ScriptInterfaceList::npos) return list->value(i);
  }
  return VrmlNodeChild::fieldValue(name);
}

// ---- Assignments ----

void VrmlNodeScript::reportEntryType(const char* name, const VrmlField* value) const {
  // Both a missing value and a type without a name end up as "NULL", since %s needs a real string.
  const char* got = value ? value->typeName() : nullptr;
  activeSystem->reportError("Invalid type (%s) for %s field of Script node.\n", got ? got : "NULL", name);
}

bool VrmlNodeScript::storeChecked(ScriptInterfaceList& list, const char* name, const VrmlField* value) {
  const std::size_t i = list.find(name);
  // An unknown name is refused silently; only a type mismatch is reported. Types must match
  // exactly: an SFInt32 value for an SFFloat entry is turned down, not converted.
  if (i == ScriptInterfaceList::npos) return false;
  if (!value || value->typeCode() != list.type(i)) {
    reportEntryType(name, value);
    return false;
  }
  list.store(i, *value);
  return true;
}

void VrmlNodeScript::assignField(const char* name, const VrmlField* value) {
  if (!name || !value) return;
  if (std::strcmp(name, "url") == 0) {
    // Only an accepted url permits the script files to be tried again. An engine that already
    // exists is kept, because initialize returns at once when there is one.
    if (vrmlAssignField(*this, name, url_, value)) filesTried_ = false;
  } else if (std::strcmp(name, "directOutput") == 0) {
    vrmlAssignField(*this, name, directOutput_, value);
  } else if (std::strcmp(name, "mustEvaluate") == 0) {
    vrmlAssignField(*this, name, mustEvaluate_, value);
  } else if (fields_.find(name) == ScriptInterfaceList::npos) {
    VrmlNodeChild::assignField(name, value);
  } else {
    storeChecked(fields_, name, value);
  }
}

void VrmlNodeScript::setEventIn(const char* name, const VrmlField* value) {
  activeSystem->reportDebug("Script: %s, setEventIn: %s\n", defName(), name ? name : "");
  storeChecked(eventIns_, name, value);
}

void VrmlNodeScript::setEventOut(const char* name, const VrmlField* value) {
  activeSystem->reportDebug("Script: %s, setEventOut: %s\n", defName(), name ? name : "");
  storeChecked(eventOuts_, name, value);
}

// ---- The engine and events ----

void VrmlNodeScript::initialize(double timestamp) {
  activeSystem->reportDebug("Script.%s::initialize\n", defName());
  if (engine_) return;
  emittedCount_ = 0;
  // Leaving before filesTried_ is touched means that a url assigned later still gets its attempt
  // with a document.
  if (url_.size() == 0) return;
  // Script files are read against the node's document once it has one, and
  // only once: the engine is asked for again at every eventIn while there is
  // none, and a file that did not read (or a download) must not be tried
  // each time.
  std::unique_ptr<Doc2> base;
  if (!filesTried_) {
    // With no document yet, base stays null and filesTried_ false, so the next call looks again.
    // Once a document exists, this call passes it on and sets the flag; later calls pass a null
    // base.
    base = document();
    filesTried_ = base != nullptr;
  }
  engine_ = ScriptObject::makeEngine(this, url_, base.get());
  if (!engine_) return;
  // engine_ is already set at this point, so an eventIn that arrives while "initialize" runs uses
  // this engine instead of making another.
  const SelfHold hold(this);
  engine_->callFunction(timestamp, "initialize", 0, nullptr);
}

std::unique_ptr<Doc2> VrmlNodeScript::document() const {
  if (relativeUrl_.get()) return std::make_unique<Doc2>(relativeUrl_.get());
  if (scene() && scene()->worldDoc()) return std::make_unique<Doc2>(*scene()->worldDoc());
  return nullptr;
}

void VrmlNodeScript::addToScene(VrmlScene* scene, const char* relativeUrl) {
  activeSystem->reportDebug("VrmlNodeScript::%s 0x%lx addToScene 0x%lx\n", defName(),
                            static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(this)),
                            static_cast<unsigned long>(reinterpret_cast<std::uintptr_t>(scene)));
  // Recorded before anything else because initialize, further down, reaches document(), which
  // prefers this URL to the world's.
  relativeUrl_.setValue(relativeUrl);
  // For the world the node is already in, only the URL changes: no second registration and no
  // "initialize" from here.
  if (scene == this->scene()) return;
  // The old world's tick must not keep a node that no longer belongs to it.
  if (this->scene()) this->scene()->unregisterScript(this);
  VrmlNodeChild::addToScene(scene, relativeUrl);
  if (!scene) return;
  initialize(scene->now());
  scene->registerScript(this);
}

void VrmlNodeScript::eventIn(double time, const char* eventInName, const VrmlField* value) {
  if (!eventInName) return;
  if (!engine_) {
    initialize(time);
    if (!engine_) return;
  }
  const char* name = eventInName;
  if (!declaredEventInType(name)) {
    // The name as sent is tried first, the shortened one second. With only "fraction" declared,
    // "set_fraction" skips four characters and calls the script function "fraction"; if
    // "set_fraction" is itself declared, it is used unchanged.
    if (startsWith(name, "set_") && declaredEventInType(name + 4)) {
      name += 4;
    } else {
      VrmlNodeChild::eventIn(time, eventInName, value);
      setChangedFlag(false);
      return;
    }
  }
  // An event of another type than the declared one would reach the script
  // as a value it does not expect.
  if (!value || value->typeCode() != declaredEventInType(name)) {
    reportEntryType(name, value);
    return;
  }
  // Taken before the call and kept until the function returns, so it also covers the sending of
  // eventOuts, whose routes can reach code that drops the node.
  const SelfHold hold(this);
  setEventIn(name, value);
  const VrmlSFTime timestamp(time);
  // The script function receives the value first and the time second. Both pointers are borrowed,
  // and the timestamp lives only until this function returns.
  const VrmlField* args[2] = {value, &timestamp};
  engine_->callFunction(time, name, 2, args);
  sendModifiedEventOuts(time);
  setChangedFlag(false);
}

void VrmlNodeScript::sendModifiedEventOuts(double time) {
  for (std::size_t i = 0; i < eventOuts_.size(); ++i) {
    if (!eventOuts_.modified(i) || !eventOuts_.value(i)) continue;
    // Cleared before delivery, so that a value stored by a route back into this node marks the
    // entry again. Clearing afterwards would lose that newer value.
    eventOuts_.clearMark(i);
    // A copy travels: a route back into this node may store a new value
    // while this one is still being delivered.
    const std::unique_ptr<VrmlField> value = eventOuts_.value(i)->clone();
    eventOut(time, eventOuts_.name(i), value.get());
    eventOut(time, eventOuts_.changedName(i), value.get());
    // Counts eventOuts, not deliveries: one sent under both of its names adds 1.
    ++emittedCount_;
  }
}

void VrmlNodeScript::updateTime(const VrmlSFTime& now) { sendEventsProcessed(now.get()); }

void VrmlNodeScript::sendEventsProcessed(double worldTime) {
  const bool sent = emittedCount_ > 0;
  // Counted afresh from here: what the script sets off now belongs to the
  // next tick.
  emittedCount_ = 0;
  if (!sent || !engine_) return;
  const SelfHold hold(this);
  // Nothing is sent from here, so eventOuts assigned in "eventsProcessed" stay marked until an
  // eventIn next reaches sendModifiedEventOuts.
  engine_->callFunction(worldTime, "eventsProcessed", 0, nullptr);
}

// ---- Text ----

std::ostream& VrmlNodeScript::printNode(std::ostream& os, int indent) const {
  const bool internal = defName()[0] == '#';
  const bool named = writesDefName();
  if (writtenInThisPass() && named) {
    VrmlWriteNames::noteWrittenAgain(*this);
    return os << "USE " << VrmlWriteNames::nodeName(*this);
  }
  // An unnamed node has nothing to refer to: it is written again in full,
  // except inside its own text (internal names are never written).
  if (printing_ || (writtenInThisPass() && !internal)) {
    warnUnnamedReference();
    return os << "Script { }";
  }
  // Marked before the body is written, so that a field leading back to this node finds the mark
  // and ends in a short reference instead of recursing without end.
  markWrittenInThisPass();
  printing_ = true;
  if (named) os << "DEF " << VrmlWriteNames::nodeName(*this) << ' ';
  os << "Script {\n";
  printDeclarations(os, indent);
  // The fixed fields only when they differ from their defaults, or are
  // mapped by IS (written as such, so a saved PROTO keeps the mapping).
  const auto fixed = [&](const char* field, const VrmlField& value, bool written) {
    // A mapping takes precedence over the value: url mapped to "source" is written as "url IS
    // source" even when url is empty.
    if (const VrmlISRecord* is = findISRecord(field)) {
      os << '\n';
      blanks(os, indent + 2) << field << " IS " << is->interfaceName;
    } else if (written) {
      printFieldLine(os, indent + 2, field, value);
    }
  };
  // For the two flags the value doubles as the condition, so they are written only when true.
  fixed("directOutput", directOutput_, directOutput_.get());
  fixed("mustEvaluate", mustEvaluate_, mustEvaluate_.get());
  fixed("url", url_, url_.size() > 0);
  os << '\n';
  blanks(os, indent) << '}';
  printing_ = false;
  return os;
}

std::ostream& VrmlNodeScript::printDeclarations(std::ostream& os, int indent) const {
  // Writes the part common to all three kinds, such as "field SFInt32 count ", plus the mapping if
  // there is one. The caller adds a field's value and the line end.
  const auto line = [&](const char* keyword, const ScriptInterfaceList& list, std::size_t i) -> std::ostream& {
    blanks(os, indent + 2) << keyword << ' ' << typeNameOf(list.type(i)) << ' ' << list.name(i) << ' ';
    if (const VrmlISRecord* is = findISRecord(list.name(i))) os << "IS " << is->interfaceName;
    return os;
  };
  for (std::size_t i = 0; i < eventIns_.size(); ++i) line("eventIn", eventIns_, i) << '\n';
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    line("field", fields_, i);
    // A mapped field already ends in its interface name, so its current value must not follow.
    if (!findISRecord(fields_.name(i)) && fields_.value(i)) fields_.value(i)->printValue(os, 0);
    os << '\n';
  }
  for (std::size_t i = 0; i < eventOuts_.size(); ++i) line("eventOut", eventOuts_, i) << '\n';
  return os;
}

std::ostream& VrmlNodeScript::writeSimpleChain(std::ostream& os) const {
  const bool named = hasDefName() && defName()[0] != '#';
  // A node met again, or met inside its own text, becomes a short "E" entry, which also stops
  // cycles through node-valued fields.
  if (writtenInThisPass() || printing_) return os << "E " << (named ? defName() : "") << "##";
  markWrittenInThisPass();
  printing_ = true;
  os << "N" << (named ? defName() : "") << "#" << " (Script)" << "#";
  writeFixedFieldChain(os);
  for (std::size_t i = 0; i < fields_.size(); ++i) {
    os << "F" << fields_.name(i) << "#" << " (" << typeNameOf(fields_.type(i)) << ")" << "#";
    // A field "count" of type SFInt32 starts as "Fcount# (SFInt32)#". A mapped one then gets just
    // the numeric tag; otherwise "C" and the value's own chain follow.
    if (findISRecord(fields_.name(i))) {
      os << numericTag(fields_.type(i));
    } else {
      os << "C";
      if (fields_.value(i)) fields_.value(i)->writeSimpleChain(os);
    }
    os << "#";
  }
  for (std::size_t i = 0; i < eventOuts_.size(); ++i)
    os << "F" << eventOuts_.name(i) << "#" << "(" << typeNameOf(eventOuts_.type(i)) << ")" << "#"
       << numericTag(eventOuts_.type(i)) << "#";
  for (std::size_t i = 0; i < eventIns_.size(); ++i)
    os << "F" << eventIns_.name(i) << "#" << " (" << typeNameOf(eventIns_.type(i)) << ")" << "#"
       << numericTag(eventIns_.type(i)) << "#";
  os << "#";
  printing_ = false;
  return os;
}

// The text is constant: it gives names, types and tags but not the current values of the three
// fields.
std::ostream& VrmlNodeScript::writeFixedFieldChain(std::ostream& os) const {
  return os << "F" << "url" << "#" << " (MFString)" << "#" << "X" << "#"
            << "F" << "directOutput" << "#" << " (SFBool)" << "#" << "1" << "#"
            << "F" << "mustEvaluate" << "#" << " (SFBool)" << "#" << "1" << "#";
}

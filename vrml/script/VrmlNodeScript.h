#ifndef LM_VRML_SCRIPT_VRMLNODESCRIPT_H
#define LM_VRML_SCRIPT_VRMLNODESCRIPT_H

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/scene/VrmlTimeDependent.h"

#include <cstddef>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

class Doc2;
class ScriptObject;
class VrmlDefScope;
class VrmlScene;

// One of a Script node's three lists of its own declarations (eventIns,
// eventOuts, fields), in declaration order: each entry's name and type, its
// current value (the type's default until a value is stored; null for a type
// code that names no field type) and whether a value was stored. For
// eventOuts the mark means "assigned by the script and not sent yet".
// Lookups by name find the first entry of that name.
class ScriptInterfaceList {
public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  // Name and type of every entry (no defaults), as the host's node listing
  // shows them.
  const VrmlInterfaceList& declarations() const noexcept { return decls_; }
  std::size_t size() const noexcept { return decls_.size(); }
  const char* name(std::size_t i) const noexcept { return decls_[i].name(); }
  VrmlFieldTypeCode type(std::size_t i) const noexcept { return decls_[i].type(); }
  const VrmlField* value(std::size_t i) const noexcept { return values_[i].get(); }
  bool modified(std::size_t i) const noexcept { return modified_[i] != 0; }
  // The entry's second eventOut name: its name (cut to 247 characters)
  // followed by "_changed".
  const char* changedName(std::size_t i) const noexcept { return changedNames_[i].c_str(); }
  // The index of the first entry of that name, or npos.
  std::size_t find(const char* name) const noexcept;
  VrmlFieldTypeCode typeOf(const char* name) const noexcept;

private:
  friend class VrmlNodeScript;
  void append(const char* name, VrmlFieldTypeCode type);
  // Stores a copy of the value and marks the entry.
  void store(std::size_t i, const VrmlField& value);
  void clearMark(std::size_t i) noexcept { modified_[i] = 0; }
  VrmlField* mutableValue(std::size_t i) noexcept { return values_[i].get(); }

  VrmlInterfaceList decls_;
  std::vector<std::unique_ptr<VrmlField>> values_;
  std::vector<char> modified_;
  std::vector<std::string> changedNames_;
};

// The VRML97 Script node: a node whose eventIns, eventOuts and fields are
// declared per node in the world file, and whose behaviour is a program
// named by its url field.
//
// Type "Script": exposedField MFString url, field SFBool directOutput and
// field SFBool mustEvaluate (both stored, copied and written, with no other
// effect). Everything else is declared on the node while it is parsed; the
// shared descriptor never learns of it.
//
// The node owns a script engine (ScriptObject), made from the first url
// entry that names a program it knows, when the node joins a world or at the
// first eventIn. Every eventIn becomes a call of the script function of that
// name with the value and the time; the eventOuts the script assigned during
// the call are sent after it returns, in declaration order, each under its
// name and under name + "_changed", once with its last value. The world's
// tick tells the script with "eventsProcessed" that events were processed,
// only after a tick in which the node sent something. The node holds a
// reference on itself while its script runs, so a script that removes its
// own node from the world finishes first.
//
// Values of another type than an entry's declared one are refused with an
// error message, wherever they come from (the parser, the host, routes, the
// script).
class VrmlNodeScript : public VrmlNodeChild, public VrmlTimeDependent {
public:
  // A node of the scene (null: none yet, as the parser makes them); a world
  // given here lists the node for its tick at once.
  explicit VrmlNodeScript(VrmlScene* scene = nullptr);
  // The copy has no world, no engine, an empty relativeUrl, the same url,
  // directOutput and mustEvaluate, and the same declarations: eventIns and
  // eventOuts start from their types' defaults, fields take copies of the
  // current values (held nodes shared until copyChildNodes).
  VrmlNodeScript(const VrmlNodeScript& other);
  // Calls the script's "shutdown" with the world's time when the node has
  // an engine and a world, leaves the world's tick list, then deletes the
  // engine.
  ~VrmlNodeScript() override;

  // The shared "Script" descriptor for a null t, made on the first call;
  // otherwise the fixed part of the interface is declared into t.
  static VrmlNodeTypeDecl* declareType(VrmlNodeTypeDecl* t);
  static VrmlNode* construct(VrmlScene* scene);
  // The node as a Script node, or null (a PROTO instance is not one).
  static VrmlNodeScript* fromNode(VrmlNode* node) noexcept;
  static const VrmlNodeScript* fromNode(const VrmlNode* node) noexcept;

  // ---- VrmlNode ----
  const VrmlField* fieldByName(const char* name) const override;
  VrmlNodeTypeDecl* typeDecl() const override;
  VrmlNode* copyNode() const override;
  // Node-valued fields hold the nodes' clones in the scope.
  void copyChildNodes(VrmlDefScope* scope) override;
  // Records the relative URL; a new world (not null) makes the engine and
  // runs "initialize" at the world's time, then lists the node for the
  // world's tick (leaving the old world's list first).
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  // The node with its declarations: eventIns, fields (value or IS), eventOuts,
  // then the fixed fields that differ from their defaults.
  std::ostream& printNode(std::ostream& os, int indent) const override;
  std::ostream& writeSimpleChain(std::ostream& os) const override;
  // An own eventIn (or "set_" + one) goes to the script; any other name to
  // the base class.
  void eventIn(double time, const char* eventInName, const VrmlField* value) override;
  void assignField(const char* name, const VrmlField* value) override;
  // "url", "directOutput", "mustEvaluate", then the own fields.
  VrmlFieldTypeCode declaredFieldType(const char* name) const override;
  // Own eventIns / eventOuts first, then the descriptor's.
  VrmlFieldTypeCode declaredEventInType(const char* name) const override;
  VrmlFieldTypeCode declaredEventOutType(const char* name) const override;
  // url, then own fields, eventOuts and eventIns, then the base lookup.
  const VrmlField* fieldValue(const char* name) const override;

  // ---- VrmlTimeDependent ----
  // The world's tick: sendEventsProcessed with the world's time.
  void updateTime(const VrmlSFTime& now) override;

  // The simple-chain entries of url, directOutput and mustEvaluate.
  virtual std::ostream& writeFixedFieldChain(std::ostream& os) const;

  // ---- Declarations (the parser's Script hook) ----
  void declareEventIn(const char* name, VrmlFieldTypeCode type);
  void declareEventOut(const char* name, VrmlFieldTypeCode type);
  // A given value is stored as a copy (the entry is marked); a value of
  // another type is refused with the field-type message.
  void declareField(const char* name, VrmlFieldTypeCode type, const VrmlField* value = nullptr);

  // ---- What the engine uses ----
  // Store a copy of the value into the entry of that name and mark it,
  // after a debug message; an unknown name or a value of another type
  // changes nothing (the latter with an error message). setEventOut is how
  // a script's assignment to an eventOut reaches the node.
  void setEventIn(const char* name, const VrmlField* value);
  void setEventOut(const char* name, const VrmlField* value);

  // Makes the engine when there is none (from url; none when no entry names
  // a known program) and calls the script's "initialize" with the
  // timestamp. EventOuts the script assigns then go out after the next
  // eventIn.
  void initialize(double timestamp);
  // The world's end of tick: "eventsProcessed" with the world time when the
  // node sent eventOuts since the last call and has an engine; the count
  // starts again either way.
  void sendEventsProcessed(double worldTime);

  const ScriptInterfaceList& eventIns() const noexcept { return eventIns_; }
  const ScriptInterfaceList& eventOuts() const noexcept { return eventOuts_; }
  const ScriptInterfaceList& fields() const noexcept { return fields_; }
  const VrmlMFString& url() const noexcept { return url_; }
  const VrmlSFBool& directOutput() const noexcept { return directOutput_; }
  const VrmlSFBool& mustEvaluate() const noexcept { return mustEvaluate_; }
  // The document the node was read from (null: none given).
  const char* relativeUrl() const noexcept { return relativeUrl_.get(); }
  // What the script's relative URLs are read against: that document (an
  // Inline's file for a script inside it), else its world's; null for
  // neither.
  std::unique_ptr<Doc2> document() const;
  ScriptObject* engine() const noexcept { return engine_.get(); }
  // The eventOuts sent since the last end of tick.
  int emittedCount() const noexcept { return emittedCount_; }

private:
  // A reference held while the script runs (see the class comment).
  class SelfHold;

  void sendModifiedEventOuts(double time);
  // The field-type error of an own entry.
  void reportEntryType(const char* name, const VrmlField* value) const;
  bool storeChecked(ScriptInterfaceList& list, const char* name, const VrmlField* value);
  std::ostream& printDeclarations(std::ostream& os, int indent) const;

  VrmlSFBool directOutput_;
  VrmlSFBool mustEvaluate_;
  VrmlMFString url_;
  VrmlSFString relativeUrl_;
  std::unique_ptr<ScriptObject> engine_;
  ScriptInterfaceList eventIns_;
  ScriptInterfaceList eventOuts_;
  ScriptInterfaceList fields_;
  int emittedCount_ = 0;
  // Whether url's script files were tried against a document (see
  // initialize); cleared when url is assigned.
  bool filesTried_ = false;
  // Set while the node's own text is written: a node that holds itself
  // through a field is written as a reference inside its own text.
  mutable bool printing_ = false;
};

#endif

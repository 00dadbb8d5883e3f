#ifndef LM_VRML_CORE_VRMLNODE_H
#define LM_VRML_CORE_VRMLNODE_H

#include "vrml/fields/VrmlField.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class Mat4d;
class Viewer;
class VrmlBVolume;
class VrmlDefScope;
class VrmlNode;
class VrmlNodeProto;
class VrmlNodeTypeDecl;
class VrmlRenderState;
class VrmlRouteList;
class VrmlScene;

// The ancestors of the node being visited while changes propagate: grouping
// nodes push themselves before visiting their children and pop afterwards.
using VrmlAncestorPath = std::vector<VrmlNode*>;

// One IS line written in a node's body inside a PROTO: the node's field
// fieldName is the PROTO's interface member interfaceName. The writers use it
// to write the field as "fieldName IS interfaceName".
struct VrmlISRecord {
  VrmlNode* node;                       // the node that holds the record
  VrmlNodeTypeDecl* protoDefinition;    // the PROTO whose body holds the node
  std::string fieldName;
  std::string interfaceName;
};

// The base of every node of a world: the built-in node classes, the Script
// node and PROTO instances.
//
// Reference counting: a node starts with no references. Every holder (a
// node-valued field, a PROTO instance's implementation, a script handle)
// takes one with retain() and gives it back with release(); the release that
// brings the count to 0 deletes the node through its virtual destructor. A
// holder that replaces one node by another takes the new reference first: the
// new node may be reachable only through the old.
//
// Events: eventIn sets a field and sends the matching eventOuts; eventOut is
// delivered synchronously along the ROUTEs of the node's scope, then through
// IS to the PROTO instance the node implements. A node never owns another
// node; its node-valued fields hold counted references.
//
// Scopes: a node records at most one scope (the one its DEF name lives in
// and whose routes carry its eventOuts). A scope that dies clears that link;
// a node that dies leaves its scope and removes every route that names it
// from every route list that holds one.
//
// The virtual operations are declared in their fixed slot order; node
// classes override typeDecl, copyNode and what their type needs.
class VrmlNode {
public:
  // A node of the scene (null for a node not yet in a world). A non-null
  // scene learns that its bounds need updating.
  explicit VrmlNode(VrmlScene* scene = nullptr);
  // A fresh node, not a copy of the links: no references, no DEF name, no
  // scene, scope, PROTO links or IS records; changed and bounds-dirty.
  VrmlNode(const VrmlNode& other);
  VrmlNode& operator=(const VrmlNode&) = delete;

  // ---- Virtual operations, in slot order ----

  // Records the PROTO instance whose implementation the node is part of
  // (null: none). Grouping nodes pass it on to their children.
  virtual void setOwnerProto(VrmlNodeProto* proto);
  // The member field stored under a bare field name (no "set_" or
  // "_changed"); null when there is none. Base: null.
  virtual const VrmlField* fieldByName(const char* name) const;
  // The node's type descriptor.
  virtual VrmlNodeTypeDecl* typeDecl() const = 0;
  // A node that holders reference is deleted by its last release(), never
  // directly.
  virtual ~VrmlNode();
  // A new node made by the class's copy constructor; the caller owns it.
  virtual VrmlNode* copyNode() const = 0;
  // Replaces the held nodes by their clones in the scope (cloneIntoScope).
  // Base: nothing.
  virtual void copyChildNodes(VrmlDefScope* scope);
  // Records the world the node belongs to. The relative URL (may be null) is
  // the base of the URLs the node reads; the base ignores it.
  virtual void addToScene(VrmlScene* scene, const char* relativeUrl);
  // VRML97 text at the given indent (one blank per unit): "DEF name Type {
  // fields }" the first time in a write pass, "USE name" after that. A field
  // is left out when it equals both its declared default and the value a new
  // node of the type starts with, unless it is IS-mapped; the IS lines of
  // eventIns and eventOuts follow the fields.
  virtual std::ostream& printNode(std::ostream& os, int indent) const;
  // The node's record in the simple-chain text.
  virtual std::ostream& writeSimpleChain(std::ostream& os) const;
  // A listing of the fields that a class may provide; no writer calls it.
  // Base: "# Error: Type::printFields unimplemented.".
  virtual std::ostream& printFields(std::ostream& os, int indent) const;
  // Raises the changed flag and the world's modified flag.
  virtual void markChanged();
  // Clears the changed flag of the node and of every node its declared
  // node-valued fields hold.
  virtual void clearChanged();
  // The changed flag (node-holding classes also ask what they hold).
  virtual bool isChanged() const;
  // When changed or bounds-dirty, marks the ancestors on the path: bit 0 of
  // flags marks them changed, bit 1 bounds-dirty.
  virtual void propagateChange(VrmlAncestorPath& path, int flags);
  // The node's bounding volume (never null in the base: one unbounded sphere
  // shared by every node). Owned by the node; valid until it changes.
  virtual const VrmlBVolume* getBVolume() const;
  // Base: a "not implemented" warning on standard output.
  virtual void setBVolume(const VrmlBVolume& volume);
  // Sets the bounds-dirty flag; true also tells the world a bounds update is
  // pending.
  virtual void markBoundsDirty(bool dirty);
  // The bounds-dirty flag, after the world ran its pending propagation.
  virtual bool boundsDirty() const;
  // Clears the visited mark (grouping nodes recurse).
  virtual void clearVisited();
  // Receives an event. Base: a declared exposed field takes the value and
  // sends it as name and name_changed; a declared eventIn with a field of the
  // same name takes it; anything else gives the "unhandled eventIn" warning.
  // The node is marked changed when it took the value. A value of another
  // type than the declared one is dropped with the field-type error.
  virtual void eventIn(double time, const char* eventInName, const VrmlField* value);
  // Stores a copy of value in the field the name names ("set_" and
  // "_changed" stripped); nothing happens for an unknown field, another type
  // or the stored field itself. Marks the node changed, then fieldChanged.
  // Sends no event.
  virtual void assignField(const char* name, const VrmlField* value);
  // Called after a generic assignField changed a field (the name as given).
  virtual void fieldChanged(const char* name, const VrmlField* value);
  // The declared types of the node's type (0: not declared).
  virtual VrmlFieldTypeCode declaredFieldType(const char* name) const;
  virtual VrmlFieldTypeCode declaredEventInType(const char* name) const;
  virtual VrmlFieldTypeCode declaredEventOutType(const char* name) const;
  // The current value of a field (the node keeps it); null when none.
  virtual const VrmlField* fieldValue(const char* name) const;
  // Draws the node. Base: clears the changed flag.
  virtual void render(Viewer* viewer, VrmlRenderState state);
  // Records the enclosing transform node; base nothing.
  virtual void accumTrans(VrmlNode* transform);
  // The enclosing transform node, or null (base).
  virtual VrmlNode* enclosingTransform() const;
  // The enclosing transform's matrices, or the identity without one.
  virtual void localToWorldMatrix(Mat4d& m) const;
  virtual void worldToLocalMatrix(Mat4d& m) const;
  // The enclosing transform's operation, or the identity written into m.
  virtual void multiplyInverseTransforms(double m[4][4]) const;
  // The enclosing transform's operation, or nothing.
  virtual void unwindViewerTransforms(Viewer* viewer) const;
  // The PROTO instance the node implements, or null.
  virtual VrmlNodeProto* ownerProto() const;

  // ---- Reference counting ----

  // Takes one counted reference; answers the node.
  VrmlNode* retain() noexcept {
    ++refCount_;
    return this;
  }
  // Drops one counted reference; the last one deletes the node.
  void release() noexcept;
  int refCount() const noexcept { return refCount_; }

  // ---- Names and scope ----

  // Names the node and records the scope. A null or empty name leaves the
  // node unnamed and unregistered; otherwise the node keeps a copy and, with
  // a scope, joins its DEF list. The scope is recorded in every case (a
  // node that moves to another scope leaves the DEF list of the old one).
  void assignDefName(const char* name, VrmlDefScope* scope);
  // The DEF name, or "" when there is none. Names beginning with '#' are
  // internal (unnamed IS targets) and never written.
  const char* defName() const noexcept { return defName_.c_str(); }
  bool hasDefName() const noexcept { return !defName_.empty(); }
  // The scope recorded by assignDefName; null when none (or when it died).
  VrmlDefScope* scope() const noexcept { return scope_; }
  // The world the node belongs to; null before addToScene.
  VrmlScene* scene() const noexcept { return scene_; }
  // The file a node was read from on its own, as a top-level node of text
  // fetched for a script (createVrmlFromURL): wherever it is added, the
  // relative URLs under it resolve against that file, as an Inline's
  // children do against theirs. Null for every other node.
  const char* documentUrl() const noexcept { return documentUrl_ ? documentUrl_->c_str() : nullptr; }
  void setDocumentUrl(const char* url);
  // The base a holder whose own base is inherited passes on to the node in
  // addToScene: the node's document when it has one.
  const char* baseBelow(const char* inherited) const noexcept {
    return documentUrl_ ? documentUrl_->c_str() : inherited;
  }

  // ---- Events ----

  // Delivers an event along the routes of the node's scope, then forwards
  // it through IS to the PROTO instance the node implements. A null value
  // sends nothing.
  void eventOut(double time, const char* eventOutName, const VrmlField* value);
  // Sends the field's current value as the eventOut fieldName and as
  // fieldName_changed. Answers true.
  bool emitFieldChanged(double time, const char* fieldName);
  // fieldValue(name), or, for a name of nine or more characters ending in
  // "_changed", the value of the name without that suffix.
  const VrmlField* fieldValueForEventOut(const char* name) const;
  // The name without a leading "set_"; otherwise, for a name longer than
  // eight characters ending in "_changed", without the suffix.
  static std::string stripEventName(const char* name);

  // ---- Copies for PROTO instances and Inline contents ----

  // The node's copy in the scope: on the first visit a copyNode with the DEF
  // name given in the scope and its children cloned likewise (the source is
  // marked visited); on a later visit the copy made then (found by DEF name),
  // so a node used twice stays one node in the copy. Null when copying fails.
  // The caller clears the visited marks afterwards.
  VrmlNode* cloneIntoScope(VrmlDefScope* scope);
  bool isVisited() const noexcept { return visited_; }
  // Replaces each node an SFNode or MFNode value holds by its clone in the
  // scope (the clone referenced before the old node is released); other
  // values are left alone.
  static void cloneHeldNodes(VrmlField* value, VrmlDefScope* scope);
  // While one lives, cloneIntoScope answers every node it copied once with
  // that one copy, named or not: a PROTO default that two IS lines of a body
  // share stays one node in each instance. It holds a reference on each copy
  // until it goes (a copy nothing else kept goes with it).
  class ClonePass {
  public:
    ClonePass();
    ~ClonePass();
    ClonePass(const ClonePass&) = delete;
    ClonePass& operator=(const ClonePass&) = delete;

  private:
    friend class VrmlNode;
    std::unordered_map<const VrmlNode*, VrmlNode*> copies_;
    ClonePass* enclosing_;
  };

  // ---- Change propagation ----

  // With bit 0 of flags, every node of the path marked changed (set) or
  // cleared; with bit 1, markBoundsDirty(set) on each.
  static void markNodePath(VrmlAncestorPath& path, bool set, int flags);
  // propagateChange with an empty path.
  void propagateChangeFromRoot(int flags);

  // ---- Text ----

  // A line end, indent blanks, the name, a blank and the value at indent + 2.
  static std::ostream& printFieldLine(std::ostream& os, int indent, const char* fieldName,
                                      const VrmlField& value);
  // The field's line when it is written: the type declares no default for
  // it, the value differs from the default or from the type's start value
  // (VrmlNodeTypeDecl::startValue), or the field is IS-mapped (written
  // "name IS interface"). Nothing for a field without a value.
  std::ostream& printFieldOrIS(std::ostream& os, const char* fieldName, int indent) const;

  // A write pass for nodes that belong to no world (a PROTO body being
  // written), open while alive: within it a node written again is written
  // "USE name", as within a world's pass. Passes nest; the enclosing one
  // goes on when an inner one closes.
  class DetachedWritePass {
  public:
    DetachedWritePass() noexcept;
    ~DetachedWritePass();
    DetachedWritePass(const DetachedWritePass&) = delete;
    DetachedWritePass& operator=(const DetachedWritePass&) = delete;

  private:
    std::uint32_t enclosing_;
  };

  // ---- IS records and PROTO links ----

  void addISRecord(const char* fieldName, const char* interfaceName);
  // The first record for the field, or null.
  const VrmlISRecord* findISRecord(const char* fieldName) const;
  // The PROTO type in whose body the parser read the node (not a counted
  // reference); null outside PROTO bodies and for copies.
  VrmlNodeTypeDecl* protoDefinition() const noexcept { return protoDefinition_; }
  void setProtoDefinition(VrmlNodeTypeDecl* type) noexcept { protoDefinition_ = type; }

protected:
  // What getBVolume overrides do once their volume is up to date.
  void clearBoundsDirty() const noexcept { boundsDirty_ = false; }
  // The raw flags, for the node classes' own walks.
  bool changedFlag() const noexcept { return changed_; }
  void setChangedFlag(bool on) noexcept { changed_ = on; }
  void setVisited(bool on) noexcept { visited_ = on; }
  // For classes that write their own text: whether the node was written in
  // the current write pass, and marking it written in that pass.
  bool writtenInThisPass() const noexcept;
  void markWrittenInThisPass() const noexcept;
  // Whether the node's text names it: by a DEF name of its own that is not
  // internal, or by one the open write gives it (VrmlWriteNames).
  bool writesDefName() const;
  // "Reference to unnamed node can't be saved.", unless the write is one
  // that gave its warnings already (VrmlWriteNames::quiet).
  static void warnUnnamedReference();

private:
  friend class VrmlDefScope;
  friend class VrmlDefNameIndex;
  friend class VrmlRouteList;
  friend class VrmlNodeTypeDecl;

  void forwardToOwnerProto(double time, const char* eventOutName, const VrmlField* value);
  // Names the node without registering it anywhere (internal '#' names).
  void setInternalName(std::string name);
  void writeSimpleChainRecord(std::ostream& os) const;
  // The write pass the node is written in now: its world's, or for a node of
  // no world the open detached pass; 0 for none.
  std::uint32_t currentWritePass() const noexcept;
  // Whether printFieldOrIS leaves the field's value out.
  bool isLeftOut(const char* fieldName, const VrmlField& value) const;

  int refCount_ = 0;
  std::string defName_;
  mutable std::uint32_t printSerial_ = 0;
  bool changed_ = false;
  VrmlScene* scene_ = nullptr;
  bool visited_ = false;
  mutable bool boundsDirty_ = true;
  VrmlNodeTypeDecl* protoDefinition_ = nullptr;
  VrmlNodeProto* ownerProto_ = nullptr;
  VrmlDefScope* scope_ = nullptr;
  std::unique_ptr<std::string> documentUrl_;
  // Where the node stands in the DEF list of its scope, which keeps it: its
  // first entry there and how many it has (0: not listed); and in the name
  // index of that list (VrmlDefNameIndex) its slot and its neighbours among
  // the nodes listed under its name.
  struct DefListing {
    std::size_t first = 0;
    unsigned count = 0;
    std::size_t slot = 0;
    VrmlNode* prevNamed = nullptr;
    VrmlNode* nextNamed = nullptr;
  };
  DefListing defListing_;
  std::vector<VrmlISRecord> isRecords_;
  // Route lists that hold a route from or to this node (each once), so that
  // a dying node leaves all of them, also lists of other scopes.
  std::vector<VrmlRouteList*> routeLists_;
  // Set while the node's own text is being written, so that a node reached
  // again inside itself is never written without end.
  mutable bool printing_ = false;
};

// printNode with indent 0.
std::ostream& operator<<(std::ostream& os, const VrmlNode& node);

#endif

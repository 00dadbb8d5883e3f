#ifndef LM_VRML_CORE_VRMLNODETYPEDECL_H
#define LM_VRML_CORE_VRMLNODETYPEDECL_H

#include "vrml/core/VrmlNameIndex.h"
#include "vrml/fields/VrmlField.h"

#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class Doc2;
class VrmlDefScope;
class VrmlMFNode;
class VrmlMFString;
class VrmlNode;
class VrmlScene;
class VrmlSFString;

// One IS line of a PROTO body: the field fieldName of the body node is
// mapped to an interface member. The node is not a counted reference: body
// nodes belong to the PROTO's implementation.
struct VrmlISTarget {
  VrmlNode* node;
  std::string fieldName;
};
using VrmlISTargetList = std::vector<VrmlISTarget>;

// One declared eventIn, eventOut or field of a node type: name, type code,
// default (fields only; may be null) and, in a PROTO, the body fields mapped
// to it by IS.
class VrmlInterfaceDecl {
public:
  VrmlInterfaceDecl(const char* name, VrmlFieldTypeCode type,
                    std::unique_ptr<VrmlField> defaultValue = nullptr);
  // Deep: the default is copied, the IS targets name the same nodes.
  VrmlInterfaceDecl(const VrmlInterfaceDecl& o);
  VrmlInterfaceDecl& operator=(const VrmlInterfaceDecl& o);
  VrmlInterfaceDecl(VrmlInterfaceDecl&&) noexcept = default;
  VrmlInterfaceDecl& operator=(VrmlInterfaceDecl&&) noexcept = default;

  const char* name() const noexcept { return name_.c_str(); }
  VrmlFieldTypeCode type() const noexcept { return type_; }
  // The declared default; null when there is none.
  const VrmlField* defaultValue() const noexcept { return default_.get(); }
  void setDefaultValue(std::unique_ptr<VrmlField> value) noexcept { default_ = std::move(value); }
  const VrmlISTargetList& isTargets() const noexcept { return isTargets_; }
  void addISTarget(VrmlNode* node, const char* fieldName);

private:
  std::string name_;
  VrmlFieldTypeCode type_;
  std::unique_ptr<VrmlField> default_;
  VrmlISTargetList isTargets_;
};
using VrmlInterfaceList = std::vector<VrmlInterfaceDecl>;

// A node type, built-in or defined by a PROTO or EXTERNPROTO: its name, how
// nodes of it are made, and its declared interface with type codes and
// defaults. A PROTO type also holds its body (implementation nodes with their
// own scope and ROUTEs) and the IS mappings; an EXTERNPROTO type holds its
// URL list and reads its body on first use.
//
// Reference counted: holders (scopes, the built-in list, the class statics of
// built-in types, PROTO instances) retain and release it; the release that
// brings the count to 0 deletes it with its body, scope, URLs and
// declarations. A new type has no references: a maker that keeps none (a
// PROTO its scope refused) frees it with retain() then release().
//
// Lookups are by exact, case-sensitive name; the first matching declaration
// wins. An exposed field is a field plus the eventIn "set_" + name and the
// eventOut name + "_changed", all of one type. Every lookup, the "set_" and
// "_changed" forms included, is one search of a name index and builds no
// text: routes and host writes ask them for every event.
class VrmlNodeTypeDecl {
public:
  using Creator = VrmlNode* (*)(VrmlScene* scene);

  // name null: "<unnamed type>". creator null: a PROTO type, whose nodes are
  // PROTO instances.
  explicit VrmlNodeTypeDecl(const char* name, Creator creator = nullptr);
  VrmlNodeTypeDecl(const VrmlNodeTypeDecl&) = delete;
  VrmlNodeTypeDecl& operator=(const VrmlNodeTypeDecl&) = delete;

  VrmlNodeTypeDecl* retain() noexcept {
    ++refCount_;
    return this;
  }
  void release() noexcept;
  int refCount() const noexcept { return refCount_; }

  const char* name() const noexcept { return name_.c_str(); }
  Creator creator() const noexcept { return creator_; }

  // ---- Declaration ----
  void declareEventIn(const char* name, VrmlFieldTypeCode type);
  void declareEventOut(const char* name, VrmlFieldTypeCode type);
  // A field whose default is the type's fresh default value.
  void declareField(const char* name, VrmlFieldTypeCode type);
  // A field with a copy of the given default (which must be of the type;
  // another type gives an error message and the fresh default).
  void declareField(const char* name, VrmlFieldTypeCode type, const VrmlField& defaultValue);
  // A field plus "set_" + name and name + "_changed", all three of the type.
  void declareExposedField(const char* name, VrmlFieldTypeCode type);
  void declareExposedField(const char* name, VrmlFieldTypeCode type, const VrmlField& defaultValue);
  // Replaces the default of the first field of that name by a copy of the
  // value (null clears it). No such field: an error message, no change.
  void setFieldDefault(const char* name, const VrmlField* value);

  // ---- PROTO body ----
  // Creates the body's scope as a child of parent (once).
  void openScope(VrmlDefScope* parent);
  // The body's scope; null for built-in types.
  VrmlDefScope* scope() const noexcept { return scope_.get(); }
  // Appends a body node (a node already in the body is not added again).
  void addImplementationNode(VrmlNode* node);
  // Appends count body nodes at once, skipping nodes already in the body and
  // repeats; linear time, for bodies of many nodes (the parser).
  void addImplementationNodes(std::size_t count, VrmlNode* const* nodes);
  // Keeps the scope of the file a type was read from (an EXTERNPROTO's file)
  // alive as long as the type: the body's scope has it as parent, and nodes
  // of the file's PROTO defaults are named in it. loadExternProto passes it
  // on from the loaded type to the EXTERNPROTO.
  void adoptFileScope(std::unique_ptr<VrmlDefScope> scope);
  // EXTERNPROTO: takes the URL list and a copy of the document its URLs are
  // relative to (may be null). Ignored once the type has a body.
  void setUrls(std::unique_ptr<VrmlMFString> urls, const Doc2* relative);
  const VrmlMFString* urls() const noexcept { return urls_.get(); }
  const Doc2* relativeDoc() const noexcept { return relativeDoc_.get(); }
  // The URL an EXTERNPROTO body was read from (null: none yet).
  void setActualUrl(const char* url);
  const char* actualUrl() const noexcept;
  // True for an EXTERNPROTO whose body is not (or could not be) read.
  bool isUnloadedExternProto() const noexcept { return urls_ && !implementation_; }

  // ---- Lookups ----
  VrmlFieldTypeCode fieldType(const char* name) const;
  // The eventIn's type; for a name without "set_", also "set_" + name.
  VrmlFieldTypeCode eventInType(const char* name) const;
  // The eventOut's type; for a name without "_changed", also name +
  // "_changed".
  VrmlFieldTypeCode eventOutType(const char* name) const;
  // The field's type when the field, its eventIn and its eventOut have one
  // type; else 0.
  VrmlFieldTypeCode exposedFieldType(const char* name) const;
  // The first field declaration of the name, or null.
  const VrmlInterfaceDecl* findField(std::string_view name) const;
  // The field's default, or null.
  const VrmlField* defaultValue(const char* fieldName) const;
  // The value the field has in a node just made of this type, or null when
  // no such node holds one: for a type with a creator the value its class
  // starts with (read from one node made on first use and kept for the
  // type's life), for a PROTO type its default. A field left out of a
  // node's text reads back as this value, which may differ from the
  // declared default (a Collision starts colliding, a TimeSensor enabled).
  const VrmlField* startValue(const char* fieldName) const;
  // Drops the node startValue reads (made again when next asked for).
  void releaseStartNode() noexcept;
  // The IS targets of the first field of that name, else of the first
  // eventIn, else of the first eventOut; null when none is declared.
  const VrmlISTargetList* isTargets(const char* interfaceName) const;
  // The type of the entry named name in list, or 0.
  static VrmlFieldTypeCode interfaceType(const VrmlInterfaceList& list, const char* name);
  const VrmlInterfaceList& eventIns() const noexcept { return eventIns_; }
  const VrmlInterfaceList& eventOuts() const noexcept { return eventOuts_; }
  const VrmlInterfaceList& fields() const noexcept { return fields_; }
  // The first body node, or null (no body loaded).
  VrmlNode* firstImplNode() const;

  // ---- Use ----
  // A new node of the type for the scene (may be null): the creator's node,
  // or a PROTO instance for a PROTO type. Null when none can be made.
  VrmlNode* createNode(VrmlScene* scene);
  // Maps the body node's field to an interface member (one IS line). The
  // type holds a reference on the node: a node read with an IS line may
  // still be dropped from the body (a field that refuses it, a field
  // written twice), and the IS target must not outlive it.
  void addIS(const char* interfaceName, VrmlNode* node, const char* fieldName);
  // The body, prepared for instances: an EXTERNPROTO is read first; on the
  // first call every unnamed IS target gets an internal '#' name and every
  // IS-mapped field the PROTO's default. Null when there is no body.
  VrmlMFNode* implementation();
  // Reads an EXTERNPROTO body once; a failure is reported and not retried.
  void loadExternProto();
  // Writes the type as a PROTO declaration (an EXTERNPROTO whose body never
  // loaded as an EXTERNPROTO declaration with its URLs).
  std::ostream& printDeclaration(std::ostream& os, int indent) const;
  // The type's record in the simple-chain text: "PPROTO name##".
  std::ostream& writeSimpleChain(std::ostream& os) const;

private:
  // Where the first declaration of a name is in each list (kNone: there is
  // none), and the first of the names the "set_" and "_changed" forms of a
  // lookup try.
  struct NameSlots {
    static constexpr std::uint32_t kNone = UINT32_MAX;
    std::uint32_t field = kNone;
    std::uint32_t eventIn = kNone;
    std::uint32_t eventOut = kNone;
    std::uint32_t setEventIn = kNone;       // the eventIn "set_" + name
    std::uint32_t changedEventOut = kNone;  // the eventOut name + "_changed"
    // exposedFieldType's answer, kept up to date with the slots: every
    // event into a node asks it.
    VrmlFieldTypeCode exposed = 0;
  };

  ~VrmlNodeTypeDecl();
  // The lookups, on the name's slots.
  VrmlFieldTypeCode eventInType(const NameSlots& s, std::string_view name) const;
  VrmlFieldTypeCode eventOutType(const NameSlots& s, std::string_view name) const;
  // Records declaration i of a list in the index.
  static void claim(std::uint32_t& slot, std::uint32_t i) noexcept;
  // Claims slot member of the name's slots for declaration i, then brings
  // their exposed type up to date.
  void claim(std::string_view name, std::uint32_t NameSlots::*member, std::uint32_t i);
  void indexField(std::uint32_t i);
  void indexEventIn(std::uint32_t i);
  void indexEventOut(std::uint32_t i);
  // The index made again from the three lists (after they were replaced).
  void reindex();
  void nameUnnamedTargets(const VrmlInterfaceList& list);
  void releaseISNodes() noexcept;
  void printExternDeclaration(std::ostream& os, int indent) const;

  int refCount_ = 0;
  std::string name_;
  // The file's scope (see adoptFileScope); it outlives the body's scope.
  std::unique_ptr<VrmlDefScope> fileScope_;
  std::unique_ptr<VrmlDefScope> scope_;
  // Freed before the scope: body nodes leave their scope as they die.
  std::unique_ptr<VrmlMFNode> implementation_;
  // The nodes IS lines name, one reference per line (see addIS).
  std::vector<VrmlNode*> isNodes_;
  // The node startValue reads (made by the creator on first use; one
  // reference). It holds no reference on the type, so none is circular.
  mutable VrmlNode* startNode_ = nullptr;
  std::unique_ptr<VrmlMFString> urls_;
  std::unique_ptr<VrmlSFString> actualUrl_;
  std::unique_ptr<Doc2> relativeDoc_;
  Creator creator_;
  VrmlInterfaceList eventIns_;
  VrmlInterfaceList eventOuts_;
  VrmlInterfaceList fields_;
  // Every name the three lists declare, and every name their "set_" and
  // "_changed" forms stand for.
  VrmlNameIndex<NameSlots> index_;
  bool prepared_ = false;
  bool loadTried_ = false;
};

#endif

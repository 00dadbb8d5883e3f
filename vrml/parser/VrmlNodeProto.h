#ifndef LM_VRML_PARSER_VRMLNODEPROTO_H
#define LM_VRML_PARSER_VRMLNODEPROTO_H

#include "vrml/core/VrmlNode.h"
#include "vrml/scene/VrmlViewerObject.h"

#include <memory>
#include <string>
#include <vector>

class VrmlDefScope;
class VrmlMFNode;

// A node whose type is a PROTO or EXTERNPROTO. It stands in the scene graph
// like any node; its behaviour comes from a private copy of the PROTO body,
// built the first time the instance is added to a world, asked for its
// transform, rendered or sent an event (buildInstance):
// - the body nodes are cloned into a scope of the instance's own (a node
//   the body uses twice stays one node), the body's ROUTEs copied between
//   the clones;
// - the instance's field values reach the IS-mapped fields of the clones;
// - eventIns of the interface are forwarded to the IS-mapped clone fields.
//   An exposed interface field x is reached both as "x" and as "set_x".
// Events leave the clones through IS (VrmlNode::eventOut): the instance
// stores the value and sends its own eventOut, so the routes of the scope
// the instance lives in fire.
//
// An EXTERNPROTO type reads its file on the first build. Values the
// instance was never given take the loaded type's defaults then (the
// declaration in the world carries no defaults). A type that cannot be read
// leaves an empty instance: it draws nothing, its events fall to the
// generic eventIn, and volume queries answer null.
//
// Hostile input: instance building nests (a body holding instances, an
// EXTERNPROTO file holding EXTERNPROTOs); it stops at kMaxBuildDepth levels,
// and a file is not read again for an instance inside an instance read from
// that same file, so a file that names itself cannot recurse forever.
//
// The core knows instances only through its hooks: installVrmlProtoHooks()
// (VrmlExternProto.h) points them here.
class VrmlNodeProto : public VrmlNode {
public:
  static constexpr int kMaxBuildDepth = 32;

  // Takes a reference on the type; stores a copy of each field's default
  // (a field without one is reported) and a value for each eventOut.
  VrmlNodeProto(VrmlNodeTypeDecl* type, VrmlScene* scene);
  // A new instance of the same type with copies of the stored values, not
  // yet built (and not marked changed).
  VrmlNodeProto(const VrmlNodeProto& other);
  ~VrmlNodeProto() override;

  VrmlNodeTypeDecl* typeDecl() const override { return type_; }
  VrmlNode* copyNode() const override { return new VrmlNodeProto(*this); }
  // The nodes of the values it was given are cloned too: an instance inside
  // a PROTO body holds its own copies in each outer instance.
  void copyChildNodes(VrmlDefScope* scope) override;
  void addToScene(VrmlScene* scene, const char* relativeUrl) override;
  void clearChanged() override;
  // The instance's own flag, or a change in any of its clones: what holds
  // the instance (a face set holding a Coordinate PROTO) sees the body
  // change, as clearChanged clears the body too.
  bool isChanged() const override;
  void propagateChange(VrmlAncestorPath& path, int flags) override;
  // The first clone's volume; null (with a warning on standard output)
  // before the build and for an empty instance.
  const VrmlBVolume* getBVolume() const override;
  void eventIn(double time, const char* eventInName, const VrmlField* value) override;
  // Stores a copy under the name (not pushed into a built instance). The
  // eventIn and eventOut of an exposed interface field (set_x, x_changed)
  // name the field x.
  void assignField(const char* name, const VrmlField* value) override;
  // The stored value under that name (set_x and x_changed of an exposed
  // field: x's), or null.
  const VrmlField* fieldValue(const char* name) const override;
  // Draws the clones inside a group named after the DEF name, kept as a
  // viewer object; while neither the instance nor a clone changed and the
  // world's viewers keep objects, that object is replayed instead.
  void render(Viewer* viewer, VrmlRenderState state) override;
  void accumTrans(VrmlNode* transform) override;

  // The first clone when built, else the type's first body node, else null.
  // What code that needs the real node behind an instance looks at.
  VrmlNode* firstImplNode() const;
  // Builds the private copy of the body once (see above).
  void buildInstance();
  bool isInstantiated() const noexcept { return instantiated_; }
  // The clones (null before the build).
  const VrmlMFNode* implementationNodes() const noexcept { return implementation_.get(); }
  // The instance's own scope (null before the build).
  VrmlDefScope* instanceScope() const noexcept { return scope_.get(); }

private:
  struct FieldValue {
    std::string name;
    std::unique_ptr<VrmlField> value;
    // Set once a value was assigned; unassigned ones follow the type's
    // defaults (an EXTERNPROTO learns them only when its file is read).
    bool assigned = false;
  };
  struct Target {
    VrmlNode* node;  // a clone; held by isClones_
    std::string fieldName;
  };
  struct EventInTargets {
    std::string eventInName;
    std::vector<Target> targets;
  };

  // The name a value is stored under: x for set_x and x_changed of an
  // exposed interface field x, else the name itself.
  const char* storedName(const char* name) const;
  FieldValue* findFieldValue(const char* name);
  const FieldValue* findFieldValue(const char* name) const;
  void storeDefaults();
  const char* nameForMessages() const;

  VrmlNodeTypeDecl* type_;
  bool instantiated_ = false;
  std::unique_ptr<VrmlDefScope> scope_;
  std::unique_ptr<VrmlMFNode> implementation_;
  std::vector<FieldValue> fieldValues_;
  std::vector<EventInTargets> eventInDispatch_;
  // Every clone an IS line names, with a reference: events reach them
  // through the dispatch table and leave them through this instance, even
  // when the body drops them from its fields meanwhile.
  std::vector<VrmlNode*> isClones_;
  VrmlViewerObject viewerObject_;
};

// True while an instance of a type read from the file is being built (the
// fragment of either URL ignored), so that the reader does not read that
// file again for an instance inside it.
bool vrmlProtoFileInUse(const char* url);

// The real node behind a node: the first implementation node of a PROTO
// instance (looking through nested instances), else the node itself. Null
// for null, and for an instance with no body.
VrmlNode* nodeBehindProto(VrmlNode* node);

#endif

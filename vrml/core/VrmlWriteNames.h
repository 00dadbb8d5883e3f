#ifndef LM_VRML_CORE_VRMLWRITENAMES_H
#define LM_VRML_CORE_VRMLWRITENAMES_H

#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class VrmlNode;
class VrmlNodeTypeDecl;

// What one write of a world's text needs beyond the nodes' own names: nodes
// that joined the world from text read elsewhere (a script's content) keep
// the DEF names and PROTO types of their own scope, which may clash with
// the world's in one file. While one is open, the writers print the names
// it gives in place of a node's DEF name or a type's name.
//
// It also records what a world's nodes wrote: while recording, node
// printing notes which nodes it writes in full (in text order) and which it
// writes again as USE. The names are settled from that; when they change
// anything, the nodes are written again, quietly (their warnings were
// given the first time).
//
// Opened on the stack; an enclosing one comes back when it closes.
class VrmlWriteNames {
public:
  VrmlWriteNames();
  ~VrmlWriteNames();
  VrmlWriteNames(const VrmlWriteNames&) = delete;
  VrmlWriteNames& operator=(const VrmlWriteNames&) = delete;

  // The one open now, or null.
  static VrmlWriteNames* active() noexcept;

  // ---- Names ----
  void renameNode(const VrmlNode* node, std::string name);
  void renameType(const VrmlNodeTypeDecl* type, std::string name);
  // Whether the open write gives the node a name (also one it has not).
  static bool namesNode(const VrmlNode& node);
  // The name the open write gives the node or type: its own unless renamed.
  static const char* nodeName(const VrmlNode& node);
  static const char* typeName(const VrmlNodeTypeDecl& type);

  // Whether a node or type is given a name other than its own.
  bool renamesAny() const noexcept { return !nodeNames_.empty() || !typeNames_.empty(); }

  // ---- Recording ----
  void setRecording(bool on) noexcept { recording_ = on; }
  // While quiet, writers give no warnings.
  void setQuiet(bool on) noexcept { quiet_ = on; }
  static bool quiet() noexcept;
  // Called by node printing.
  static void noteWritten(const VrmlNode& node);
  static void noteWrittenAgain(const VrmlNode& node);
  // The nodes written in full, in text order (a node without a name that
  // can be referred to may be there more than once).
  const std::vector<const VrmlNode*>& written() const noexcept { return written_; }
  bool wasWrittenAgain(const VrmlNode* node) const { return again_.count(node) != 0; }

private:
  VrmlWriteNames* enclosing_;
  bool recording_ = false;
  bool quiet_ = false;
  std::unordered_map<const VrmlNode*, std::string> nodeNames_;
  std::unordered_map<const VrmlNodeTypeDecl*, std::string> typeNames_;
  std::vector<const VrmlNode*> written_;
  std::unordered_set<const VrmlNode*> again_;
};

#endif

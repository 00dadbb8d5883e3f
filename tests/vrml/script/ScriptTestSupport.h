// What the script tests share: scripting installed for the whole program
// and torn down at its end, worlds read from text, events sent as the host
// sends them, the engine's messages and standard output captured.
#ifndef LM_TESTS_VRML_SCRIPT_SCRIPTTESTSUPPORT_H
#define LM_TESTS_VRML_SCRIPT_SCRIPTTESTSUPPORT_H

#include "CapturedMessages.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/script/VrmlNodeScript.h"

#include <memory>
#include <string>
#include <vector>

// A world read from a text written into a file of a fresh temporary
// directory (other files may go beside it), open from construction to
// destruction. A parse error leaves it closed, with the message in error().
class ScriptWorld {
public:
  explicit ScriptWorld(const std::string& text);
  ~ScriptWorld();
  ScriptWorld(const ScriptWorld&) = delete;
  ScriptWorld& operator=(const ScriptWorld&) = delete;

  bool ok() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  VrmlScene& scene() { return *scene_; }
  // The directory's path for a file name.
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  VrmlNode* node(const char* name) const { return scene_->findNodeByName(name); }
  VrmlNodeScript* script(const char* name) const { return VrmlNodeScript::fromNode(node(name)); }
  // Sends an eventIn at the world's time, as the host does.
  void send(const char* node, const char* eventIn, const VrmlField& value);
  // A field's (or eventOut's) value as VRML97 text; "no node" or "no field".
  std::string field(const char* node, const char* name) const;
  // The text of an SFString field, without quotes.
  std::string text(const char* node, const char* name) const;

private:
  std::string dir_;
  std::unique_ptr<VrmlScene> scene_;
  std::string error_;
};

// A field value's VRML97 text.
std::string fieldText(const VrmlField* value);

// A Script node text with the declarations and the program (placed in a
// "javascript:" url).
std::string scriptNode(const std::string& defName, const std::string& declarations, const std::string& program);

// What the program writes to standard output while the object lives.
class CapturedStdout {
public:
  CapturedStdout();
  ~CapturedStdout();
  CapturedStdout(const CapturedStdout&) = delete;
  CapturedStdout& operator=(const CapturedStdout&) = delete;
  // Everything written so far.
  std::string text();

private:
  int saved_ = -1;
  int file_ = -1;
};

// The engine errors, all pieces joined.
std::string joined(const std::vector<std::string>& pieces);

#endif

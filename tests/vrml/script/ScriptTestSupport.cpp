/*
 * Writes a VRML text to world.wrl in a fresh temporary directory, opens it as a scene, and turns
 * events and field values into calls and strings that tests can compare. scriptNode builds node
 * text fit for the ScriptWorld constructor, and field prints values through fieldText. Output
 * capture works on the process's standard output descriptor, so stdio is flushed before each
 * switch and each read.
 */
#include "ScriptTestSupport.h"

#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/script/VrmlScripting.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// Scripting for the whole program, torn down once every test has run:
// exiting with a live JavaScript context crashes in the library.
class ScriptingEnvironment : public ::testing::Environment {
public:
  void SetUp() override { vrmlInstallScripting(); }
  void TearDown() override { vrmlShutdownScripting(); }
};

const ::testing::Environment* const gEnvironment = ::testing::AddGlobalTestEnvironment(new ScriptingEnvironment);

void removeTree(const std::string& path) {
  if (DIR* d = opendir(path.c_str())) {
    while (dirent* e = readdir(d)) {
      const std::string n = e->d_name;
      if (n == "." || n == "..") continue;
      const std::string child = path + "/" + n;
      struct stat st;
      // lstat looks at a symbolic link itself, not its target, so a link to a directory is
      // unlinked and the recursion stays inside the tree.
      if (lstat(child.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
        removeTree(child);
      else
        unlink(child.c_str());
    }
    closedir(d);
  }
  rmdir(path.c_str());
}

}  // namespace

ScriptWorld::ScriptWorld(const std::string& text) {
  std::string pattern = "/tmp/lm_script_test_XXXXXX";
  if (mkdtemp(&pattern[0])) dir_ = pattern;
  const std::string file = path("world.wrl");
  std::ofstream(file, std::ios::binary) << "#VRML V2.0 utf8\n" << text;
  scene_ = std::make_unique<VrmlScene>(file.c_str());
  try {
    scene_->open();
  } catch (const VrmlLoadingError& e) {
    error_ = e.message();
  }
}

ScriptWorld::~ScriptWorld() {
  // The scene goes first, so scripts shut down while the world's directory still exists.
  scene_.reset();
  if (!dir_.empty()) removeTree(dir_);
}

void ScriptWorld::send(const char* node, const char* eventIn, const VrmlField& value) {
  VrmlNode* n = this->node(node);
  ASSERT_NE(n, nullptr) << node;
  n->eventIn(scene_->now(), eventIn, &value);
}

std::string ScriptWorld::field(const char* node, const char* name) const {
  const VrmlNode* n = this->node(node);
  if (!n) return "no node";
  const VrmlField* v = n->fieldValueForEventOut(name);
  return v ? fieldText(v) : "no field";
}

std::string ScriptWorld::text(const char* node, const char* name) const {
  const VrmlNode* n = this->node(node);
  const VrmlField* v = n ? n->fieldValueForEventOut(name) : nullptr;
  if (!v || v->typeCode() != VrmlField::SFSTRING) return "no text";
  const char* t = static_cast<const VrmlSFString*>(v)->get();
  return t ? t : "";
}

std::string fieldText(const VrmlField* value) {
  if (!value) return "null";
  std::ostringstream s;
  value->printValue(s, 0);
  return s.str();
}

std::string scriptNode(const std::string& defName, const std::string& declarations, const std::string& program) {
  std::string quoted;
  for (char c : program) {
    // A bare quote would end the VRML string around the program, so each quote or backslash gets a
    // backslash in front: x = "a" is written as x = \"a\".
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return "DEF " + defName + " Script {\n" + declarations + "\n url \"javascript:" + quoted + "\"\n}\n";
}

CapturedStdout::CapturedStdout() {
  std::fflush(stdout);
  char name[] = "/tmp/lm_script_stdout_XXXXXX";
  file_ = mkstemp(name);
  if (file_ < 0) return;
  // The open descriptor keeps the unlinked file alive, so nothing stays behind in /tmp however the
  // program ends.
  unlink(name);
  saved_ = dup(STDOUT_FILENO);
  dup2(file_, STDOUT_FILENO);
}

CapturedStdout::~CapturedStdout() {
  // Text still in the stdio buffer must reach the file before standard output points back at its
  // old target.
  std::fflush(stdout);
  if (saved_ >= 0) {
    dup2(saved_, STDOUT_FILENO);
    close(saved_);
  }
  if (file_ >= 0) close(file_);
}

std::string CapturedStdout::text() {
  std::fflush(stdout);
  if (file_ < 0) return "";
  std::string out;
  char buffer[4096];
  ssize_t n;
  off_t at = 0;
  // After dup2, file_ and standard output share one file offset. pread leaves it alone, so later
  // prints still land behind the text read here.
  while ((n = pread(file_, buffer, sizeof buffer, at)) > 0) {
    out.append(buffer, std::size_t(n));
    at += n;
  }
  return out;
}

std::string joined(const std::vector<std::string>& pieces) {
  std::string all;
  for (const std::string& p : pieces) all += p;
  return all;
}

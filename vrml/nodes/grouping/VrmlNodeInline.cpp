#include "vrml/nodes/grouping/VrmlNodeInline.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlWriteNames.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

namespace {

// The files the Inlines being loaded right now read from, outermost first.
// Loads nest: a file's own Inlines load while its content joins the world.
std::vector<std::string>& filesBeingRead() {
  static std::vector<std::string> files;
  return files;
}

// Keeps a file on the list while its content joins the world.
class ReadingFile {
public:
  explicit ReadingFile(const std::string& url) { filesBeingRead().push_back(url); }
  ~ReadingFile() { filesBeingRead().pop_back(); }
  ReadingFile(const ReadingFile&) = delete;
  ReadingFile& operator=(const ReadingFile&) = delete;
};

// Whether reading url here would start the same content again inside
// itself.
bool readsItself(const char* url, const VrmlScene* world) {
  const std::vector<std::string>& reading = filesBeingRead();
  if (reading.size() >= VrmlNodeInline::kMaxNesting) return true;
  if (std::find(reading.begin(), reading.end(), url) != reading.end()) return true;
  const char* worldUrl = world ? world->worldUrl() : nullptr;
  return worldUrl && std::strcmp(worldUrl, url) == 0;
}

std::ostream& blanks(std::ostream& os, int n) {
  for (int i = 0; i < n; ++i) os << ' ';
  return os;
}

}  // namespace

VrmlNodeInline::VrmlNodeInline(VrmlScene* scene) : VrmlNodeClass(scene) { markBoundsDirty(true); }

VrmlNodeInline::VrmlNodeInline(const VrmlNodeInline& other)
    : VrmlNodeClass(other), url_(other.url_), loaded_(other.loaded_) {}

VrmlNodeInline::~VrmlNodeInline() {
  // Marked loaded, so that emptying the children (which marks the node
  // changed) cannot start a load from inside the destructor.
  loaded_ = true;
  removeAllChildren();
  scope_.reset();
}

const VrmlFieldTable& VrmlNodeInline::fieldTable() {
  using S = VrmlNodeInline;
  static const VrmlFieldTable table = VrmlFieldTable("Inline", {
      vrmlExposedField<&S::url_>("url"),
  }).basePart(&VrmlNodeGroup::declareType);
  return table;
}

void VrmlNodeInline::addToScene(VrmlScene* scene, const char* relativeUrl) {
  VrmlNode::addToScene(scene, relativeUrl);
  // Only a world shows the content: a node being parsed, or one leaving its
  // world, has nothing to read it for.
  if (scene) load(relativeUrl);
  VrmlNodeGroup::addToScene(scene, contentUrl_.empty() ? relativeUrl : contentUrl_.c_str());
}

void VrmlNodeInline::markChanged() {
  if (!isChanged()) VrmlNode::markChanged();
  // A child may count as changed already (a texture does until the world's
  // first render): a url assigned meanwhile loads all the same. The content
  // is read once, so the marks its own children make load nothing again.
  if (scene()) load(relativeUrl());
}

void VrmlNodeInline::load(const char* relativeUrl) {
  if (loaded_ || url_.size() == 0) return;
  loaded_ = true;
  markBoundsDirty(true);

  auto scope = std::make_unique<VrmlDefScope>(nullptr);
  const Doc2 base(relativeUrl, nullptr);
  Doc2 doc;
  std::unique_ptr<VrmlMFNode> nodes;
  for (int i = 0; i < url_.size() && !nodes; ++i) {
    const char* u = url_.element(i);
    if (!u) continue;
    activeSystem->reportDebug("Trying to read url '%s' (relative %s)\n", u, relativeUrl ? relativeUrl : "<null>");
    doc.assignUrl(u, &base);
    if (!doc.url() || readsItself(doc.url(), scene())) continue;
    try {
      nodes = VrmlScene::readFile(doc, scope.get());
    } catch (const VrmlLoadingError& e) {
      activeSystem->reportWarning("Could not load Inline URL: %s", e.message());
    }
  }
  if (!nodes) {
    const char* first = url_.element(0);
    activeSystem->reportWarning("Could not load Inline '%s' (relative '%s')", first ? first : "",
                                relativeUrl ? relativeUrl : "");
    return;
  }

  scope_ = std::move(scope);
  contentUrl_ = doc.url();
  removeAllChildren();
  // The children's base is the file they came from; its own Inlines load
  // while they join the world, with this file on the list.
  ReadingFile reading(contentUrl_);
  VrmlNodeGroup::addToScene(scene(), contentUrl_.c_str());
  addChildren(*nodes);
}

std::ostream& VrmlNodeInline::printNode(std::ostream& os, int indent) const {
  // Internal names ("#...", unnamed IS targets) are never written, and a
  // node without a name cannot be referred to: such a node is written in
  // full again.
  const bool named = writesDefName();
  if (named && writtenInThisPass()) {
    VrmlWriteNames::noteWrittenAgain(*this);
    return os << "USE " << VrmlWriteNames::nodeName(*this);
  }
  markWrittenInThisPass();
  if (named) os << "DEF " << VrmlWriteNames::nodeName(*this) << ' ';
  os << "Inline {";
  for (const char* field : {"bboxCenter", "bboxSize", "url"}) printFieldOrIS(os, field, indent);
  os << '\n';
  return blanks(os, indent) << '}';
}

/*
 * Runs one VRML world from loading to teardown. Text is parsed into a node list and a DEF scope,
 * the nodes are hung under root_, and the first bindable node of each kind is sent set_bind.
 * tick() moves the clock, updates the time-dependent nodes once per time value and then performs a
 * deferred load or replacement; render() draws the tree for one viewer. Replacing or unloading
 * empties the bind stacks before the nodes leave, then detaches those still listed. While
 * recording, field samples are gathered and finally written behind the world's own text.
 */
#include "vrml/scene/VrmlScene.h"

#include "viewer/core/Viewer.h"
#include "vrml/core/VrmlCoreHooks.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/core/VrmlRoute.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/base/VrmlNodeCasts.h"
#include "vrml/nodes/base/VrmlNodeLibrary.h"
#include "vrml/nodes/bindable/VrmlNodeNavigationInfo.h"
#include "vrml/nodes/grouping/VrmlNodeAnchor.h"
#include "vrml/nodes/bindable/VrmlNodeViewpoint.h"
#include "vrml/nodes/lights/VrmlNodeLight.h"
#include "vrml/parser/VrmlExternProto.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/parser/VrmlParser.h"
#include "vrml/scene/VrmlSceneRecord.h"
#include "vrml/scene/VrmlTimeDependent.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"
#include "vrml/math/VrmlRenderState.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <ostream>
#include <sys/stat.h>
#include <unordered_map>

namespace {

VrmlScene::FigureDeleter gFigureDeleter = nullptr;

// The node library and PROTO instances reach the node core through hooks,
// since the core cannot depend on the libraries built on it. Every world
// needs them, so the first world made (or the first text read) installs
// them.
void installEngineHooks() {
  static bool installed = false;
  if (installed) return;
  // Set before the hooks go in, so a call that comes back here meanwhile returns at once.
  installed = true;
  installVrmlProtoHooks();
  // The current set is fetched and one entry changed, so hooks that are already installed stay in
  // place.
  VrmlCoreHooks hooks = vrmlCoreHooks();
  hooks.declareBuiltInTypes = vrmlDeclareBuiltInNodeTypes;
  setVrmlCoreHooks(hooks);
}

// Copies of a list, for walks that tell nodes or viewers something that may
// change the list under way.
template <class T>
std::vector<T*> snapshot(const std::list<T*>& l) {
  return {l.begin(), l.end()};
}

bool endsWith(const char* s, size_t n, const char* suffix) {
  // The length test comes first, so the comparison cannot start before s.
  const size_t k = std::strlen(suffix);
  return n >= k && std::memcmp(s + n - k, suffix, k) == 0;
}

// Whether a URL names a world file: its name part (from the last '/',
// included, up to the first '#' after it) ends in a world extension.
bool isWorldUrl(const char* url) {
  const char* slash = std::strrchr(url, '/');
  const char* start = slash ? slash : url;
  const char* hash = std::strchr(start, '#');
  const size_t n = hash ? size_t(hash - start) : std::strlen(start);
  // For "dir/a.wrl#Front" the part looked at is "/a.wrl", 6 characters, which passes. A bare
  // ".wrl" has only 4 and does not. Extensions in mixed case, such as ".Wrl", do not count as
  // worlds, so loadURL() hands them to the system.
  if (n > 4 && (endsWith(start, n, ".wrl") || endsWith(start, n, ".wrz") || endsWith(start, n, ".WRL") ||
                endsWith(start, n, ".WRZ")))
    return true;
  return n > 7 && endsWith(start, n, ".wrl.gz");
}

void sendBindTrue(VrmlNode* node, double time) {
  const VrmlSFBool on(true);
  node->eventIn(time, "set_bind", &on);
}

// The world whose viewers' objects a count of losses names, for the
// counts still standing; the last count given out.
std::unordered_map<std::uint32_t, VrmlScene*>& worldsByEpoch() {
  // Never destroyed: worlds and nodes may go during static destruction.
  static auto* const worlds = new std::unordered_map<std::uint32_t, VrmlScene*>;
  return *worlds;
}
// Incremented before use, so the first count given out is 1.
std::uint32_t gLastViewerObjectsEpoch = 0;

}  // namespace

void VrmlScene::setFigureDeleter(FigureDeleter deleter) noexcept { gFigureDeleter = deleter; }

VrmlScene::VrmlScene(const char* url) : root_(nullptr) {
  installEngineHooks();
  if (url) worldDoc_ = std::make_unique<Doc2>(url, nullptr);
  // Gives the world its first epoch and its entry in worldsByEpoch() even before it is opened.
  setViewerObjectsExist(false);
}

VrmlScene::~VrmlScene() {
  // However many open() calls are outstanding, the single close() below then reaches zero and
  // unloads. With a count of 0 close() does nothing, which is why the leftover nodes are detached
  // separately.
  if (openCount_ > 1) openCount_ = 1;
  close();
  // Nodes made for a world that never opened (or kept beyond its close)
  // must not reach it after this.
  detachRemainingNodes();
  // Viewers that outlive the world (a host without a figure deleter) must
  // not keep pointing at it.
  for (Viewer* v : snapshot(viewers_)) v->attachScene(nullptr);
  // Nodes that outlive the world lose their objects with nobody to tell.
  worldsByEpoch().erase(viewerObjectsEpoch_);
}

const char* VrmlScene::getName() const { return "LMVRML"; }

const char* VrmlScene::getVersion() const {
  static char version[32];
  std::snprintf(version, sizeof version, "%d.%d.%d", 0, 10, 0);
  return version;
}

const char* VrmlScene::worldUrl() const noexcept { return worldDoc_ ? worldDoc_->url() : nullptr; }

// ---- Opening and closing ----

void VrmlScene::resetForOpen() {
  frameRate_ = 0.0;
  now_ = 0.0;
  // Differs from now_, which starts at 0, so the first tick updates the nodes even at time 0.
  lastTick_ = -1.0;
  recordStartedAt_ = 0.0;
  recordStoppedAt_ = 0.0;
  recording_ = false;
  recorder_.reset();
  lastSampleTime_ = 0.0;
  recordFileName_.clear();
  recordFileUntouched_ = false;
  boundsUpdatePending_ = false;
  scope_.reset();
  modified_ = false;
  pendingUrls_.reset();
  pendingParameters_.reset();
  pendingNodes_.reset();
  pendingScope_.reset();
  setViewerObjectsExist(false);
  setForceRefresh(true);
  writePass_ = 0;
  activeViewer_ = nullptr;
}

void VrmlScene::open() {
  if (openCount_ == 0) {
    resetForOpen();
    root_.addToScene(this, worldUrl());
    loadWorld();
  }
  // Counted only after loading: if loadWorld() throws, the count stays 0 and the next open()
  // starts again from resetForOpen(). Further calls on an open world only raise the count.
  ++openCount_;
}

void VrmlScene::close() {
  if (openCount_ < 1) {
    openCount_ = 0;
    return;
  }
  if (--openCount_ > 0) return;
  unload();
}

void VrmlScene::unload() {
  // The figures go first: they hold plain pointers to the world and its
  // nodes. The host owns them; without its hook they are only detached.
  std::vector<Viewer*> pending = snapshot(viewers_);
  // While the figures go, detachViewer() can reach the pending list through this member and strike
  // out a figure that disappears along with another. The previous pointer is kept and put back, so
  // an unload nested inside a figure's callback does not lose the outer list.
  std::vector<Viewer*>* const enclosing = unloadingViewers_;
  unloadingViewers_ = &pending;
  while (!pending.empty()) {
    Viewer* v = pending.front();
    // Taken off before the deleter runs, so the list does not hold a pointer to a figure being
    // destroyed.
    pending.erase(pending.begin());
    if (gFigureDeleter)
      gFigureDeleter(v);
    else
      v->attachScene(nullptr);
  }
  unloadingViewers_ = enclosing;
  // A figure made by one of those figures' callbacks must not keep
  // pointing at what is emptied below.
  for (Viewer* v : snapshot(viewers_)) v->attachScene(nullptr);
  viewers_.clear();
  activeViewer_ = nullptr;
  // Stopped while root_ still has its children, because saving a recording writes the world as
  // well as the samples. The viewer list is already empty, so no viewer is told.
  stopRecording();

  // Emptied before the nodes leave, so unregisterBindable() finds none of them on a stack and runs
  // no unbinding. The second call below drops whatever was bound while the tree came apart.
  emptyBindStacks();
  root_.removeAllChildren();
  root_.addToScene(nullptr, nullptr);
  // Released before the leftover lists are copied, so that nodes held only by a waiting
  // replacement go now and not during the walk over the copies.
  pendingNodes_.reset();
  detachRemainingNodes();
  emptyBindStacks();

  pendingUrls_.reset();
  pendingParameters_.reset();
  pendingNodes_.reset();
  pendingScope_.reset();
  scope_.reset();
}

void VrmlScene::emptyBindStacks() {
  for (VrmlBindStack& stack : stacks_) stack.clear();
}

void VrmlScene::detachRemainingNodes() {
  // Taken from copies: each node takes itself off the lists as it leaves.
  // Leaving a world sends no event and releases no node, so no other entry
  // dies meanwhile. Entries that are no nodes are dropped with the rest.
  std::vector<VrmlNode*> remaining;
  for (const std::list<VrmlNode*>& registry : registries_)
    remaining.insert(remaining.end(), registry.begin(), registry.end());
  remaining.insert(remaining.end(), scopedLights_.begin(), scopedLights_.end());
  for (const auto* list : {&timeSensors_, &audioClips_, &scripts_, &movieTextures_})
    for (VrmlTimeDependent* entry : list->entries())
      if (auto* node = dynamic_cast<VrmlNode*>(entry)) remaining.push_back(node);
  // A node may stand in more than one list, or have joined another world; it is told to leave only
  // while it still belongs to this one.
  for (VrmlNode* node : remaining)
    if (node->scene() == this) node->addToScene(nullptr, nullptr);
  for (std::list<VrmlNode*>& registry : registries_) registry.clear();
  scopedLights_.clear();
  clearTickLists();
}

// ---- Loading ----

void VrmlScene::tellViewersPrepare() {
  for (Viewer* v : snapshot(viewers_)) v->prepareWorldChange();
}

void VrmlScene::tellViewersFinish() {
  for (Viewer* v : snapshot(viewers_)) v->finishWorldChange();
}

void VrmlScene::bindFirstOfEachKind() {
  // Document order: the first node whose addToScene ran.
  for (const std::list<VrmlNode*>& registry : registries_)
    if (!registry.empty()) sendBindTrue(registry.front(), now_);
}

void VrmlScene::loadWorld() {
  auto scope = std::make_unique<VrmlDefScope>(nullptr);
  Doc2 empty;
  // Read before any viewer is told to prepare: if the file cannot be opened or parsed, the
  // exception leaves no viewer waiting for a change that does not come.
  std::unique_ptr<VrmlMFNode> nodes = readFile(worldDoc_ ? *worldDoc_ : empty, scope.get());
  scope_ = std::move(scope);
  tellViewersPrepare();
  root_.addToScene(this, worldUrl());
  root_.addChildren(*nodes);
  nodes.reset();
  bindFirstOfEachKind();
  modified_ = true;
  tellViewersFinish();
}

// Takes ownership of scope, worldDoc and localDoc, so callers pass released pointers. A null
// document is replaced by an empty Doc2. Parsing must have succeeded by now, since the old
// contents are gone from the first steps on. Telling the viewers before and after is left to the
// caller.
void VrmlScene::replaceWorld(const VrmlMFNode& nodes, VrmlDefScope* scope, Doc2* worldDoc, Doc2* localDoc) {
  // The new nodes are held here while the old ones go: they may be reached
  // only through the old world.
  const VrmlMFNode incoming(nodes);
  emptyBindStacks();
  root_.removeAllChildren();
  // Old nodes that live on elsewhere belong to the old world, not to the
  // new one: its first Viewpoint is the first of the new file.
  detachRemainingNodes();
  scope_.reset(scope);
  // worldUrl() reads worldDoc_, so the new document has to be in place before root_ and the new
  // children are added with that address.
  worldDoc_.reset(worldDoc ? worldDoc : new Doc2());
  localDoc_.reset(localDoc ? localDoc : new Doc2());
  root_.addToScene(this, worldUrl());
  root_.addChildren(incoming);
  bindFirstOfEachKind();
  modified_ = true;
}

void VrmlScene::loadWorldFromUrl(const char* url, const char* localFile, bool resolved) {
  if (!url) return;
  // A bare fragment such as "#Front" names a node of the present world: the node is bound and
  // nothing is read. An unknown name, or a world without a scope, is silently ignored.
  if (url[0] == '#') {
    if (VrmlNode* node = scope_ ? scope_->lookupDefNode(url + 1) : nullptr) {
      sendBindTrue(node, now_);
      modified_ = true;
    }
    return;
  }

  // With localFile the text is read from that copy, while url still becomes the world's address
  // below. Without it, url is taken relative to the present world unless the caller says it is
  // already resolved.
  std::unique_ptr<Doc2> doc = localFile ? std::make_unique<Doc2>(localFile, nullptr)
                                        : std::make_unique<Doc2>(url, resolved ? nullptr : worldDoc_.get());
  auto scope = std::make_unique<VrmlDefScope>(nullptr);
  // May throw; up to here the present world is untouched and goes on as before.
  std::unique_ptr<VrmlMFNode> nodes = readFile(*doc, scope.get());

  Doc2* newWorldDoc;
  Doc2* newLocalDoc = nullptr;
  if (localFile) {
    newWorldDoc = new Doc2(url, nullptr);
    newLocalDoc = doc.release();
  } else {
    newWorldDoc = doc.release();
  }

  tellViewersPrepare();
  replaceWorld(*nodes, scope.release(), newWorldDoc, newLocalDoc);
  nodes.reset();
  const char* fragment = worldDoc_->fragment();
  // For "a.wrl#Front" the node Front is bound after the first node of each kind, so a viewpoint
  // named in the address takes precedence over the first one in the file. A lone "#" or an unknown
  // name leaves the default binding.
  if (fragment && fragment[0] == '#' && fragment[1]) {
    if (VrmlNode* node = scope_->lookupDefNode(fragment + 1)) sendBindTrue(node, now_);
  }
  tellViewersFinish();
}

void VrmlScene::loadURL(const VrmlMFString* urls, const VrmlMFString* parameters, bool resolved) {
  // Holds what is thrown if no entry works: this general message, until the first failure replaces
  // it. Later failures do not, so with an unreadable "a.wrl" followed by a refused "b.html" the
  // caller hears about "a.wrl".
  VrmlLoadingError remembered("No usable URL found", nullptr, -1, -1);
  bool haveError = false;
  if (!urls) throw remembered;

  for (int i = 0; i < urls->size(); ++i) {
    const char* url = urls->element(i);
    if (!url) continue;
    // A fragment ends the search, even when no node has that name.
    if (url[0] == '#') {
      loadWorldFromUrl(url, nullptr, resolved);
      return;
    }
    if (isWorldUrl(url)) {
      try {
        loadWorldFromUrl(url, nullptr, resolved);
        return;
      } catch (const VrmlLoadingError& e) {
        if (!haveError) {
          remembered = e;
          haveError = true;
        }
      }
      continue;
    }
    // A missing parameter becomes an empty string, so the ones after it keep their positions. The
    // pointers refer to the strings in the field and are only good for this call.
    std::vector<char*> params;
    if (parameters)
      for (int p = 0; p < parameters->size(); ++p)
        params.push_back(const_cast<char*>(parameters->element(p) ? parameters->element(p) : ""));
    if (activeSystem->openUrlExternally(url, static_cast<int>(params.size()), params.data())) return;
    if (!haveError) {
      remembered = VrmlLoadingError("Could not handle URL", url, -1, -1);
      haveError = true;
    }
  }
  throw remembered;
}

bool VrmlScene::reload() {
  for (Viewer* v : snapshot(viewers_)) v->saveStateForReload();

  // The viewers saw the first notification; on the failure paths they get
  // the second one too, so no figure is left waiting for a world that
  // never comes.
  auto fail = [this] {
    // Undoes the waiting state that saveStateForReload() began; it serves both the unopened file
    // and the parse error.
    for (Viewer* v : snapshot(viewers_)) v->restoreStateAfterReload();
    return false;
  };

  auto doc = std::make_unique<Doc2>(worldUrl(), nullptr);
  Doc2InputStream in(*doc);
  if (!in) return fail();

  // Parsed into a scope and a node list of its own. The old world is given up only in
  // replaceWorld(), so a missing file or a syntax error leaves it standing, and the caller gets
  // false instead of an exception.
  auto scope = std::make_unique<VrmlDefScope>(nullptr);
  VrmlMFNode nodes;
  try {
    VrmlParser parser(in, doc->url());
    parser.parseScene(nodes, scope.get());
  } catch (const VrmlLoadingError& e) {
    activeSystem->reportError("%s\n", e.message());
    return fail();
  }

  replaceWorld(nodes, scope.release(), doc.release(), nullptr);
  for (Viewer* v : snapshot(viewers_)) v->restoreStateAfterReload();
  return true;
}

void VrmlScene::deferLoadURL(const VrmlMFString& urls, const VrmlMFString& parameters) {
  // The first request wins; another one is dropped until performPendingRequest() has taken the
  // first. The fields are copied, so the caller's need not last until then.
  if (hasPendingRequest()) return;
  pendingUrls_ = std::make_unique<VrmlMFString>(urls);
  pendingParameters_ = std::make_unique<VrmlMFString>(parameters);
}

void VrmlScene::deferReplaceWorld(const VrmlMFNode& nodes, VrmlDefScope* scope) {
  if (hasPendingRequest()) {
    // Ownership of scope passes to this call even when the request is refused.
    delete scope;
    return;
  }
  pendingNodes_ = std::make_unique<VrmlMFNode>(nodes);
  pendingScope_.reset(scope);
}

void VrmlScene::performPendingRequest() {
  if (pendingNodes_) {
    // Moved out of the member first, so the slot is free again while the world changes and a
    // request made by the new nodes can wait for a later tick.
    std::unique_ptr<VrmlMFNode> nodes = std::move(pendingNodes_);
    tellViewersPrepare();
    replaceWorld(*nodes, pendingScope_.release(), nullptr, nullptr);
    tellViewersFinish();
    return;
  }
  if (pendingUrls_) {
    std::unique_ptr<VrmlMFString> urls = std::move(pendingUrls_);
    std::unique_ptr<VrmlMFString> parameters = std::move(pendingParameters_);
    try {
      loadURL(urls.get(), parameters.get());
    } catch (const VrmlLoadingError& e) {
      // Reported here and not passed on, so a link that cannot be loaded does not break off the
      // tick that performs it.
      activeSystem->reportError("%s\n", e.message());
    }
  }
}

// ---- Reading VRML text ----

std::unique_ptr<VrmlMFNode> VrmlScene::readText(const char* text, VrmlDefScope* scope) {
  installEngineHooks();
  if (!text) throw VrmlLoadingError("No VRML string specified", nullptr, -1, -1);
  auto nodes = std::make_unique<VrmlMFNode>();
  VrmlParser parser(text, std::strlen(text), nullptr);
  parser.parseScene(*nodes, scope);
  return nodes;
}

std::unique_ptr<VrmlMFNode> VrmlScene::readFile(Doc2& doc, VrmlDefScope* scope) {
  installEngineHooks();
  Doc2InputStream in(doc);
  if (!in) throw VrmlLoadingError("Can't open file for reading", doc.url(), -1, -1);
  auto nodes = std::make_unique<VrmlMFNode>();
  VrmlParser parser(in, doc.url());
  parser.parseScene(*nodes, scope);
  return nodes;
}

std::unique_ptr<VrmlMFNode> VrmlScene::readUrlList(const VrmlMFString* urls, const Doc2* base,
                                                   VrmlDefScope* scope, std::string* readFrom) {
  // Entries are tried in order and the first that parses is the result. As in loadURL(), the error
  // thrown at the end is the first one met, not the last.
  if (!urls || urls->size() == 0) throw VrmlLoadingError("No usable URL found", nullptr, -1, -1);
  VrmlLoadingError remembered("No usable URL found", nullptr, -1, -1);
  bool haveError = false;
  for (int i = 0; i < urls->size(); ++i) {
    if (!urls->element(i)) continue;
    Doc2 doc(urls->element(i), base);
    try {
      std::unique_ptr<VrmlMFNode> nodes = readFile(doc, scope);
      // Reports the address of the entry that worked, as the document resolved it against base,
      // and not the entry's position in the list.
      if (readFrom) *readFrom = doc.url() ? doc.url() : "";
      return nodes;
    } catch (const VrmlLoadingError& e) {
      if (!haveError) {
        remembered = e;
        haveError = true;
      }
    }
  }
  throw remembered;
}

VrmlNodeTypeDecl* VrmlScene::readExternProto(const VrmlMFString* urls, const Doc2* base) {
  installEngineHooks();
  return urls ? readVrmlExternProto(*urls, base) : nullptr;
}

// ---- Writing ----

bool VrmlScene::save(const char* fileName) {
  if (!fileName) return false;
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  write(out);
  // Flushed before the state is tested, so a write that fails only when the buffer is emptied, as
  // on a full disk, still makes the result false.
  out.flush();
  return static_cast<bool>(out);
}

// ---- Nodes ----

VrmlNode* VrmlScene::findNodeByName(const char* name) const {
  return name && scope_ ? scope_->lookupDefNode(name) : nullptr;
}

void VrmlScene::removeNodeFrom(VrmlNode* holder, VrmlNode* node, std::unordered_set<const VrmlNode*>& visited) {
  // A node reached twice (USE) or a cycle through fields is searched once.
  if (!visited.insert(holder).second) return;
  VrmlNodeTypeDecl* type = holder->typeDecl();
  if (!type) return;
  for (const VrmlInterfaceDecl& decl : type->fields()) {
    // The field is changed in place through the const accessor, so the holder has to be marked
    // changed and its bounds dirty by hand below.
    VrmlField* f = const_cast<VrmlField*>(holder->fieldValue(decl.name()));
    if (!f) continue;
    if (decl.type() == VrmlField::SFNODE) {
      auto* sf = static_cast<VrmlSFNode*>(f);
      if (sf->get() == node) {
        sf->setValue(nullptr);
        holder->markChanged();
        holder->markBoundsDirty(true);
      } else if (sf->get()) {
        removeNodeFrom(sf->get(), node, visited);
      }
    } else if (decl.type() == VrmlField::MFNODE) {
      auto* mf = static_cast<VrmlMFNode*>(f);
      if (mf->remove(node)) {
        holder->markChanged();
        holder->markBoundsDirty(true);
      }
      // The search goes on after a removal, since USE can place the same node under several
      // holders.
      for (int i = 0; i < mf->size(); ++i)
        if (mf->element(i)) removeNodeFrom(mf->element(i), node, visited);
    }
  }
}

void VrmlScene::removeNode(VrmlNode* node) {
  if (!node) return;
  // The tree may hold the last reference; without this one the node could be destroyed before the
  // bind stack is looked at below.
  node->retain();
  std::unordered_set<const VrmlNode*> visited;
  removeNodeFrom(&root_, node, visited);
  if (VrmlNodeViewpoint* vp = nodeAsViewpoint(node)) viewpointStack().unbindNode(vp);
  modified_ = true;
  boundsUpdatePending_ = true;
  node->release();
}

// ---- Bindable nodes ----

void VrmlScene::registerBindable(VrmlBindableKind kind, VrmlNode* n) {
  if (!n) return;
  // Appended in the order the nodes join the world. bindFirstOfEachKind() relies on this order,
  // and so do viewpoint indexes and stepping from one viewpoint to the next.
  registries_[static_cast<int>(kind)].push_back(n);
  if (kind == VrmlBindableKind::Viewpoint)
    for (Viewer* v : snapshot(viewers_)) v->viewpointsChanged(false);
}

void VrmlScene::unregisterBindable(VrmlBindableKind kind, VrmlNode* n) {
  if (!n) return;
  VrmlBindStack& stack = bindStack(kind);
  // unbindNode() marks the world modified and tells the viewers even when the node is not on the
  // stack, so it is called only for one that is.
  if (stack.contains(n)) stack.unbindNode(n);
  std::list<VrmlNode*>& registry = registries_[static_cast<int>(kind)];
  // The size before and after shows whether n was registered at all; if it was not, the viewers
  // hear nothing.
  const auto before = registry.size();
  registry.remove(n);
  if (kind != VrmlBindableKind::Viewpoint || registry.size() == before) return;
  // Each viewer is told whether the viewpoint that went is the one it is using, so the answer can
  // differ between viewers.
  for (Viewer* v : snapshot(viewers_))
    v->viewpointsChanged(static_cast<const VrmlNode*>(v->currentViewpoint()) == n);
}

VrmlNodeBackground* VrmlScene::boundBackground() const {
  return nodeAsBackground(bindStack(VrmlBindableKind::Background).top());
}
VrmlNodeFog* VrmlScene::boundFog() const { return nodeAsFog(bindStack(VrmlBindableKind::Fog).top()); }
VrmlNodeNavigationInfo* VrmlScene::boundNavigationInfo() const {
  return nodeAsNavigationInfo(bindStack(VrmlBindableKind::NavigationInfo).top());
}
VrmlNodeViewpoint* VrmlScene::boundViewpoint() const {
  return nodeAsViewpoint(bindStack(VrmlBindableKind::Viewpoint).top());
}

bool VrmlScene::headlightRequested() const {
  const VrmlNodeNavigationInfo* info = boundNavigationInfo();
  // Without a bound NavigationInfo the headlight is on, which is also the field's default in
  // VRML97.
  return !info || info->headlight().get();
}

void VrmlScene::sendSetBind(VrmlNode* node) {
  if (node && node->scene() == this) sendBindTrue(node, now_);
}

VrmlNode* VrmlScene::viewpointAfter(const VrmlNode* viewpoint) const {
  const std::list<VrmlNode*>& vps = viewpoints();
  if (vps.empty()) return nullptr;
  // Null means the start of the list. From there the order is circular: after the last of three
  // viewpoints comes the first. A viewpoint that is not registered gives null.
  if (!viewpoint) return vps.front();
  auto it = std::find(vps.begin(), vps.end(), viewpoint);
  if (it == vps.end()) return nullptr;
  ++it;
  return it == vps.end() ? vps.front() : *it;
}

VrmlNode* VrmlScene::viewpointBefore(const VrmlNode* viewpoint) const {
  const std::list<VrmlNode*>& vps = viewpoints();
  if (vps.empty()) return nullptr;
  // The mirror image of viewpointAfter(): null gives the last viewpoint, and before the first
  // comes the last.
  if (!viewpoint) return vps.back();
  auto it = std::find(vps.begin(), vps.end(), viewpoint);
  if (it == vps.end()) return nullptr;
  return it == vps.begin() ? vps.back() : *std::prev(it);
}

int VrmlScene::indexOfViewpoint(const VrmlNode* viewpoint) const {
  const std::list<VrmlNode*>& vps = viewpoints();
  int i = 0;
  for (const VrmlNode* n : vps) {
    if (n == viewpoint) return i;
    ++i;
  }
  return -1;
}

VrmlNode* VrmlScene::viewpointAt(int index) const {
  const std::list<VrmlNode*>& vps = viewpoints();
  if (index < 0) return nullptr;
  // Counts down to zero, so index 2 passes two entries and answers the third. An index past the
  // end runs out of the loop and gives null.
  for (VrmlNode* n : vps)
    if (index-- == 0) return n;
  return nullptr;
}

VrmlNode* VrmlScene::findViewpointByDescription(const char* text) const {
  const std::list<VrmlNode*>& vps = viewpoints();
  if (!text) return nullptr;
  for (VrmlNode* n : vps) {
    const VrmlNodeViewpoint* vp = nodeAsViewpoint(n);
    const char* d = vp ? vp->description().get() : nullptr;
    // A missing description counts as empty, so searching for "" finds the first viewpoint that
    // has none.
    if (std::strcmp(d ? d : "", text) == 0) return n;
  }
  return nullptr;
}

VrmlNode* VrmlScene::findViewpointByName(const char* name) const {
  const std::list<VrmlNode*>& vps = viewpoints();
  if (!name) return nullptr;
  for (VrmlNode* n : vps)
    if (std::strcmp(n->defName(), name) == 0) return n;
  return nullptr;
}

// ---- Viewers ----

void VrmlScene::attachViewer(Viewer* viewer) {
  if (viewer) viewers_.push_back(viewer);
}

void VrmlScene::detachViewer(Viewer* viewer) {
  // The active viewer hands over before it leaves the list. If it is also the current viewer, the
  // successor is activated as a whole; otherwise only this world's choice changes. With no
  // successor the world is left without an active viewer.
  if (viewer && viewer == activeViewer_) {
    Viewer* other = firstViewerExcept(viewer);
    if (other && Viewer::currentViewer() == viewer)
      other->activate();
    else
      setActiveViewer(other);
  }
  viewers_.remove(viewer);
  // An unload may be going through its own copy of the list; striking the viewer out there keeps
  // unload() from deleting one that has already gone.
  if (unloadingViewers_)
    unloadingViewers_->erase(std::remove(unloadingViewers_->begin(), unloadingViewers_->end(), viewer),
                             unloadingViewers_->end());
  if (activeViewer_ == viewer) activeViewer_ = nullptr;
  // With the last viewer gone its objects are gone too, so a new epoch begins and the ids still
  // waiting for deletion are forgotten.
  if (viewers_.empty()) setViewerObjectsExist(false);
}

void VrmlScene::setActiveViewer(Viewer* viewer) {
  if (viewer == activeViewer_) return;
  activeViewer_ = viewer;
  // Rebinds the viewpoint this viewer shows, so the world's bound viewpoint follows the switch.
  if (viewer && viewer->currentViewpoint()) sendBindTrue(viewer->currentViewpoint(), now_);
}

void VrmlScene::setViewerObjectsExist(bool on) {
  if (!on) {
    // The objects of the viewers gone went with them: none is deleted.
    worldsByEpoch().erase(viewerObjectsEpoch_);
    // A new epoch cuts off what nodes remember from the old one. If epoch 5 gives way to 6, a loss
    // reported later under 5 finds no world and is ignored.
    viewerObjectsEpoch_ = ++gLastViewerObjectsEpoch;
    worldsByEpoch()[viewerObjectsEpoch_] = this;
    lostViewerObjects_.clear();
  }
  viewerObjectsExist_ = on;
}

void VrmlScene::viewerObjectLost(std::uint32_t epoch, bool texture, int id) noexcept {
  if (id <= 0) return;
  // Found only while the epoch is the current one of a living world. Ids from an earlier epoch
  // must not be queued, since the same numbers may by now name other objects.
  const auto world = worldsByEpoch().find(epoch);
  if (world == worldsByEpoch().end()) return;
  try {
    world->second->lostViewerObjects_.push_back({texture, id});
  } catch (...) {
    // Out of memory: the object stays until the viewers go.
  }
}

Viewer* VrmlScene::firstViewerExcept(const Viewer* viewer) const {
  for (Viewer* v : viewers_)
    if (v != viewer) return v;
  return nullptr;
}

// ---- Pointer events ----

void VrmlScene::dispatchPointerEvent(VrmlNode* node, double time, bool isOver, bool isActive, const double point[3]) {
  if (!node) return;
  // Handled first and returned from, so an Anchor does not reach the group branch. Pressing while
  // over it follows the link; merely being over it reports its description, its first address or
  // both.
  if (VrmlNodeAnchor* anchor = nodeAsAnchor(node)) {
    if (isOver && isActive) {
      // May replace this world's contents, the Anchor among them.
      anchor->followLink();
    } else if (isOver) {
      const char* description = anchor->description().get();
      const char* url = anchor->url().size() > 0 ? anchor->url().element(0) : nullptr;
      const bool hasDescription = description && description[0], hasUrl = url && url[0];
      if (hasDescription && hasUrl)
        activeSystem->reportDebug("%s (%s)", description, url);
      else if (hasDescription || hasUrl)
        activeSystem->reportDebug("%s", hasDescription ? description : url);
    }
    return;
  }
  if (VrmlNodeGroup* group = nodeAsGroup(node)) {
    group->dispatchPointerEvent(time, isOver, isActive, point);
    modified_ = true;
  }
}

// ---- Clock and recording ----

void VrmlScene::setTime(double t) {
  // Shifts the free-running clock so that it goes on from t: with the system at 1000 and t at 10
  // the offset is 990, and a tick at 1001 sets the time to 11.
  if (freeRun_) freeRunOffset_ = activeSystem->currentTime() - t;
  previous_ = now_;
  now_ = t;
  for (Viewer* v : snapshot(viewers_)) v->timeChanged();
  // Tests the step from previous_ to now_, so a start or stop time that falls between two ticks is
  // not missed. With start 5 and stop 8, the step from 4 to 6 starts, reaching 8 does not yet
  // stop, and the step from 8 to 9 does. A step from 4 to 9 starts and stops at once.
  if (recordScheduled_) {
    // NaN compares false everywhere, so it starts and stops nothing.
    if (now_ == recordStart_ || (previous_ < recordStart_ && recordStart_ < now_)) startRecording();
    if (previous_ <= recordStop_ && recordStop_ < now_) stopRecording();
  }
  if (recording_)
    for (Viewer* v : snapshot(viewers_)) v->recordingTick();
}

void VrmlScene::setFreeRunClock(bool freeRun) {
  // Taken only when switching from off to on, so the clock continues from the present time without
  // a jump.
  if (!freeRun_ && freeRun) freeRunOffset_ = activeSystem->currentTime() - now_;
  freeRun_ = freeRun;
}

// ---- The tick ----

void VrmlScene::clearTickLists() {
  // During a walk the lists are told so, and the removal of left entries is finished by dropLeft()
  // when the outermost walk ends.
  for (auto* list : {&timeSensors_, &audioClips_, &scripts_, &movieTextures_}) list->clear(tickWalks_ > 0);
}

bool VrmlScene::tick() {
  if (!isOpen()) return false;
  if (freeRun_) setTime(activeSystem->currentTime() - freeRunOffset_);
  if (now_ != lastTick_) {
    // Taken before the walk, so that a tick nested inside a node's update
    // does not update the nodes a second time for the same time.
    lastTick_ = now_;
    const VrmlSFTime time(now_);
    // Counts walks that are nested through a tick inside a node's update. The work is in the
    // destructor so that the count also falls when an update throws, and only the outermost walk
    // drops left entries, since an enclosing one may still be standing on them.
    struct Walk {
      explicit Walk(VrmlScene& s) : scene(s) { ++scene.tickWalks_; }
      ~Walk() {
        if (--scene.tickWalks_ == 0)
          for (auto* list : {&scene.timeSensors_, &scene.audioClips_, &scene.scripts_, &scene.movieTextures_})
            list->dropLeft();
      }
      VrmlScene& scene;
    } walk(*this);
    for (auto* list : {&timeSensors_, &audioClips_, &scripts_, &movieTextures_}) list->update(time);
  }
  // Follows the walk because replacing the world takes out the very nodes that the walk updates.
  // It runs even when the time has not moved, so a request does not have to wait for the clock.
  performPendingRequest();
  return modified_;
}

void VrmlScene::render(Viewer* viewer) {
  // Scoped lights go in before the tree, so they are in place when its shapes are drawn.
  for (VrmlNodeLight* light : scopedLights_) light->insertScopedLight(viewer);
  static const double kIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  root_.render(viewer, VrmlRenderState(VrmlRenderState::kCullInside, kIdentity));
  viewerObjectsExist_ = true;
  forceRefresh_ = false;
  frameRate_ = viewer->currentFrameRate();
}

void VrmlScene::openRecordFile() {
  bool created = false;
  char* name = activeSystem->expandFilePattern(recordPattern_.c_str(), worldUrl(), &created);
  if (name)
    recordFileName_ = name;
  else
    activeSystem->reportWarning("%s\n", "Can't open VRML record file.");
  // True only if the call above made the file, so forgetRecordFile() leaves a file alone that was
  // there before.
  recordFileUntouched_ = name && created;
  delete[] name;
}

void VrmlScene::forgetRecordFile() {
  // Removed only while still empty: a file the user has since filled is
  // theirs.
  struct stat info {};
  if (recordFileUntouched_ && stat(recordFileName_.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
      info.st_size == 0)
    activeSystem->deleteFile(recordFileName_.c_str());
  recordFileUntouched_ = false;
  recordFileName_.clear();
}

void VrmlScene::startRecording() {
  if (recording_) return;
  recordStartedAt_ = now_;
  // Set before the file is opened and the viewers are told, so code they call back into already
  // sees a running recording.
  recording_ = true;
  if (recordToFile_) openRecordFile();
  for (Viewer* v : snapshot(viewers_)) v->recordingStarted();
}

void VrmlScene::stopRecording() {
  if (!recording_) return;
  recordStoppedAt_ = now_;
  recording_ = false;
  if (recordToFile_) {
    // Without a file name openRecordFile() has already given its warning, so a second one is left
    // out.
    if (!saveRecording() && !recordFileName_.empty())
      activeSystem->reportWarning("Could not save the recording to \"%s\".\n", recordFileName_.c_str());
    // Dropped so that the next recording starts without these samples.
    recorder_.reset();
    recordFileName_.clear();
  }
  for (Viewer* v : snapshot(viewers_)) v->recordingStopped();
}

void VrmlScene::setRecordToFile(bool on) {
  if (on == recordToFile_) return;
  recordToFile_ = on;
  if (!recording_) return;
  // Kept under the other setting, the values would land in the next
  // recording's file.
  recorder_.reset();
  forgetRecordFile();
  // recordStartedAt_ is left alone, so samples in the new file are still timed from the start of
  // the recording.
  if (on) openRecordFile();
}

void VrmlScene::recordFieldEvent(const char* nodeName, const char* fieldName, const VrmlField& value) {
  if (!recording_ || !recordToFile_) return;
  // Made with the first sample, so a null recorder_ means that nothing was recorded;
  // writeRecording() depends on this.
  if (!recorder_) recorder_ = std::make_unique<VrmlSceneRecord>();
  constexpr std::size_t kMaxName = 256;
  // Each name is cut to 256 characters, so a "node.field" key has at most 513. Null names count as
  // empty.
  std::string key = std::string(nodeName ? nodeName : "").substr(0, kMaxName);
  key += '.';
  key += std::string(fieldName ? fieldName : "").substr(0, kMaxName);
  recorder_->addSample(now_, key, value);
  lastSampleTime_ = now_;
}

void VrmlScene::writeRecording(std::ostream& os) {
  write(os);
  // Measured to the last sample, not to the stop: a recording started at 10 with samples at 12 and
  // 15 and stopped at 20 lasts 5. If the only samples were taken at the start time, the duration
  // is 0 and just the world is written.
  const double duration = lastSampleTime_ - recordStartedAt_;
  // Also a NaN: no replay can be timed by it.
  if (!recorder_ || !(duration > 0.0)) return;
  os << "\n###### Recorded animation START ######\n\n";
  recorder_->writeReplay(os, recordStartedAt_, duration);
  os << "\n###### Recorded animation END ######\n\n";
}

bool VrmlScene::saveRecording() {
  if (recordFileName_.empty()) return false;
  // From here on the file is to hold a recording, so forgetRecordFile() must no longer remove it.
  recordFileUntouched_ = false;
  std::ofstream out(recordFileName_, std::ios::binary | std::ios::trunc);
  if (!out) return false;
  writeRecording(out);
  out.flush();
  return static_cast<bool>(out);
}

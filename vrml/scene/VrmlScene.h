// VrmlScene: one world.
//
// A world holds a root group with the world's top-level nodes, the DEF-name
// scope with its PROTO types and routes, the documents it was read from, the
// registries and bind stacks of its bindable nodes, the lists of nodes the
// clock ticks, the viewers that show it and its clock and host settings.
//
// A world is created unopened: nothing is read until the first open, and the
// last close empties it again (closing every figure that shows it first), so
// the host's world registry can keep a world across opens. Opens are counted.
//
// The host's world registry owns worlds and deletes them through the virtual
// destructor. Nodes are reference counted; the node lists here hold plain
// pointers that nodes add and remove themselves.
#ifndef LM_VRML_SCENE_VRMLSCENE_H
#define LM_VRML_SCENE_VRMLSCENE_H

#include "vrml/core/VrmlNode.h"
#include "vrml/media/TextureImageCache.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/scene/VrmlBindStack.h"
#include "vrml/scene/VrmlTickList.h"

#include <algorithm>
#include <cstdint>
#include <iosfwd>
#include <list>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

class Doc2;
class Viewer;
class VrmlDefScope;
class VrmlMFNode;
class VrmlMFString;
class VrmlSFTime;
class VrmlSceneRecord;
class VrmlNodeBackground;
class VrmlNodeFog;
class VrmlNodeLight;
class VrmlNodeNavigationInfo;
class VrmlNodeTypeDecl;
class VrmlNodeViewpoint;
class VrmlTimeDependent;

class VrmlScene {
public:
  // Host flags of the world (bit 0 is set at creation).
  static constexpr int kHostFlagView = 1;
  static constexpr int kHostFlagRemoteView = 2;
  static constexpr int kHostFlagNoClientUpdates = 4;

  // A world named by url (null: none); nothing is read until open().
  explicit VrmlScene(const char* url = nullptr);
  VrmlScene(const VrmlScene&) = delete;
  VrmlScene& operator=(const VrmlScene&) = delete;
  // A world still open is closed once completely (its figures deleted).
  virtual ~VrmlScene();

  // "LMVRML" and "0.10.0", as scripts see them through the Browser object.
  virtual const char* getName() const;
  virtual const char* getVersion() const;

  // ---- Opening and closing ----

  // The first open resets the world and reads its document; further opens
  // only count. Throws VrmlLoadingError when the first read fails, and the
  // world then stays closed (a later open tries again).
  void open();
  // The last close deletes the figures showing the world, empties it and
  // drops its scope; the documents and settings stay. A close of a closed
  // world does nothing.
  void close();
  int openCount() const noexcept { return openCount_; }
  bool isOpen() const noexcept { return openCount_ > 0; }

  // The figures of a closing world are deleted through the host, which owns
  // them; it installs this hook at start-up. Without it, viewers are only
  // detached.
  using FigureDeleter = void (*)(Viewer* viewer);
  static void setFigureDeleter(FigureDeleter deleter) noexcept;

  // ---- Loading ----

  // Reads the world document into a fresh scope and makes it the world's
  // contents, binding the first bindable node of each kind. Throws
  // VrmlLoadingError, leaving the world as it was.
  void loadWorld();
  // "#Name" binds the world's node of that name; anything else loads the
  // world from the URL (resolved against the world document, unless it is
  // resolved already), or from localFile when given. Throws
  // VrmlLoadingError; the world is unchanged then.
  void loadWorldFromUrl(const char* url, const char* localFile = nullptr, bool resolved = false);
  // Tries the URLs in order: "#" names and world files load here, other
  // URLs go to the system's outside browser. Throws the first error when no
  // URL could be handled. resolved: the URLs were resolved by the caller
  // (an Anchor, against the file that holds it) and are read as they stand.
  void loadURL(const VrmlMFString* urls, const VrmlMFString* parameters, bool resolved = false);
  // Makes the nodes the world's contents, under the scope (taken over) and
  // the documents (taken over; null: an empty document). The caller tells
  // the viewers before and after.
  void replaceWorld(const VrmlMFNode& nodes, VrmlDefScope* scope, Doc2* worldDoc, Doc2* localDoc);
  // Re-reads the world document; false when it cannot be opened or parsed
  // (the world is then unchanged).
  bool reload();

  // Requests kept for the next tick, unless one of either kind is pending.
  void deferLoadURL(const VrmlMFString& urls, const VrmlMFString& parameters);
  void deferReplaceWorld(const VrmlMFNode& nodes, VrmlDefScope* scope);
  bool hasPendingRequest() const noexcept { return pendingUrls_ || pendingNodes_; }
  // Carries out a deferred request, if any (the tick calls it). Load errors
  // are reported through the engine's error channel.
  void performPendingRequest();

  // ---- Reading VRML text (the nodes belong to the caller) ----

  // Throws VrmlLoadingError ("No VRML string specified" for null text).
  static std::unique_ptr<VrmlMFNode> readText(const char* text, VrmlDefScope* scope);
  // The document's local file; "Can't open file for reading" when it cannot
  // be opened.
  static std::unique_ptr<VrmlMFNode> readFile(Doc2& doc, VrmlDefScope* scope);
  // The first URL of the list that reads, each resolved against base; with
  // readFrom, the resolved URL of the file that was read is stored there.
  static std::unique_ptr<VrmlMFNode> readUrlList(const VrmlMFString* urls, const Doc2* base,
                                                 VrmlDefScope* scope, std::string* readFrom = nullptr);
  // The PROTO type an EXTERNPROTO names (a reference is held for the
  // caller, who releases it), or null; failures are warnings.
  static VrmlNodeTypeDecl* readExternProto(const VrmlMFString* urls, const Doc2* base);

  // ---- Writing ----

  // The world as a VRML97 file / as simple-chain text. A world that is not
  // open writes the header (the description and "R#" for the chain).
  void write(std::ostream& os);
  void writeSimpleChain(std::ostream& os);
  // write() into the file, created or truncated; true when no stream error
  // occurred.
  bool save(const char* fileName);

  // ---- Nodes ----

  // The node of that DEF name in the world's scope (not in PROTO bodies);
  // null for a null name or a world without scope.
  VrmlNode* findNodeByName(const char* name) const;
  // Takes the node out of every node field of the world (without events),
  // unbinds it when it is a Viewpoint, and drops the reference the fields
  // held.
  void removeNode(VrmlNode* node);

  VrmlNodeGroup& root() noexcept { return root_; }
  const VrmlNodeGroup& root() const noexcept { return root_; }
  VrmlDefScope* scope() const noexcept { return scope_.get(); }
  const Doc2* worldDoc() const noexcept { return worldDoc_.get(); }
  const Doc2* localDoc() const noexcept { return localDoc_.get(); }
  // The world document's URL, or null.
  const char* worldUrl() const noexcept;

  // ---- Node lists (plain pointers; nodes add and remove themselves) ----

  // The four lists the tick walks, in its order (see VrmlTimeDependent for
  // how a node joins and leaves). While a tick walks them, a node that
  // leaves is set to null in place and dropped when the walk ends, so the
  // lists may hold null entries during a tick.
  void registerTimeSensor(VrmlTimeDependent* n) { timeSensors_.add(n); }
  void unregisterTimeSensor(VrmlTimeDependent* n) { timeSensors_.remove(n, tickWalks_ > 0); }
  void registerAudioClip(VrmlTimeDependent* n) { audioClips_.add(n); }
  void unregisterAudioClip(VrmlTimeDependent* n) { audioClips_.remove(n, tickWalks_ > 0); }
  void registerScript(VrmlTimeDependent* n) { scripts_.add(n); }
  void unregisterScript(VrmlTimeDependent* n) { scripts_.remove(n, tickWalks_ > 0); }
  void registerMovieTexture(VrmlTimeDependent* n) { movieTextures_.add(n); }
  void unregisterMovieTexture(VrmlTimeDependent* n) { movieTextures_.remove(n, tickWalks_ > 0); }
  const std::list<VrmlTimeDependent*>& timeSensors() const noexcept { return timeSensors_.entries(); }
  const std::list<VrmlTimeDependent*>& audioClips() const noexcept { return audioClips_.entries(); }
  const std::list<VrmlTimeDependent*>& scripts() const noexcept { return scripts_.entries(); }
  const std::list<VrmlTimeDependent*>& movieTextures() const noexcept { return movieTextures_.entries(); }

  // PointLights and SpotLights: render switches them on before the root
  // group, so they light the whole world wherever they stand.
  void registerScopedLight(VrmlNodeLight* n) { scopedLights_.push_back(n); }
  void unregisterScopedLight(VrmlNodeLight* n) { scopedLights_.remove(n); }
  const std::list<VrmlNodeLight*>& scopedLights() const noexcept { return scopedLights_; }

  // ---- Bindable nodes ----
  //
  // Each of the four kinds has a registry, every node of the kind that
  // belongs to the world in the order it joined (document order for a loaded
  // world), and a bind stack whose top is the bound node. A node joins the
  // registry when it is made for the world or added to it, and leaves it
  // when it dies or moves to another world; leaving the registry takes it
  // off the stack as well, telling the viewers it was unbound, so neither
  // the world nor a viewer keeps a pointer to a dead node. Both hold plain
  // pointers. Viewpoints that join or leave are told to every viewer
  // (viewpointsChanged: whether the one leaving was the viewer's current
  // one).

  void registerBindable(VrmlBindableKind kind, VrmlNode* n);
  void unregisterBindable(VrmlBindableKind kind, VrmlNode* n);
  void registerBackground(VrmlNode* n) { registerBindable(VrmlBindableKind::Background, n); }
  void unregisterBackground(VrmlNode* n) { unregisterBindable(VrmlBindableKind::Background, n); }
  void registerFog(VrmlNode* n) { registerBindable(VrmlBindableKind::Fog, n); }
  void unregisterFog(VrmlNode* n) { unregisterBindable(VrmlBindableKind::Fog, n); }
  void registerNavigationInfo(VrmlNode* n) { registerBindable(VrmlBindableKind::NavigationInfo, n); }
  void unregisterNavigationInfo(VrmlNode* n) { unregisterBindable(VrmlBindableKind::NavigationInfo, n); }
  void registerViewpoint(VrmlNode* n) { registerBindable(VrmlBindableKind::Viewpoint, n); }
  void unregisterViewpoint(VrmlNode* n) { unregisterBindable(VrmlBindableKind::Viewpoint, n); }

  const std::list<VrmlNode*>& registry(VrmlBindableKind kind) const noexcept {
    return registries_[static_cast<int>(kind)];
  }
  const std::list<VrmlNode*>& backgrounds() const noexcept { return registry(VrmlBindableKind::Background); }
  const std::list<VrmlNode*>& fogs() const noexcept { return registry(VrmlBindableKind::Fog); }
  const std::list<VrmlNode*>& navigationInfos() const noexcept {
    return registry(VrmlBindableKind::NavigationInfo);
  }
  const std::list<VrmlNode*>& viewpoints() const noexcept { return registry(VrmlBindableKind::Viewpoint); }

  VrmlBindStack& bindStack(VrmlBindableKind kind) noexcept { return stacks_[static_cast<int>(kind)]; }
  const VrmlBindStack& bindStack(VrmlBindableKind kind) const noexcept {
    return stacks_[static_cast<int>(kind)];
  }
  VrmlBindStack& backgroundStack() noexcept { return bindStack(VrmlBindableKind::Background); }
  VrmlBindStack& fogStack() noexcept { return bindStack(VrmlBindableKind::Fog); }
  VrmlBindStack& navigationInfoStack() noexcept { return bindStack(VrmlBindableKind::NavigationInfo); }
  VrmlBindStack& viewpointStack() noexcept { return bindStack(VrmlBindableKind::Viewpoint); }

  // The bound node of each kind (looking through a PROTO instance), or null.
  VrmlNodeBackground* boundBackground() const;
  VrmlNodeFog* boundFog() const;
  VrmlNodeNavigationInfo* boundNavigationInfo() const;
  VrmlNodeViewpoint* boundViewpoint() const;
  // The bound NavigationInfo's headlight; true when none is bound.
  bool headlightRequested() const;
  // Sends set_bind TRUE at the world's time to a node of this world.
  void sendSetBind(VrmlNode* node);

  // Viewpoints in document order: the next (null: the first; wrapping), the
  // previous (null: the last; wrapping), the position, the one at an index.
  VrmlNode* viewpointAfter(const VrmlNode* viewpoint) const;
  VrmlNode* viewpointBefore(const VrmlNode* viewpoint) const;
  int indexOfViewpoint(const VrmlNode* viewpoint) const;
  VrmlNode* viewpointAt(int index) const;
  VrmlNode* findViewpointByDescription(const char* text) const;
  VrmlNode* findViewpointByName(const char* name) const;

  // ---- Viewers ----

  void attachViewer(Viewer* viewer);
  // A detaching active viewer hands the world to the first other viewer.
  void detachViewer(Viewer* viewer);
  // A new active viewer with a current Viewpoint rebinds it.
  void setActiveViewer(Viewer* viewer);
  Viewer* activeViewer() const noexcept { return activeViewer_; }
  Viewer* firstViewerExcept(const Viewer* viewer) const;
  const std::list<Viewer*>& viewers() const noexcept { return viewers_; }

  // ---- Pointer events ----

  // A pointer event on the pick target node (the group the viewer found
  // under the pointer; null does nothing): an Anchor follows its link when
  // pressed over (isOver and isActive) and names its link on the debug
  // channel when the pointer is only over it; any other group hands the
  // event to its first enabled pointing-device sensor, and the world counts
  // as changed. point is the hit point in world coordinates.
  void dispatchPointerEvent(VrmlNode* node, double time, bool isOver, bool isActive, const double point[3]);

  // ---- What the world's nodes reach ----

  // Something changed since the host last redrew: every node's markChanged
  // raises it; the host's poll lowers it after redrawing.
  bool modified() const noexcept { return modified_; }
  void setModified(bool on) noexcept { modified_ = on; }

  // Raised when a node of the world is marked bounds-dirty (or made); the
  // next node asked whether its bounds are dirty first runs
  // propagateBVolumeDirty once and lowers it.
  bool boundsUpdatePending() const noexcept { return boundsUpdatePending_; }
  void setBoundsUpdatePending(bool on) noexcept { boundsUpdatePending_ = on; }

  // The number of the current write pass. Each write of the world, in
  // either text form, starts with nextWritePass(); a node written once in a
  // pass is written as a reference after that.
  std::uint32_t writePass() const noexcept { return writePass_; }
  std::uint32_t nextWritePass() noexcept { return ++writePass_; }

  // Marks bounds dirty along every path from the root to a node whose
  // bounds changed.
  void propagateBVolumeDirty() { root_.propagateChangeFromRoot(2); }

  // Set once the world has rendered into its viewers, cleared at open and
  // when the last viewer detaches. Nodes tell whether the objects they keep
  // are still valid by the count below (VrmlViewerObject), which the flag
  // cannot do during the first frame.
  bool viewerObjectsExist() const noexcept { return viewerObjectsExist_; }
  void setViewerObjectsExist(bool on);
  // Counts the times the viewers' objects were lost (an open, the last viewer
  // detaching). An object id a node keeps from an earlier count names an
  // object of viewers that are gone: it is replaced, never drawn or deleted.
  // Unlike the flag, the count also tells apart an object made earlier in
  // the first frame (a node reached twice) from one of a viewer gone. The
  // counts are unique in the process: no two worlds, nor two periods of one
  // world, share one.
  std::uint32_t viewerObjectsEpoch() const noexcept { return viewerObjectsEpoch_; }

  // An object that a node kept from its world's viewers when the count was
  // epoch, and that nobody will give back: its node went (removed, or its
  // world reloaded or replaced). While the count stands, the world keeps it
  // for its viewers' next frame (takeLostViewerObjects); an object of a
  // count gone went with its viewers, and is only forgotten.
  static void viewerObjectLost(std::uint32_t epoch, bool texture, int id) noexcept;
  struct LostViewerObject {
    bool texture;  // a texture object; otherwise a display object
    int id;
  };
  // The objects lost since the last call, for a viewer of the world to
  // delete with its GL context current. All the world's viewers share their
  // GL objects, so any one of them may.
  std::vector<LostViewerObject> takeLostViewerObjects() noexcept { return std::exchange(lostViewerObjects_, {}); }

  // Texture nodes and Background count as changed while this is raised (at
  // open, when a viewer's texture limit or antialiasing changes); a render
  // lowers it.
  bool forceRefresh() const noexcept { return forceRefresh_; }
  void setForceRefresh(bool on) noexcept {
    if (on) ++forceRefreshCount_;
    forceRefresh_ = on;
  }
  // Counts the times the flag was raised. The texture nodes and Background
  // keep the count they last drew at and rebuild once per raise: the flag
  // drops after the first pass of a frame, before the shapes of the
  // transparent pass draw, and a node drawn by many shapes would rebuild
  // for each of them while it stands.
  std::uint32_t forceRefreshCount() const noexcept { return forceRefreshCount_; }

  // The decoded texture images the world's nodes share.
  TextureImageCache& textureImages() noexcept { return textureImages_; }

  // The node bounds propagation starts from: the root group.
  VrmlNode* rootNode() noexcept { return &root_; }

  // ---- Clock and host settings ----

  // The world's current time in seconds.
  double now() const noexcept { return now_; }
  // The value of now before its last change.
  double previous() const noexcept { return previous_; }
  // Sets the clock (a free-running clock keeps running from t), tells the
  // viewers and starts or stops a scheduled recording that the step reaches.
  void setTime(double t);
  // Switching free-run on continues from the current time without a jump;
  // switching it off freezes the time where it is.
  void setFreeRunClock(bool freeRun);
  bool freeRunClock() const noexcept { return freeRun_; }

  // One step of the world, run by the host's poll for every world and by a
  // viewer's pointer handling for its own: a free-running clock takes the
  // system time; when the time differs from the last step's, the four tick
  // lists are updated with it (see VrmlTimeDependent); then one deferred
  // world replacement or URL load is carried out. Answers whether the world
  // changed since the host last lowered the flag (modified); false, doing
  // nothing, for a world that is not open. Reports, never throws.
  bool tick();

  // Draws the world once into viewer: the scoped lights first, then the root
  // group with culling off (its render state says "wholly inside"); then
  // the world counts as rendered (viewerObjectsExist), forceRefresh drops
  // and frameRate takes the viewer's.
  void render(Viewer* viewer);

  // ---- Recording ----
  //
  // A recording runs from a start (the host's Recording property, a figure's
  // record control, or the clock entering the scheduled interval) to a stop
  // (the same controls, the simulation block's end, the clock leaving the
  // interval, or the world's close). With recordToFile (the host's Record3D)
  // set, the record file is made from the pattern at the start, every field
  // value written into the world's nodes from outside is kept with its time,
  // and the stop saves the world followed by the replay of those values
  // (VrmlSceneRecord) into the file and forgets them. Without it a recording
  // only tells the viewers, which may record frames of their own.

  // Starting while recording, or stopping while not, does nothing. Both tell
  // the viewers. A record file that cannot be made is warned about ("Can't
  // open VRML record file.") and the recording goes on without one; a save
  // that fails at the stop is warned about too.
  void startRecording();
  void stopRecording();
  bool recording() const noexcept { return recording_; }

  // The one entry for field values written into the world's nodes from
  // outside: the host's field commands and the simulation block's inputs
  // call it before they deliver the value, the remote clients' field events
  // after. While recording to file, a copy of value is kept under
  // "nodeName.fieldName" (each name cut to 256 characters; null reads as
  // "") at the world's current time; otherwise nothing happens.
  void recordFieldEvent(const char* nodeName, const char* fieldName, const VrmlField& value);

  // The record file's text: the world (write), then, when values were kept
  // later than the recording's start, the replay between the lines
  // "###### Recorded animation START ######" and "... END ######".
  void writeRecording(std::ostream& os);
  // writeRecording() into the record file, truncated: false without a record
  // file name (none made, or no recording to file under way) or when the
  // file cannot be written.
  bool saveRecording();
  const char* recordFileName() const noexcept { return recordFileName_.empty() ? nullptr : recordFileName_.c_str(); }
  // Switched during a recording, the values kept so far are dropped (they
  // belong to neither setting) and, when switched on, the record file is
  // made then. Switched off, the record file goes as well when the recording
  // made it and nothing was written to it.
  bool recordToFile() const noexcept { return recordToFile_; }
  void setRecordToFile(bool on);
  bool recordScheduled() const noexcept { return recordScheduled_; }
  void setRecordScheduled(bool on) noexcept { recordScheduled_ = on; }
  double recordStart() const noexcept { return recordStart_; }
  double recordStop() const noexcept { return recordStop_; }
  void setRecordInterval(double start, double stop) noexcept {
    recordStart_ = start;
    recordStop_ = stop;
  }
  // World times of the last start and stop.
  double recordStartedAt() const noexcept { return recordStartedAt_; }
  double recordStoppedAt() const noexcept { return recordStoppedAt_; }
  // A null pattern leaves an empty one.
  void setRecordFilePattern(const char* pattern) { recordPattern_ = pattern ? pattern : ""; }
  double frameRate() const noexcept { return frameRate_; }
  void setFrameRate(double fps) noexcept { frameRate_ = fps; }

  const std::string& description() const noexcept { return description_; }
  void setDescription(const std::string& text) { description_ = text; }
  int hostFlags() const noexcept { return hostFlags_; }
  void setHostFlags(int flags) noexcept { hostFlags_ = flags; }
  const std::string& recordPattern() const noexcept { return recordPattern_; }

private:
  void resetForOpen();
  void unload();
  void emptyBindStacks();
  // The nodes still on one of the world's lists once its contents are gone
  // (held by a script, the host or a pending request) leave it: each is
  // given no world (addToScene with null), which takes it off every list of
  // this one, so none of them reaches the world after its end.
  void detachRemainingNodes();
  void bindFirstOfEachKind();
  void tellViewersPrepare();
  void tellViewersFinish();
  void removeNodeFrom(VrmlNode* holder, VrmlNode* node, std::unordered_set<const VrmlNode*>& visited);
  void clearTickLists();
  void openRecordFile();
  void forgetRecordFile();

  // The lists come before the root group so that they outlive it: nodes
  // leave them from their destructors, which run while the root releases
  // its children.
  std::list<VrmlNode*> registries_[kVrmlBindableKinds];
  std::list<VrmlNodeLight*> scopedLights_;
  VrmlTickList scripts_, timeSensors_, audioClips_, movieTextures_;
  std::list<Viewer*> viewers_;
  // While unload deletes the figures: those still to go. A figure that
  // leaves meanwhile (a callback deleted it) leaves this list too, so a
  // figure made later at its address is not taken for it.
  std::vector<Viewer*>* unloadingViewers_ = nullptr;
  VrmlBindStack stacks_[kVrmlBindableKinds];

  std::unique_ptr<Doc2> worldDoc_;
  std::unique_ptr<Doc2> localDoc_;
  std::unique_ptr<VrmlDefScope> scope_;
  VrmlNodeGroup root_;
  int openCount_ = 0;

  std::unique_ptr<VrmlMFString> pendingUrls_;
  std::unique_ptr<VrmlMFString> pendingParameters_;
  std::unique_ptr<VrmlMFNode> pendingNodes_;
  std::unique_ptr<VrmlDefScope> pendingScope_;

  Viewer* activeViewer_ = nullptr;
  std::string description_;
  std::string recordPattern_ = "%f_anim_%n.wrl";
  int hostFlags_ = kHostFlagView;
  double now_ = 0.0;
  double previous_ = 0.0;
  double lastTick_ = -1.0;  // the time of the last node update; -1 after open
  int tickWalks_ = 0;       // tick list walks under way (a tick may nest)
  double freeRunOffset_ = 0.0;
  bool freeRun_ = false;
  double frameRate_ = 0.0;
  bool recording_ = false;
  bool recordToFile_ = false;
  bool recordScheduled_ = false;
  double recordStart_ = 0.0;
  double recordStop_ = 0.0;
  double recordStartedAt_ = 0.0;
  double recordStoppedAt_ = 0.0;
  double lastSampleTime_ = 0.0;
  std::unique_ptr<VrmlSceneRecord> recorder_;  // made by the first kept value
  std::string recordFileName_;
  // The record file was made by this recording and nothing written to it
  // yet: dropping the recording drops the file too.
  bool recordFileUntouched_ = false;
  std::uint32_t writePass_ = 0;
  bool boundsUpdatePending_ = false;
  bool modified_ = false;
  bool viewerObjectsExist_ = false;
  bool forceRefresh_ = false;
  std::uint32_t viewerObjectsEpoch_ = 0;
  std::vector<LostViewerObject> lostViewerObjects_;
  std::uint32_t forceRefreshCount_ = 0;
  TextureImageCache textureImages_;
};

#endif  // LM_VRML_SCENE_VRMLSCENE_H

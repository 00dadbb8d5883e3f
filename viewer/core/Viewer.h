// Viewer: the interface between the engine and whatever shows a world.
//
// Nodes draw through it (the make, apply, push and add operations), the
// world tells it about bindable nodes, viewpoints, reloads, time and
// recording, and the figure window drives its camera. This base class owns
// what needs no graphics library: the camera, kept relative to the current
// Viewpoint; the undo stack of cameras; the view volume of the last frame and
// the culling test against it; the Viewpoint, NavigationInfo, Background and
// Fog this viewer shows; and the state kept across a reload. The renderer
// derives from it and implements the drawing operations; the figure window
// derives from the renderer.
//
// The virtual operations keep one fixed order, which the renderer and every
// node rely on; new ones go after the last.
//
// The world is not owned. Its bindable nodes are plain pointers into it (no
// counted reference): the world tells its viewers when one goes away
// (viewpointsChanged, bindableNodeUnbound) and they let go of it.
//
// Arrays passed to the make operations are the nodes' own field values,
// borrowed for the call: colours, vectors and points are float triples,
// texture coordinates float pairs, rotations (x, y, z, angle in radians),
// indices int with -1 closing a face or polyline. Every array comes with its
// count (in triples or pairs), and the viewer skips an index that lies
// outside its array: the geometry nodes check their lists and report what is
// wrong, but fields can be written from outside at any time, so the viewer
// never trusts an index either.
#ifndef LM_VIEWER_CORE_VIEWER_H
#define LM_VIEWER_CORE_VIEWER_H

#include "viewer/core/CameraState.h"
#include "viewer/core/ViewerReloadRecord.h"
#include "viewer/core/ViewerSceneLink.h"
#include "vrml/math/VrmlViewVolume.h"

#include <cstddef>
#include <deque>
#include <memory>

class VrmlBSphere;
class VrmlBVolume;
class VrmlNode;
class VrmlNodeBackground;
class VrmlNodeFog;
class VrmlNodeNavigationInfo;
class VrmlNodeViewpoint;
class VrmlScene;

class Viewer {
public:
  // Option bits of makeFaceSet, makeElevationGrid and makeExtrusion.
  enum GeometryOption : unsigned int {
    kCcw = 1,               // front faces are counter-clockwise
    kConvex = 2,            // faces are convex: no tessellation
    kSolid = 4,             // back faces may be culled
    kBeginCap = 8,          // draw the extrusion's first cap
    kEndCap = 16,           // draw the extrusion's last cap
    kColorPerVertex = 64,   // colours per vertex, else per face
    kNormalPerVertex = 128  // normals per vertex, else per face
  };

  // Which pass of a frame is rendering (renderPass).
  enum RenderPass { kPassNone = 0, kPassPick = 1, kPassOpaque = 2, kPassTransparent = 3 };

  // The undo stack keeps at most this many cameras; a longer session drops
  // its oldest steps. A camera is pushed at every drag and key move, so an
  // unbounded stack would grow for as long as a figure stays open.
  static constexpr std::size_t kMaxUndoSteps = 1000;

  // The viewer that was activated last (activate), or null: the figure with
  // the keyboard focus. The world consults it when its active viewer
  // detaches, the canvas gives pointer motion only to it.
  static Viewer* currentViewer() noexcept { return currentViewer_; }

  // Shows scene, which should be non-null (a null one shows nothing and
  // tolerates every operation). Attaches to it and takes its bound
  // Viewpoint, Background, NavigationInfo and Fog. link is how the world is
  // reached (see ViewerSceneLink); it must outlive the viewer.
  explicit Viewer(VrmlScene* scene, ViewerSceneLink& link = ViewerSceneLink::standard());
  Viewer(const Viewer&) = delete;
  Viewer& operator=(const Viewer&) = delete;

  // ===== Virtual operations, in their fixed order =====

  // Detaches from the world; stops being the current viewer.
  virtual ~Viewer();

  // Detaches from the old world, shows scene (null: none) and attaches to it.
  // The old world's nodes are let go; the renderer also takes the new world's
  // bound nodes.
  virtual void attachScene(VrmlScene* scene);
  // A Viewpoint was added to or removed from the world; removedWasCurrent
  // when the removed one was this viewer's current Viewpoint, which the base
  // then leaves (leaveViewpoint) keeping the same view.
  virtual void viewpointsChanged(bool removedWasCurrent);
  // A node was bound (put on top of its bind stack). Only the world's active
  // viewer follows: a Viewpoint other than the current one becomes current
  // and the camera is reset to it (as goToViewpoint does, but without
  // binding it again); a NavigationInfo, Background or Fog becomes current.
  virtual void bindableNodeBound(VrmlNode* node);
  // A node was unbound. A current NavigationInfo, Background or Fog gives
  // way to the world's bound one in every viewer (the node may be about to
  // go); a current Viewpoint does so only in the active viewer, without a
  // camera reset.
  virtual void bindableNodeUnbound(VrmlNode* node);
  // Before the world is read again: records the current Viewpoint and the
  // camera, lets go of the current nodes and marks the world changing. The
  // record is the viewer's and stays valid until restoreStateAfterReload, the
  // next save or the viewer's end.
  virtual const ViewerReloadRecord* saveStateForReload();
  // After the reload: finds the Viewpoint again (by description, then by DEF
  // name; none when there was none), takes the world's bound NavigationInfo,
  // Background and Fog, puts the camera back and redraws.
  virtual void restoreStateAfterReload();
  // Before a new world is loaded: lets go of the current nodes; the world is
  // changing until finishWorldChange.
  virtual void prepareWorldChange();
  // After the load: takes the world's bound nodes and resets the camera.
  virtual void finishWorldChange();
  // Recording and clock notifications; the base does nothing.
  virtual void recordingStarted();
  virtual void recordingStopped();
  virtual void recordingTick();
  virtual void timeChanged();
  // Back to the current Viewpoint's own view (the VRML97 default view from
  // (0, 0, 10) without one): default camera, bound to the Viewpoint, undo
  // stack emptied.
  virtual void resetCamera();
  // The current NavigationInfo's speed; 1 without one.
  virtual double navigationSpeed() const;
  // Asks the window to draw a new frame soon.
  virtual void requestRedraw() = 0;
  // The drawable size in pixels.
  virtual void canvasSize(int* width, int* height) const = 0;
  // Whether a selection pass for picking is running (make operations then
  // draw without keeping anything and answer 0).
  virtual bool isPicking() const = 0;
  virtual double currentFrameRate() const = 0;
  // The navigation part of the view (16 row-major doubles).
  virtual void getNavigationTransform(double out[16]) const = 0;

  // Opens a grouping level (DirectionalLights added inside it light only
  // it). name: the group's DEF name, may be null or empty; retain: non-zero
  // when the caller wants the group kept as an object. Answers an object id
  // to replay with drawObject, or 0 when nothing was kept.
  virtual int beginGroup(const char* name, int retain) = 0;
  virtual void endGroup() = 0;

  // Draws the background at once. Angles in radians; nGroundColors and
  // nSkyColors count the colour triples actually present, so a band is drawn
  // only where both of its colours exist. whc: width, height and components
  // of the six panorama faces (back, bottom, front, left, right, top), 18
  // ints; pixels: the six faces' pixel blocks, each may be null; both may be
  // null for no panorama.
  virtual int makeBackground(int nGroundAngles, const float* groundAngle, int nGroundColors,
                             const float* groundColor, int nSkyAngles, const float* skyAngle,
                             int nSkyColors, const float* skyColor, const int* whc,
                             const unsigned char* const* pixels) = 0;
  // Full sizes along x, y and z.
  virtual int makeBox(float x, float y, float z) = 0;
  virtual int makeCone(float height, float radius, bool bottom, bool side) = 0;
  virtual int makeCylinder(float height, float radius, bool bottom, bool side, bool top) = 0;
  // height: nHeights values, row by row, of which xDimension × zDimension
  // are used (fewer draw nothing); texCoords, normals and colors (each with
  // its count; null or too few: not used) are per grid point, or per
  // quad for colours and normals that are not per vertex.
  virtual int makeElevationGrid(unsigned int mask, int xDimension, int zDimension, int nHeights,
                                const float* height, float xSpacing, float zSpacing, int nTexCoords,
                                const float* texCoords, int nNormals, const float* normals, int nColors,
                                const float* colors) = 0;
  // orientation: nOrientation axis-angle quadruples; scale: nScale (sx, sz)
  // pairs; crossSection: nCrossSection (x, z) pairs; spine: nSpine points.
  virtual int makeExtrusion(unsigned int mask, int nOrientation, const float* orientation, int nScale,
                            const float* scale, int nCrossSection, const float* crossSection, int nSpine,
                            const float* spine, float creaseAngle) = 0;
  // colors and colorIndex may be null (their counts 0).
  virtual int makeLineSet(int nCoords, const float* coords, int nCoordIndex, const int* coordIndex,
                          bool colorPerVertex, int nColors, const float* colors, int nColorIndex,
                          const int* colorIndex) = 0;
  // colors: one per point (nColors of them), or null.
  virtual int makePointSet(int nCoords, const float* coords, int nColors, const float* colors) = 0;
  // Every array other than coords and coordIndex may be null (its count 0).
  virtual int makeFaceSet(unsigned int mask, int nCoords, const float* coords, int nCoordIndex,
                          const int* coordIndex, int nTexCoords, const float* texCoords,
                          int nTexCoordIndex, const int* texCoordIndex, int nNormals,
                          const float* normals, int nNormalIndex, const int* normalIndex, int nColors,
                          const float* colors, int nColorIndex, const int* colorIndex) = 0;
  virtual int makeSphere(float radius) = 0;
  // family 0 serif, 1 sans, 2 typewriter; style 0 plain, 1 bold, 2 italic,
  // 3 bold italic; justify: major and minor, -1 end, 0 middle, 1 begin;
  // strings: nStrings C strings, each may be null.
  virtual int makeText(int family, int style, const int* justify, float size, float spacing,
                       int nStrings, const char* const* strings) = 0;

  // Lights; each answers 0.
  virtual int addDirectionalLight(float ambientIntensity, float intensity, const float* color,
                                  const float* direction) = 0;
  virtual int addPointLight(float ambientIntensity, const float* attenuation, const float* color,
                            float intensity, const float* location, float radius) = 0;
  virtual int addSpotLight(float ambientIntensity, const float* attenuation, float beamWidth,
                           const float* color, float cutOffAngle, const float* direction,
                           float intensity, const float* location, float radius) = 0;

  // Replays an object a make operation answered; answers 0.
  virtual int drawObject(int id) = 0;
  // Gives such an object back.
  virtual void deleteObject(int id) = 0;

  virtual void setLighting(bool on) = 0;
  // fogType "EXPONENTIAL" or "LINEAR"; a visibilityRange of 0 means no fog.
  virtual void applyFog(const float* color, float visibilityRange, const char* fogType) = 0;
  virtual void applyColor(float r, float g, float b, float a) = 0;
  virtual void applyMaterial(float ambientIntensity, const float* diffuse, const float* emissive,
                             float shininess, const float* specular, float transparency) = 0;
  // components of the shape's texture (0 none); colors: the geometry has a
  // Color node.
  virtual void applyTextureMode(int components, bool colors) = 0;

  // Everything drawn from here on is picked as node, until the matching call
  // with null.
  virtual void registerPickTarget(VrmlNode* node) = 0;

  // Stores the largest texture edge in pixels (the renderer first fits the
  // request to what the graphics library allows).
  virtual void setMaxTextureSize(int size);
  // Rescales pixels (width × height × components bytes) in place to
  // newWidth × newHeight; the buffer must hold the larger of the two.
  virtual void scaleTextureImage(int width, int height, int newWidth, int newHeight, int components,
                                 unsigned char* pixels) = 0;
  // Answers a texture id (0 when nothing was made). newName: a texture of
  // its own rather than the shared default one.
  virtual int makeTexture(int width, int height, int components, bool repeatS, bool repeatT,
                          const unsigned char* pixels, bool newName) = 0;
  virtual void bindTexture(int id, int components) = 0;
  virtual void deleteTexture(int id) = 0;
  // centre, scale and translation: float pairs, each may be null (skipped).
  virtual void applyTextureTransform(const float* centre, float rotation, const float* scale,
                                     const float* translation) = 0;

  // A Transform's fields in the VRML97 order. The pop takes the same five
  // arguments (ignored by the renderer, which keeps its own stack).
  virtual void pushTransform(const float* center, const float* rotation, const float* scale,
                             const float* scaleOrientation, const float* translation) = 0;
  virtual void popTransform(const float* center, const float* rotation, const float* scale,
                            const float* scaleOrientation, const float* translation) = 0;
  virtual void pushBillboardTransform(const float* axisOfRotation) = 0;
  virtual void popBillboardTransform(const float* axisOfRotation) = 0;

  // The bound Viewpoint's fields, from its render.
  virtual void applyViewpoint(const float* orientation, const float* position, float fieldOfView,
                              float avatarSize, float visibilityLimit) = 0;

  // Replaces n points (3 floats each) by their eye coordinates.
  virtual void transformPointsToEye(int n, float* points) = 0;

  // The frustum of the last frame (all -1 before the first); owned by the
  // viewer.
  virtual const VrmlViewVolume* viewVolume() const;
  virtual void setViewVolume(const VrmlViewVolume& volume);
  // How volume lies against the stored view volume: -1 wholly outside, 0
  // partly inside or undecided, 1 wholly inside. Only spheres can be
  // classified; a null volume or one of another form answers 0. The render
  // state's cull flag is the caller's business.
  virtual int cullTest(const VrmlBVolume* volume);
  // Debug drawing of a node's sphere with its cull result.
  virtual void drawBoundingSphere(const VrmlBSphere* sphere, int cullResult) = 0;

  // ===== Tessellation =====
  //
  // Vertex grids that need no graphics library, written into arrays the
  // caller allocates: coordinates as x, y, z per point, texture coordinates
  // (texCoords may be null) as s, t and a 0 per point, the same stride.

  // 2n points: the top ring (y = height / 2) then the bottom ring, point i
  // at the angle 2πi/n from +X towards +Z; s runs from 0.75 on +X down
  // through 0.5 on +Z (the seam at -Z), t is 1 at the top, 0 at the bottom.
  static void tessellateCylinder(double height, double radius, int n, float* coords, float* texCoords);
  // n × n points, row by row from the south pole (t = 0) to the north pole
  // (t = 1); longitude 0 (s = 0) lies on -Z and s grows counter-clockwise
  // seen from above.
  static void tessellateSphere(double radius, int n, float* coords, float* texCoords);
  // nSpine × nCrossSection points, spine row by row: each cross section
  // scaled, turned by its orientation and placed in the spine-aligned frame
  // of its spine point. Scales and orientations step with the spine only
  // when there are at least nSpine of them (else the first one serves every
  // point); the caller passes at least one of each. s = i / (nCrossSection
  // - 1), t = j / (nSpine - 1). Needs nCrossSection >= 2 and nSpine >= 2.
  static void tessellateExtrusion(int nOrientation, const float* orientation, int nScale, const float* scale,
                                  int nCrossSection, const float* crossSection, int nSpine,
                                  const float* spine, float* coords, float* texCoords);

  // ===== Non-virtual operations =====

  // Whether the world's active viewer is this one.
  bool isActive() const;
  // Becomes the current viewer and the world's active viewer.
  void activate();

  // The camera: relative to the current Viewpoint while cameraBound(), else
  // in world coordinates.
  const CameraState& camera() const noexcept { return camera_; }
  // camera := c, then cameraChanged.
  void setLocalCamera(const CameraState& c);
  // Marks the camera moved and asks for a frame.
  void cameraChanged();
  // The camera in world coordinates.
  CameraState getWorldCamera() const;
  // Places the camera by a world-coordinate state, then cameraChanged.
  void setWorldCamera(const CameraState& world);
  bool cameraBound() const noexcept { return cameraBound_; }
  // Makes the camera follow the current Viewpoint (true) or stay put in the
  // world (false) without the view jumping. The saved undo steps are carried
  // over too, so undoing still returns to the views they recorded.
  void setCameraBound(bool bound);
  // Whether the camera moved since the renderer last cleared the flag.
  bool cameraChangedFlag() const noexcept { return cameraChangedFlag_; }

  // Makes viewpoint (when it is one of this world's) the current one, sends
  // it set_bind when this is the world's active viewer, then resets the
  // camera in any case.
  void goToViewpoint(VrmlNodeViewpoint* viewpoint);
  // The same with the world's index-th Viewpoint (0 first; out of range
  // changes nothing but the reset). Nothing without a world.
  void goToViewpointIndex(int index);
  // The same with the Viewpoint before / after the current one, wrapping
  // around (from none: the last / the first). Nothing without a world.
  void goToPreviousViewpoint();
  void goToNextViewpoint();
  // Lets go of the current Viewpoint, keeping the same view in world
  // coordinates.
  void leaveViewpoint();

  // The CameraState move of the same name on the camera, then cameraChanged.
  void moveForward(double distance);
  void moveSideways(double distance);
  void moveUp(double distance);
  void turn(double radians);
  void pitch(double radians);
  void roll(double radians);

  // Pushes the camera on the undo stack.
  void saveViewState();
  // Pops the last saved camera back; false (camera untouched) when there is
  // none.
  bool undoMove();
  std::size_t undoDepth() const noexcept { return undoStack_.size(); }

  int maxTextureSize() const noexcept { return maxTextureSize_; }
  VrmlScene* scene() const noexcept { return scene_; }
  // True from prepareWorldChange (or saveStateForReload) until
  // finishWorldChange (or restoreStateAfterReload); the renderer then only
  // clears the window.
  bool worldChanging() const noexcept { return worldChanging_; }
  bool headlightOn() const noexcept { return headlightOn_; }
  void setHeadlightOn(bool on) noexcept { headlightOn_ = on; }
  // One of RenderPass.
  int renderPass() const noexcept { return renderPass_; }

  // The nodes this viewer shows; null when none.
  VrmlNodeViewpoint* currentViewpoint() const noexcept { return currentViewpoint_; }
  VrmlNodeNavigationInfo* currentNavigationInfo() const noexcept { return currentNavigationInfo_; }
  VrmlNodeBackground* currentBackground() const noexcept { return currentBackground_; }
  VrmlNodeFog* currentFog() const noexcept { return currentFog_; }

protected:
  // For the renderer and the figure window.
  void setRenderPass(int pass) noexcept { renderPass_ = pass; }
  // After a frame has been swapped.
  void clearCameraChangedFlag() noexcept { cameraChangedFlag_ = false; }
  // Takes the world's bound Viewpoint, NavigationInfo, Background and Fog
  // (none without a world).
  void takeBoundNodes();
  void setCurrentViewpoint(VrmlNodeViewpoint* viewpoint) noexcept { currentViewpoint_ = viewpoint; }
  void setCurrentNavigationInfo(VrmlNodeNavigationInfo* info) noexcept { currentNavigationInfo_ = info; }
  void setCurrentBackground(VrmlNodeBackground* background) noexcept { currentBackground_ = background; }
  void setCurrentFog(VrmlNodeFog* fog) noexcept { currentFog_ = fog; }
  ViewerSceneLink& sceneLink() const noexcept { return link_; }

private:
  void clearCurrentNodes() noexcept;
  // Carries the camera and every saved undo step through m.
  void transformCameras(const Mat4d& m);

  static Viewer* currentViewer_;

  CameraState camera_;
  bool cameraBound_ = true;
  bool cameraChangedFlag_ = true;
  std::deque<CameraState> undoStack_;  // oldest at the front
  int maxTextureSize_ = 0;
  VrmlViewVolume viewVolume_;
  VrmlScene* scene_;  // not owned
  bool worldChanging_ = false;
  bool headlightOn_ = true;
  int renderPass_ = kPassNone;
  // Plain pointers into the world, let go when the world says so.
  VrmlNodeViewpoint* currentViewpoint_ = nullptr;
  VrmlNodeNavigationInfo* currentNavigationInfo_ = nullptr;
  VrmlNodeBackground* currentBackground_ = nullptr;
  VrmlNodeFog* currentFog_ = nullptr;
  std::unique_ptr<ViewerReloadRecord> reloadRecord_;
  ViewerSceneLink& link_;
};

#endif  // LM_VIEWER_CORE_VIEWER_H

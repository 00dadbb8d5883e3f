// ViewerOpenGL: the Viewer that draws with OpenGL 1.1 and GLU.
//
// It owns no window. A window class derives from it and supplies what only a
// window knows: requestRedraw, canvasSize, setCursorShape, swapBuffers and,
// if it has one, the overlay (drawOverlay). How a window drives it:
//
//   - Make the window's GL context current before every call into the
//     viewer. Nodes draw only from inside redraw, so in practice that means
//     around redraw, setViewportSize and the switches that touch GL state.
//     Display lists and texture objects belong to that context, and the
//     nodes keep one object id each: the windows that show one world must
//     share one context's lists and textures, and tell the viewers so
//     (shareObjectsWith). Objects whose nodes went (a node removed, the
//     world reloaded or replaced) are deleted at the start of the next
//     frame of any of those viewers.
//   - On every resize: setViewportSize(width, height).
//   - On every paint: redraw(). It draws one frame into the current
//     context, calls drawOverlay and ends with swapBuffers, except for a
//     canvas of no height. The first redraw sets up the GL state and resets
//     the camera.
//   - The figure's switches (setTransparency, setLightingSwitch, setTextures,
//     setWireframe, setAntialiasing, Viewer::setHeadlightOn) take effect
//     from the next frame. A window that keeps a strip for a navigation bar
//     at the bottom of the canvas sets its height with setStripHeight: the
//     3-D view lies above it and the overlay may draw into it.
//   - Pointer input: handleInputEvent with each ViewerInputEvent, the GL
//     context current. A left press first picks (a selection pass through
//     the pixels under the pointer, by the names the groups of pointer
//     sensors register while they render): on a sensor's group the events
//     go to the world's pointer dispatch until the release; elsewhere a
//     press starts a drag that moves the camera by the navigation mode and
//     the zone of the canvas where it began, one fixed step per drag event.
//     Pointer motion keeps the sensors' over state and the cursor up to
//     date, at most ten picks a second, and none while the last pass
//     registered no target.
//
// A frame: viewport and scissor above the strip, the projection from the
// current Viewpoint's field of view and the camera's zoom with near and far
// distances guessed by a selection pass when the camera moved, the
// headlight, the Background (or a black clear) and the Fog, then the world
// twice: the opaque shapes with depth writes on, then the transparent ones
// with depth writes off. GL errors never stop a frame: each checkpoint
// reports "%s: OpenGL error: %s\n" through the engine's warning hook.
//
// Geometry is compiled once into display lists that the nodes keep and
// replay (the make operations draw while compiling); lists and textures live
// until the node deletes them. A background is kept the same way, as its
// bands and the textures of its faces, and drawn in each frame's view.
#ifndef LM_VIEWER_OPENGL_VIEWEROPENGL_H
#define LM_VIEWER_OPENGL_VIEWEROPENGL_H

#include "viewer/core/Viewer.h"
#include "vrml/math/Mat4d.h"

#include <array>
#include <deque>
#include <memory>
#include <vector>

class GLUtesselator;
class ViewerTextRaster;
class VrmlNode;
struct ViewerInputEvent;

class ViewerOpenGL : public Viewer {
public:
  // Navigation modes (navigationMode).
  enum NavigationMode { kNavNone = 0, kNavWalk = 1, kNavExamine = 2, kNavFly = 3 };
  // Cursor shapes asked of the window.
  enum CursorShape { kCursorNormal = 0, kCursorDrag = 4, kCursorSensor = 5 };

  static constexpr int kMaxLights = 8;
  static constexpr int kMaxPickTargets = 1000;
  // Segments around cylinders, cones and spheres.
  static constexpr int kSegments = 24;

  // Shows scene; see Viewer. Nothing touches GL until the first redraw.
  explicit ViewerOpenGL(VrmlScene* scene, ViewerSceneLink& link = ViewerSceneLink::standard());
  ~ViewerOpenGL() override;

  // The GL context of this viewer shares the lists and textures of other's:
  // the objects other keeps beside them (backgrounds) become this viewer's
  // too. Call it before the first frame.
  void shareObjectsWith(const ViewerOpenGL& other);

  // ===== Viewer =====

  // Also takes the new world's bound Viewpoint, NavigationInfo, Background
  // and Fog.
  void attachScene(VrmlScene* scene) override;
  // The pick targets are let go of whenever the world changes: their nodes
  // may go with it.
  const ViewerReloadRecord* saveStateForReload() override;
  void prepareWorldChange() override;
  // The Viewer reset, then the navigation transform back to the identity,
  // and a redraw.
  void resetCamera() override;
  bool isPicking() const override { return picking_; }
  // 1 / frame time: the renderer does not time its frames.
  double currentFrameRate() const override;
  void getNavigationTransform(double out[16]) const override;

  // Grouping levels scope DirectionalLights; groups are never kept (0).
  int beginGroup(const char* name, int retain) override;
  void endGroup() override;

  // Clears the window to the last sky colour (black without one) and draws
  // the sky and ground bands and the panorama at once. Answers 0 for the
  // clear alone; otherwise the id of the background kept: drawObject draws
  // it again in the frame's view, the faces' textures loaded once, until
  // deleteObject gives it back.
  int makeBackground(int nGroundAngles, const float* groundAngle, int nGroundColors,
                     const float* groundColor, int nSkyAngles, const float* skyAngle, int nSkyColors,
                     const float* skyColor, const int* whc, const unsigned char* const* pixels) override;
  int makeBox(float x, float y, float z) override;
  int makeCone(float height, float radius, bool bottom, bool side) override;
  int makeCylinder(float height, float radius, bool bottom, bool side, bool top) override;
  int makeElevationGrid(unsigned int mask, int xDimension, int zDimension, int nHeights, const float* height,
                        float xSpacing, float zSpacing, int nTexCoords, const float* texCoords, int nNormals,
                        const float* normals, int nColors, const float* colors) override;
  int makeExtrusion(unsigned int mask, int nOrientation, const float* orientation, int nScale,
                    const float* scale, int nCrossSection, const float* crossSection, int nSpine,
                    const float* spine, float creaseAngle) override;
  int makeLineSet(int nCoords, const float* coords, int nCoordIndex, const int* coordIndex,
                  bool colorPerVertex, int nColors, const float* colors, int nColorIndex,
                  const int* colorIndex) override;
  int makePointSet(int nCoords, const float* coords, int nColors, const float* colors) override;
  int makeFaceSet(unsigned int mask, int nCoords, const float* coords, int nCoordIndex, const int* coordIndex,
                  int nTexCoords, const float* texCoords, int nTexCoordIndex, const int* texCoordIndex,
                  int nNormals, const float* normals, int nNormalIndex, const int* normalIndex, int nColors,
                  const float* colors, int nColorIndex, const int* colorIndex) override;
  int makeSphere(float radius) override;
  // Each line rasterised by the window system into rows 64 pixels high and
  // drawn as textured quads one unit (times size) high. Draws nothing when
  // the window system is not running.
  int makeText(int family, int style, const int* justify, float size, float spacing, int nStrings,
               const char* const* strings) override;

  // Each takes one of the eight GL lights; with none left the call does
  // nothing. The position goes through the current modelview.
  int addDirectionalLight(float ambientIntensity, float intensity, const float* color,
                          const float* direction) override;
  int addPointLight(float ambientIntensity, const float* attenuation, const float* color, float intensity,
                    const float* location, float radius) override;
  int addSpotLight(float ambientIntensity, const float* attenuation, float beamWidth, const float* color,
                   float cutOffAngle, const float* direction, float intensity, const float* location,
                   float radius) override;

  int drawObject(int id) override;
  void deleteObject(int id) override;

  // On only while the lighting switch is on.
  void setLighting(bool on) override;
  void applyFog(const float* color, float visibilityRange, const char* fogType) override;
  void applyColor(float r, float g, float b, float a) override;
  // A material with no ambient, diffuse or specular part shows its emissive
  // colour unlit.
  void applyMaterial(float ambientIntensity, const float* diffuse, const float* emissive, float shininess,
                     const float* specular, float transparency) override;
  void applyTextureMode(int components, bool colors) override;

  // The group being rendered is what gets picked from here on; null closes
  // the innermost one. At most kMaxPickTargets per pass.
  void registerPickTarget(VrmlNode* node) override;

  // Fits the request to what GL allows: the GL maximum halved until it is
  // not above the request (at least 32; 0 means the GL maximum). Before the
  // first redraw the request waits until GL can be asked. The world then
  // rebuilds its textures.
  void setMaxTextureSize(int size) override;
  void scaleTextureImage(int width, int height, int newWidth, int newHeight, int components,
                         unsigned char* pixels) override;
  int makeTexture(int width, int height, int components, bool repeatS, bool repeatT,
                  const unsigned char* pixels, bool newName) override;
  void bindTexture(int id, int components) override;
  void deleteTexture(int id) override;
  void applyTextureTransform(const float* centre, float rotation, const float* scale,
                             const float* translation) override;

  // Transforms nest through the viewer's own matrix stack, which has no
  // depth limit.
  void pushTransform(const float* center, const float* rotation, const float* scale,
                     const float* scaleOrientation, const float* translation) override;
  void popTransform(const float* center, const float* rotation, const float* scale,
                    const float* scaleOrientation, const float* translation) override;
  void pushBillboardTransform(const float* axisOfRotation) override;
  void popBillboardTransform(const float* axisOfRotation) override;
  // Only the field of view counts: the projection is the frame's own.
  void applyViewpoint(const float* orientation, const float* position, float fieldOfView, float avatarSize,
                      float visibilityLimit) override;
  void transformPointsToEye(int n, float* points) override;
  // Only while showBoundingSpheres is on.
  void drawBoundingSphere(const VrmlBSphere* sphere, int cullResult) override;

  // ===== Operations of the OpenGL viewer, in their fixed order =====

  // The rotation (16 floats, GL order) that turns local +Z towards the
  // viewer about axisOfRotation, or freely when the axis is zero. out is
  // left alone when the modelview cannot be inverted.
  virtual void billboardMatrix(const float* axisOfRotation, float out[16]);
  // Draws one frame into the current GL context, after deleting the
  // objects the world's nodes lost since the last frame.
  virtual void redraw();
  // Draws over the finished frame; nothing here.
  virtual void drawOverlay();
  // One of CursorShape.
  virtual void setCursorShape(int shape) = 0;
  // Shows the finished frame.
  virtual void swapBuffers() = 0;
  // A camera move by key code: 2 or 'o' / 4 or 'p' turn left / right, 3 / 5
  // move forward / back, 8 and 27 go to the first Viewpoint, ',' / '.' and
  // 's' / 'x' orbit the world's origin about the up / right axis, '0'
  // straightens up, 'A' / 'Z' move up / down, 'P' / 'O' right / left, 'a' /
  // 'z' pitch, 'n' / 'm' roll, 'f' / 'g' zoom in / out by 1.1. Turns are
  // 0.05 × rotationSpeed radians, moves translationSpeed long. Other codes
  // do nothing.
  virtual void handleKeyCommand(int key);

  // ===== Pointer input =====

  // ViewerNavigationZone: where a drag began, in a canvas of w × h (integer
  // thirds and twelfths): 1 the centre, 3 the left edge (x < w/12), 4 the
  // right edge (x > 11 (w/12)), 2 the rest; 0 while no drag is under way.
  enum NavigationZone { kZoneNone = 0, kZoneCentre = 1, kZoneRest = 2, kZoneLeft = 3, kZoneRight = 4 };
  static int navigationZone(int x, int y, int width, int height);

  // One event from the canvas: the viewport set above the strip, then a
  // key goes to handleKeyCommand, motion to update, presses and releases to
  // handlePointerButton, drags to dragNavigate.
  void handleInputEvent(const ViewerInputEvent& event);
  // The sensor pick at window (x, y) for kind 1 motion, 2 press, 3 drag, 4
  // release: picks the pick target under the pointer (the nearest hit; on
  // equal depth the later), keeps the cursor, the active and the hovered
  // target up to date and sends the world's pointer dispatch what changed,
  // with the hit point in world coordinates (during a drag at the depth of
  // the press). Motion picks come at most every 0.1 seconds of the engine's
  // clock, and none at all while the last pass registered no target.
  // Answers whether a sensor holds the pointer or an active one was just
  // released.
  bool update(int x, int y, int kind);
  // The world point under window (x, y): the nearest thing drawn there, or
  // the far plane where nothing is.
  Vec3d pickPoint(int x, int y);
  // A press or release: the left button picks first; a press the sensors
  // do not take starts a drag (its zone fixed, the camera saved for undo),
  // a release ends it.
  void handlePointerButton(const ViewerInputEvent& event);
  // One drag event: an active sensor is dragged, otherwise the camera
  // moves by one step of the navigation mode in the drag's zone.
  void dragNavigate(int x, int y);

  // The pick name of the sensor group holding the pointer, and of the one
  // under it; 0 for none.
  int activePickTarget() const noexcept { return activePickTarget_; }
  int hoveredPickTarget() const noexcept { return hoveredPickTarget_; }
  bool dragging() const noexcept { return dragging_; }
  int dragZone() const noexcept { return dragZone_; }

  // ===== Frame set-up =====

  // The canvas was resized (the viewport lies above the strip).
  void setViewportSize(int width, int height);
  // When far / near exceeds 10000, one selection pass measures the depth
  // range of what is drawn and fits near and far around it (a ratio of at
  // least 100). False when nothing was hit; the values are then unchanged.
  // A null pointer is not written.
  bool guessNearFar(double* near, double* far);
  double nearDistance() const noexcept { return near_; }
  double farDistance() const noexcept { return far_; }

  // Reports a pending GL error as "where: OpenGL error: name"; false then.
  bool checkGlError(const char* where);
  // "No error", "Invalid enum", ... for a glGetError code.
  static const char* glErrorName(unsigned int code);

  // ===== The figure's switches =====

  void setTransparency(bool on) noexcept { transparency_ = on; }
  bool transparency() const noexcept { return transparency_; }
  void setLightingSwitch(bool on) noexcept { lighting_ = on; }
  bool lightingSwitch() const noexcept { return lighting_; }
  void setTextures(bool on) noexcept { textures_ = on; }
  bool textures() const noexcept { return textures_; }
  void setWireframe(bool on) noexcept { wireframe_ = on; }
  bool wireframe() const noexcept { return wireframe_; }
  // Textures made from now on filter linearly (on) or take the nearest
  // texel.
  void setAntialiasing(bool on) noexcept { antialiasing_ = on; }
  bool antialiasing() const noexcept { return antialiasing_; }
  void setStripHeight(int pixels) noexcept { stripHeight_ = pixels < 0 ? 0 : pixels; }
  int stripHeight() const noexcept { return stripHeight_; }
  void setShowBoundingSpheres(bool on) noexcept { showBoundingSpheres_ = on; }

  int navigationMode() const noexcept { return navigationMode_; }
  void setNavigationMode(int mode) noexcept { navigationMode_ = mode; }
  double translationSpeed() const noexcept { return translationSpeed_; }
  void setTranslationSpeed(double d) noexcept { translationSpeed_ = d; }
  double rotationSpeed() const noexcept { return rotationSpeed_; }
  void setRotationSpeed(double d) noexcept { rotationSpeed_ = d; }

  // GL_MAX_TEXTURE_SIZE, 0 before the first redraw.
  int glMaxTextureSize() const noexcept { return glMaxTextureSize_; }
  // The pick targets of the last pass; the node of pick name n is
  // pickTarget(n - 1).
  int pickTargetCount() const noexcept { return pickTargetCount_; }
  VrmlNode* pickTarget(int index) const noexcept {
    return index >= 0 && index < pickTargetCount_ ? pickTargets_[index] : nullptr;
  }

protected:
  // A selection pass is running (make operations then draw without
  // compiling and answer 0).
  void setPicking(bool on) noexcept { picking_ = on; }

private:
  // One GL light.
  struct LightSlot {
    enum Type { kFree = 0, kDirectional = 1, kPositional = 2 };
    int type = kFree;
    int nesting = 0;  // grouping levels opened since a DirectionalLight was added
    float radiusSquared = 0.0f;
    float location[3] = {0, 0, 0};
  };

  void initialize();
  // The GL state every pass starts from.
  void setPassState(int width, int height);
  // Culls and lights the faces of what is drawn next by the handedness of
  // the modelview: a mirroring transform (a scale of -1 on one axis) turns
  // the winding of every face round, so the faces that wind as front faces
  // are then the inner ones. restore goes back to the state of a plain one.
  void matchFacesToHandedness(bool restore = false);
  // Frees every light slot and switches the GL lights off; keepDirectional
  // spares the directional lights (the headlight and those of open groups).
  void freeLights(bool keepDirectional);
  int allocateLight(int type);
  void setLightColours(unsigned int light, float ambientIntensity, float intensity, const float* color);
  // What point and spot lights share; answers the slot, -1 when none was
  // free.
  int addPositionalLight(float ambientIntensity, const float* attenuation, const float* color, float intensity,
                         const float* location, float radius);
  // The frame's projection, after the caller's pick matrix when picking.
  void loadProjection(double fovyDegrees, double aspect, double near, double far);
  // gluPerspective's vertical angle of the field of view f under the
  // camera's zoom.
  double fovyDegrees(double fieldOfView) const;
  void renderScenePasses();
  // Forgets the pick targets of the last pass, the sensor that held the
  // pointer and the one under it.
  void forgetPickTargets() noexcept;
  // A new pass registers its own pick targets.
  void resetPickTargets() noexcept { pickTargetCount_ = pushedPickNames_ = refusedPickNames_ = 0; }
  // The world once in selection mode through the pixels around window
  // (x, y): the hit records in buffer, their count (negative when the buffer
  // overflowed), the viewport in viewport.
  int selectAt(int x, int y, std::vector<unsigned int>& buffer, int viewport[4]);
  // Window (x, y) at the depth (0..1) back into world coordinates, through
  // the frame's projection and the world camera's view.
  Vec3d unproject(int x, int y, double depth, const int viewport[4]);

  struct KeptBackground;
  using KeptBackgrounds = std::vector<KeptBackground>;
  // Clears the window (and the depths) to the colour, black for none.
  void clearToSky(const float* colour);
  // Clears the window and draws the background in the frame's view.
  void drawBackground(const KeptBackground& background);
  // What drawObject and deleteObject do for a kept background's id; false
  // for other ids.
  bool drawKeptBackground(int id);
  bool deleteKeptBackground(int id);

  // Gives GL back the objects the world's nodes let go of without a
  // viewer to delete them through (VrmlScene::takeLostViewerObjects).
  void deleteLostObjects();

  // The common frame of the make operations: a list unless picking, the
  // enable bits saved; and the common ending.
  unsigned int beginObject();
  int endObject(unsigned int list);
  // The shared GLU tessellator, made on first use.
  GLUtesselator* tessellator();

  std::deque<Mat4d> matrixStack_;
  bool initialized_ = false;
  bool transparency_ = false;
  bool lighting_ = true;
  bool textures_ = true;
  bool wireframe_ = false;
  int stripHeight_ = 0;
  int openGroups_ = 0;  // groups begun and not yet ended
  GLUtesselator* tessellator_ = nullptr;
  int pickTargetCount_ = 0;
  std::array<VrmlNode*, kMaxPickTargets> pickTargets_{};
  // Names pushed in this pass, and targets refused at the limit still open
  // (their closing pops nothing).
  int pushedPickNames_ = 0;
  int refusedPickNames_ = 0;
  bool picking_ = false;
  LightSlot lights_[kMaxLights];
  bool showBoundingSpheres_ = false;
  bool antialiasing_ = false;
  double frameTime_ = 1.0;
  int navigationMode_ = kNavExamine;
  double translationSpeed_ = 1.0;
  double rotationSpeed_ = 1.0;
  double near_ = 0.1;
  double far_ = 1000.0;
  int glMaxTextureSize_ = 0;
  // A texture size asked for before GL could be queried; -1 none.
  int pendingTextureSize_ = -1;
  int activePickTarget_ = 0;
  int hoveredPickTarget_ = 0;
  double pickDepth_ = 0.0;
  double lastMotionPick_ = -1.0;
  int dragStartX_ = 0, dragStartY_ = 0, lastX_ = 0, lastY_ = 0;
  bool dragging_ = false;
  int dragZone_ = kZoneNone;
  // The navigation transform: examine translation then trackball rotation.
  float examineTranslation_[3] = {0, 0, 0};
  float trackball_[4] = {0, 0, 0, 1};
  bool trackballChanged_ = false;
  float trackballMatrix_[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  // The current frame's view, for the background's own projection.
  double frameFovy_ = 45.0;
  double frameAspect_ = 1.0;
  std::unique_ptr<ViewerTextRaster> textRaster_;
  // Shared by the viewers that share GL objects (shareObjectsWith).
  std::shared_ptr<KeptBackgrounds> keptBackgrounds_;
};

#endif  // LM_VIEWER_OPENGL_VIEWEROPENGL_H

// RecordingViewer: a Viewer that draws nothing and writes down what it is
// asked to draw.
//
// Node tests render a node into it and check the calls: every drawing
// operation (make, begin/end, apply, add, push/pop, draw/delete, textures,
// pick targets, cull tests) appends one line "name arguments" to calls().
// Numbers are written with %g, bools as true/false, texts in double quotes,
// float arrays whose length the call fixes as [a b c], null pointers as
// null, and arrays of unknown length only as "set" or "null".
//
// Make operations answer fresh ids 1, 2, 3... (0 while picking), so a test
// can follow a node that keeps its object and replays it with drawObject;
// makeTexture into the shared texture (no new name) answers 0; beginGroup answers 0 as the OpenGL renderer does unless group objects are
// switched on. The viewer keeps a modelview matrix through pushTransform and
// popTransform (billboards push an unchanged one) and applies it in
// transformPointsToEye, starting from eyeMatrix (the identity unless set).
#ifndef LM_TESTS_VIEWER_CORE_RECORDINGVIEWER_H
#define LM_TESTS_VIEWER_CORE_RECORDINGVIEWER_H

#include "viewer/core/Viewer.h"
#include "vrml/math/Mat4d.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

class RecordingViewer : public Viewer {
public:
  explicit RecordingViewer(VrmlScene* scene, ViewerSceneLink& link = ViewerSceneLink::standard());

  // --- What was recorded ---
  const std::vector<std::string>& calls() const noexcept { return calls_; }
  // The recorded lines of one operation, in order.
  std::vector<std::string> callsNamed(const std::string& name) const;
  // The operation names alone, in order.
  std::vector<std::string> callNames() const;
  std::size_t count(const std::string& name) const;
  // The nodes passed to registerPickTarget, null included, in order.
  const std::vector<VrmlNode*>& pickTargets() const noexcept { return pickTargets_; }
  // Forgets the recorded calls and pick targets (not the id counter).
  void clearCalls();
  int redrawRequests() const noexcept { return redrawRequests_; }
  // The id the last make operation answered, 0 before any.
  int lastObjectId() const noexcept { return lastObjectId_; }

  // --- Knobs ---
  void setPicking(bool on) noexcept { picking_ = on; }
  void setCanvasSize(int width, int height) noexcept {
    width_ = width;
    height_ = height;
  }
  // beginGroup answers fresh ids (true) or 0 (false, the default).
  void setGroupObjects(bool on) noexcept { groupObjects_ = on; }
  // cullTest answers this instead of classifying; nullopt classifies.
  void forceCullResult(std::optional<int> result) noexcept { forcedCull_ = result; }
  // The modelview at the start of a render: world to eye.
  void setEyeMatrix(const Mat4d& m);
  const Mat4d& modelview() const noexcept { return modelview_; }
  std::size_t transformDepth() const noexcept { return matrixStack_.size(); }
  using Viewer::clearCameraChangedFlag;
  using Viewer::setRenderPass;

  // --- Viewer ---
  void requestRedraw() override;
  void canvasSize(int* width, int* height) const override;
  bool isPicking() const override { return picking_; }
  double currentFrameRate() const override { return 1.0; }
  void getNavigationTransform(double out[16]) const override;
  int beginGroup(const char* name, int retain) override;
  void endGroup() override;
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
  int makeText(int family, int style, const int* justify, float size, float spacing, int nStrings,
               const char* const* strings) override;
  int addDirectionalLight(float ambientIntensity, float intensity, const float* color,
                          const float* direction) override;
  int addPointLight(float ambientIntensity, const float* attenuation, const float* color, float intensity,
                    const float* location, float radius) override;
  int addSpotLight(float ambientIntensity, const float* attenuation, float beamWidth, const float* color,
                   float cutOffAngle, const float* direction, float intensity, const float* location,
                   float radius) override;
  int drawObject(int id) override;
  void deleteObject(int id) override;
  void setLighting(bool on) override;
  void applyFog(const float* color, float visibilityRange, const char* fogType) override;
  void applyColor(float r, float g, float b, float a) override;
  void applyMaterial(float ambientIntensity, const float* diffuse, const float* emissive, float shininess,
                     const float* specular, float transparency) override;
  void applyTextureMode(int components, bool colors) override;
  void registerPickTarget(VrmlNode* node) override;
  void setMaxTextureSize(int size) override;
  void scaleTextureImage(int width, int height, int newWidth, int newHeight, int components,
                         unsigned char* pixels) override;
  int makeTexture(int width, int height, int components, bool repeatS, bool repeatT,
                  const unsigned char* pixels, bool newName) override;
  void bindTexture(int id, int components) override;
  void deleteTexture(int id) override;
  void applyTextureTransform(const float* centre, float rotation, const float* scale,
                             const float* translation) override;
  void pushTransform(const float* center, const float* rotation, const float* scale,
                     const float* scaleOrientation, const float* translation) override;
  void popTransform(const float* center, const float* rotation, const float* scale,
                    const float* scaleOrientation, const float* translation) override;
  void pushBillboardTransform(const float* axisOfRotation) override;
  void popBillboardTransform(const float* axisOfRotation) override;
  void applyViewpoint(const float* orientation, const float* position, float fieldOfView, float avatarSize,
                      float visibilityLimit) override;
  void transformPointsToEye(int n, float* points) override;
  int cullTest(const VrmlBVolume* volume) override;
  void drawBoundingSphere(const VrmlBSphere* sphere, int cullResult) override;

private:
  int nextId();
  void record(std::string line);
  void popMatrix();

  std::vector<std::string> calls_;
  std::vector<VrmlNode*> pickTargets_;
  int redrawRequests_ = 0;
  int lastObjectId_ = 0;
  int idCounter_ = 0;
  bool picking_ = false;
  bool groupObjects_ = false;
  std::optional<int> forcedCull_;
  int width_ = 640;
  int height_ = 480;
  Mat4d modelview_;
  std::vector<Mat4d> matrixStack_;
};

#endif  // LM_TESTS_VIEWER_CORE_RECORDINGVIEWER_H

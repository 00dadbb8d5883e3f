/*
 * Turns the drawing calls a viewer receives into lines of text, each a call name followed by its
 * arguments, which tests can search, count and compare. Nothing is rendered. Calls that create
 * objects also hand out ids from one shared counter, and the transform calls keep a real modelview
 * matrix with a stack, so that points can be mapped to the eye frame. A test that depends on eye
 * coordinates sets the eye matrix first, then lets the pushes and pops work on top of it.
 */
#include "tests/viewer/core/RecordingViewer.h"

#include "vrml/math/VrmlBSphere.h"

#include <cstdio>

namespace {

// One recorded line, built argument by argument with a blank before each.
class Line {
public:
  // The name goes in without a leading blank, because nameOf reads up to the first blank to get it
  // back.
  explicit Line(const char* name) : text_(name) {}

  Line& num(double v) {
    char buf[32];
    // %g keeps six significant digits, which hides float noise: 0.1f widened to double still
    // prints as 0.1. Large integers lose digits in the same way, so 1000000 prints as 1e+06. The
    // expected text in tests has to follow this form.
    std::snprintf(buf, sizeof buf, "%g", v);
    return word(buf);
  }
  Line& flag(bool b) { return word(b ? "true" : "false"); }
  Line& text(const char* s) {
    // Written without quotes, so a null pointer differs in the log from the string "null".
    if (!s) return word("null");
    return word(std::string("\"") + s + "\"");
  }
  // n floats, or null.
  Line& floats(const float* v, int n) {
    // A null pointer logs as null, while a real pointer with a count of zero logs as [], so tests
    // can tell a missing array from an empty one.
    if (!v) return word("null");
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
      char buf[32];
      // The first number has no leading blank, so 1, 2 and 3 become [1 2 3].
      std::snprintf(buf, sizeof buf, i ? " %g" : "%g", double(v[i]));
      s += buf;
    }
    return word(s + "]");
  }
  Line& ints(const int* v, int n) {
    if (!v) return word("null");
    std::string s = "[";
    for (int i = 0; i < n; ++i) s += (i ? " " : "") + std::to_string(v[i]);
    return word(s + "]");
  }
  // An array whose length the call does not give.
  Line& presence(const void* p) { return word(p ? "set" : "null"); }
  // The other appenders end here, which keeps the single blank between arguments in one place.
  Line& word(const std::string& w) {
    text_ += ' ';
    text_ += w;
    return *this;
  }
  std::string str() const { return text_; }

private:
  std::string text_;
};

// 65536 values, enough for a 256 by 256 grid. It keeps a huge grid from filling the log with text
// and stops the recorder from reading its height array.
constexpr long long kMaxLoggedHeights = 1 << 16;

// A line without arguments has no blank. find then returns npos and substr yields the whole line,
// as with "endGroup".
std::string nameOf(const std::string& line) { return line.substr(0, line.find(' ')); }

// Takes the axis in the first three floats and the angle in radians in the fourth. Null gives the
// identity, so a missing argument drops out of the product.
Mat4d rotationMatrix(const float* r) {
  Mat4d m;
  if (r) m.setRotation(r[3], Vec3d(r[0], r[1], r[2]));
  return m;
}

// A sign of -1 gives the inverse move, which pushTransform needs for its last factor. Null gives
// the identity.
Mat4d translationMatrix(const float* t, double sign = 1.0) {
  Mat4d m;
  if (t) m.setTranslation(Vec3d(t[0] * sign, t[1] * sign, t[2] * sign));
  return m;
}

std::string transformLine(const char* name, const float* center, const float* rotation, const float* scale,
                          const float* scaleOrientation, const float* translation) {
  return Line(name)
      .floats(center, 3)
      .floats(rotation, 4)
      .floats(scale, 3)
      .floats(scaleOrientation, 4)
      .floats(translation, 3)
      .str();
}

}  // namespace

RecordingViewer::RecordingViewer(VrmlScene* scene, ViewerSceneLink& link) : Viewer(scene, link) {}

std::vector<std::string> RecordingViewer::callsNamed(const std::string& name) const {
  std::vector<std::string> out;
  for (const std::string& c : calls_) {
    // Compares the whole name, not a prefix, so asking for "makeText" does not also return
    // "makeTexture" lines.
    if (nameOf(c) == name) out.push_back(c);
  }
  return out;
}

std::vector<std::string> RecordingViewer::callNames() const {
  std::vector<std::string> out;
  out.reserve(calls_.size());
  for (const std::string& c : calls_) out.push_back(nameOf(c));
  return out;
}

std::size_t RecordingViewer::count(const std::string& name) const { return callsNamed(name).size(); }

// Clears just the log and the pick targets. The id counter, the redraw count and the matrices
// carry on, so ids handed out afterwards do not start again.
void RecordingViewer::clearCalls() {
  calls_.clear();
  pickTargets_.clear();
}

void RecordingViewer::setEyeMatrix(const Mat4d& m) {
  modelview_ = m;
  // Saved matrices belong to the old eye frame. If they were kept, a later pop would bring that
  // frame back.
  matrixStack_.clear();
}

int RecordingViewer::nextId() {
  // While picking, 0 is returned and neither the counter nor the last id moves, so a pick pass
  // does not shift the ids of later objects.
  if (picking_) return 0;
  lastObjectId_ = ++idCounter_;
  return lastObjectId_;
}

void RecordingViewer::record(std::string line) { calls_.push_back(std::move(line)); }

void RecordingViewer::popMatrix() {
  // An unbalanced pop is the caller's fault; keeping the matrix lets the
  // test see the extra pop in the log instead of crashing.
  if (matrixStack_.empty()) return;
  modelview_ = matrixStack_.back();
  matrixStack_.pop_back();
}

// Counted instead of logged, so redraw requests do not disturb comparisons of the drawing calls.
void RecordingViewer::requestRedraw() { ++redrawRequests_; }

void RecordingViewer::canvasSize(int* width, int* height) const {
  // Either pointer may be null when the caller wants one dimension only.
  if (width) *width = width_;
  if (height) *height = height_;
}

void RecordingViewer::getNavigationTransform(double out[16]) const {
  const Mat4d identity;
  for (int i = 0; i < 16; ++i) out[i] = identity.data()[i];
}

int RecordingViewer::beginGroup(const char* name, int retain) {
  record(Line("beginGroup").text(name).num(retain).str());
  // Groups draw ids from the same counter as shapes. With groupObjects_ off the result is 0 and
  // the counter does not move, though the call is still logged.
  return groupObjects_ ? nextId() : 0;
}

void RecordingViewer::endGroup() { record("endGroup"); }

int RecordingViewer::makeBackground(int nGroundAngles, const float* groundAngle, int nGroundColors,
                                    const float* groundColor, int nSkyAngles, const float* skyAngle,
                                    int nSkyColors, const float* skyColor, const int* whc,
                                    const unsigned char* const* pixels) {
  Line line("makeBackground");
  // Angles are single floats but colours come in threes, so two sky colours log six numbers. The
  // words "ground", "sky" and "faces" mark where each part of the line starts.
  line.word("ground").floats(groundAngle, nGroundAngles).floats(groundColor, 3 * nGroundColors);
  line.word("sky").floats(skyAngle, nSkyAngles).floats(skyColor, 3 * nSkyColors);
  line.word("faces");
  for (int i = 0; i < 6; ++i) {
    // whc holds three ints per face, so face 2 reads entries 6 to 8 and logs for example 64x64x3.
    // A face without pixels logs "-", which keeps six entries on the line and each face in its
    // fixed place.
    if (whc && pixels && pixels[i]) {
      line.word(std::to_string(whc[3 * i]) + "x" + std::to_string(whc[3 * i + 1]) + "x" +
                std::to_string(whc[3 * i + 2]));
    } else {
      line.word("-");
    }
  }
  record(line.str());
  return nextId();
}

int RecordingViewer::makeBox(float x, float y, float z) {
  record(Line("makeBox").num(x).num(y).num(z).str());
  return nextId();
}

int RecordingViewer::makeCone(float height, float radius, bool bottom, bool side) {
  record(Line("makeCone").num(height).num(radius).flag(bottom).flag(side).str());
  return nextId();
}

int RecordingViewer::makeCylinder(float height, float radius, bool bottom, bool side, bool top) {
  record(Line("makeCylinder").num(height).num(radius).flag(bottom).flag(side).flag(top).str());
  return nextId();
}

// Texture coordinates are logged as pairs, normals and colours as triples. Past the height limit
// the count passed on is 0, so the heights show as [] while the dimensions are still logged in
// full.
int RecordingViewer::makeElevationGrid(unsigned int mask, int xDimension, int zDimension, int nHeights,
                                       const float* height, float xSpacing, float zSpacing, int nTexCoords,
                                       const float* texCoords, int nNormals, const float* normals, int nColors,
                                       const float* colors) {
  // A grid beyond what a test builds is logged without its heights.
  record(Line("makeElevationGrid")
             .num(mask)
             .num(xDimension)
             .num(zDimension)
             .floats(height, nHeights <= kMaxLoggedHeights ? nHeights : 0)
             .num(xSpacing)
             .num(zSpacing)
             .floats(texCoords, 2 * nTexCoords)
             .floats(normals, 3 * nNormals)
             .floats(colors, 3 * nColors)
             .str());
  return nextId();
}

// The counts are numbers of tuples, not floats: an orientation has four values, a scale or
// cross-section point two and a spine point three. Two spine points therefore log six numbers.
int RecordingViewer::makeExtrusion(unsigned int mask, int nOrientation, const float* orientation, int nScale,
                                   const float* scale, int nCrossSection, const float* crossSection,
                                   int nSpine, const float* spine, float creaseAngle) {
  record(Line("makeExtrusion")
             .num(mask)
             .floats(orientation, 4 * nOrientation)
             .floats(scale, 2 * nScale)
             .floats(crossSection, 2 * nCrossSection)
             .floats(spine, 3 * nSpine)
             .num(creaseAngle)
             .str());
  return nextId();
}

// Coordinate and colour counts are multiplied by three, but index counts are used as they are,
// since each index is one int. An absent index array logs as null.
int RecordingViewer::makeLineSet(int nCoords, const float* coords, int nCoordIndex, const int* coordIndex,
                                 bool colorPerVertex, int nColors, const float* colors, int nColorIndex,
                                 const int* colorIndex) {
  record(Line("makeLineSet")
             .floats(coords, 3 * nCoords)
             .ints(coordIndex, nCoordIndex)
             .flag(colorPerVertex)
             .floats(colors, 3 * nColors)
             .ints(colorIndex, nColorIndex)
             .str());
  return nextId();
}

int RecordingViewer::makePointSet(int nCoords, const float* coords, int nColors, const float* colors) {
  record(Line("makePointSet").floats(coords, 3 * nCoords).floats(colors, 3 * nColors).str());
  return nextId();
}

// Each array has its own count, and the pointers are independent, so any of them may be null and
// is then logged as null whatever its count says.
int RecordingViewer::makeFaceSet(unsigned int mask, int nCoords, const float* coords, int nCoordIndex,
                                 const int* coordIndex, int nTexCoords, const float* texCoords,
                                 int nTexCoordIndex, const int* texCoordIndex, int nNormals,
                                 const float* normals, int nNormalIndex, const int* normalIndex, int nColors,
                                 const float* colors, int nColorIndex, const int* colorIndex) {
  record(Line("makeFaceSet")
             .num(mask)
             .floats(coords, 3 * nCoords)
             .ints(coordIndex, nCoordIndex)
             .floats(texCoords, 2 * nTexCoords)
             .ints(texCoordIndex, nTexCoordIndex)
             .floats(normals, 3 * nNormals)
             .ints(normalIndex, nNormalIndex)
             .floats(colors, 3 * nColors)
             .ints(colorIndex, nColorIndex)
             .str());
  return nextId();
}

int RecordingViewer::makeSphere(float radius) {
  record(Line("makeSphere").num(radius).str());
  return nextId();
}

int RecordingViewer::makeText(int family, int style, const int* justify, float size, float spacing,
                              int nStrings, const char* const* strings) {
  Line line("makeText");
  line.num(family).num(style).ints(justify, 2).num(size).num(spacing);
  std::string list = "[";
  // The null test sits in the loop condition, so a null array is not read even when nStrings is
  // positive. Single null entries are logged in place, which keeps the others in position.
  for (int i = 0; strings && i < nStrings; ++i) {
    if (i) list += ' ';
    list += strings[i] ? std::string("\"") + strings[i] + "\"" : std::string("null");
  }
  line.word(strings ? list + "]" : std::string("null"));
  record(line.str());
  return nextId();
}

int RecordingViewer::addDirectionalLight(float ambientIntensity, float intensity, const float* color,
                                         const float* direction) {
  record(Line("addDirectionalLight")
             .num(ambientIntensity)
             .num(intensity)
             .floats(color, 3)
             .floats(direction, 3)
             .str());
  // Lights create no object: the result is 0 and the id counter does not move, so adding a light
  // leaves the ids of the shapes after it unchanged. The point and spot lights do the same.
  return 0;
}

int RecordingViewer::addPointLight(float ambientIntensity, const float* attenuation, const float* color,
                                   float intensity, const float* location, float radius) {
  record(Line("addPointLight")
             .num(ambientIntensity)
             .floats(attenuation, 3)
             .floats(color, 3)
             .num(intensity)
             .floats(location, 3)
             .num(radius)
             .str());
  return 0;
}

int RecordingViewer::addSpotLight(float ambientIntensity, const float* attenuation, float beamWidth,
                                  const float* color, float cutOffAngle, const float* direction,
                                  float intensity, const float* location, float radius) {
  record(Line("addSpotLight")
             .num(ambientIntensity)
             .floats(attenuation, 3)
             .num(beamWidth)
             .floats(color, 3)
             .num(cutOffAngle)
             .floats(direction, 3)
             .num(intensity)
             .floats(location, 3)
             .num(radius)
             .str());
  return 0;
}

int RecordingViewer::drawObject(int id) {
  record(Line("drawObject").num(id).str());
  // The id is logged without checking that it was handed out or is still alive, so a test has to
  // compare it with the ids it received.
  return 0;
}

void RecordingViewer::deleteObject(int id) { record(Line("deleteObject").num(id).str()); }

void RecordingViewer::setLighting(bool on) { record(Line("setLighting").flag(on).str()); }

void RecordingViewer::applyFog(const float* color, float visibilityRange, const char* fogType) {
  record(Line("applyFog").floats(color, 3).num(visibilityRange).text(fogType).str());
}

void RecordingViewer::applyColor(float r, float g, float b, float a) {
  record(Line("applyColor").num(r).num(g).num(b).num(a).str());
}

void RecordingViewer::applyMaterial(float ambientIntensity, const float* diffuse, const float* emissive,
                                    float shininess, const float* specular, float transparency) {
  record(Line("applyMaterial")
             .num(ambientIntensity)
             .floats(diffuse, 3)
             .floats(emissive, 3)
             .num(shininess)
             .floats(specular, 3)
             .num(transparency)
             .str());
}

void RecordingViewer::applyTextureMode(int components, bool colors) {
  record(Line("applyTextureMode").num(components).flag(colors).str());
}

void RecordingViewer::registerPickTarget(VrmlNode* node) {
  // The pointer itself is kept here for tests to compare. The log line says just "node" or "null",
  // because an address would differ from run to run.
  pickTargets_.push_back(node);
  record(Line("registerPickTarget").word(node ? "node" : "null").str());
}

void RecordingViewer::setMaxTextureSize(int size) {
  record(Line("setMaxTextureSize").num(size).str());
  // The base class must get the size as well, since this override replaces its method and would
  // otherwise leave it unaware of the new limit.
  Viewer::setMaxTextureSize(size);
}

// Logs the request and leaves the pixels as they are, so a caller gets its own image back
// unscaled.
void RecordingViewer::scaleTextureImage(int width, int height, int newWidth, int newHeight, int components,
                                        unsigned char* pixels) {
  record(Line("scaleTextureImage")
             .num(width)
             .num(height)
             .num(newWidth)
             .num(newHeight)
             .num(components)
             .presence(pixels)
             .str());
}

int RecordingViewer::makeTexture(int width, int height, int components, bool repeatS, bool repeatT,
                                 const unsigned char* pixels, bool newName) {
  record(Line("makeTexture")
             .num(width)
             .num(height)
             .num(components)
             .flag(repeatS)
             .flag(repeatT)
             .presence(pixels)
             .flag(newName)
             .str());
  // The shared texture has no id of its own.
  return pixels && newName ? nextId() : 0;
}

void RecordingViewer::bindTexture(int id, int components) {
  record(Line("bindTexture").num(id).num(components).str());
}

void RecordingViewer::deleteTexture(int id) { record(Line("deleteTexture").num(id).str()); }

void RecordingViewer::applyTextureTransform(const float* centre, float rotation, const float* scale,
                                            const float* translation) {
  record(Line("applyTextureTransform")
             .floats(centre, 2)
             .num(rotation)
             .floats(scale, 2)
             .floats(translation, 2)
             .str());
}

void RecordingViewer::pushTransform(const float* center, const float* rotation, const float* scale,
                                    const float* scaleOrientation, const float* translation) {
  record(transformLine("pushTransform", center, rotation, scale, scaleOrientation, translation));
  // Saves the matrix before any factor is applied, so that the matching pop can restore it
  // exactly.
  matrixStack_.push_back(modelview_);
  // The VRML97 order: T × C × R × SR × S × -SR × -C.
  Mat4d s;
  if (scale) s.setScaling(Vec3d(scale[0], scale[1], scale[2]));
  Mat4d inverseOrientation;
  if (scaleOrientation) {
    // The same axis with the angle negated undoes the scale orientation once the scale is applied.
    // Without an orientation both factors are identities and the scale acts along the local axes.
    inverseOrientation.setRotation(-scaleOrientation[3],
                                   Vec3d(scaleOrientation[0], scaleOrientation[1], scaleOrientation[2]));
  }
  // Each product is added on the right, so the factor multiplied last acts on a point first. With
  // translation (1, 0, 0) and scale 2, the point (1, 0, 0) is scaled to (2, 0, 0) and then moved
  // to (3, 0, 0). Changing the order of these lines changes the result.
  modelview_ *= translationMatrix(translation);
  modelview_ *= translationMatrix(center);
  modelview_ *= rotationMatrix(rotation);
  modelview_ *= rotationMatrix(scaleOrientation);
  modelview_ *= s;
  modelview_ *= inverseOrientation;
  // Moves the centre to the origin before the scale and rotation act, so the centre itself stays
  // fixed: with centre (1, 0, 0) and scale 2, x = 1 goes to 0, stays 0 and returns to 1.
  modelview_ *= translationMatrix(center, -1.0);
}

void RecordingViewer::popTransform(const float* center, const float* rotation, const float* scale,
                                   const float* scaleOrientation, const float* translation) {
  record(transformLine("popTransform", center, rotation, scale, scaleOrientation, translation));
  // The arguments serve the log only. The matrix comes from the saved copy, so nothing is inverted
  // and a scale of zero can be undone too.
  popMatrix();
}

void RecordingViewer::pushBillboardTransform(const float* axisOfRotation) {
  record(Line("pushBillboardTransform").floats(axisOfRotation, 3).str());
  // No billboard rotation is applied, so points below it map as if the billboard were not there.
  // The push is still needed, because the matching pop takes one entry off the stack.
  matrixStack_.push_back(modelview_);
}

void RecordingViewer::popBillboardTransform(const float* axisOfRotation) {
  record(Line("popBillboardTransform").floats(axisOfRotation, 3).str());
  popMatrix();
}

// Logs only. modelview_ is untouched, so eye coordinates depend on setEyeMatrix and the pushes,
// not on the viewpoint given here.
void RecordingViewer::applyViewpoint(const float* orientation, const float* position, float fieldOfView,
                                     float avatarSize, float visibilityLimit) {
  record(Line("applyViewpoint")
             .floats(orientation, 4)
             .floats(position, 3)
             .num(fieldOfView)
             .num(avatarSize)
             .num(visibilityLimit)
             .str());
}

void RecordingViewer::transformPointsToEye(int n, float* points) {
  record(Line("transformPointsToEye").num(n).str());
  // Rewrites the points in place, three floats each, with the product computed in double and
  // narrowed at the end. A null array leaves just the log line, which holds the count and not the
  // coordinates.
  for (int i = 0; points && i < n; ++i) {
    float* p = points + 3 * i;
    // Reads all three coordinates before the first is overwritten, as each result depends on all
    // of them.
    const Vec3d e = modelview_.transformPoint(Vec3d(p[0], p[1], p[2]));
    p[0] = float(e.x());
    p[1] = float(e.y());
    p[2] = float(e.z());
  }
}

int RecordingViewer::cullTest(const VrmlBVolume* volume) {
  // A forced result replaces the base class test completely, so volume is not looked at then. The
  // value logged is the one returned, whichever way it was found.
  const int result = forcedCull_ ? *forcedCull_ : Viewer::cullTest(volume);
  record(Line("cullTest").num(result).str());
  return result;
}

void RecordingViewer::drawBoundingSphere(const VrmlBSphere* sphere, int cullResult) {
  Line line("drawBoundingSphere");
  if (sphere) {
    line.floats(sphere->center(), 3).num(sphere->radius());
  } else {
    // Takes the place of both centre and radius, so a line for a null sphere has just "null" and
    // the cull result after the name.
    line.word("null");
  }
  record(line.num(cullResult).str());
}

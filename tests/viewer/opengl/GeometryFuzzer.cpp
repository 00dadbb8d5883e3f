// libFuzzer entry: random index and value lists into the build of each
// vertex-based geometry node (IndexedFaceSet, IndexedLineSet, PointSet,
// ElevationGrid, Extrusion) and of Text, as a file, the host or a remote
// client can write them.
//
// The input picks a node and fills its lists: point, colour, normal and
// texture-coordinate arrays (NaN and infinities among the values), index
// lists (entries around the array sizes, and far outside), grid dimensions,
// flags and font names. The node is built twice:
//  - into a viewer that checks what every geometry node promises its viewer
//    (every index inside its array, per-face and per-vertex lists covering
//    the faces) and reads every array to the count it is given, so that a
//    count larger than the array shows under AddressSanitizer; a broken
//    promise aborts;
//  - into the OpenGL renderer, when an off-screen context can be made
//    (under a virtual X server), in two frames; then one list is written in
//    place, as the host writes a field, and a third frame rebuilds it.
#include "GlTestSupport.h"

#include "CapturedMessages.h"
#include "tests/viewer/core/RecordingViewer.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/appearance/VrmlNodeShape.h"
#include "vrml/nodes/geometry/VrmlNodeColor.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/geometry/VrmlNodeElevationGrid.h"
#include "vrml/nodes/geometry/VrmlNodeExtrusion.h"
#include "vrml/nodes/geometry/VrmlNodeFontStyle.h"
#include "vrml/nodes/geometry/VrmlNodeIFaceSet.h"
#include "vrml/nodes/geometry/VrmlNodeILineSet.h"
#include "vrml/nodes/geometry/VrmlNodeNormal.h"
#include "vrml/nodes/geometry/VrmlNodePointSet.h"
#include "vrml/nodes/geometry/VrmlNodeText.h"
#include "vrml/nodes/geometry/VrmlNodeTextureCoordinate.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

// Aborts with the broken promise: a finding.
[[noreturn]] void broken(const char* what) {
  std::fprintf(stderr, "geometry fuzz: %s\n", what);
  std::abort();
}

// The input, read a byte at a time; 0 once it is used up.
class Bytes {
public:
  Bytes(const uint8_t* data, size_t size) : p_(data), n_(size) {}
  uint8_t next() {
    if (n_ == 0) return 0;
    --n_;
    return *p_++;
  }
  bool flag() { return next() & 1; }

  // A float: steps of 1/16 within ±8, and now and then NaN or infinity.
  float value() {
    const auto b = static_cast<int8_t>(next());
    if (b == -128) return std::numeric_limits<float>::quiet_NaN();
    if (b == 127) return std::numeric_limits<float>::infinity();
    return b / 16.0f;
  }
  // width × (a count below 64) floats.
  std::vector<float> values(int width) {
    std::vector<float> v(std::size_t(next() % 64) * width);
    for (float& f : v) f = value();
    return v;
  }
  // An index near the small arrays (-2 to 9), or one far outside them.
  int32_t index() {
    const uint8_t b = next();
    static const int32_t kFar[] = {INT32_MIN, INT32_MAX, -1000, 1 << 20, 63, 64};
    if (b >= 250) return kFar[b - 250];
    return int32_t(b % 12) - 2;
  }
  std::vector<int32_t> indices() {
    std::vector<int32_t> v(next());
    for (int32_t& i : v) i = index();
    return v;
  }
  // A grid dimension: small ones, and a few that overflow a product.
  int32_t dimension() {
    const uint8_t b = next();
    static const int32_t kLarge[] = {65536, 1 << 30, INT32_MAX, -1, -65536};
    if (b >= 251) return kLarge[b - 251];
    return int32_t(b % 8);
  }
  const char* name() {
    static const char* const kNames[] = {"SANS", "SERIF", "TYPEWRITER", "BOLD", "ITALIC", "BOLDITALIC",
                                         "PLAIN", "END", "MIDDLE", "BEGIN", "FIRST", "", nullptr};
    return kNames[next() % 13];
  }

private:
  const uint8_t* p_;
  size_t n_;
};

// ---- What the viewer is promised ----

int faceCount(int n, const int* index) {
  int faces = 0;
  for (int i = 0; i < n; ++i) faces += index[i] == -1;
  return faces + (n > 0 && index[n - 1] != -1);
}

int largest(int n, const int* index) {
  int m = -1;
  for (int i = 0; i < n; ++i) m = std::max(m, index[i]);
  return m;
}

// A list of values and its index list, per vertex or per face, as a face
// set or line set hands them over.
void checkAttribute(const char* what, bool perVertex, int nValues, int nIndex, const int* index, int nCoordIndex,
                    const int* coordIndex) {
  if (nIndex > 0 && nValues <= 0) broken(what);
  if (nValues <= 0) return;
  const int faces = faceCount(nCoordIndex, coordIndex);
  if (nIndex == 0) {
    if (nValues < (perVertex ? largest(nCoordIndex, coordIndex) + 1 : faces)) broken(what);
    return;
  }
  if (nIndex < (perVertex ? nCoordIndex : faces)) broken(what);
  for (int i = 0; i < nIndex; ++i) {
    if (index[i] >= nValues || index[i] < (perVertex ? -1 : 0)) broken(what);
    if (perVertex && index[i] == -1 && i < nCoordIndex && coordIndex[i] != -1) broken(what);
  }
}

void checkCoordIndex(int nCoords, int nCoordIndex, const int* coordIndex) {
  for (int i = 0; i < nCoordIndex; ++i)
    if (coordIndex[i] < -1 || coordIndex[i] >= nCoords) broken("coordIndex");
}

class PromiseViewer : public RecordingViewer {
public:
  using RecordingViewer::RecordingViewer;

  int makeFaceSet(unsigned int mask, int nCoords, const float* coords, int nCoordIndex, const int* coordIndex,
                  int nTexCoords, const float* texCoords, int nTexCoordIndex, const int* texCoordIndex,
                  int nNormals, const float* normals, int nNormalIndex, const int* normalIndex, int nColors,
                  const float* colors, int nColorIndex, const int* colorIndex) override {
    checkCoordIndex(nCoords, nCoordIndex, coordIndex);
    checkAttribute("texCoordIndex", true, nTexCoords, nTexCoordIndex, texCoordIndex, nCoordIndex, coordIndex);
    checkAttribute("colorIndex", mask & kColorPerVertex, nColors, nColorIndex, colorIndex, nCoordIndex, coordIndex);
    checkAttribute("normalIndex", mask & kNormalPerVertex, nNormals, nNormalIndex, normalIndex, nCoordIndex,
                   coordIndex);
    return RecordingViewer::makeFaceSet(mask, nCoords, coords, nCoordIndex, coordIndex, nTexCoords, texCoords,
                                        nTexCoordIndex, texCoordIndex, nNormals, normals, nNormalIndex, normalIndex,
                                        nColors, colors, nColorIndex, colorIndex);
  }
  int makeLineSet(int nCoords, const float* coords, int nCoordIndex, const int* coordIndex, bool colorPerVertex,
                  int nColors, const float* colors, int nColorIndex, const int* colorIndex) override {
    checkCoordIndex(nCoords, nCoordIndex, coordIndex);
    checkAttribute("line colorIndex", colorPerVertex, nColors, nColorIndex, colorIndex, nCoordIndex, coordIndex);
    return RecordingViewer::makeLineSet(nCoords, coords, nCoordIndex, coordIndex, colorPerVertex, nColors, colors,
                                        nColorIndex, colorIndex);
  }
  int makePointSet(int nCoords, const float* coords, int nColors, const float* colors) override {
    if (nColors > 0 && nColors < nCoords) broken("point colours");
    return RecordingViewer::makePointSet(nCoords, coords, nColors, colors);
  }
  int makeElevationGrid(unsigned int mask, int xDimension, int zDimension, int nHeights, const float* height,
                        float xSpacing, float zSpacing, int nTexCoords, const float* texCoords, int nNormals,
                        const float* normals, int nColors, const float* colors) override {
    if (xDimension < 0 || zDimension < 0) broken("grid dimensions");
    const int64_t points = int64_t(xDimension) * zDimension;
    const int64_t quads = xDimension > 0 && zDimension > 0 ? int64_t(xDimension - 1) * (zDimension - 1) : 0;
    if (nHeights < points) broken("grid heights");
    if (nTexCoords > 0 && nTexCoords < points) broken("grid texture coordinates");
    if (nNormals > 0 && nNormals < (mask & kNormalPerVertex ? points : quads)) broken("grid normals");
    if (nColors > 0 && nColors < (mask & kColorPerVertex ? points : quads)) broken("grid colours");
    return RecordingViewer::makeElevationGrid(mask, xDimension, zDimension, nHeights, height, xSpacing, zSpacing,
                                              nTexCoords, texCoords, nNormals, normals, nColors, colors);
  }
};

// ---- The nodes ----

template <class Field>
Field listOf(const std::vector<float>& v, int width) {
  return Field(int(v.size()) / width, v.data());
}

VrmlMFInt32 indexList(const std::vector<int32_t>& v) { return VrmlMFInt32(int(v.size()), v.data()); }

// A property node of class N holding the values (or none at all, when the
// input says so), assigned to the node's field.
template <class N, class Field>
void giveProperty(VrmlNode& node, const char* field, const char* valueField, Bytes& in, int width) {
  const bool present = in.flag();
  const std::vector<float> values = in.values(width);
  if (!present) return;
  N* property = new N;
  const Field list = listOf<Field>(values, width);
  property->assignField(valueField, &list);
  const VrmlSFNode held(property);
  node.assignField(field, &held);
}

void giveIndex(VrmlNode& node, const char* field, Bytes& in) {
  const VrmlMFInt32 list = indexList(in.indices());
  node.assignField(field, &list);
}

void giveFlag(VrmlNode& node, const char* field, Bytes& in) {
  const VrmlSFBool b(in.flag());
  node.assignField(field, &b);
}

VrmlNode* faceSet(Bytes& in) {
  auto* n = new VrmlNodeIFaceSet;
  giveProperty<VrmlNodeCoordinate, VrmlMFVec3f>(*n, "coord", "point", in, 3);
  giveIndex(*n, "coordIndex", in);
  giveProperty<VrmlNodeTextureCoordinate, VrmlMFVec2f>(*n, "texCoord", "point", in, 2);
  giveIndex(*n, "texCoordIndex", in);
  giveProperty<VrmlNodeColor, VrmlMFColor>(*n, "color", "color", in, 3);
  giveIndex(*n, "colorIndex", in);
  giveProperty<VrmlNodeNormal, VrmlMFVec3f>(*n, "normal", "vector", in, 3);
  giveIndex(*n, "normalIndex", in);
  for (const char* f : {"ccw", "convex", "solid", "colorPerVertex", "normalPerVertex"}) giveFlag(*n, f, in);
  const VrmlSFFloat crease(in.value());
  n->assignField("creaseAngle", &crease);
  return n;
}

VrmlNode* lineSet(Bytes& in) {
  auto* n = new VrmlNodeILineSet;
  giveProperty<VrmlNodeCoordinate, VrmlMFVec3f>(*n, "coord", "point", in, 3);
  giveIndex(*n, "coordIndex", in);
  giveProperty<VrmlNodeColor, VrmlMFColor>(*n, "color", "color", in, 3);
  giveIndex(*n, "colorIndex", in);
  giveFlag(*n, "colorPerVertex", in);
  return n;
}

VrmlNode* pointSet(Bytes& in) {
  auto* n = new VrmlNodePointSet;
  giveProperty<VrmlNodeCoordinate, VrmlMFVec3f>(*n, "coord", "point", in, 3);
  giveProperty<VrmlNodeColor, VrmlMFColor>(*n, "color", "color", in, 3);
  return n;
}

VrmlNode* grid(Bytes& in) {
  auto* n = new VrmlNodeElevationGrid;
  const VrmlSFInt32 x(in.dimension()), z(in.dimension());
  n->assignField("xDimension", &x);
  n->assignField("zDimension", &z);
  const std::vector<float> heights = in.values(1);
  const VrmlMFFloat h = listOf<VrmlMFFloat>(heights, 1);
  n->assignField("height", &h);
  giveProperty<VrmlNodeTextureCoordinate, VrmlMFVec2f>(*n, "texCoord", "point", in, 2);
  giveProperty<VrmlNodeColor, VrmlMFColor>(*n, "color", "color", in, 3);
  giveProperty<VrmlNodeNormal, VrmlMFVec3f>(*n, "normal", "vector", in, 3);
  for (const char* f : {"ccw", "solid", "colorPerVertex", "normalPerVertex"}) giveFlag(*n, f, in);
  const VrmlSFFloat xs(in.value()), zs(in.value());
  n->assignField("xSpacing", &xs);
  n->assignField("zSpacing", &zs);
  return n;
}

VrmlNode* extrusion(Bytes& in) {
  auto* n = new VrmlNodeExtrusion;
  const std::vector<float> cross = in.values(2), spine = in.values(3), orientation = in.values(4),
                           scale = in.values(2);
  const VrmlMFVec2f c = listOf<VrmlMFVec2f>(cross, 2), s = listOf<VrmlMFVec2f>(scale, 2);
  const VrmlMFVec3f p = listOf<VrmlMFVec3f>(spine, 3);
  const VrmlMFRotation o = listOf<VrmlMFRotation>(orientation, 4);
  n->assignField("crossSection", &c);
  n->assignField("spine", &p);
  if (in.flag()) n->assignField("orientation", &o);
  if (in.flag()) n->assignField("scale", &s);
  for (const char* f : {"beginCap", "endCap", "ccw", "convex", "solid"}) giveFlag(*n, f, in);
  const VrmlSFFloat crease(in.value());
  n->assignField("creaseAngle", &crease);
  return n;
}

VrmlNode* text(Bytes& in) {
  auto* n = new VrmlNodeText;
  std::vector<std::string> lines(in.next() % 4);
  std::vector<const char*> texts;
  for (std::string& line : lines) {
    for (int k = in.next() % 12; k > 0; --k) line += char(32 + in.next() % 95);
    texts.push_back(in.next() % 8 ? line.c_str() : nullptr);
  }
  const VrmlMFString strings(int(texts.size()), texts.data());
  if (in.flag()) n->assignField("string", &strings);
  if (in.flag()) {
    auto* font = new VrmlNodeFontStyle;
    const char* family[3] = {in.name(), in.name(), in.name()};
    const char* justify[3] = {in.name(), in.name(), in.name()};
    const VrmlMFString f(in.next() % 4, family), j(in.next() % 4, justify);
    const VrmlSFString style(in.name());
    const VrmlSFFloat size(in.value()), spacing(in.value());
    font->assignField("family", &f);
    font->assignField("justify", &j);
    font->assignField("style", &style);
    font->assignField("size", &size);
    font->assignField("spacing", &spacing);
    const VrmlSFNode held(font);
    n->assignField("fontStyle", &held);
  }
  return n;
}

// Writes one of the node's lists in place from the rest of the input, as
// the host writes a plain field, and marks the node changed.
template <class Field>
void writeValues(VrmlNode& node, const char* name, const std::vector<float>& values, int width) {
  const Field list = listOf<Field>(values, width);
  node.assignField(name, &list);
}

void rewrite(VrmlNode& geometry, Bytes& in) {
  for (const char* name : {"coordIndex", "colorIndex", "texCoordIndex", "height", "crossSection", "spine"}) {
    const VrmlField* f = geometry.fieldValue(name);
    if (!f || in.next() % 2) continue;
    const VrmlFieldTypeCode type = f->typeCode();
    if (type == VrmlField::MFINT32) {
      const VrmlMFInt32 list = indexList(in.indices());
      geometry.assignField(name, &list);
    } else if (type == VrmlField::MFFLOAT) {
      writeValues<VrmlMFFloat>(geometry, name, in.values(1), 1);
    } else if (type == VrmlField::MFVEC2F) {
      writeValues<VrmlMFVec2f>(geometry, name, in.values(2), 2);
    } else if (type == VrmlField::MFVEC3F) {
      writeValues<VrmlMFVec3f>(geometry, name, in.values(3), 3);
    }
    geometry.markChanged();
    return;
  }
}

GlTestContext* glContext() {
  static GlTestContext* gl = std::getenv("DISPLAY") ? new GlTestContext(48, 48) : nullptr;
  return gl && gl->ok() ? gl : nullptr;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    // The nodes' messages (the lists they leave out) stay here.
    CapturedMessages messages;
    Bytes in(data, size);
    VrmlNode* (*const kBuilders[])(Bytes&) = {faceSet, lineSet, pointSet, grid, extrusion, text};
    VrmlNode* geometry = kBuilders[in.next() % 6](in);
    VrmlScene world;
    auto* shape = new VrmlNodeShape;
    const VrmlSFNode held(geometry);
    shape->assignField("geometry", &held);
    addToRoot(world, shape);
    {
      PromiseViewer promises(&world);
      world.setViewerObjectsExist(false);
      promises.setRenderPass(Viewer::kPassOpaque);
      shape->render(&promises, VrmlRenderState());
    }
    if (glContext()) {
      // The lists this input makes are named from here on (the GL hands
      // out rising names); they belong to its viewer and go with it.
      const GLuint first = glGenLists(1);
      {
        TestGLViewer viewer(&world, 48, 48);
        viewer.redraw();
        viewer.redraw();
        rewrite(*geometry, in);
        viewer.redraw();
      }
      const GLuint next = glGenLists(1);
      if (first && next >= first) glDeleteLists(first, next - first + 1);
    }
  }
  return 0;
}

// An IndexedFaceSet of 100,000 triangles (a rippled 250 × 200 grid of
// quads cut in two, 50,451 points, smooth normals made with a crease angle
// of 0.5) on Mesa's software rasteriser, 512 × 512 pixels:
//
//   BM_FaceSetBuild     one build as a changed node makes it: the checks of
//                       its lists, its normals, and the display list
//                       compiled (and drawn once) by the renderer.
//   BM_FaceSetChecksAndNormals
//                       the node's share of that: the same build into a
//                       viewer that keeps nothing.
//   BM_FaceSetReplay    the built list replayed and finished, frame by
//                       frame, alternating with a raw display list of the
//                       same triangles and normals made by hand, in the same
//                       GL state. Its counter replay_ratio is the face set's
//                       time over the raw list's (the goal: at most 1.2).
//
// Needs a display (it draws into a GLX pbuffer):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/lm_geometry_bench

#include "tests/viewer/core/RecordingViewer.h"
#include "bench/common/GlBenchContext.h"
#include "tests/viewer/opengl/GlTestSupport.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/math/Vec3d.h"
#include "vrml/math/VrmlRenderState.h"
#include "vrml/nodes/geometry/VrmlNodeCoordinate.h"
#include "vrml/nodes/geometry/VrmlNodeIFaceSet.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr int kColumns = 250, kRows = 200;  // quads; two triangles each
constexpr int kTriangles = 2 * kColumns * kRows;

// The grid over [-1, 1] × [-0.8, 0.8], rippled along z.
struct Mesh {
  Mesh() {
    for (int j = 0; j <= kRows; ++j)
      for (int i = 0; i <= kColumns; ++i) {
        const float x = -1.0f + 2.0f * i / kColumns, y = -0.8f + 1.6f * j / kRows;
        points.insert(points.end(), {x, y, 0.08f * std::sin(9 * x) * std::cos(7 * y)});
      }
    auto at = [](int i, int j) { return j * (kColumns + 1) + i; };
    for (int j = 0; j < kRows; ++j)
      for (int i = 0; i < kColumns; ++i)
        coordIndex.insert(coordIndex.end(),
                          {at(i, j), at(i + 1, j), at(i + 1, j + 1), -1, at(i, j), at(i + 1, j + 1), at(i, j + 1), -1});
  }
  std::vector<float> points;
  std::vector<std::int32_t> coordIndex;
};

const Mesh& mesh() {
  static const Mesh m;
  return m;
}

// The face set, with its Coordinate, held for the process.
VrmlNodeIFaceSet* faceSet() {
  static VrmlNodeIFaceSet* node = [] {
    auto* n = new VrmlNodeIFaceSet;
    n->retain();
    auto* coord = new VrmlNodeCoordinate;
    const VrmlMFVec3f points(int(mesh().points.size() / 3), mesh().points.data());
    coord->assignField("point", &points);
    const VrmlSFNode held(coord);
    const VrmlMFInt32 index(int(mesh().coordIndex.size()), mesh().coordIndex.data());
    const VrmlSFFloat crease(0.5f);
    n->assignField("coord", &held);
    n->assignField("coordIndex", &index);
    n->assignField("creaseAngle", &crease);
    return n;
  }();
  return node;
}

bool ready(benchmark::State& state) { return benchContextReady(state, kSize); }

// The same state for both lists: a perspective view of the grid, one light.
void setUpFrame() {
  glViewport(0, 0, kSize, kSize);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, 1.0, 0.1, 10.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  gluLookAt(0, -0.5, 2.5, 0, 0, 0, 0, 1, 0);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_LIGHTING);
  glEnable(GL_LIGHT0);
  const GLfloat direction[4] = {0, 0, 1, 0};
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glEnable(GL_CULL_FACE);
}

// The triangles with the normals the face set made, in one list, as a
// program that knew them would draw them.
GLuint buildRawList() {
  // The node's own normals: what it handed the renderer.
  struct Keep : RecordingViewer {
    using RecordingViewer::RecordingViewer;
    int makeFaceSet(unsigned int, int, const float*, int nCoordIndex, const int*, int, const float*, int,
                    const int*, int, const float* n, int, const int*, int, const float*, int, const int*) override {
      normals.assign(n, n + 3 * nCoordIndex);
      return 1;
    }
    std::vector<float> normals;
  } keep(nullptr);
  faceSet()->insertIntoViewer(&keep, VrmlRenderState());
  const Mesh& m = mesh();
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  glBegin(GL_TRIANGLES);
  for (std::size_t k = 0; k < m.coordIndex.size(); ++k) {
    if (m.coordIndex[k] < 0) continue;
    glNormal3fv(&keep.normals[3 * k]);
    glVertex3fv(&m.points[3 * std::size_t(m.coordIndex[k])]);
  }
  glEnd();
  glEndList();
  return list;
}

void BM_FaceSetBuild(benchmark::State& state) {
  if (!ready(state)) return;
  VrmlScene world;
  TestGLViewer viewer(&world, kSize, kSize);
  setUpFrame();
  for (auto _ : state) {
    const int id = faceSet()->insertIntoViewer(&viewer, VrmlRenderState());
    glFinish();
    state.PauseTiming();
    viewer.deleteObject(id);
    state.ResumeTiming();
  }
  state.counters["triangles"] = kTriangles;
}
BENCHMARK(BM_FaceSetBuild)->Unit(benchmark::kMillisecond);

void BM_FaceSetChecksAndNormals(benchmark::State& state) {
  struct KeepNothing : RecordingViewer {
    using RecordingViewer::RecordingViewer;
    int makeFaceSet(unsigned int, int, const float*, int, const int*, int, const float*, int, const int*, int,
                    const float*, int, const int*, int, const float*, int, const int*) override {
      return 1;
    }
  } viewer(nullptr);
  for (auto _ : state) benchmark::DoNotOptimize(faceSet()->insertIntoViewer(&viewer, VrmlRenderState()));
}
BENCHMARK(BM_FaceSetChecksAndNormals)->Unit(benchmark::kMillisecond);

void BM_FaceSetReplay(benchmark::State& state) {
  if (!ready(state)) return;
  VrmlScene world;
  TestGLViewer viewer(&world, kSize, kSize);
  setUpFrame();
  const int id = faceSet()->insertIntoViewer(&viewer, VrmlRenderState());
  const GLuint raw = buildRawList();
  using Clock = std::chrono::steady_clock;
  // One frame of a list: cleared, drawn, finished.
  auto frame = [](GLuint list) {
    const auto start = Clock::now();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glCallList(list);
    glFinish();
    return std::chrono::duration<double>(Clock::now() - start).count();
  };
  frame(GLuint(id));
  frame(raw);
  double faceSetTime = 0.0, rawTime = 0.0;
  for (auto _ : state) {
    const double t = frame(GLuint(id));
    rawTime += frame(raw);
    faceSetTime += t;
    state.SetIterationTime(t);
  }
  state.counters["replay_ratio"] = rawTime > 0.0 ? faceSetTime / rawTime : 0.0;
  state.counters["raw_ms"] = 1e3 * rawTime / double(state.iterations());
  glDeleteLists(raw, 1);
  viewer.deleteObject(id);
}
BENCHMARK(BM_FaceSetReplay)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

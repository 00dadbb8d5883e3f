// Frames of the OpenGL renderer on Mesa's software rasteriser: a generated
// world of 100 spheres (110,400 triangles), each its own Shape with its own
// Material and Sphere, drawn into a 512 × 512 off-screen buffer.
//
//   BM_FirstFrame   the first frame of a fresh viewer: the near/far guess's
//                   selection pass and every display list compiled.
//   BM_ReplayFrame  the frames after it: the world traversed, every list
//                   replayed. Its counter one_list_ratio is its best time
//                   per frame (replay_ms) over that of a hand-written loop
//                   that draws the same triangles, lit the same way, from
//                   one prebuilt display list (one_list_ms), timed in
//                   alternating rounds in the same run (the goal: at most
//                   1.2).
//   BM_OneList      that loop alone.
//   BM_PanoramaFrame frames of an empty world under a Background of six
//                   1024 × 1024 faces, which the viewer keeps between
//                   frames. Its counters: kept_ms, its best time per frame,
//                   and upload_ms, that of the same frames with the faces
//                   loaded again each time (as a changed Background is).
//   BM_CameraMoveMemory the memory a navigating user costs: frames that
//                   each follow a camera move (so each measures its depth
//                   range in a selection pass) of the sphere world, /1 with
//                   a face set of 2,601 points whose points change every
//                   frame besides. Its counter rss_kb_per_frame is the
//                   growth of the resident set over the frames after the
//                   first few, per frame (the goal: 0; the software GL
//                   driver keeps memory for every vertex a selection pass
//                   sends it one by one).
//   BM_ReloadMemory what a figure that reloads its world costs: each
//                   iteration reads the sphere world's file again and draws
//                   it. Its counters: lists_per_reload, the growth of the
//                   display lists alive per reload, and rss_kb_per_reload,
//                   that of the resident set (the goal for both: 0; the old
//                   world's objects go with the first frame of the new).
//
// Needs a display (it draws into a GLX pbuffer):
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/lm_render_bench

#include "bench/common/GlBenchContext.h"
#include "tests/viewer/opengl/GlTestSupport.h"

#include "vrml/fields/VrmlMultiFloatField.h"
#include "vrml/math/Mat4d.h"

#include <GL/gl.h>
#include <GL/glu.h>
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 512;
constexpr int kGrid = 10;           // kGrid × kGrid spheres
constexpr float kSpacing = 0.8f;
constexpr float kRadius = 0.35f;
constexpr int kTrianglesPerSphere = (ViewerOpenGL::kSegments - 1) * 2 * ViewerOpenGL::kSegments;
constexpr int kTriangles = kGrid * kGrid * kTrianglesPerSphere;

float gridPosition(int i) { return (i - (kGrid - 1) / 2.0f) * kSpacing; }

std::string worldText() {
  std::ostringstream os;
  for (int i = 0; i < kGrid; ++i) {
    for (int j = 0; j < kGrid; ++j) {
      os << "Transform { translation " << gridPosition(i) << ' ' << gridPosition(j)
         << " 0 children Shape { appearance Appearance { material Material { diffuseColor " << 0.1 * i << ' '
         << 0.1 * j << " 0.5 } } geometry Sphere { radius " << kRadius << " } } }\n";
    }
  }
  return os.str();
}

bool ready(benchmark::State& state) { return benchContextReady(state, kSize); }

// The same triangles as the renderer's spheres, in one list: the strips of
// every sphere at its place, with their normals and texture coordinates.
GLuint buildOneList() {
  constexpr int n = ViewerOpenGL::kSegments;
  std::vector<float> c(n * n * 3), t(n * n * 3);
  Viewer::tessellateSphere(kRadius, n, c.data(), t.data());
  const GLuint list = glGenLists(1);
  glNewList(list, GL_COMPILE);
  for (int gi = 0; gi < kGrid; ++gi) {
    for (int gj = 0; gj < kGrid; ++gj) {
      glPushMatrix();
      glTranslatef(gridPosition(gi), gridPosition(gj), 0);
      const GLfloat diffuse[4] = {0.1f * gi, 0.1f * gj, 0.5f, 1};
      glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
      for (int i = 0; i + 1 < n; ++i) {
        glBegin(GL_TRIANGLE_STRIP);
        for (int j = 0; j <= n; ++j) {
          for (const int row : {i + 1, i}) {
            const int p = row * n + j % n;
            glNormal3f(c[3 * p] / kRadius, c[3 * p + 1] / kRadius, c[3 * p + 2] / kRadius);
            glTexCoord2f(j == n ? 1.0f : t[3 * p], t[3 * p + 1]);
            glVertex3fv(&c[3 * p]);
          }
        }
        glEnd();
      }
      glPopMatrix();
    }
  }
  glEndList();
  return list;
}

// One frame of the hand-written loop, in the state the renderer's frames
// leave (depth test, two-sided local-viewer lighting with a headlight).
void oneListFrame(GLuint list, double near, double far) {
  glViewport(0, 0, kSize, kSize);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  glEnable(GL_LIGHTING);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  gluPerspective(45.0, 1.0, near, far);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  const GLfloat white[4] = {1, 1, 1, 1}, toEye[4] = {0, 0, 1, 0};
  glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
  glLightfv(GL_LIGHT0, GL_POSITION, toEye);
  glEnable(GL_LIGHT0);
  gluLookAt(0, 0, 10, 0, 0, 0, 0, 1, 0);
  glCallList(list);
  glFinish();
}

template <class F>
double secondsPerCall(F&& f, int calls) {
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < calls; ++i) f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / calls;
}

void BM_FirstFrame(benchmark::State& state) {
  if (!ready(state)) return;
  const std::string text = worldText();
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<TextWorld>(text);
    auto viewer = std::make_unique<TestGLViewer>(&world->scene(), kSize, kSize);
    state.ResumeTiming();
    viewer->redraw();
    state.PauseTiming();
    viewer.reset();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["triangles"] = kTriangles;
}

void BM_ReplayFrame(benchmark::State& state) {
  if (!ready(state)) return;
  TextWorld world(worldText());
  TestGLViewer viewer(&world.scene(), kSize, kSize);
  viewer.redraw();
  for (auto _ : state) viewer.redraw();

  // The baseline in the same run, with the same near and far. The machine
  // is shared: both are timed in alternating rounds and the best round of
  // each counts.
  const GLuint list = buildOneList();
  const double near = viewer.nearDistance(), far = viewer.farDistance();
  double replay = 1e30, baseline = 1e30;
  for (int round = 0; round < 8; ++round) {
    baseline = std::min(baseline, secondsPerCall([&] { oneListFrame(list, near, far); }, 10));
    replay = std::min(replay, secondsPerCall([&] { viewer.redraw(); }, 10));
  }
  glDeleteLists(list, 1);
  state.SetItemsProcessed(state.iterations());
  state.counters["triangles"] = kTriangles;
  state.counters["replay_ms"] = replay * 1e3;
  state.counters["one_list_ms"] = baseline * 1e3;
  state.counters["one_list_ratio"] = replay / baseline;
}

void BM_OneList(benchmark::State& state) {
  if (!ready(state)) return;
  const GLuint list = buildOneList();
  for (auto _ : state) oneListFrame(list, 0.9, 90.0);
  glDeleteLists(list, 1);
  state.SetItemsProcessed(state.iterations());
  state.counters["triangles"] = kTriangles;
}

void BM_PanoramaFrame(benchmark::State& state) {
  if (!ready(state)) return;
  constexpr int kFace = 1024;
  std::vector<std::vector<unsigned char>> blocks(6, std::vector<unsigned char>(std::size_t(kFace) * kFace * 3));
  int whc[18];
  const unsigned char* faces[6];
  for (int i = 0; i < 6; ++i) {
    for (std::size_t k = 0; k < blocks[i].size(); ++k) blocks[i][k] = static_cast<unsigned char>(k * (i + 1));
    whc[3 * i] = whc[3 * i + 1] = kFace;
    whc[3 * i + 2] = 3;
    faces[i] = blocks[i].data();
  }
  const float sky[3] = {0, 0, 1};
  // Drawn once a frame (the opaque pass) as the Background node does: made
  // once, then replayed; given back first when it is to be loaded again.
  bool reload = false;
  int id = 0;
  TextWorld world("");
  addToRoot(world.scene(), new DrawNode([&](Viewer& v) {
    if (v.renderPass() != Viewer::kPassOpaque) return;
    if (id && reload) {
      v.deleteObject(id);
      id = 0;
    }
    if (id)
      v.drawObject(id);
    else
      id = v.makeBackground(0, nullptr, 0, nullptr, 0, nullptr, 1, sky, whc, faces);
  }));
  TestGLViewer viewer(&world.scene(), kSize, kSize);
  viewer.redraw();
  for (auto _ : state) viewer.redraw();

  double kept = 1e30, upload = 1e30;
  for (int round = 0; round < 4; ++round) {
    reload = true;
    upload = std::min(upload, secondsPerCall([&] { viewer.redraw(); }, 3));
    reload = false;
    kept = std::min(kept, secondsPerCall([&] { viewer.redraw(); }, 3));
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["kept_ms"] = kept * 1e3;
  state.counters["upload_ms"] = upload * 1e3;
}

long residentKb() {
  long pages = 0, resident = 0;
  if (FILE* f = std::fopen("/proc/self/statm", "r")) {
    if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
    std::fclose(f);
  }
  return resident * (sysconf(_SC_PAGESIZE) / 1024);
}

// A grid of n × n quads over n + 1 × n + 1 points, as an IndexedFaceSet
// whose Coordinate is DEF'd "POINTS".
std::string gridText(int n) {
  std::ostringstream os;
  os << "Transform { translation 0 0 1 children Shape { geometry IndexedFaceSet { coord DEF POINTS Coordinate { "
        "point [";
  for (int i = 0; i <= n; ++i)
    for (int j = 0; j <= n; ++j) os << ' ' << (j - n / 2.0) * 0.08 << ' ' << (i - n / 2.0) * 0.08 << " 0,";
  os << "] } coordIndex [";
  for (int i = 0; i < n; ++i)
    for (int j = 0; j < n; ++j) {
      const int a = i * (n + 1) + j;
      os << ' ' << a << ' ' << a + 1 << ' ' << a + n + 2 << ' ' << a + n + 1 << " -1";
    }
  os << "] } } }\n";
  return os.str();
}

void BM_CameraMoveMemory(benchmark::State& state) {
  if (!ready(state)) return;
  constexpr int kGridQuads = 50;
  const bool animated = state.range(0) != 0;
  TextWorld world(worldText() + (animated ? gridText(kGridQuads) : std::string()));
  VrmlNode* points = world.node("POINTS");
  VrmlMFVec3f moved;
  if (points) moved = *static_cast<const VrmlMFVec3f*>(points->fieldValue("point"));
  TestGLViewer viewer(&world.scene(), kSize, kSize);
  int frame = 0;
  const auto moveAndDraw = [&] {
    // A small turn, alternating, so the view stays on the world.
    viewer.handleKeyCommand(frame % 2 ? 'o' : 'p');
    if (points) {
      for (int i = 0; i < moved.size(); ++i) {
        const float* p = moved.element(i);
        moved.setElement(i, p[0], p[1], 0.01f * float(frame % 7));
      }
      points->eventIn(frame, "set_point", &moved);
    }
    viewer.redraw();
    ++frame;
  };
  for (int i = 0; i < 3; ++i) moveAndDraw();
  const long before = residentKb();
  for (auto _ : state) moveAndDraw();
  const long after = residentKb();
  state.counters["rss_kb_per_frame"] = double(after - before) / double(state.iterations());
  state.counters["rss_growth_kb"] = double(after - before);
}

void BM_ReloadMemory(benchmark::State& state) {
  if (!ready(state)) return;
  char path[] = "/tmp/lm_reload_bench_XXXXXX.wrl";
  const int fd = mkstemps(path, 4);
  if (fd < 0) {
    state.SkipWithError("no temporary file");
    return;
  }
  const std::string text = "#VRML V2.0 utf8\n" + worldText();
  const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  if (!written) {
    std::remove(path);
    state.SkipWithError("temporary file not written");
    return;
  }
  {
    VrmlScene scene(path);
    scene.open();
    TestGLViewer viewer(&scene, kSize, kSize);
    const auto reloadAndDraw = [&] {
      scene.reload();
      viewer.redraw();
    };
    viewer.redraw();
    for (int i = 0; i < 3; ++i) reloadAndDraw();
    const long before = residentKb();
    const int listsBefore = liveGlObjects()[0];
    for (auto _ : state) reloadAndDraw();
    const double reloads = double(state.iterations());
    state.counters["lists_per_reload"] = double(liveGlObjects()[0] - listsBefore) / reloads;
    state.counters["rss_kb_per_reload"] = double(residentKb() - before) / reloads;
  }
  std::remove(path);
}

BENCHMARK(BM_FirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ReplayFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OneList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanoramaFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CameraMoveMemory)->Unit(benchmark::kMillisecond)->Arg(0)->Arg(1)->Iterations(60);
BENCHMARK(BM_ReloadMemory)->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();

// The cost of one eventIn through a Script node: the node turns it into a
// call of the script function, which sets an SFVec3f eventOut that the node
// sends along a route to a Transform after the call. Measured beside calls
// of the same JavaScript function straight from C++ in the same run (the
// conversions and the eventOut's setter included, but no node and no
// route). The goal is to stay within 3x of the direct call; compare the
// time per iteration of the pair (one iteration is one event).

#include "vrml/fields/VrmlFields.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/script/ScriptJS.h"
#include "vrml/script/ScriptRuntime.h"
#include "vrml/script/VrmlNodeScript.h"
#include "vrml/script/VrmlScripting.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"

#include <benchmark/benchmark.h>

#include <js/CallAndConstruct.h>
#include <js/Realm.h>

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kEvents = 100000;

const char* const kWorld =
    "#VRML V2.0 utf8\n"
    "DEF X Transform { }\n"
    "DEF S Script {\n"
    "  eventIn SFFloat set_fraction\n"
    "  eventOut SFVec3f position\n"
    "  url \"javascript: function set_fraction(f, t) { position = new SFVec3f(10 * f, 0, 0); }\"\n"
    "}\n"
    "ROUTE S.position TO X.set_translation\n";

// One world for both measurements, read from a file of its own.
class BenchWorld {
public:
  BenchWorld() {
    char dir[] = "/tmp/lm_script_bench_XXXXXX";
    if (mkdtemp(dir)) dir_ = dir;
    file_ = dir_ + "/world.wrl";
    std::ofstream(file_) << kWorld;
    vrmlInstallScripting();
    scene_ = std::make_unique<VrmlScene>(file_.c_str());
    try {
      scene_->open();
    } catch (const VrmlLoadingError& e) {
      std::fprintf(stderr, "%s\n", e.message());
    }
  }
  ~BenchWorld() {
    scene_.reset();
    std::remove(file_.c_str());
    rmdir(dir_.c_str());
  }
  VrmlNodeScript* script() const { return VrmlNodeScript::fromNode(scene_->findNodeByName("S")); }
  const VrmlNodeTransform* transform() const {
    return dynamic_cast<const VrmlNodeTransform*>(scene_->findNodeByName("X"));
  }

private:
  std::string dir_, file_;
  std::unique_ptr<VrmlScene> scene_;
};

BenchWorld& world() {
  static BenchWorld* w = new BenchWorld;
  return *w;
}

void BM_EventInThroughTheScriptNode(benchmark::State& state) {
  VrmlNodeScript* s = world().script();
  if (!s || !s->engine()) return state.SkipWithError("no script engine");
  double time = 0;
  for (auto _ : state) {
    const VrmlSFFloat fraction(float(time - int(time)));
    s->eventIn(time, "set_fraction", &fraction);
    time += 0.001;
  }
  if (world().transform()->translation().x() != 10 * float((time - 0.001) - int(time - 0.001)))
    state.SkipWithError("the Transform did not follow");
}

void BM_SameFunctionCalledFromCpp(benchmark::State& state) {
  VrmlNodeScript* s = world().script();
  auto* engine = s ? static_cast<ScriptJS*>(s->engine()) : nullptr;
  JSContext* cx = ScriptRuntime::context();
  if (!engine || !engine->global() || !cx) return state.SkipWithError("no script engine");
  JS::RootedObject global(cx, engine->global());
  const JSAutoRealm realm(cx, global);
  JS::RootedValue function(cx);
  if (!JS_GetProperty(cx, global, "set_fraction", &function)) return state.SkipWithError("no function");
  JS::RootedValueArray<2> args(cx);
  JS::RootedValue result(cx);
  double time = 0;
  for (auto _ : state) {
    args[0].setNumber(double(float(time - int(time))));
    args[1].setNumber(time);
    if (!JS_CallFunctionValue(cx, global, function, args, &result)) return state.SkipWithError("call failed");
    time += 0.001;
  }
}

BENCHMARK(BM_EventInThroughTheScriptNode)->Iterations(kEvents)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SameFunctionCalledFromCpp)->Iterations(kEvents)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // The world (and its script) before the runtime, and the runtime before
  // the program ends.
  delete &world();
  vrmlShutdownScripting();
  return 0;
}

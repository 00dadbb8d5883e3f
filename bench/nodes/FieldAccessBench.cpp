// The cost of reaching a node's fields by name, as routes and the host do:
// every field of a Transform (whose table ends in Group's), a Material and a
// PositionInterpolator read by name (fieldValue, fieldValueForEventOut) and
// written as an eventIn, beside plain copies of the same values into fields
// held by the benchmark. One iteration covers every field of the node once;
// compare the time per iteration with the plain copies.

#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/appearance/VrmlNodeMaterial.h"
#include "vrml/nodes/grouping/VrmlNodeTransform.h"
#include "vrml/nodes/interpolators/VrmlNodePositionInt.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A node with its field names (from its descriptor) and a value of each
// field's type to write.
struct Subject {
  VrmlNode* node = nullptr;
  std::vector<std::string> names;
  std::vector<std::string> changedNames;
  std::vector<std::string> setNames;
  std::vector<std::unique_ptr<VrmlField>> values;
};

Subject subject(int which) {
  Subject s;
  VrmlNode* n = which == 0   ? static_cast<VrmlNode*>(new VrmlNodeTransform)
                : which == 1 ? static_cast<VrmlNode*>(new VrmlNodeMaterial)
                             : static_cast<VrmlNode*>(new VrmlNodePositionInt);
  s.node = n->retain();
  const VrmlNodeTypeDecl* t = n->typeDecl();
  for (const VrmlInterfaceDecl& field : t->fields()) {
    const char* name = field.name();
    const VrmlField* value = t->exposedFieldType(name) ? n->fieldValue(name) : nullptr;
    // The node-valued fields of the grouping nodes are written by their
    // own eventIns; the benchmark keeps to values.
    if (!value || value->typeCode() == VrmlField::MFNODE || value->typeCode() == VrmlField::SFNODE) continue;
    s.names.push_back(name);
    s.changedNames.push_back(std::string(name) + "_changed");
    s.setNames.push_back(std::string("set_") + name);
    s.values.emplace_back(value->clone());
  }
  return s;
}

void release(Subject& s) {
  if (s.node) s.node->release();
}

const char* const kNodeNames[] = {"Transform", "Material", "PositionInterpolator"};

void BM_ReadFieldsByName(benchmark::State& state) {
  Subject s = subject(int(state.range(0)));
  state.SetLabel(kNodeNames[state.range(0)]);
  for (auto _ : state)
    for (std::size_t i = 0; i < s.names.size(); ++i) {
      benchmark::DoNotOptimize(s.node->fieldValue(s.names[i].c_str()));
      benchmark::DoNotOptimize(s.node->fieldValueForEventOut(s.changedNames[i].c_str()));
    }
  release(s);
}

void BM_WriteFieldsAsEventIns(benchmark::State& state) {
  Subject s = subject(int(state.range(0)));
  state.SetLabel(kNodeNames[state.range(0)]);
  double time = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < s.names.size(); ++i) s.node->eventIn(time, s.setNames[i].c_str(), s.values[i].get());
    time += 0.001;
  }
  release(s);
}

// The same values copied into fields the benchmark holds: what a write
// costs without any lookup.
void BM_PlainCopies(benchmark::State& state) {
  Subject s = subject(int(state.range(0)));
  state.SetLabel(kNodeNames[state.range(0)]);
  std::vector<std::unique_ptr<VrmlField>> targets;
  for (const auto& v : s.values) targets.emplace_back(v->clone());
  for (auto _ : state)
    for (std::size_t i = 0; i < targets.size(); ++i) {
      targets[i]->assign(*s.values[i]);
      benchmark::DoNotOptimize(targets[i].get());
    }
  release(s);
}

BENCHMARK(BM_ReadFieldsByName)->DenseRange(0, 2)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_WriteFieldsAsEventIns)->DenseRange(0, 2)->Unit(benchmark::kNanosecond);
BENCHMARK(BM_PlainCopies)->DenseRange(0, 2)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();

#include "host/Registries.h"

#include "vrml/scene/VrmlScene.h"
#include "viewer/core/Viewer.h"

#include <algorithm>

namespace {

// Built at load and destroyed at unload in the reverse order: the watch list,
// then the worlds (deleting every remaining world), then the figures. The
// figure registry is built first so that it outlives the worlds whose figures
// it holds.
struct ModuleTables {
  FigureRegistry figures;
  WorldRegistry worlds;
  WatchList watches;
};

ModuleTables& tables() {
  static ModuleTables t;
  return t;
}

}  // namespace

WorldRegistry& worldRegistry() { return tables().worlds; }
FigureRegistry& figureRegistry() { return tables().figures; }
WatchList& watchList() { return tables().watches; }

void resetModuleTables() {
  ModuleTables& t = tables();
  t.watches.clear();
  t.worlds.reset();
  t.figures.reset();
}

bool WatchList::contains(const std::string& node, const std::string& field) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const WatchEntry& e) {
    return e.nodeName == node && e.fieldName == field;
  });
}

bool WatchList::add(const std::string& node, const std::string& field) {
  if (contains(node, field)) return false;
  entries_.push_back({node, field});
  return true;
}

bool WatchList::remove(const std::string& node, const std::string& field) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const WatchEntry& e) {
    return e.nodeName == node && e.fieldName == field;
  });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

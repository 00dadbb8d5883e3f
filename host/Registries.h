// The module's object tables: the worlds, the figures and the program-wide
// field watch list. All three are built empty when the module loads and live
// until it unloads.
#ifndef LM_HOST_REGISTRIES_H
#define LM_HOST_REGISTRIES_H

#include "host/IdRegistry.h"

#include <string>
#include <vector>

class VrmlScene;
class Viewer;

using WorldRegistry = IdRegistry<VrmlScene>;
using FigureRegistry = IdRegistry<Viewer>;

WorldRegistry& worldRegistry();
FigureRegistry& figureRegistry();

// One watched node field: a DEF name and a field name, in every world at once.
struct WatchEntry {
  std::string nodeName;
  std::string fieldName;
};

// The watch list, in the order entries were added, without duplicates. Names
// compare case-sensitively.
class WatchList {
public:
  bool contains(const std::string& node, const std::string& field) const;
  // False when the entry is already present.
  bool add(const std::string& node, const std::string& field);
  // Removes the matching entry; false when there is none.
  bool remove(const std::string& node, const std::string& field);
  const std::vector<WatchEntry>& entries() const { return entries_; }

private:
  std::vector<WatchEntry> entries_;
};

WatchList& watchList();

#endif  // LM_HOST_REGISTRIES_H

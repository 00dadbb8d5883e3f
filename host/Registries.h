// The module's object tables: the worlds, the figures and the program-wide
// field watch list. All three are built empty when the module loads and live
// until it unloads; the exit hook leaves them as a new load finds them.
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
  void clear() { entries_.clear(); }

private:
  std::vector<WatchEntry> entries_;
};

WatchList& watchList();

// Empties the watch list, deletes the worlds and then the figures, and
// starts both registries' ids at 1 again, as a new load of the module finds
// them. The exit hook's last step: hosts may load the module again.
void resetModuleTables();

#endif  // LM_HOST_REGISTRIES_H

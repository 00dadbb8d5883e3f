#ifndef LM_VRML_NODES_VRMLINDEXCHECKS_H
#define LM_VRML_NODES_VRMLINDEXCHECKS_H

// What an indexed geometry (IndexedFaceSet, IndexedLineSet) checks before
// each build: every index list against the array it indexes, and every
// per-vertex or per-face list against the faces. A list that does not fit
// is dropped for this build only (the fields keep their values), and the
// reason goes to the debug channel, naming the node:
//   "Invalid value for F.coordIndex(2): 3 (max is 2)"
// so that the viewer is handed only what lies inside the arrays. Fields can
// be written by the host and by remote clients at any time: nothing here
// trusts a count or an index.
//
// Faces (polylines for a line set) are the runs of coordIndex between -1
// entries; the last one counts also without a closing -1, so per-face lists
// must cover it too.

#include <cstdint>
#include <string>

class VrmlMFInt32;
class VrmlMultiFloatField;

// An array of a property node as a build reads it: count elements of a
// fixed number of floats each (none: null and 0).
struct VrmlGeometryValues {
  const float* data = nullptr;
  int count = 0;

  // The elements of the field (null: none).
  static VrmlGeometryValues of(const VrmlMultiFloatField* field) noexcept;
  void drop() noexcept { *this = VrmlGeometryValues(); }
};

// An index list as a build hands it on (none: null and 0).
struct VrmlGeometryIndex {
  const std::int32_t* data = nullptr;
  int count = 0;

  static VrmlGeometryIndex of(const VrmlMFInt32& field) noexcept;
  void drop() noexcept { *this = VrmlGeometryIndex(); }
};

class VrmlIndexChecks {
public:
  // name: the node as the messages call it.
  explicit VrmlIndexChecks(std::string name) : name_(std::move(name)) {}

  // The name of a node in the messages: its DEF name, or "(unnamed Type)"
  // when it has none (internal names of PROTO bodies count as none).
  static std::string nodeName(const char* defName, const char* typeName);

  // Every entry must be -1 or the number of a point; at the first that is
  // not, the list is reported and dropped. Then counts the faces and finds
  // the largest point number used (see faceCount, maxIndex).
  void checkCoordIndex(VrmlGeometryIndex& coordIndex, int pointCount);
  // After checkCoordIndex: the faces of the list (0 when it was dropped)
  // and its largest entry (-1 when none).
  int faceCount() const noexcept { return faces_; }
  int maxIndex() const noexcept { return maxIndex_; }

  // Texture coordinates, always per vertex: the index list (or, when it is
  // empty, coordIndex itself) must pick a point for every vertex and -1
  // exactly where coordIndex ends a face.
  void checkTexCoords(VrmlGeometryValues& points, VrmlGeometryIndex& index, const VrmlGeometryIndex& coordIndex) const;
  // Colours or normals, per vertex or per face. field names the node field
  // that holds the values and its index list ("color", "normal"); the
  // messages speak of "<field>Index" and "<field>.<field>".
  void checkPerVertexOrFace(const char* field, bool perVertex, VrmlGeometryValues& values, VrmlGeometryIndex& index,
                            const VrmlGeometryIndex& coordIndex) const;

private:
  // Checks each entry of index against count values; -1 is allowed (per
  // vertex) exactly where coordIndex has it. False, after the message, at
  // the first entry that does not fit.
  bool entriesFit(const char* indexName, const VrmlGeometryIndex& index, int count, bool perVertex,
                  const VrmlGeometryIndex& coordIndex) const;

  std::string name_;
  int faces_ = 0;
  int maxIndex_ = -1;
};

#endif

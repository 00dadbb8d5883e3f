/*
 * Compares index lists with the arrays they point into and empties the local views of those that
 * do not fit, leaving the fields untouched. checkCoordIndex has to run first, because the later
 * checks measure their lists against the face count and largest index it stores. Values and their
 * index list are then judged as a pair, either through entriesFit or, without an index list, by
 * count alone.
 */
#include "vrml/nodes/geometry/VrmlIndexChecks.h"

#include "vrml/fields/VrmlMFInt32.h"
#include "vrml/fields/VrmlMultiFloatField.h"
#include "vrml/system/System.h"

#include <string>

VrmlGeometryValues VrmlGeometryValues::of(const VrmlMultiFloatField* field) noexcept {
  // Pointer and count are empty together, so callers need to test only the count. The view borrows
  // the field's storage and is meant for a single build.
  if (!field || field->size() <= 0) return {};
  return {field->get(), field->size()};
}

VrmlGeometryIndex VrmlGeometryIndex::of(const VrmlMFInt32& field) noexcept {
  if (field.size() <= 0) return {};
  return {field.values(), field.size()};
}

std::string VrmlIndexChecks::nodeName(const char* defName, const char* typeName) {
  // A name such as "#3" on a Box is therefore reported as "(unnamed Box)".
  if (defName && *defName && *defName != '#') return defName;
  return std::string("(unnamed ") + typeName + ")";
}

// Results of an earlier call are reset first. For example, 0 1 2 -1 2 3 0 with 4 points gives two
// faces, one for the -1 and one for the open end, and a largest index of 3. With no points, any
// entry other than -1 is rejected.
void VrmlIndexChecks::checkCoordIndex(VrmlGeometryIndex& coordIndex, int pointCount) {
  faces_ = 0;
  maxIndex_ = -1;
  for (int i = 0; i < coordIndex.count; ++i) {
    const int v = coordIndex.data[i];
    if (v >= pointCount || v < -1) {
      activeSystem->reportDebug("Invalid value for %s.coordIndex(%d): %d (max is %d)", name_.c_str(), i, v,
                                pointCount - 1);
      coordIndex.drop();
      maxIndex_ = -1;
      return;
    }
    if (v == -1)
      ++faces_;
    else if (v > maxIndex_)
      maxIndex_ = v;
  }
  // The last face may lack its closing -1.
  if (coordIndex.count > 0 && coordIndex.data[coordIndex.count - 1] != -1) ++faces_;
}

bool VrmlIndexChecks::entriesFit(const char* indexName, const VrmlGeometryIndex& index, int count, bool perVertex,
                                 const VrmlGeometryIndex& coordIndex) const {
  for (int i = 0; i < index.count; ++i) {
    const int v = index.data[i];
    // Per face there are no separators, so -1 is refused here at once; per vertex it passes on to
    // the test below.
    if (v >= count || v < -1 || (!perVertex && v < 0)) {
      activeSystem->reportDebug("Invalid value for %s.%s(%d): %d (max is %d)", name_.c_str(), indexName, i, v,
                                count - 1);
      return false;
    }
    // A vertex needs a value of its own; past the end of coordIndex no
    // vertex uses the entry.
    if (perVertex && v == -1 && i < coordIndex.count && coordIndex.data[i] != -1) {
      activeSystem->reportDebug("Invalid value for %s.%s(%d): -1", name_.c_str(), indexName, i);
      return false;
    }
  }
  return true;
}

void VrmlIndexChecks::checkTexCoords(VrmlGeometryValues& points, VrmlGeometryIndex& index,
                                     const VrmlGeometryIndex& coordIndex) const {
  if (points.count == 0) {
    index.drop();
    points.drop();
    return;
  }
  // Without an index list, coordIndex picks the points itself, so its largest entry decides: a
  // largest index of 3 needs 4 points.
  if (index.count == 0) {
    if (points.count <= maxIndex_) {
      activeSystem->reportDebug("Not enough values for %s.texCoord.point: %d (%d is required)", name_.c_str(),
                                points.count, maxIndex_ + 1);
      points.drop();
    }
    return;
  }
  bool fits = true;
  // The list runs parallel to coordIndex, separators included, so it needs at least as many
  // entries.
  if (index.count < coordIndex.count) {
    activeSystem->reportDebug("Not enough values for %s.texCoordIndices: %d (%d is required)", name_.c_str(),
                              index.count, coordIndex.count);
    fits = false;
  }
  if (fits) fits = entriesFit("texCoordIndex", index, points.count, true, coordIndex);
  // Both go together: points left without their index list would be read by coordIndex instead.
  if (!fits) {
    points.drop();
    index.drop();
  }
}

void VrmlIndexChecks::checkPerVertexOrFace(const char* field, bool perVertex, VrmlGeometryValues& values,
                                           VrmlGeometryIndex& index, const VrmlGeometryIndex& coordIndex) const {
  if (values.count == 0) {
    index.drop();
    values.drop();
    return;
  }
  const std::string indexName = std::string(field) + "Index";
  // An index list is measured in entries, plain values by the largest number used. For coordIndex
  // 0 1 2 -1 0 2 3 -1, a per-vertex index list needs 8 entries, while values without one need only
  // 4; per face both need 2.
  const int required = perVertex ? coordIndex.count : faces_;
  bool fits = true;
  if (index.count == 0) {
    // The values go by coordIndex (per vertex) or by face number.
    const int needed = perVertex ? maxIndex_ + 1 : faces_;
    if (values.count < needed) {
      activeSystem->reportDebug("Not enough values for %s.%s.%s: %d (%d is required)", name_.c_str(), field, field,
                                values.count, needed);
      fits = false;
    }
  } else if (index.count < required) {
    activeSystem->reportDebug("Not enough values for %s.%s: %d (%d is required)", name_.c_str(), indexName.c_str(),
                              index.count, required);
    fits = false;
  } else {
    fits = entriesFit(indexName.c_str(), index, values.count, perVertex, coordIndex);
  }
  if (!fits) {
    values.drop();
    index.drop();
  }
}

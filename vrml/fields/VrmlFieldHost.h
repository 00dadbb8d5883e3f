#ifndef LM_VRML_FIELDS_VRMLFIELDHOST_H
#define LM_VRML_FIELDS_VRMLFIELDHOST_H

#include "vrml/fields/VrmlField.h"

#include <cstddef>
#include <memory>

class VrmlNode;

// Host array classes, by the host's own ids. Data is column-major: the value
// of element r, component c of a field with n elements of w components is
// host datum c × n + r (one row per element, one column per component).
//
// What `data` points to in VrmlField::toHost / fromHost:
//   numeric and logical classes: rows × columns values of the class (logical:
//     one byte each);
//   VRML_HOST_CHAR: toHost writes one `const char*` (the field's own text) to
//     *(const char**)data; fromHost reads one NUL-terminated text;
//   VRML_HOST_CELL: toHost writes rows `const char*` to (const char**)data;
//     fromHost reads rows × columns `const char*` (column order).
enum VrmlHostClass : int {
  VRML_HOST_CELL = 1,
  VRML_HOST_LOGICAL = 3,
  VRML_HOST_CHAR = 4,
  VRML_HOST_DOUBLE = 6,
  VRML_HOST_SINGLE = 7,
  VRML_HOST_INT8 = 8,
  VRML_HOST_UINT8 = 9,
  VRML_HOST_INT16 = 10,
  VRML_HOST_UINT16 = 11,
  VRML_HOST_INT32 = 12,
  VRML_HOST_UINT32 = 13,
  VRML_HOST_INT64 = 14,
  VRML_HOST_UINT64 = 15,
};

// The host's choice of classes for values the module gives out (the
// DataTypeBool, DataTypeInt32 and DataTypeFloat preferences). They change
// only what goes out, never what is accepted.
struct VrmlHostDataTypes {
  bool boolAsText = false;     // SFBool out as the text "on" / "off"
  bool int32AsDouble = false;  // SFInt32 and MFInt32 out as double
  bool floatAsDouble = false;  // single-float fields out as double

  // The class to hand out for a field whose hostShape reports `shapeClass`.
  int outputClass(int shapeClass) const noexcept;
};

// The parser's conversion of a list of numbers into a new field of the given
// type; null when the count does not fit the type, for an invalid image, and
// for the text and node types (and codes that name no type):
//   SFBool: one value, 0 is FALSE, anything else (NaN too) TRUE;
//   SFFloat, SFTime: one value; SFVec2f two; SFColor, SFVec3f three;
//   SFRotation four; SFInt32 one, truncated toward zero (saturating);
//   MFFloat, MFTime, MFInt32 (truncated): any count; MFVec2f a multiple of 2,
//   MFColor and MFVec3f of 3, MFRotation of 4, elements in order;
//   SFImage: width, height, components (truncated; width and height not
//   negative, components 1 to 4), then exactly width × height pixel numbers,
//   each split into its low bytes, most significant first; at most
//   VrmlSFImage::kMaxPixelBytes of pixels.
//
// The host's 64-bit integer classes (14, 15) are converted like the others
// when data of them is handed in; the host interface header names no enum
// value for them.
std::unique_ptr<VrmlField> fieldFromDoubles(VrmlFieldTypeCode type, std::size_t count, const double* values);
// An SFString from exactly one text, or an MFString from count texts (null
// entries stay null); null for other types or counts.
std::unique_ptr<VrmlField> stringFieldFromStrings(VrmlFieldTypeCode type, std::size_t count,
                                                  const char* const* texts);
// An SFNode from exactly one node, or an MFNode from count nodes (each
// referenced); null for other types or counts.
std::unique_ptr<VrmlField> nodeFieldFromNodes(VrmlFieldTypeCode type, std::size_t count, VrmlNode* const* nodes);

#endif

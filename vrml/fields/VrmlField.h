#ifndef LM_VRML_FIELDS_VRMLFIELD_H
#define LM_VRML_FIELDS_VRMLFIELD_H

#include <cstddef>
#include <iosfwd>
#include <memory>

// The type code of a field class. The values are fixed: they are also the
// type byte of field messages sent to remote clients. An MF code is the code
// of its SF element type with MFFLAG set.
using VrmlFieldTypeCode = int;

// Every value a node holds in a field, that travels along a ROUTE, that a
// script, the host or a remote client reads or writes, is a VrmlField.
//
// Fields are plain values owned by whoever created them (a node, a type
// descriptor, an event, a caller) and deleted through the virtual destructor.
// Operations that take another field answer false, and change nothing, when
// its type code differs.
class VrmlField {
public:
  static constexpr VrmlFieldTypeCode NO_FIELD = 0;
  static constexpr VrmlFieldTypeCode SFBOOL = 1;
  static constexpr VrmlFieldTypeCode SFCOLOR = 2;
  static constexpr VrmlFieldTypeCode SFFLOAT = 3;
  static constexpr VrmlFieldTypeCode SFIMAGE = 4;
  static constexpr VrmlFieldTypeCode SFINT32 = 5;
  static constexpr VrmlFieldTypeCode SFNODE = 6;
  static constexpr VrmlFieldTypeCode SFROTATION = 7;
  static constexpr VrmlFieldTypeCode SFSTRING = 8;
  static constexpr VrmlFieldTypeCode SFTIME = 9;
  static constexpr VrmlFieldTypeCode SFVEC2F = 10;
  static constexpr VrmlFieldTypeCode SFVEC3F = 11;
  static constexpr VrmlFieldTypeCode MFFLAG = 0x80;
  static constexpr VrmlFieldTypeCode MFCOLOR = MFFLAG | SFCOLOR;        // 130
  static constexpr VrmlFieldTypeCode MFFLOAT = MFFLAG | SFFLOAT;        // 131
  static constexpr VrmlFieldTypeCode MFINT32 = MFFLAG | SFINT32;        // 133
  static constexpr VrmlFieldTypeCode MFNODE = MFFLAG | SFNODE;          // 134
  static constexpr VrmlFieldTypeCode MFROTATION = MFFLAG | SFROTATION;  // 135
  static constexpr VrmlFieldTypeCode MFSTRING = MFFLAG | SFSTRING;      // 136
  static constexpr VrmlFieldTypeCode MFTIME = MFFLAG | SFTIME;          // 137
  static constexpr VrmlFieldTypeCode MFVEC2F = MFFLAG | SFVEC2F;        // 138
  static constexpr VrmlFieldTypeCode MFVEC3F = MFFLAG | SFVEC3F;        // 139

  virtual ~VrmlField();

  // A new heap copy of the same class; the caller owns it. Numeric MF copies
  // share the value block until one of them is written.
  virtual VrmlField* duplicate() const = 0;
  // duplicate(), owned.
  std::unique_ptr<VrmlField> clone() const { return std::unique_ptr<VrmlField>(duplicate()); }

  // Writes the value as VRML97 text. Floats follow the stream's floating-point
  // format (floatfield and precision; six significant digits by default),
  // whatever locale the stream or the process uses. indent (one blank per
  // unit) matters only to node values.
  virtual std::ostream& printValue(std::ostream& os, int indent) const = 0;
  // Writes the contained nodes in the simple-chain form; the base writes
  // nothing.
  virtual std::ostream& writeSimpleChain(std::ostream& os) const;

  virtual VrmlFieldTypeCode typeCode() const = 0;
  // Same type code and the same value under the type's own rule.
  virtual bool equals(const VrmlField& other) const = 0;
  // True when a node value holds at least one node.
  virtual bool containsNodes() const;
  // Copies the value of a field of the same type code; false, and no change,
  // otherwise. Assigning a field to itself changes nothing and answers true.
  virtual bool assign(const VrmlField& other) = 0;

  // ---- Host-array form (see VrmlFieldHost.h for class ids and data) ----
  // The class and shape of the host array that holds the value. Base: double,
  // 0 by 0 (no host form).
  virtual void hostShape(int& classId, std::size_t& rows, std::size_t& columns) const;
  // Fills host data of the given class (column-major, rows × columns of
  // hostShape). Texts handed out are the field's own storage. Base: false.
  virtual bool toHost(int classId, void* data) const;
  // Takes the value from host data of the given class and shape. False, and
  // no change, for a class or shape the type does not accept. Base: false.
  virtual bool fromHost(int classId, std::size_t rows, std::size_t columns, const void* data);

  // ---- Binary form (big-endian; see VrmlBinary.h) ----
  // Writes the value's encoding; types without one write nothing.
  virtual void writeBinary(std::ostream& os) const;
  // Replaces the value from the stream. False, and no change, for types
  // without a binary form and for counts that the stream cannot hold.
  virtual bool readBinary(std::istream& is);

  // ---- Type names and codes ----
  // The code of a type name, exactly as written (case-sensitive); 0 if none.
  static VrmlFieldTypeCode typeCodeFromName(const char* name) noexcept;
  // The type name of a code, or null for a code that names no type.
  static const char* typeNameFromCode(VrmlFieldTypeCode code) noexcept;
  // True for the numeric element types (SFBool, SFColor, SFFloat, SFInt32,
  // SFRotation, SFTime, SFVec2f, SFVec3f) and their MF forms.
  static bool isNumericType(VrmlFieldTypeCode code) noexcept;
  // The type name of this field's code.
  const char* typeName() const noexcept { return typeNameFromCode(typeCode()); }

protected:
  VrmlField() = default;
  VrmlField(const VrmlField&) = default;
  VrmlField& operator=(const VrmlField&) = default;
};

// One row of the type table: {type name, code}.
struct VrmlFieldTypeName {
  const char* name;
  VrmlFieldTypeCode code;
};
// The 20 types, SFBool ... SFVec3f then MFColor ... MFVec3f. All name and
// code lookups go through this table.
extern const VrmlFieldTypeName VrmlFieldTypeNames[20];

// printValue with indent 0.
std::ostream& operator<<(std::ostream& os, const VrmlField& f);

// A new field of the code holding the type's default value (MF: empty); null
// for a code that names no type.
std::unique_ptr<VrmlField> createField(VrmlFieldTypeCode code);
// As createField, for the MF codes 130 ... 139 only.
std::unique_ptr<VrmlField> createMFField(VrmlFieldTypeCode code);

#endif

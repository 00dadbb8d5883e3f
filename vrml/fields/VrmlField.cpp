/*
 * Holds what the field classes share: the type table, the lookups over it, the default behaviour
 * of optional operations and the factories that turn a type code into an object. A type name read
 * from text becomes a code through typeCodeFromName, and createField makes the matching field from
 * that code. A new type needs a row in the table and a case in one of the factories, since neither
 * is derived from the other.
 */
#include "vrml/fields/VrmlField.h"

#include "vrml/fields/VrmlFields.h"

#include <cstring>
#include <ostream>

// Both lookups scan these rows from the top and stop at the first match, so names and codes must
// each stay unique. The size is part of the declaration in the header and has to change with the
// rows.
const VrmlFieldTypeName VrmlFieldTypeNames[20] = {
    {"SFBool", VrmlField::SFBOOL},         {"SFColor", VrmlField::SFCOLOR},
    {"SFFloat", VrmlField::SFFLOAT},       {"SFImage", VrmlField::SFIMAGE},
    {"SFInt32", VrmlField::SFINT32},       {"SFNode", VrmlField::SFNODE},
    {"SFRotation", VrmlField::SFROTATION}, {"SFString", VrmlField::SFSTRING},
    {"SFTime", VrmlField::SFTIME},         {"SFVec2f", VrmlField::SFVEC2F},
    {"SFVec3f", VrmlField::SFVEC3F},       {"MFColor", VrmlField::MFCOLOR},
    {"MFFloat", VrmlField::MFFLOAT},       {"MFInt32", VrmlField::MFINT32},
    {"MFNode", VrmlField::MFNODE},         {"MFRotation", VrmlField::MFROTATION},
    {"MFString", VrmlField::MFSTRING},     {"MFTime", VrmlField::MFTIME},
    {"MFVec2f", VrmlField::MFVEC2F},       {"MFVec3f", VrmlField::MFVEC3F},
};

VrmlField::~VrmlField() = default;

std::ostream& VrmlField::writeSimpleChain(std::ostream& os) const { return os; }

bool VrmlField::containsNodes() const { return false; }

// Zero rows and columns tell the caller there is nothing to fetch, which agrees with toHost
// answering false.
void VrmlField::hostShape(int& classId, std::size_t& rows, std::size_t& columns) const {
  classId = 6;  // double
  rows = columns = 0;
}

bool VrmlField::toHost(int, void*) const { return false; }

bool VrmlField::fromHost(int, std::size_t, std::size_t, const void*) { return false; }

void VrmlField::writeBinary(std::ostream&) const {}

// Answers false without taking a byte, so the stream position is unchanged.
bool VrmlField::readBinary(std::istream&) { return false; }

VrmlFieldTypeCode VrmlField::typeCodeFromName(const char* name) noexcept {
  if (!name) return NO_FIELD;
  for (const auto& row : VrmlFieldTypeNames)
    if (std::strcmp(row.name, name) == 0) return row.code;
  return NO_FIELD;
}

// The result points to a string literal in the table, so it stays valid and must not be freed.
const char* VrmlField::typeNameFromCode(VrmlFieldTypeCode code) noexcept {
  for (const auto& row : VrmlFieldTypeNames)
    if (row.code == code) return row.name;
  return nullptr;
}

bool VrmlField::isNumericType(VrmlFieldTypeCode code) noexcept {
  // Needed before the flag is stripped: 129 would mask to SFBOOL and pass as numeric, though no MF
  // type has that code.
  if (!typeNameFromCode(code)) return false;
  // Dropping the flag lets one case serve both forms: 138 becomes 10, SFVEC2F, just as 10 itself
  // does.
  switch (code & ~MFFLAG) {
    case SFBOOL:
    case SFCOLOR:
    case SFFLOAT:
    case SFINT32:
    case SFROTATION:
    case SFTIME:
    case SFVEC2F:
    case SFVEC3F:
      return true;
    default:
      return false;
  }
}

// printValue is virtual, so the field's actual class decides the text.
std::ostream& operator<<(std::ostream& os, const VrmlField& f) { return f.printValue(os, 0); }

std::unique_ptr<VrmlField> createField(VrmlFieldTypeCode code) {
  switch (code) {
    case VrmlField::SFBOOL: return std::make_unique<VrmlSFBool>();
    case VrmlField::SFCOLOR: return std::make_unique<VrmlSFColor>();
    case VrmlField::SFFLOAT: return std::make_unique<VrmlSFFloat>();
    case VrmlField::SFIMAGE: return std::make_unique<VrmlSFImage>();
    case VrmlField::SFINT32: return std::make_unique<VrmlSFInt32>();
    case VrmlField::SFNODE: return std::make_unique<VrmlSFNode>();
    case VrmlField::SFROTATION: return std::make_unique<VrmlSFRotation>();
    case VrmlField::SFSTRING: return std::make_unique<VrmlSFString>();
    case VrmlField::SFTIME: return std::make_unique<VrmlSFTime>();
    case VrmlField::SFVEC2F: return std::make_unique<VrmlSFVec2f>();
    case VrmlField::SFVEC3F: return std::make_unique<VrmlSFVec3f>();
    // Codes that are not SF types go on to the MF factory, which also answers null for unknown
    // ones, so callers must test the result.
    default: return createMFField(code);
  }
}

// An SF code gets null here, not a field: 10 fails while 138 gives a VrmlMFVec2f.
std::unique_ptr<VrmlField> createMFField(VrmlFieldTypeCode code) {
  switch (code) {
    case VrmlField::MFCOLOR: return std::make_unique<VrmlMFColor>();
    case VrmlField::MFFLOAT: return std::make_unique<VrmlMFFloat>();
    case VrmlField::MFINT32: return std::make_unique<VrmlMFInt32>();
    case VrmlField::MFNODE: return std::make_unique<VrmlMFNode>();
    case VrmlField::MFROTATION: return std::make_unique<VrmlMFRotation>();
    case VrmlField::MFSTRING: return std::make_unique<VrmlMFString>();
    case VrmlField::MFTIME: return std::make_unique<VrmlMFTime>();
    case VrmlField::MFVEC2F: return std::make_unique<VrmlMFVec2f>();
    case VrmlField::MFVEC3F: return std::make_unique<VrmlMFVec3f>();
    default: return nullptr;
  }
}

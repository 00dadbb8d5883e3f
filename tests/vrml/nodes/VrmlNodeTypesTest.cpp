// Every built-in type at once: registration, the declared interface against
// the members, field access in both forms, and the two kinds of default.

#include "NodeTestSupport.h"

#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/nodes/geometry/VrmlNodeBox.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>

namespace {

// The order matters: the library is installed before the scope is built, since building the scope
// is what fills the list. The scope ends at the return, while the list it filled stays in use by
// the caller. Each test fetches the list through here, so none depends on another having run
// first.
VrmlBuiltInTypes& builtIns() {
  installNodeLibrary();
  VrmlDefScope fills;  // the first scope fills the list
  return VrmlDefScope::builtInTypes();
}

// The types whose every field (or whose Group fields) go through the name
// table: no message for a value of another type.
bool isTableField(const std::string& type, const std::string& field) {
  // For the group types listed next, just these three fields are silent. Anchor's url, for
  // example, still reports a value of the wrong type, whereas Anchor's children does not.
  static const std::set<std::string> groupFields = {"children", "bboxCenter", "bboxSize"};
  static const std::set<std::string> groupTypes = {"Group", "Anchor", "Billboard", "Collision", "Inline",
                                                   "Transform"};
  // These two types answer for all their fields, so the field name is not looked at.
  if (type == "Transform" || type == "TouchSensor") return true;
  return groupTypes.count(type) && groupFields.count(field);
}

// The node kind a node-valued field demands, as its message names it.
std::string demandedKind(const std::string& type, const std::string& field) {
  // Keyed by type and field together, because one field name can belong to several types. Sound's
  // source is absent: it accepts two kinds, and the test that uses this table checks its message
  // separately.
  static const std::map<std::pair<std::string, std::string>, std::string> kinds = {
      {{"Shape", "appearance"}, "Appearance"},     {{"Shape", "geometry"}, "Geometry"},
      {{"Appearance", "material"}, "Material"},    {{"Appearance", "texture"}, "Texture"},
      {{"Appearance", "textureTransform"}, "TextureTransform"},
      {{"Collision", "proxy"}, "Child"},           {{"Text", "fontStyle"}, "FontStyle"},
      {{"IndexedFaceSet", "color"}, "Color"},      {{"IndexedFaceSet", "coord"}, "Coordinate"},
      {{"IndexedFaceSet", "normal"}, "Normal"},    {{"IndexedFaceSet", "texCoord"}, "TextureCoordinate"},
      {{"IndexedLineSet", "color"}, "Color"},      {{"IndexedLineSet", "coord"}, "Coordinate"},
      {{"PointSet", "color"}, "Color"},            {{"PointSet", "coord"}, "Coordinate"},
      {{"ElevationGrid", "color"}, "Color"},       {{"ElevationGrid", "normal"}, "Normal"},
      {{"ElevationGrid", "texCoord"}, "TextureCoordinate"},
  };
  const auto it = kinds.find({type, field});
  // An unlisted pair gives an empty kind. A new node-valued field with no row here then fails the
  // message comparison instead of passing unnoticed.
  return it == kinds.end() ? std::string() : it->second;
}

// A value that no field of this type accepts.
std::unique_ptr<VrmlField> wrongValueFor(VrmlFieldTypeCode type) {
  // SFBool serves as the wrong value everywhere except for SFBool fields themselves, which get an
  // SFInt32.
  if (type == VrmlField::SFBOOL) return std::make_unique<VrmlSFInt32>(7);
  return std::make_unique<VrmlSFBool>(true);
}

TEST(BuiltInTypes, TheListHoldsEveryTypeButScriptAndNodesAnswerTheirOwnDescriptor) {
  VrmlBuiltInTypes& list = builtIns();
  // Script has a name in kNames but no descriptor in the list, so it is not among the 53 and the
  // loop below has to pass over it.
  EXPECT_EQ(list.size(), 53u);
  EXPECT_EQ(list.lookup("Script"), nullptr);
  for (const char* name : VrmlBuiltInTypes::kNames) {
    if (std::strcmp(name, "Script") == 0) continue;
    SCOPED_TRACE(name);
    VrmlNodeTypeDecl* t = list.lookup(name);
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->name(), name);
    // Checked before createNode, which needs a creator to build anything.
    ASSERT_NE(t->creator(), nullptr);
    Held<VrmlNode> node(t->createNode(nullptr));
    // Compares addresses: a node, and the copy made from it below, must share the very descriptor
    // found in the list, not one that merely looks the same.
    EXPECT_EQ(node->typeDecl(), t);
    Held<VrmlNode> copy(node->copyNode());
    EXPECT_EQ(copy->typeDecl(), t);
  }
  // Declaring again answers the same descriptor and declares nothing more.
  const std::size_t fields = VrmlNodeBox::declareType(nullptr)->fields().size();
  EXPECT_EQ(VrmlNodeBox::declareType(nullptr), list.lookup("Box"));
  EXPECT_EQ(VrmlNodeBox::declareType(nullptr)->fields().size(), fields);
}

TEST(BuiltInTypes, EveryDeclaredFieldIsAMemberOfItsDeclaredType) {
  VrmlBuiltInTypes& list = builtIns();
  for (std::size_t i = 0; i < VrmlBuiltInTypes::kCount; ++i) {
    VrmlNodeTypeDecl* t = list.at(i);
    // A slot may hold no descriptor, so the loops over kCount in these tests test for null before
    // using it.
    if (!t) continue;
    Held<VrmlNode> node(t->createNode(nullptr));
    for (const VrmlInterfaceDecl& d : t->fields()) {
      SCOPED_TRACE(std::string(t->name()) + "." + d.name());
      // Every name in the interface must lead to a value in a freshly created node, and of the
      // declared type. A declaration added without its branch in the field lookup ends here.
      const VrmlField* v = node->fieldValue(d.name());
      ASSERT_NE(v, nullptr);
      EXPECT_EQ(v->typeCode(), d.type());
      // What the host and remote clients read for an exposed field's
      // eventOut.
      if (t->exposedFieldType(d.name())) {
        // The comparison is of addresses, not values: asking for "translation_changed" must give
        // the same object as asking for "translation", so a reader of the eventOut sees the
        // current value.
        EXPECT_EQ(node->fieldValueForEventOut((std::string(d.name()) + "_changed").c_str()), v);
      }
    }
  }
}

TEST(BuiltInTypes, EveryFieldTakesAValueOfItsTypeAndRefusesAnother) {
  VrmlBuiltInTypes& list = builtIns();
  for (std::size_t i = 0; i < VrmlBuiltInTypes::kCount; ++i) {
    VrmlNodeTypeDecl* t = list.at(i);
    if (!t) continue;
    Held<VrmlNode> node(t->createNode(nullptr));
    for (const VrmlInterfaceDecl& d : t->fields()) {
      const std::string type = t->name(), field = d.name();
      SCOPED_TRACE(type + "." + field);
      // The declared default differs from the constructor's value for many
      // fields; a chain that missed the name would keep the latter.
      const VrmlField* declared = t->defaultValue(d.name());
      // The descriptor must hold a default for each field, since the value is dereferenced below
      // and used as the valid input.
      ASSERT_NE(declared, nullptr);
      {
        // This capture has its own block so that it ends before the second one begins, and
        // messages about the valid value cannot be counted with those about the wrong one.
        CapturedMessages messages;
        node->assignField(d.name(), declared);
        EXPECT_TRUE(messages.errors.empty());
        EXPECT_TRUE(node->fieldValue(d.name())->equals(*declared));
      }
      // Kept as text, because the pointer from fieldValue may show the later state of the same
      // field once it has been assigned.
      const std::string before = valueText(node->fieldValue(d.name()));
      CapturedMessages messages;
      const std::unique_ptr<VrmlField> wrong = wrongValueFor(d.type());
      node->assignField(d.name(), wrong.get());
      // A refused value must leave the field as it was, whether or not the refusal is reported.
      EXPECT_EQ(valueText(node->fieldValue(d.name())), before);
      // Fields handled by the name table refuse in silence, so there is no message to compare and
      // the loop moves on.
      if (isTableField(type, field)) {
        EXPECT_TRUE(messages.errors.empty());
        continue;
      }
      // Exactly one message per refusal, and the test stops here otherwise, because the checks
      // below read the first entry.
      ASSERT_EQ(messages.errors.size(), 1u);
      std::string expected = VrmlField::typeNameFromCode(d.type());
      // For node-valued fields the message names the kind of node instead of the field type. A
      // Shape given a bool for its appearance says "expected Appearance", while Box's size says
      // "expected SFVec3f".
      if (d.type() == VrmlField::SFNODE) expected = demandedKind(type, field);
      // Sound's source takes either of two kinds, so its message has its own wording and the text
      // computed above is not used.
      if (type == "Sound" && field == "source") {
        EXPECT_EQ(messages.errors[0], "Invalid type (SFBool) for source field of Sound node (expected AudioClip "
                                      "or MovieTexture).\n");
        continue;
      }
      EXPECT_EQ(messages.errors[0], "Invalid type (" + std::string(wrong->typeName()) + ") for " + field +
                                        " field of " + type + " node (expected " + expected + ").\n");
    }
  }
}

// One row per type: a field, its declared default and its constructor
// value, as VRML97 text.
struct DefaultsRow {
  // The rows pair what the interface declares with what a new node really holds. Where the two
  // differ, as for Box's size with "0 0 0" against "2 2 2", the field has to be written in both
  // halves of the test below.
  const char* type;
  const char* field;
  const char* declared;
  const char* constructed;
};

// The texts must match the printed form to the character, including the blank before the closing
// bracket in "[0.25, 1.6, 0.75 ]" and the one after "BEGIN". A new built-in type needs a row here,
// or the count of covered types falls short.
const DefaultsRow kDefaults[] = {
    {"Anchor", "url", "[]", "[]"},
    {"Appearance", "material", "NULL", "NULL"},
    {"AudioClip", "pitch", "0", "1"},
    {"Background", "skyColor", "0 0 0", "[]"},
    {"Billboard", "axisOfRotation", "0 0 0", "0 1 0"},
    {"Box", "size", "0 0 0", "2 2 2"},
    {"Collision", "collide", "FALSE", "TRUE"},
    {"Color", "color", "[]", "[]"},
    {"ColorInterpolator", "keyValue", "[]", "[]"},
    {"Cone", "bottomRadius", "1", "1"},
    {"Coordinate", "point", "[]", "[]"},
    {"CoordinateInterpolator", "keyValue", "[]", "[]"},
    {"Cylinder", "height", "2", "2"},
    {"CylinderSensor", "diskAngle", "0", "0.262"},
    {"DirectionalLight", "direction", "0 0 -1", "0 0 -1"},
    {"ElevationGrid", "xSpacing", "0", "1"},
    {"Extrusion", "crossSection", "[1 1, 1 -1, -1 -1, -1 1, 1 1 ]", "[1 1, 1 -1, -1 -1, -1 1, 1 1 ]"},
    {"Fog", "fogType", "\"LINEAR\"", "\"LINEAR\""},
    {"FontStyle", "justify", "[]", "\"BEGIN\" "},
    {"Group", "bboxSize", "-1 -1 -1", "-1 -1 -1"},
    {"IndexedFaceSet", "creaseAngle", "0", "0"},
    {"IndexedLineSet", "colorPerVertex", "TRUE", "TRUE"},
    {"ImageTexture", "repeatS", "FALSE", "TRUE"},
    {"Inline", "url", "[]", "[]"},
    {"LOD", "center", "0 0 0", "0 0 0"},
    {"Material", "diffuseColor", "0.8 0.8 0.8", "0.8 0.8 0.8"},
    {"MovieTexture", "speed", "0", "1"},
    {"NavigationInfo", "avatarSize", "[0.25, 1.6, 0.75 ]", "[0.25, 1.6, 0.75 ]"},
    {"Normal", "vector", "[]", "[]"},
    {"NormalInterpolator", "key", "[]", "[]"},
    {"OrientationInterpolator", "keyValue", "[]", "[]"},
    {"PixelTexture", "repeatT", "FALSE", "TRUE"},
    {"PlaneSensor", "maxPosition", "0 0", "-1 -1"},
    {"PointLight", "attenuation", "0 0 0", "1 0 0"},
    {"PointSet", "coord", "NULL", "NULL"},
    {"PositionInterpolator", "key", "[]", "[]"},
    {"ProximitySensor", "enabled", "FALSE", "TRUE"},
    {"ScalarInterpolator", "keyValue", "[]", "[]"},
    {"Shape", "geometry", "NULL", "NULL"},
    {"Sound", "minFront", "0", "1"},
    {"Sphere", "radius", "0", "1"},
    {"SphereSensor", "offset", "0 0 1 0", "0 1 0 0"},
    {"SpotLight", "cutOffAngle", "0", "0.785398"},
    {"Switch", "whichChoice", "-1", "-1"},
    {"Text", "maxExtent", "0", "0"},
    {"TextureCoordinate", "point", "[]", "[]"},
    {"TextureTransform", "scale", "0 0", "1 1"},
    {"TimeSensor", "cycleInterval", "0", "1"},
    {"TouchSensor", "enabled", "FALSE", "TRUE"},
    {"Transform", "scale", "1 1 1", "1 1 1"},
    {"Viewpoint", "description", "\"\"", "\"\""},
    {"VisibilitySensor", "enabled", "FALSE", "TRUE"},
    {"WorldInfo", "info", "[]", "[]"},
};

TEST(BuiltInTypes, AFieldIsLeftOutOnlyWhenItEqualsItsDeclaredDefaultAndItsStartValue) {
  VrmlBuiltInTypes& list = builtIns();
  std::set<std::string> covered;
  for (const DefaultsRow& row : kDefaults) {
    SCOPED_TRACE(std::string(row.type) + "." + row.field);
    // A set, so two rows for one type would count once and could not hide a type that has none.
    covered.insert(row.type);
    VrmlNodeTypeDecl* t = list.lookup(row.type);
    ASSERT_NE(t, nullptr);
    Held<VrmlNode> node(t->createNode(nullptr));
    const VrmlField* declared = t->defaultValue(row.field);
    // Read and compared before the assignment further down, which changes this same field and
    // could change what the pointer shows.
    const VrmlField* constructed = node->fieldValue(row.field);
    ASSERT_NE(declared, nullptr);
    ASSERT_NE(constructed, nullptr);
    EXPECT_EQ(valueText(declared), row.declared);
    EXPECT_EQ(valueText(constructed), row.constructed);
    // A Viewpoint's description starts with no text against an empty text:
    // equal in print, different as values, so it is written.
    const bool startsAtDefault = declared->equals(*constructed);
    // The line break, the indent and the trailing blank pin the match to a whole field name at the
    // node's own level, so "key" does not match a line that starts with "keyValue".
    const bool written = printed(*node).find(std::string("\n  ") + row.field + " ") != std::string::npos;
    // A new Sphere holds radius 1 against a declared 0, so the radius is written. A new Cone holds
    // the declared 1, so its bottomRadius is left out.
    EXPECT_EQ(written, !startsAtDefault);
    // Set to the declared default, the field is still written when a new
    // node starts with another value: left out, it would read back as that.
    node->assignField(row.field, declared);
    // The Sphere's radius is now 0, equal to the declared default, yet it must still be written,
    // since a reader creating a Sphere would start from 1. The Cone's field stays out as before.
    EXPECT_EQ(printed(*node).find(std::string("\n  ") + row.field + " ") == std::string::npos, startsAtDefault);
  }
  EXPECT_EQ(covered.size(), 53u);
}

TEST(BuiltInTypes, NullValuesAndUnknownNamesAssignNothing) {
  VrmlBuiltInTypes& list = builtIns();
  for (std::size_t i = 0; i < VrmlBuiltInTypes::kCount; ++i) {
    VrmlNodeTypeDecl* t = list.at(i);
    if (!t) continue;
    SCOPED_TRACE(t->name());
    Held<VrmlNode> node(t->createNode(nullptr));
    // The whole printed node is compared, so a change to any printed field is noticed, not just
    // one to the field being assigned.
    const std::string before = printed(*node);
    CapturedMessages messages;
    // A null value is ignored in silence for every declared field, which callers can rely on: it
    // neither resets the field nor reports an error.
    for (const VrmlInterfaceDecl& d : t->fields()) node->assignField(d.name(), nullptr);
    // A valid value, so that the unknown name is the one reason for the assignment to do nothing.
    const VrmlSFFloat f(3.0f);
    node->assignField("noSuchField", &f);
    EXPECT_EQ(node->fieldValue("noSuchField"), nullptr);
    EXPECT_EQ(printed(*node), before);
    EXPECT_TRUE(messages.errors.empty());
  }
}

// Some types follow every assignment with dirty bounds, whatever became of
// the value; the others leave the bounds alone.
TEST(BuiltInTypes, BoundsFollowEveryAssignmentOfTheTypesThatSaySo) {
  VrmlBuiltInTypes& list = builtIns();
  // These types mark their bounds after any call of assignField. A type left out may still mark
  // them for its own fields, as Transform does, but not for a name it does not know.
  const std::set<std::string> marking = {"Anchor", "LOD", "Shape", "Switch", "Box", "Sphere",
                                         "IndexedFaceSet", "PointSet"};
  const VrmlSFFloat value(1.0f);
  for (std::size_t i = 0; i < VrmlBuiltInTypes::kCount; ++i) {
    VrmlNodeTypeDecl* t = list.at(i);
    if (!t) continue;
    SCOPED_TRACE(t->name());
    Held<VrmlNode> node(t->createNode(nullptr));
    CapturedMessages quiet;
    // A PointSet's bounds stay dirty until it has points to bound.
    if (std::string(t->name()) == "PointSet") {
      // A Coordinate fresh from its creator is enough here; no points have to be assigned to it
      // for the PointSet's bounds to settle.
      const VrmlSFNode coord(list.lookup("Coordinate")->createNode(nullptr));
      node->assignField("coord", &coord);
    }
    // Called for its side effect: computing the volume clears the dirty flag that a new node may
    // carry.
    node->getBVolume();
    // Without a clean start, a flag left over from construction would look like the effect of the
    // assignment below.
    ASSERT_FALSE(node->boundsDirty());
    node->assignField("noSuchField", &value);
    EXPECT_EQ(node->boundsDirty(), marking.count(t->name()) == 1);
  }
}

}  // namespace

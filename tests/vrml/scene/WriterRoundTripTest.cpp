// A saved world keeps what the user wrote: saved, read back and saved again,
// every field holds the value it held (sharing included, inside PROTO bodies
// too) and the second text is the first, byte for byte.

#include "vrml/scene/VrmlScene.h"

#include "vrml/core/VrmlBuiltInTypes.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/parser/VrmlLoadingError.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

struct TempDir {
  TempDir() {
    char pattern[] = "/tmp/lmwriterXXXXXX";
    path = mkdtemp(pattern);
  }
  ~TempDir() { std::system(("rm -rf '" + path + "'").c_str()); }
  std::string path;
};

std::string worldText(VrmlScene& w) {
  std::ostringstream os;
  w.write(os);
  return os.str();
}

std::string valueText(const VrmlField& v) {
  std::ostringstream os;
  v.printValue(os, 0);
  return os.str();
}

// Equal values; for texts, equal as text (no text and an empty text are one
// thing in a file).
bool sameValue(const VrmlField& a, const VrmlField& b) {
  if (a.typeCode() == VrmlField::SFSTRING || a.typeCode() == VrmlField::MFSTRING)
    return a.typeCode() == b.typeCode() && valueText(a) == valueText(b);
  return a.equals(b);
}

// A world opened from a text (kept in a file of its own).
class World {
public:
  World(const TempDir& dir, const std::string& text) {
    static int count = 0;
    const std::string path = dir.path + "/w" + std::to_string(++count) + ".wrl";
    std::ofstream(path) << text;
    scene_ = std::make_unique<VrmlScene>(path.c_str());
    try {
      scene_->open();
    } catch (const VrmlLoadingError& e) {
      ADD_FAILURE() << e.message() << "\n" << text;
    }
  }
  VrmlScene& operator*() { return *scene_; }
  VrmlScene* operator->() { return scene_.get(); }

private:
  std::unique_ptr<VrmlScene> scene_;
};

// Two worlds walked side by side: the same types, equal values in every
// field, and a node reached twice in one is one node reached twice in the
// other.
class SameWorlds {
public:
  void nodes(const VrmlNode* a, const VrmlNode* b, const std::string& where) {
    if (!a || !b) {
      EXPECT_EQ(a == nullptr, b == nullptr) << where;
      return;
    }
    const auto seen = pairs_.find(a);
    if (seen != pairs_.end()) {
      EXPECT_EQ(seen->second, b) << where << ": sharing lost";
      return;
    }
    pairs_[a] = b;
    const VrmlNodeTypeDecl* type = a->typeDecl();
    ASSERT_STREQ(type->name(), b->typeDecl()->name()) << where;
    // Internal names ('#', unnamed IS targets) are made anew by each reading.
    if (a->defName()[0] != '#') {
      EXPECT_STREQ(a->defName(), b->defName()) << where;
    }
    for (const VrmlInterfaceDecl& d : type->fields())
      field(a->fieldValue(d.name()), b->fieldValue(d.name()), where + "." + d.name());
  }

  void worlds(VrmlScene& a, VrmlScene& b) {
    const std::vector<VrmlNodeTypeDecl*>& ta = a.scope()->types();
    const std::vector<VrmlNodeTypeDecl*>& tb = b.scope()->types();
    ASSERT_EQ(ta.size(), tb.size());
    for (std::size_t i = 0; i < ta.size(); ++i) {
      ASSERT_STREQ(ta[i]->name(), tb[i]->name());
      const VrmlMFNode* ba = ta[i]->implementation();
      const VrmlMFNode* bb = tb[i]->implementation();
      ASSERT_EQ(ba == nullptr, bb == nullptr);
      if (ba) field(ba, bb, std::string("PROTO ") + ta[i]->name());
    }
    field(&a.root().children(), &b.root().children(), "world");
  }

private:
  void field(const VrmlField* a, const VrmlField* b, const std::string& where) {
    if (!a || !b) {
      EXPECT_EQ(a == nullptr, b == nullptr) << where;
      return;
    }
    ASSERT_EQ(a->typeCode(), b->typeCode()) << where;
    if (a->typeCode() == VrmlField::SFNODE) {
      nodes(static_cast<const VrmlSFNode*>(a)->get(), static_cast<const VrmlSFNode*>(b)->get(), where);
    } else if (a->typeCode() == VrmlField::MFNODE) {
      const auto* ma = static_cast<const VrmlMFNode*>(a);
      const auto* mb = static_cast<const VrmlMFNode*>(b);
      ASSERT_EQ(ma->size(), mb->size()) << where;
      for (int i = 0; i < ma->size(); ++i)
        nodes(ma->element(i), mb->element(i), where + "[" + std::to_string(i) + "]");
    } else {
      EXPECT_TRUE(sameValue(*a, *b)) << where << ": " << valueText(*a) << " became " << valueText(*b);
    }
  }

  std::map<const VrmlNode*, const VrmlNode*> pairs_;
};

// Opens the text, saves it, reads the saved text back and saves that: every
// field as it was, and the same text twice. Answers the first saved text.
std::string expectRoundTrip(const TempDir& dir, const std::string& text) {
  World original(dir, text);
  const std::string saved = worldText(*original);
  World again(dir, saved);
  SameWorlds().worlds(*original, *again);
  EXPECT_EQ(worldText(*again), saved) << "first save:\n" << saved;
  return saved;
}

const char kHeader[] = "#VRML V2.0 utf8\n";

TEST(WriterRoundTrip, SmallWorlds) {
  TempDir dir;
  const struct {
    const char* what;
    const char* world;
    std::vector<const char*> saved;  // lines the first save must hold
  } kCases[] = {
      {"values equal to the declared default but not to the start value",
       "Collision { collide FALSE }\n"
       "TimeSensor { enabled FALSE }\n"
       "PlaneSensor { autoOffset FALSE }\n"
       "Shape { appearance Appearance { texture ImageTexture { repeatS FALSE } }\n"
       "        geometry IndexedFaceSet { solid FALSE } }\n"
       "Sound { spatialize FALSE }\n"
       "Billboard { axisOfRotation 0 0 0 }\n"
       "Shape { geometry Box { size 0 0 0 } }\n",
       {"collide FALSE", "enabled FALSE", "autoOffset FALSE", "repeatS FALSE", "solid FALSE",
        "spatialize FALSE", "axisOfRotation 0 0 0", "size 0 0 0"}},
      {"a Viewpoint that never got a description", "DEF V Viewpoint { }\n", {"description \"\""}},
      {"sharing inside a PROTO body",
       "PROTO P [] { Group { children [ DEF S Shape { geometry Sphere {} } Transform { children USE S } ] } }\n"
       "P { }\n",
       {"DEF S Shape", "children USE S"}},
      {"IS on eventIns and eventOuts, also of nested instances",
       "PROTO In [ eventIn SFFloat frac eventOut SFVec3f moved ] {\n"
       "  DEF PI PositionInterpolator { key [0 1] keyValue [0 0 0, 1 1 1] set_fraction IS frac value_changed IS moved }\n"
       "}\n"
       "PROTO Outer [ eventIn SFFloat f eventOut SFVec3f m ] { In { frac IS f moved IS m } }\n"
       "DEF I In { }\nDEF O Outer { }\nDEF T Transform { }\nDEF U Transform { }\n"
       "ROUTE I.moved TO T.set_translation\nROUTE O.m TO U.set_translation\n",
       {"set_fraction IS frac", "value_changed IS moved", "frac IS f", "moved IS m"}},
      {"values beyond the float range", "Transform { scale 1 1 1e39 center -1e39 0 0 }\n",
       {"scale 1 1 3.4028235e+38", "center -3.4028235e+38 0 0"}},
      {"floats that need more than six digits",
       "Transform { translation 1234567 0.123456789 4512345.6 }\n",
       {"translation 1234567 0.12345679 4512345.5"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string saved = expectRoundTrip(dir, std::string(kHeader) + c.world);
    for (const char* line : c.saved) EXPECT_NE(saved.find(line), std::string::npos) << line << " in\n" << saved;
  }
}

TEST(WriterRoundTrip, ASharedBodyNodeIsWrittenOnceWithItsDefAndThenUsed) {
  TempDir dir;
  World w(dir, std::string(kHeader) +
                   "PROTO P [] { Group { children [ DEF S Shape { } Transform { children USE S } ] } }\n");
  const std::string saved = worldText(*w);
  EXPECT_EQ(saved.find("DEF S"), saved.rfind("DEF S")) << saved;
}

TEST(WriterRoundTrip, SavedInstancesStillTakeAndSendEvents) {
  TempDir dir;
  World original(dir, std::string(kHeader) +
                          "PROTO In [ eventIn SFFloat frac eventOut SFVec3f moved ] {\n"
                          "  PositionInterpolator { key [0 1] keyValue [0 0 0, 2 2 2]\n"
                          "                         set_fraction IS frac value_changed IS moved } }\n"
                          "PROTO Outer [ eventIn SFFloat f eventOut SFVec3f m ] { In { frac IS f moved IS m } }\n"
                          "DEF I In { }\nDEF O Outer { }\nDEF T Transform { }\nDEF U Transform { }\n"
                          "ROUTE I.moved TO T.set_translation\nROUTE O.m TO U.set_translation\n");
  World saved(dir, worldText(*original));
  const VrmlSFFloat half(0.5f);
  saved->findNodeByName("I")->eventIn(0.0, "frac", &half);
  saved->findNodeByName("O")->eventIn(0.0, "f", &half);
  for (const char* moved : {"T", "U"}) {
    SCOPED_TRACE(moved);
    const VrmlField* t = saved->findNodeByName(moved)->fieldValue("translation");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(valueText(*t), "1 1 1");
  }
}

TEST(WriterRoundTrip, EveryFieldWhoseDeclaredDefaultIsNotItsStartValue) {
  // Each such field holding its declared default: left out, it would read
  // back as the start value.
  TempDir dir;
  const VrmlScene engine;  // installs the node library,
  const VrmlDefScope scope;  // which the first scope puts into the type list
  const VrmlBuiltInTypes& list = VrmlDefScope::builtInTypes();
  std::vector<std::string> checked;
  for (std::size_t i = 0; i < VrmlBuiltInTypes::kCount; ++i) {
    const VrmlNodeTypeDecl* type = list.at(i);
    if (!type) continue;
    for (const VrmlInterfaceDecl& d : type->fields()) {
      const VrmlField* declared = d.defaultValue();
      const VrmlField* start = type->startValue(d.name());
      if (!declared || !start || declared->equals(*start) || declared->containsNodes()) continue;
      const std::string name = std::string(type->name()) + "." + d.name();
      SCOPED_TRACE(name);
      checked.push_back(name);
      const std::string text = std::string(kHeader) + "DEF N " + type->name() + " { " + d.name() + " " +
                               valueText(*declared) + " }\n";
      World w(dir, text);
      const VrmlField* read = w->findNodeByName("N")->fieldValue(d.name());
      ASSERT_NE(read, nullptr);
      EXPECT_TRUE(sameValue(*read, *declared)) << valueText(*read);
      const std::string saved = expectRoundTrip(dir, text);
      EXPECT_NE(saved.find(std::string("\n  ") + d.name() + " "), std::string::npos) << saved;
    }
  }
  // The known ones are among them (the walk above is not empty by mistake).
  for (const char* known : {"Collision.collide", "TimeSensor.enabled", "Box.size", "Viewpoint.description"})
    EXPECT_NE(std::find(checked.begin(), checked.end(), known), checked.end()) << known;
}

}  // namespace

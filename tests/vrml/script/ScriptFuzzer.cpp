// libFuzzer entry: a random script and random eventIn values through a
// Script node in a world.
//
// The input is the program text, a NUL byte, then the events: each starts
// with a byte that picks one of the node's eventIns (a value past them ticks
// the world at a later time instead), followed by the value's bytes, taken
// as the eventIn's type needs them (raw floats and integers, counted texts
// and lists, picks of the world's nodes). The node's eventOuts are routed
// into the world, back into the node itself and into a second script, so
// what the script sends travels on. Script calls get a short time budget;
// downloads fail at once. Scripts print to standard output (run the fuzzer
// with -close_fd_mask=1 to silence them).
//
// Run it with -detect_leaks=0: after a collection the library still keeps
// memory of collected realms (freed at a later collection or on its own
// threads) that only its garbage-collected arenas point to, which leak
// detection does not read, so the check after each input reports what is no
// leak. The check at exit, after the runtime's teardown, still runs.
#include "QuietSystem.h"

#include "vrml/fields/VrmlFields.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/script/VrmlScripting.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// The eventIns of the fuzzed node, in the order an event's first byte picks.
const struct {
  const char* name;
  VrmlFieldTypeCode type;
} kEventIns[] = {
    {"b", VrmlField::SFBOOL},      {"i", VrmlField::SFINT32},     {"f", VrmlField::SFFLOAT},
    {"t", VrmlField::SFTIME},      {"s", VrmlField::SFSTRING},    {"v2", VrmlField::SFVEC2F},
    {"v3", VrmlField::SFVEC3F},    {"c", VrmlField::SFCOLOR},     {"r", VrmlField::SFROTATION},
    {"im", VrmlField::SFIMAGE},    {"n", VrmlField::SFNODE},      {"mf", VrmlField::MFFLOAT},
    {"mi", VrmlField::MFINT32},    {"ms", VrmlField::MFSTRING},   {"mn", VrmlField::MFNODE},
    {"mv3", VrmlField::MFVEC3F},   {"mr", VrmlField::MFROTATION}, {"mc", VrmlField::MFCOLOR},
    {"mv2", VrmlField::MFVEC2F},   {"mt", VrmlField::MFTIME},     {"set_url", VrmlField::MFSTRING},
};
constexpr std::size_t kEventInCount = sizeof kEventIns / sizeof kEventIns[0];
constexpr int kMaxEvents = 64;
constexpr int kMaxElements = 16;

const char* const kWorldHead =
    "#VRML V2.0 utf8\n"
    "DEF T Transform { children [ DEF G Group { } ] }\n"
    "DEF P PositionInterpolator { key [ 0 1 ] keyValue [ 0 0 0, 1 1 1 ] }\n"
    "DEF C Script { eventIn SFVec3f v eventIn MFNode kids eventOut SFTime o\n"
    "  url \"javascript: function v(x, t) { o = t; } function kids(k) { o = k.length; }\" }\n"
    "DEF S Script {\n"
    "  eventIn SFBool b eventIn SFInt32 i eventIn SFFloat f eventIn SFTime t eventIn SFString s\n"
    "  eventIn SFVec2f v2 eventIn SFVec3f v3 eventIn SFColor c eventIn SFRotation r eventIn SFImage im\n"
    "  eventIn SFNode n eventIn MFFloat mf eventIn MFInt32 mi eventIn MFString ms eventIn MFNode mn\n"
    "  eventIn MFVec3f mv3 eventIn MFRotation mr eventIn MFColor mc eventIn MFVec2f mv2 eventIn MFTime mt\n"
    "  eventOut SFVec3f pos eventOut SFRotation rot eventOut MFNode nodes eventOut SFFloat num\n"
    "  eventOut MFFloat nums eventOut SFString out eventOut SFNode node eventOut SFColor col\n"
    "  field SFNode tf USE T field SFNode gf USE G field SFNode pf USE P field MFString names [ \"a\" \"b\" ]\n"
    "  field SFFloat gain 2 field SFImage pic 1 1 3 0xFF0000\n"
    "  url \"javascript:";
const char* const kWorldTail =
    "\" }\n"
    "ROUTE S.pos TO T.set_translation\n"
    "ROUTE S.rot TO T.set_rotation\n"
    "ROUTE S.nodes TO G.set_children\n"
    "ROUTE S.num TO S.f\n"
    "ROUTE S.num TO P.set_fraction\n"
    "ROUTE P.value_changed TO C.v\n"
    "ROUTE S.nodes TO C.kids\n"
    "ROUTE S.node TO S.n\n";

// Reads the event bytes; past the end every read gives zeros.
class Bytes {
public:
  Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return at_ >= size_; }
  uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
  template <class T>
  T raw() {
    T v{};
    unsigned char b[sizeof(T)];
    for (unsigned char& c : b) c = byte();
    std::memcpy(&v, b, sizeof(T));
    return v;
  }
  std::string text() {
    const std::size_t n = byte() % 32;
    std::string s;
    for (std::size_t k = 0; k < n; ++k) s += char(byte());
    return s;
  }

private:
  const uint8_t* data_;
  std::size_t size_;
  std::size_t at_ = 0;
};

// Never one of the scripts: a script handed its own node (or one that holds
// it) keeps itself alive through the value it stores, and nodes are reference
// counted, so the cycle would outlive the world.
VrmlNode* pickNode(Bytes& in, VrmlScene& world) {
  static const char* const kNames[] = {nullptr, "T", "G", "P"};
  const char* name = kNames[in.byte() % (sizeof kNames / sizeof kNames[0])];
  return name ? world.findNodeByName(name) : nullptr;
}

std::unique_ptr<VrmlField> value(VrmlFieldTypeCode type, Bytes& in, VrmlScene& world) {
  float f[4];
  const auto floats = [&](int n) {
    for (int k = 0; k < n; ++k) f[k] = in.raw<float>();
    return f;
  };
  const int count = in.byte() % kMaxElements;
  switch (type) {
    case VrmlField::SFBOOL: return std::make_unique<VrmlSFBool>(in.byte() & 1);
    case VrmlField::SFINT32: return std::make_unique<VrmlSFInt32>(in.raw<int32_t>());
    case VrmlField::SFFLOAT: return std::make_unique<VrmlSFFloat>(in.raw<float>());
    case VrmlField::SFTIME: return std::make_unique<VrmlSFTime>(in.raw<double>());
    case VrmlField::SFSTRING: return std::make_unique<VrmlSFString>(in.text().c_str());
    case VrmlField::SFVEC2F: return std::make_unique<VrmlSFVec2f>(floats(2));
    case VrmlField::SFVEC3F: return std::make_unique<VrmlSFVec3f>(floats(3));
    case VrmlField::SFCOLOR: return std::make_unique<VrmlSFColor>(floats(3));
    case VrmlField::SFROTATION: return std::make_unique<VrmlSFRotation>(floats(4));
    case VrmlField::SFIMAGE: {
      const int w = in.byte() % 4, h = in.byte() % 4, c = in.byte() % 5;
      unsigned char pixels[4 * 4 * 4];
      for (unsigned char& p : pixels) p = in.byte();
      return std::make_unique<VrmlSFImage>(w, h, c, pixels);
    }
    case VrmlField::SFNODE: return std::make_unique<VrmlSFNode>(pickNode(in, world));
    case VrmlField::MFNODE: {
      auto nodes = std::make_unique<VrmlMFNode>();
      for (int k = 0; k < count; ++k) nodes->append(pickNode(in, world));
      return nodes;
    }
    case VrmlField::MFSTRING: {
      auto texts = std::make_unique<VrmlMFString>(count, nullptr);
      for (int k = 0; k < count; ++k) texts->setElement(k, in.text().c_str());
      return texts;
    }
    case VrmlField::MFINT32: {
      auto ints = std::make_unique<VrmlMFInt32>();
      for (int k = 0; k < count; ++k) ints->setElement(k, in.raw<int32_t>());
      return ints;
    }
    case VrmlField::MFTIME: {
      auto times = std::make_unique<VrmlMFTime>();
      for (int k = 0; k < count; ++k) times->setElement(k, in.raw<double>());
      return times;
    }
    default: {
      std::unique_ptr<VrmlField> mf = createField(type);
      auto& values = static_cast<VrmlMultiFloatField&>(*mf);
      values.resize(count);
      float* out = values.writableValues();
      for (int k = 0; k < count * values.width(); ++k) out[k] = in.raw<float>();
      return mf;
    }
  }
}

// A directory for the world file, removed when the program ends.
class WorldFile {
public:
  WorldFile() {
    char dir[] = "/tmp/lm_fuzz_script_XXXXXX";
    if (mkdtemp(dir)) dir_ = dir;
  }
  ~WorldFile() {
    std::remove(path().c_str());
    if (!dir_.empty()) rmdir(dir_.c_str());
  }
  std::string path() const { return (dir_.empty() ? std::string("/tmp") : dir_) + "/world.wrl"; }

private:
  std::string dir_;
};

std::string escaped(const char* text, std::size_t n) {
  std::string out;
  for (std::size_t k = 0; k < n; ++k) {
    if (text[k] == '"' || text[k] == '\\') out += '\\';
    out += text[k];
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const WorldFile worldFile;
  static const bool installed = [] {
    vrmlInstallScripting();
    vrmlSetScriptTimeBudget(0.05);
    return true;
  }();
  (void)installed;
  const std::string file = worldFile.path();
  const QuietSystem quiet;

  const auto* nul = static_cast<const uint8_t*>(std::memchr(data, 0, size));
  const std::size_t programSize = nul ? std::size_t(nul - data) : size;
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      << kWorldHead << escaped(reinterpret_cast<const char*>(data), programSize) << kWorldTail;
  {
    VrmlScene world(file.c_str());
    try {
      world.open();
    } catch (const VrmlLoadingError&) {
      return 0;  // a program text the VRML string does not hold
    }
    Bytes in(nul ? nul + 1 : data + size, nul ? size - programSize - 1 : 0);
    double time = 0;
    for (int event = 0; event < kMaxEvents && !in.empty(); ++event) {
      const std::size_t which = in.byte();
      if (which >= kEventInCount) {
        world.setTime(time += 0.5);
        world.tick();
        continue;
      }
      const std::unique_ptr<VrmlField> v = value(kEventIns[which].type, in, world);
      if (VrmlNode* s = world.findNodeByName("S")) s->eventIn(time, kEventIns[which].name, v.get());
    }
    world.setTime(time + 1);
    world.tick();
  }
  // What the scripts' objects held goes now, not at some later collection
  // (the fuzzer counts it as leaked otherwise).
  vrmlCollectScriptGarbage();
  return 0;
}

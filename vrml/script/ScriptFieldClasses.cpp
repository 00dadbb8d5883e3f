/*
 * Gives scripts VRML field values as engine proxy objects, each owning one heap VrmlField through
 * its private pointer. Property reads and writes reach that field through the hook functions, and
 * a write to an object bound to an eventOut also sends the value out. Registration has to run
 * first: it pins the shared property names and makes the prototypes without which no value object
 * can be created. Value memory is reserved with ScriptRuntime when an object is made or grown, and
 * given back when it shrinks or is finalized. Two conversion functions carry values between fields
 * and script values, mostly as copies, so neither side changes the other unnoticed.
 */
#include "vrml/script/ScriptFieldClasses.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/grouping/VrmlNodeGroup.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/script/ScriptJS.h"
#include "vrml/script/ScriptNatives.h"
#include "vrml/script/ScriptRuntime.h"
#include "vrml/script/VrmlNodeScript.h"
#include "vrml/script/jsapi/ScriptProxyHandler.h"
#include "vrml/system/System.h"

#include <jsfriendapi.h>
#include <js/Array.h>
#include <js/Conversions.h>
#include <js/Object.h>
#include <js/PropertyAndElement.h>
#include <js/PropertySpec.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <sstream>

namespace {

// ---- The classes ----

// Reserved slots of a value object.
enum ValueSlot : unsigned {
  kEventOutSlot,  // Int32 index of the eventOut the object writes back to
  kExpandoSlot,   // SFNode: a plain object holding what scripts stored
  kValueSlotCount
};

// Both slots start out undefined, so the code that reads them tests for Int32 or object before
// using what it finds.
constexpr unsigned kValueFlags = JSCLASS_HAS_RESERVED_SLOTS(kValueSlotCount);

// The class prototypes are plain objects of these classes (no value), so
// that a prototype is never mistaken for a value object.
#define LM_PROTOTYPE_CLASS(name) {name, 0, nullptr, nullptr, nullptr, nullptr}
// The position in this table is the class number, and kValueClasses, kClassTypes and kClassSpecs
// are indexed by the same number, so a new class needs its row at the same place in all four.
// Entries are also compared by address in jsvalToVrmlField.
const JSClass kPrototypeClasses[kScriptClassCount] = {
    LM_PROTOTYPE_CLASS("SFColor"),  LM_PROTOTYPE_CLASS("SFImage"),    LM_PROTOTYPE_CLASS("SFNode"),
    LM_PROTOTYPE_CLASS("SFRotation"), LM_PROTOTYPE_CLASS("SFVec2f"),  LM_PROTOTYPE_CLASS("SFVec3f"),
    LM_PROTOTYPE_CLASS("MFColor"),  LM_PROTOTYPE_CLASS("MFFloat"),    LM_PROTOTYPE_CLASS("MFInt32"),
    LM_PROTOTYPE_CLASS("MFNode"),   LM_PROTOTYPE_CLASS("MFRotation"), LM_PROTOTYPE_CLASS("MFString"),
    LM_PROTOTYPE_CLASS("MFVec2f"),  LM_PROTOTYPE_CLASS("MFVec3f"),    LM_PROTOTYPE_CLASS("MFTime"),
};
#undef LM_PROTOTYPE_CLASS

// The value objects. MFNode and MFString have none (their values are plain
// arrays); their entries are never used to make objects.
const JSClass kValueClasses[kScriptClassCount] = {
    PROXY_CLASS_DEF("SFColor", kValueFlags),    PROXY_CLASS_DEF("SFImage", kValueFlags),
    PROXY_CLASS_DEF("SFNode", kValueFlags),     PROXY_CLASS_DEF("SFRotation", kValueFlags),
    PROXY_CLASS_DEF("SFVec2f", kValueFlags),    PROXY_CLASS_DEF("SFVec3f", kValueFlags),
    PROXY_CLASS_DEF("MFColor", kValueFlags),    PROXY_CLASS_DEF("MFFloat", kValueFlags),
    PROXY_CLASS_DEF("MFInt32", kValueFlags),    PROXY_CLASS_DEF("MFNode", kValueFlags),
    PROXY_CLASS_DEF("MFRotation", kValueFlags), PROXY_CLASS_DEF("MFString", kValueFlags),
    PROXY_CLASS_DEF("MFVec2f", kValueFlags),    PROXY_CLASS_DEF("MFVec3f", kValueFlags),
    PROXY_CLASS_DEF("MFTime", kValueFlags),
};

// Ties a class number to the type code of the field its objects hold. The casts from VrmlField to
// a concrete class rely on this pairing.
const VrmlFieldTypeCode kClassTypes[kScriptClassCount] = {
    VrmlField::SFCOLOR,  VrmlField::SFIMAGE,    VrmlField::SFNODE,  VrmlField::SFROTATION, VrmlField::SFVEC2F,
    VrmlField::SFVEC3F,  VrmlField::MFCOLOR,    VrmlField::MFFLOAT, VrmlField::MFINT32,    VrmlField::MFNODE,
    VrmlField::MFROTATION, VrmlField::MFSTRING, VrmlField::MFVEC2F, VrmlField::MFVEC3F, VrmlField::MFTIME,
};

// A linear search that answers -1 for types scripts see as plain values, such as SFBOOL, SFFLOAT
// or SFSTRING. Callers must test for -1 before indexing a table.
int classOfType(VrmlFieldTypeCode type) {
  for (int i = 0; i < kScriptClassCount; ++i)
    if (kClassTypes[i] == type) return i;
  return -1;
}

// An MF type code is the SF code with MFFLAG set, so clearing the flag leads from MFVec3f to
// SFVec3f. For MFFloat, MFInt32 and MFTime the SF type has no class and elementClass gives -1;
// elementValue and storeElement deal with those three before they ask for it.
bool isMFClass(int cls) { return (kClassTypes[cls] & VrmlField::MFFLAG) != 0; }

// The SF class of an MF class's elements.
int elementClass(int cls) { return classOfType(kClassTypes[cls] & ~VrmlField::MFFLAG); }

// ---- Property names ----

// Names compared by identity: pinned atoms live as long as their context.
// A later context may have the address of one destroyed before it.
struct Names {
  JSContext* cx = nullptr;
  std::uint64_t contextSerial = 0;
  JS::PropertyKey length, r, g, b, x, y, z, angle, comp, array;
};
// One set for the whole process, replaced when a new context registers its classes. The hooks
// compare keys with it directly and do not check which context it belongs to.
Names gNames;

// Stays false after a failed initNames, which is how registerScriptFieldClasses knows that it must
// not create classes whose hooks would compare against unset keys.
bool namesReady(JSContext* cx) {
  return gNames.cx == cx && gNames.contextSerial == ScriptRuntime::contextSerial();
}

// Collects the keys in a local and copies them to gNames after the last pin has worked. A failure
// halfway therefore leaves the previous set whole, still marked with its own context and serial.
bool initNames(JSContext* cx) {
  if (namesReady(cx)) return true;
  Names n;
  // Pinning keeps the atom from being collected, so the keys can sit in a plain global that the
  // collector does not trace.
  const auto pin = [cx](const char* text, JS::PropertyKey& key) {
    JSString* atom = JS_AtomizeAndPinString(cx, text);
    if (atom) key = JS::PropertyKey::fromPinnedString(atom);
    return atom != nullptr;
  };
  // Stops at the first name that cannot be made and leaves the engine's exception pending for the
  // caller to clear.
  if (!pin("length", n.length) || !pin("r", n.r) || !pin("g", n.g) || !pin("b", n.b) || !pin("x", n.x) ||
      !pin("y", n.y) || !pin("z", n.z) || !pin("angle", n.angle) || !pin("comp", n.comp) || !pin("array", n.array))
    return false;
  n.cx = cx;
  n.contextSerial = ScriptRuntime::contextSerial();
  gNames = n;
  return true;
}

// The component names of an SF value class, by index.
int componentCount(int cls) {
  // MF classes and SFNode have no fixed components and give 0, which makes the loops over
  // component names do nothing for them.
  switch (cls) {
    case kSFColorClass: case kSFVec3fClass: return 3;
    case kSFVec2fClass: return 2;
    case kSFRotationClass: case kSFImageClass: return 4;
    default: return 0;
  }
}

// The index is not checked: anything past the last name answers the last name, so callers keep it
// below componentCount. SFVec2f shares the row of SFVec3f, and its count of 2 is what keeps z from
// being reached.
const JS::PropertyKey& componentName(int cls, int i) {
  // Static because the function returns a reference, which must outlive the call.
  static const JS::PropertyKey none;
  switch (cls) {
    case kSFColorClass: return i == 0 ? gNames.r : i == 1 ? gNames.g : gNames.b;
    case kSFImageClass: return i == 0 ? gNames.x : i == 1 ? gNames.y : i == 2 ? gNames.comp : gNames.array;
    case kSFRotationClass: return i == 0 ? gNames.x : i == 1 ? gNames.y : i == 2 ? gNames.z : gNames.angle;
    case kSFVec2fClass: case kSFVec3fClass: return i == 0 ? gNames.x : i == 1 ? gNames.y : gNames.z;
    default: return none;
  }
}

// The component a key names: its index, kNotComponent for a key that is no
// component (ordinary names), kBadIndex for an integer past the components.
constexpr int kNotComponent = -1;
constexpr int kBadIndex = -2;

// For an SFVec3f, v[1] and v.y both give 1, v[3] gives kBadIndex and v.foo gives kNotComponent.
// Names can be compared by identity because string property keys are atoms, of which a context has
// one per text.
int componentIndex(int cls, JS::HandleId id) {
  const int n = componentCount(cls);
  if (id.isInt()) return id.toInt() >= 0 && id.toInt() < n ? id.toInt() : kBadIndex;
  for (int i = 0; i < n; ++i)
    if (id == componentName(cls, i)) return i;
  return kNotComponent;
}

// ---- Value objects ----

const js::BaseProxyHandler* handler();

// Recognizes an object by its handler first, since other engine objects such as wrappers are
// proxies too. The class number is then the distance of its JSClass from the start of
// kValueClasses: the address of entry 5 gives 5, SFVec3f. Null and foreign objects give -1.
int classOfObject(const JSObject* obj) {
  if (!obj || !js::IsProxy(obj) || js::GetProxyHandler(obj) != handler()) return -1;
  const JSClass* c = JS::GetClass(obj);
  return c >= kValueClasses && c < kValueClasses + kScriptClassCount ? int(c - kValueClasses) : -1;
}

// The pointer is borrowed: the object keeps ownership and deletes the value when it is finalized,
// so it may be used only while the object is kept alive. A prototype is no proxy and gives null
// here.
VrmlField* valueOfObject(const JSObject* obj) {
  if (classOfObject(obj) < 0) return nullptr;
  const JS::Value& v = js::GetProxyPrivate(obj);
  return v.isUndefined() ? nullptr : static_cast<VrmlField*>(v.toPrivate());
}

// The value of an object that must be of the class; null otherwise.
template <class T>
T* valueAs(JS::HandleValue v, int cls) {
  // The class test has to come before the cast, because the class number is the one thing that
  // proves which VrmlField subclass is behind the private pointer.
  if (!v.isObject() || classOfObject(&v.toObject()) != cls) return nullptr;
  return static_cast<T*>(valueOfObject(&v.toObject()));
}

// A script can call a method on any object by way of call or apply, so the receiver may be of the
// wrong class. Methods must test the result for null before using it.
template <class T>
T* thisValue(const JS::CallArgs& args, int cls) {
  return valueAs<T>(args.thisv(), cls);
}

// The engine's prototype of the class, or null when no engine runs.
JSObject* prototypeOf(JSContext* cx, int cls) {
  ScriptJS* engine = ScriptJS::current(cx);
  return engine ? engine->prototype(cls) : nullptr;
}

// Takes the value over whatever happens: on failure the unique_ptr deletes it, on success the
// finalizer will. It is released from the unique_ptr only after the proxy exists, otherwise both
// would delete it.
JSObject* newValueObject(JSContext* cx, int cls, std::unique_ptr<VrmlField> value) {
  if (!value) return nullptr;
  JS::RootedObject proto(cx, prototypeOf(cx, cls));
  if (!proto) return nullptr;
  // The finalizer measures the value with the same function, so what is reserved here and adjusted
  // by resizeMF is exactly what it gives back.
  const std::size_t bytes = scriptValueBytes(*value);
  // Reserved before the proxy is made, so that an object which gets finalized has always been
  // counted.
  if (!ScriptRuntime::reserveValueBytes(cx, bytes)) return nullptr;
  JS::RootedValue priv(cx, JS::PrivateValue(value.get()));
  JSObject* obj = js::NewProxyObject(cx, handler(), priv, proto, js::ProxyOptions().setClass(&kValueClasses[cls]));
  if (!obj) {
    // Without an object no finalizer will run, so the reservation has to be undone by hand.
    ScriptRuntime::releaseValueBytes(bytes);
    return nullptr;
  }
  value.release();  // the object owns it now
  return obj;
}

// Writes an object bound to an eventOut back into it.
void writeBack(JSContext* cx, JS::HandleObject obj) {
  // An object that was never bound has an undefined slot and sends nothing. The one caller is
  // hookSet, so methods that change a value in place, such as setHSV and setAxis, do not send it.
  const JS::Value& slot = js::GetProxyReservedSlot(obj, kEventOutSlot);
  if (!slot.isInt32()) return;
  ScriptJS* engine = ScriptJS::current(cx);
  VrmlNodeScript* node = engine ? engine->node() : nullptr;
  // The slot holds just a position, so it is checked against the eventOuts of the node now running
  // before it is used.
  const std::size_t index = std::size_t(slot.toInt32());
  if (!node || index >= node->eventOuts().size()) return;
  // The whole value goes out even when one component changed: after color.r = 1 the eventOut
  // receives all three components.
  node->setEventOut(node->eventOuts().name(index), valueOfObject(obj));
}

// A number in single precision, the way fields store it: beyond the float
// range it is an infinity (a plain conversion there is undefined).
float toSingle(double d) {
  // 1e39 becomes infinity and -1e39 minus infinity. NaN fails both comparisons and stays NaN
  // through the cast.
  constexpr double kMax = std::numeric_limits<float>::max();
  if (d > kMax) return std::numeric_limits<float>::infinity();
  if (d < -kMax) return -std::numeric_limits<float>::infinity();
  return static_cast<float>(d);
}

// Uses the script rules for numbers, so "2" gives 2 and an object's valueOf may run script code. A
// value that cannot be converted, such as a symbol, leaves an exception pending and answers false.
bool toFloat(JSContext* cx, JS::HandleValue v, float* out) {
  double d;
  if (!JS::ToNumber(cx, v, &d)) return false;
  *out = toSingle(d);
  return true;
}

// A double cut toward zero into the int32 range (NaN gives 0).
std::int32_t truncateToInt32(double d) {
  // NaN is the one number that differs from itself.
  if (!(d == d)) return 0;
  // -2.7 gives -2. Values out of range stop at the limit instead of wrapping as script integer
  // operators do: 3e9 gives 2147483647. Both limits are exact as doubles, so the comparisons lose
  // nothing.
  d = std::trunc(d);
  if (d < double(std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (d > double(std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(d);
}

// ---- SF components ----

// Replaces component i of an SF float value.
void setComponent(VrmlSingleFloatField& f, int i, float v) {
  float c[4] = {f[0], f[1], f[2], f[3]};
  c[i] = v;
  // Each setValue takes all the components of its class, so the untouched ones are passed along
  // from the copy: writing 5 to component 1 of an SFVec3f 1 2 3 calls setValue(1, 5, 3).
  switch (f.typeCode()) {
    case VrmlField::SFCOLOR: static_cast<VrmlSFColor&>(f).setValue(c[0], c[1], c[2]); break;
    case VrmlField::SFVEC2F: static_cast<VrmlSFVec2f&>(f).setValue(c[0], c[1]); break;
    case VrmlField::SFVEC3F: static_cast<VrmlSFVec3f&>(f).setValue(c[0], c[1], c[2]); break;
    case VrmlField::SFROTATION: static_cast<VrmlSFRotation&>(f).setValue(c[0], c[1], c[2], c[3]); break;
    default: break;
  }
}

// Images are handled first because they are not float fields and the cast at the end would be
// wrong for them. For the others i must be below componentCount.
JS::Value componentValue(const VrmlField& f, int i) {
  if (f.typeCode() == VrmlField::SFIMAGE) {
    const auto& image = static_cast<const VrmlSFImage&>(f);
    switch (i) {
      case 0: return JS::Int32Value(image.width());
      case 1: return JS::Int32Value(image.height());
      case 2: return JS::Int32Value(image.components());
      default: return JS::UndefinedValue();  // the pixels are not readable as a whole
    }
  }
  return scriptNumber(static_cast<const VrmlSingleFloatField&>(f)[i]);
}

// ---- MF elements ----

// The default an MF class reads past its end. Rotations read as the
// SFRotation constructor without arguments makes them.
std::unique_ptr<VrmlField> pastEndElement(int cls) {
  if (cls == kMFRotationClass) return std::make_unique<VrmlSFRotation>(0.0f, 1.0f, 0.0f, 0.0f);
  return createField(kClassTypes[elementClass(cls)]);
}

// Numbers are answered directly, everything else as a new SF object holding a copy of the element.
// So mf[0].x = 5 changes the copy and leaves the array as it was; a script has to assign the
// element back with mf[0] = v.
bool elementValue(JSContext* cx, int cls, const VrmlField& f, std::uint32_t i, JS::MutableHandleValue vp) {
  if (cls == kMFFloatClass) {
    vp.set(scriptNumber(static_cast<const VrmlMFFloat&>(f).element(int(i))));
    return true;
  }
  if (cls == kMFInt32Class) {
    vp.setInt32(static_cast<const VrmlMFInt32&>(f).element(int(i)));
    return true;
  }
  if (cls == kMFTimeClass) {
    vp.set(scriptNumber(static_cast<const VrmlMFTime&>(f).element(int(i))));
    return true;
  }
  const auto& mf = static_cast<const VrmlMultiFloatField&>(f);
  std::unique_ptr<VrmlField> element = pastEndElement(cls);
  // Past the end the default made above is answered unchanged.
  if (i < std::uint32_t(mf.size())) {
    auto& e = static_cast<VrmlSingleFloatField&>(*element);
    // The floats of all elements lie in one row, width apart: element 2 of an MFVec3f starts at
    // float 6.
    for (int c = 0; c < mf.width(); ++c) setComponent(e, c, mf.get()[std::size_t(i) * mf.width() + c]);
  }
  JSObject* obj = newValueObject(cx, elementClass(cls), std::move(element));
  if (!obj) return false;
  vp.setObject(*obj);
  return true;
}

// Counts elements, not floats. MFInt32 and MFTime have field classes of their own while the
// remaining numeric types share VrmlMultiFloatField. An MFNode or MFString must not be passed, as
// the last line would cast it to the wrong class.
int mfSize(const VrmlField& f) {
  if (f.typeCode() == VrmlField::MFINT32) return static_cast<const VrmlMFInt32&>(f).size();
  if (f.typeCode() == VrmlField::MFTIME) return static_cast<const VrmlMFTime&>(f).size();
  return static_cast<const VrmlMultiFloatField&>(f).size();
}

std::size_t mfBytesFor(const VrmlField& f, std::uint64_t elements) {
  // Times are doubles: two words each.
  const std::uint64_t width = f.typeCode() == VrmlField::MFINT32  ? 1
                              : f.typeCode() == VrmlField::MFTIME ? 2
                                                                  : std::uint64_t(static_cast<const VrmlMultiFloatField&>(f).width());
  // Ten MFVec3f elements count 10 * 3 * 4 = 120 bytes and ten MFTime elements 10 * 2 * 4 = 80. The
  // product is formed in 64 bits and capped so that it stays a valid size.
  return std::size_t(std::min<std::uint64_t>(elements * width * 4, std::uint64_t(1) << 62));
}

// Changes the size without any accounting. That suits constructMF, whose value is counted later by
// newValueObject; a value already held by an object has to go through resizeMF.
void setMFSize(VrmlField& f, int n) {
  if (f.typeCode() == VrmlField::MFINT32)
    static_cast<VrmlMFInt32&>(f).resize(n);
  else if (f.typeCode() == VrmlField::MFTIME)
    static_cast<VrmlMFTime&>(f).resize(n);
  else
    static_cast<VrmlMultiFloatField&>(f).resize(n);
}

// Gives an MF value held by an object n elements (new ones all 0) within
// the byte ceiling.
bool resizeMF(JSContext* cx, VrmlField& f, std::uint64_t n) {
  // Must be measured before the resize, since afterwards the old size is gone.
  const std::size_t oldBytes = scriptValueBytes(f);
  const std::size_t newBytes = mfBytesFor(f, n);
  // Checked before the count is narrowed to int for the resize.
  if (n > std::uint64_t(std::numeric_limits<int>::max())) return false;
  // Growth is paid for before memory is taken, so a refusal leaves the value unchanged. An MFVec3f
  // going from 2 to 5 elements reserves 60 - 24 = 36 more bytes.
  if (newBytes > oldBytes && !ScriptRuntime::reserveValueBytes(cx, newBytes - oldBytes)) return false;
  setMFSize(f, int(n));
  if (newBytes < oldBytes) ScriptRuntime::releaseValueBytes(oldBytes - newBytes);
  return true;
}

// Stores element i from a script value of the element's kind.
bool storeElement(JSContext* cx, int cls, VrmlField& f, std::uint32_t i, JS::HandleValue v) {
  // These classes take real numbers and do not convert: mf[0] = "1" fails, whereas a component
  // write such as v.x = "1" goes through toFloat and works.
  if (cls == kMFFloatClass || cls == kMFInt32Class || cls == kMFTimeClass) {
    if (!v.isNumber()) return false;
    // Writing past the end grows the value: index 4 in an MFFloat of 2 elements makes 5, with
    // elements 2 and 3 being 0. The 1 is added in 64 bits so that the largest index cannot wrap.
    if (i >= std::uint32_t(mfSize(f)) && !resizeMF(cx, f, std::uint64_t(i) + 1)) return false;
    if (cls == kMFFloatClass)
      static_cast<VrmlMFFloat&>(f).setElement(int(i), toSingle(v.toNumber()));
    else if (cls == kMFTimeClass)
      static_cast<VrmlMFTime&>(f).setElement(int(i), v.toNumber());
    else
      static_cast<VrmlMFInt32&>(f).setElement(int(i), truncateToInt32(v.toNumber()));
    return true;
  }
  // The class must match exactly. An SFColor is refused by an MFVec3f even though both hold three
  // floats.
  const auto* element = valueAs<const VrmlSingleFloatField>(v, elementClass(cls));
  if (!element) return false;
  auto& mf = static_cast<VrmlMultiFloatField&>(f);
  if (i >= std::uint32_t(mf.size()) && !resizeMF(cx, f, std::uint64_t(i) + 1)) return false;
  // Taken after the possible resize, because growing may move the storage.
  float* values = mf.writableValues() + std::size_t(i) * mf.width();
  for (int c = 0; c < mf.width(); ++c) values[c] = (*element)[c];
  return true;
}

// The integer a length write asks for, or false.
bool lengthValue(JS::HandleValue v, std::uint64_t* n) {
  // Refuses -1, 2.5, "3" and NaN, the last because the comparison is written in the negated form,
  // which NaN fails.
  if (!v.isNumber()) return false;
  const double d = v.toNumber();
  if (!(d >= 0) || d != std::trunc(d) || d > double(std::numeric_limits<int>::max())) return false;
  *n = std::uint64_t(d);
  return true;
}

// ---- SFNode properties ----

VrmlNode* nodeOf(JSObject* obj) {
  // The cast is unchecked, so the object must be an SFNode object. Null stands both for an object
  // without a value and for one that holds no node.
  auto* f = static_cast<VrmlSFNode*>(valueOfObject(obj));
  return f ? f->get() : nullptr;
}

// The name of a string key as 8-bit text.
bool keyName(JSContext* cx, JS::HandleId id, std::string& out) {
  // Integer and symbol keys answer false, as no node field can have such a name.
  return id.isString() && scriptStringText(cx, id.toString(), out);
}

// What scripts stored on an SFNode object under names its node does not
// read back; made on the first store.
JSObject* expando(JSContext* cx, JS::HandleObject obj, bool make) {
  // The slot belongs to the proxy and is traced with it, so the object kept there lives as long as
  // the proxy does.
  const JS::Value& slot = js::GetProxyReservedSlot(obj, kExpandoSlot);
  if (slot.isObject()) return &slot.toObject();
  // Readers pass false, so looking up a name never creates the storage.
  if (!make) return nullptr;
  // Made without a prototype, so it contains nothing but what scripts stored.
  JSObject* e = JS_NewObjectWithGivenProto(cx, nullptr, nullptr);
  if (e) js::SetProxyReservedSlot(obj, kExpandoSlot, JS::ObjectValue(*e));
  return e;
}

// ---- Proxy hooks ----

bool protoHas(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* found) {
  // The result tells whether the lookup could be done, *found what it gave. A false result means
  // an engine failure, not a missing property.
  JS::RootedObject proto(cx, js::GetStaticPrototype(proxy));
  *found = false;
  return !proto || JS_HasPropertyById(cx, proto, id, found);
}

// The original receiver is passed on, so a getter found on the prototype runs with the value
// object as its this.
bool protoGet(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
              JS::MutableHandleValue vp) {
  JS::RootedObject proto(cx, js::GetStaticPrototype(proxy));
  vp.setUndefined();
  return !proto || JS_ForwardGetPropertyTo(cx, proto, id, receiver, vp);
}

// An own property of the object: its value in vp; false in *own for none.
bool ownValue(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* own, JS::MutableHandleValue vp) {
  *own = false;
  // Decides for hookGet, hookHas and the descriptor hook alike what counts as an own property, so
  // the three agree. True with *own false means there is none; false means the lookup failed.
  const int cls = classOfObject(proxy);
  VrmlField* f = valueOfObject(proxy);
  if (!f) return true;
  if (cls == kSFNodeClass) {
    std::string name;
    VrmlNode* node = nodeOf(proxy);
    if (node && keyName(cx, id, name)) {
      // The node's current value comes before anything a script stored under the same name, so a
      // field reads as what the node made of it.
      if (const VrmlField* value = node->fieldValueForEventOut(name.c_str())) {
        *own = true;
        return vrmlFieldToJSVal(cx, value->typeCode(), value, vp);
      }
    }
    // Names the node cannot answer, such as an eventIn that was written to, are looked up in what
    // setNodeProperty stored.
    JS::RootedObject e(cx, expando(cx, proxy, false));
    if (!e || id.isInt()) return true;
    return JS_HasOwnPropertyById(cx, e, id, own) && (!*own || JS_GetPropertyById(cx, e, id, vp));
  }
  // Indices from the size up are no own properties: with 3 elements, 5 in mf is false, although
  // hookGet still answers mf[5] with a default.
  if (isMFClass(cls)) {
    if (id == gNames.length) {
      *own = true;
      vp.setInt32(mfSize(*f));
    } else if (id.isInt() && id.toInt() < mfSize(*f)) {
      *own = true;
      return elementValue(cx, cls, *f, std::uint32_t(id.toInt()), vp);
    }
    return true;
  }
  // Both negative answers of componentIndex mean no own property here; hookGet tells them apart
  // later.
  const int i = componentIndex(cls, id);
  if (i >= 0) {
    *own = true;
    vp.set(componentValue(*f, i));
  }
  return true;
}

bool hookGetOwnPropertyDescriptor(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                                  JS::MutableHandle<mozilla::Maybe<JS::PropertyDescriptor>> desc) {
  // C++ exceptions must not travel through the script engine's frames, so the hooks turn them into
  // false. False without a pending script exception ends the running script call, and a script try
  // block cannot catch it.
  try {
    JS::RootedValue v(cx);
    bool own = false;
    if (!ownValue(cx, proxy, id, &own, &v)) return false;
    if (!own) {
      desc.set(mozilla::Nothing());
      return true;
    }
    using A = JS::PropertyAttribute;
    const bool length = id == gNames.length;
    // Matches what arrays report: length is writable but neither enumerable nor configurable,
    // while elements and components are all three.
    desc.set(mozilla::Some(length ? JS::PropertyDescriptor::Data(v, {A::Writable})
                                  : JS::PropertyDescriptor::Data(v, {A::Configurable, A::Enumerable, A::Writable})));
    return true;
  } catch (...) {
    return false;
  }
}

bool hookOwnPropertyKeys(JSContext* cx, JS::HandleObject proxy, JS::MutableHandleIdVector props) {
  const int cls = classOfObject(proxy);
  VrmlField* f = valueOfObject(proxy);
  // An SFNode lists no own names even though ownValue answers for its fields, so a for-in loop
  // does not show them.
  if (!f || cls == kSFNodeClass) return true;
  if (isMFClass(cls)) {
    // Indices come first and length last, the order in which arrays list their keys.
    for (int i = 0, n = mfSize(*f); i < n; ++i)
      if (!props.append(JS::PropertyKey::Int(i))) return false;
    return props.append(gNames.length);
  }
  for (int i = 0, n = componentCount(cls); i < n; ++i)
    if (!props.append(componentName(cls, i))) return false;
  return true;
}

bool hookHas(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* found) {
  try {
    // The value is built just to learn whether the property exists, then dropped.
    JS::RootedValue ignored(cx);
    if (!ownValue(cx, proxy, id, found, &ignored)) return false;
    return *found || protoHas(cx, proxy, id, found);
  } catch (...) {
    return false;
  }
}

// Own properties win, then the class decides what a missing one means. For an SFColor, c.foo is
// undefined but c[3] stops the script; for an MF value mf[3] past the end gives a default but
// mf.foo stops the script.
bool hookGet(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
             JS::MutableHandleValue vp) {
  try {
    const int cls = classOfObject(proxy);
    VrmlField* f = valueOfObject(proxy);
    if (!f) return false;
    bool own = false;
    if (!ownValue(cx, proxy, id, &own, vp)) return false;
    if (own) return true;
    if (cls == kSFNodeClass) {
      // Nodes have no elements, so an index read stops the script, while hookSet silently ignores
      // an index write.
      if (id.isInt()) return false;
      // An object that holds no node answers only what its prototype has.
      if (!nodeOf(proxy) && !id.isSymbol()) {
        bool found = false;
        if (!protoHas(cx, proxy, id, &found) || !found) return false;
      }
    } else if (isMFClass(cls)) {
      // Past the end: the element's default. Other names must exist on the
      // prototype chain (Array.prototype's methods); symbols are looked up
      // as for any object.
      if (id.isInt()) return elementValue(cx, cls, *f, std::uint32_t(id.toInt()), vp);
      if (id.isString()) {
        bool found = false;
        if (!protoHas(cx, proxy, id, &found)) return false;
        if (!found) return false;
      }
    } else if (componentIndex(cls, id) == kBadIndex) {
      return false;
    }
    return protoGet(cx, proxy, receiver, id, vp);
  } catch (...) {
    return false;
  }
}

// The caller has made sure that the object holds a node. A name that is one of the node's eventIns
// is converted and sent first, and in either case the value is then stored with the object.
bool setNodeProperty(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v) {
  std::string name;
  if (!keyName(cx, id, name)) return false;
  VrmlNode* node = nodeOf(proxy);
  // Zero means the node declares no eventIn of that name. Since the conversion comes before the
  // event, a value of the wrong kind stops the script with nothing sent and nothing stored.
  if (const VrmlFieldTypeCode type = node->declaredEventInType(name.c_str())) {
    const std::unique_ptr<VrmlField> value = jsvalToVrmlField(cx, v, type);
    if (!value) return false;
    // The node may be dropped by the event it receives.
    node->retain();
    node->eventIn(ScriptRuntime::eventTime(), name.c_str(), value.get());
    node->release();
  }
  // Stored even after an event was sent, so that an eventIn the node cannot read back still reads
  // as what was written.
  JS::RootedObject e(cx, expando(cx, proxy, true));
  return e && JS_SetPropertyById(cx, e, id, v);
}

// The receiver is unnamed and unused: a write through an object that inherits from a value object
// changes the value itself.
bool hookSet(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v, JS::HandleValue,
             JS::ObjectOpResult& result) {
  try {
    const int cls = classOfObject(proxy);
    VrmlField* f = valueOfObject(proxy);
    if (!f) return false;
    if (cls == kSFNodeClass) {
      // Index writes are ignored, and so is everything written to an object
      // that holds no node.
      if (id.isInt() || !nodeOf(proxy)) return result.succeed();
      if (!setNodeProperty(cx, proxy, id, v)) return false;
    } else if (isMFClass(cls)) {
      if (id == gNames.length) {
        std::uint64_t n = 0;
        // Both a length that is no whole number in range and growth beyond the byte ceiling stop
        // the script.
        if (!lengthValue(v, &n) || !resizeMF(cx, *f, n)) return false;
        return result.succeed();  // a new length is not written back
      }
      // Length has been handled, so any other name is refused; MF values cannot carry extra
      // properties.
      if (!id.isInt() || !storeElement(cx, cls, *f, std::uint32_t(id.toInt()), v)) return false;
    } else {
      const int i = componentIndex(cls, id);
      // Images are read-only once built, and names or indices that are no component are refused,
      // so c.foo = 1 stops the script although reading c.foo gives undefined.
      if (cls == kSFImageClass || i < 0) return false;
      float c = 0;
      if (!toFloat(cx, v, &c)) return false;
      setComponent(static_cast<VrmlSingleFloatField&>(*f), i, c);
    }
    // Reached after a change that worked, for SFNode objects too. It comes last so that the
    // eventOut receives the new value.
    writeBack(cx, proxy);
    return result.succeed();
  } catch (...) {
    return false;
  }
}

bool hookDefineProperty(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::Handle<JS::PropertyDescriptor> desc,
                        JS::ObjectOpResult& result) {
  // Only a plain value can be defined, and it is stored as a write would.
  if (!desc.isDataDescriptor() || !desc.hasValue()) return false;
  JS::RootedValue v(cx, desc.value());
  JS::RootedValue receiver(cx, JS::ObjectValue(*proxy));
  // The attributes asked for are dropped: a component defined as not writable can still be written
  // afterwards.
  return hookSet(cx, proxy, id, v, receiver, result);
}

bool hookDelete(JSContext*, JS::HandleObject proxy, JS::HandleId id, JS::ObjectOpResult& result) {
  // MF elements cannot be holes: a deleted element keeps its value, so that
  // pop, shift and splice (which delete and then set length) still work.
  if (isMFClass(classOfObject(proxy)) && id.isInt()) return result.succeed();
  // Components, length and names stored on a node object stay. In strict mode the script gets an
  // error, otherwise delete just answers false.
  return result.failCantDelete();
}

void hookFinalize(JSObject* proxy) {
  VrmlField* f = valueOfObject(proxy);
  if (!f) return;
  // Has to come before the value is deleted, because the size is read from it.
  ScriptRuntime::releaseValueBytes(scriptValueBytes(*f));
  // Releasing a node may run script code (a Script node's "shutdown"):
  // never inside the collector.
  if (f->typeCode() == VrmlField::SFNODE && static_cast<VrmlSFNode*>(f)->get())
    ScriptRuntime::deferRelease(f);
  else
    delete f;
}

// Filled by position, so the order must follow the members of ScriptProxyHooks.
const ScriptProxyHooks kHooks = {hookGetOwnPropertyDescriptor, hookDefineProperty, hookOwnPropertyKeys, hookDelete,
                                 hookHas, hookGet, hookSet, hookFinalize};

// Made on first use and kept for the life of the process. There must be just one, because
// classOfObject recognizes value objects by this address.
const js::BaseProxyHandler* handler() {
  static const js::BaseProxyHandler* h = newScriptProxyHandler(&kHooks);
  return h;
}

// ---- Helpers of constructors and methods ----

bool answerObject(JS::CallArgs& args, JSObject* obj) {
  // Accepting null lets callers pass the result of a factory straight in: a failed creation
  // becomes a failed call.
  if (!obj) return false;
  args.rval().setObject(*obj);
  return true;
}

// Copies a value built on the stack to the heap, where the new object takes ownership of it.
template <class T>
bool answerValue(JSContext* cx, JS::CallArgs& args, int cls, const T& value) {
  return answerObject(args, newValueObject(cx, cls, std::make_unique<T>(value)));
}

// Arguments that are missing leave the defaults already in out, and extra ones are ignored: new
// SFColor(0.5) gives 0.5 0 0.
bool argumentsToFloats(JSContext* cx, const JS::CallArgs& args, float* out, unsigned n) {
  for (unsigned i = 0; i < n && i < args.length(); ++i)
    if (!toFloat(cx, args[i], &out[i])) return false;
  return true;
}

// Does not convert: a number or a missing argument answers false.
bool stringArgument(JSContext* cx, const JS::CallArgs& args, unsigned i, std::string& out) {
  return i < args.length() && args[i].isString() && scriptStringText(cx, args[i].toString(), out);
}

// ---- Constructors ----

bool constructSFColor(JSContext* cx, JS::CallArgs& args) {
  float c[3] = {0, 0, 0};
  return argumentsToFloats(cx, args, c, 3) && answerValue(cx, args, kSFColorClass, VrmlSFColor(c));
}

bool constructSFVec2f(JSContext* cx, JS::CallArgs& args) {
  float c[2] = {0, 0};
  return argumentsToFloats(cx, args, c, 2) && answerValue(cx, args, kSFVec2fClass, VrmlSFVec2f(c));
}

bool constructSFVec3f(JSContext* cx, JS::CallArgs& args) {
  float c[3] = {0, 0, 0};
  return argumentsToFloats(cx, args, c, 3) && answerValue(cx, args, kSFVec3fClass, VrmlSFVec3f(c));
}

bool constructSFRotation(JSContext* cx, JS::CallArgs& args) {
  // With no arguments this gives the y axis and angle 0, the same value pastEndElement uses for a
  // rotation.
  float c[4] = {0, 1, 0, 0};
  // The first argument chooses the form: numbers are axis and angle, otherwise exactly two
  // arguments are needed, the first an SFVec3f that is followed by either a second vector or an
  // angle.
  if (args.length() == 0 || args[0].isNumber()) {
    if (!argumentsToFloats(cx, args, c, 4)) return false;
  } else if (args.length() == 2) {
    const auto* axis = valueAs<const VrmlSFVec3f>(args[0], kSFVec3fClass);
    if (!axis) return false;
    if (const auto* to = valueAs<const VrmlSFVec3f>(args[1], kSFVec3fClass)) {
      // The rotation that turns the first vector into the second.
      const VrmlSFVec3f n = axis->cross(*to);
      const double lengths = axis->length() * to->length();
      // Rounding can push the quotient slightly past 1, where acos would give NaN, hence the
      // clamp. A vector of length 0 takes cosine 1 and so angle 0 instead of dividing by zero.
      // From 1 0 0 to 0 1 0 the cross product is 0 0 1 and acos(0) is about 1.571.
      const double cosine = lengths > 0 ? std::clamp(axis->dot(*to) / lengths, -1.0, 1.0) : 1.0;
      c[0] = n[0];
      c[1] = n[1];
      c[2] = n[2];
      c[3] = float(std::acos(cosine));
    } else if (args[1].isNumber()) {
      c[0] = (*axis)[0];
      c[1] = (*axis)[1];
      c[2] = (*axis)[2];
      c[3] = toSingle(args[1].toNumber());
    } else {
      return false;
    }
  } else {
    return false;
  }
  return answerValue(cx, args, kSFRotationClass, VrmlSFRotation(c));
}

bool constructSFImage(JSContext* cx, JS::CallArgs& args) {
  double size[3] = {0, 0, 0};
  for (unsigned i = 0; i < 3 && i < args.length(); ++i)
    if (!JS::ToNumber(cx, args[i], &size[i])) return false;
  // Kept in 64 bits so that the products below are not formed in int.
  const std::int64_t w = truncateToInt32(size[0]), h = truncateToInt32(size[1]), comp = truncateToInt32(size[2]);
  if (w < 0 || h < 0 || comp < 0 || comp > 4) return false;
  // Width and height are at most 2^31 - 1 and comp at most 4, so even the largest byte count stays
  // just under 2^64 and cannot wrap past the limit check.
  const std::uint64_t pixels = std::uint64_t(w) * std::uint64_t(h);
  const std::uint64_t bytes = pixels * std::uint64_t(comp);
  // Tested before the buffer is allocated, so a huge size requested by a script costs no memory.
  if (bytes > VrmlSFImage::kMaxPixelBytes || bytes > ScriptRuntime::kMaxValueBytes) return false;
  // Starts out all 0, which is what the image keeps when no pixel array is given.
  std::vector<unsigned char> data(bytes);
  if (args.length() > 3 && args[3].isObject()) {
    JS::RootedObject array(cx, &args[3].toObject());
    bool isArray = false;
    if (!JS::IsArrayObject(cx, array, &isArray)) return false;
    if (isArray) {
      std::uint32_t length = 0;
      // The array must hold exactly one number per pixel, whatever comp is: a 2 by 3 image needs 6
      // numbers.
      if (!JS::GetArrayLength(cx, array, &length) || length != pixels) return false;
      JS::RootedValue e(cx);
      for (std::uint32_t p = 0; p < length; ++p) {
        if (!JS_GetElement(cx, array, p, &e)) return false;
        // Each number is one pixel, its first component in the lowest byte.
        const double d = e.isNumber() ? e.toNumber() : 0;
        // Going through int64 lets negative numbers wrap to their 32-bit pattern, so -1 gives
        // 0xFFFFFFFF. The bound keeps the conversion within what int64 can hold; NaN, larger
        // numbers and entries that are no numbers give 0.
        const std::uint32_t value = (d == d && std::fabs(d) < 9.2e18) ? std::uint32_t(std::int64_t(std::trunc(d))) : 0;
        // With comp 3, the number 0x0000FF at pixel 2 stores 255, 0, 0 in bytes 6, 7 and 8.
        for (std::int64_t c = 0; c < comp; ++c) data[std::size_t(p * comp + c)] = (value >> (8 * c)) & 0xFF;
      }
    }
  }
  VrmlSFImage image;
  // An image without bytes is passed as null, because an empty vector need not have a usable
  // pointer.
  if (!image.setValue(int(w), int(h), int(comp), data.empty() ? nullptr : data.data())) return false;
  return answerValue(cx, args, kSFImageClass, image);
}

bool constructSFNode(JSContext* cx, JS::CallArgs& args) {
  std::string text;
  if (args.length() != 1 || !stringArgument(cx, args, 0, text)) return false;
  const std::unique_ptr<VrmlMFNode> nodes = readScriptText(text.c_str(), "Javascript: Error reading VRML string: ");
  // A syntax error, which readScriptText has already reported, and text without any node both stop
  // the script.
  if (!nodes || nodes->size() == 0) return false;
  if (nodes->size() == 1) return answerObject(args, newScriptNodeObject(cx, nodes->element(0)));
  // Several nodes stand together in a group of their own.
  auto* group = new VrmlNodeGroup(nullptr);
  // Holds a reference to the group while it is filled and until the new script object has taken
  // its own, so the group survives a failure in between without leaking.
  VrmlSFNode holder(group);
  group->addChildren(*nodes);
  return answerObject(args, newScriptNodeObject(cx, group));
}

// MF objects from the arguments, each one element.
template <int Class>
bool constructMF(JSContext* cx, JS::CallArgs& args) {
  // Sized first, so no element grows it; the new object counts its bytes.
  std::unique_ptr<VrmlField> value = createField(kClassTypes[Class]);
  setMFSize(*value, int(args.length()));
  // One argument of the wrong kind fails the whole construction, and the half-filled value is
  // deleted on return.
  for (unsigned i = 0; i < args.length(); ++i)
    if (!storeElement(cx, Class, *value, i, args[i])) return false;
  return answerObject(args, newValueObject(cx, Class, std::move(value)));
}

// MFNode and MFString values are plain arrays of what they are given.
bool constructPlainArray(JSContext* cx, JS::CallArgs& args) {
  // A single number becomes an element, not a length: new MFString(3) gives an array holding 3,
  // unlike new Array(3).
  return answerObject(args, JS::NewArrayObject(cx, JS::HandleValueArray(args)));
}

// ---- Methods ----

bool toStringMethod(JSContext* cx, JS::CallArgs& args) {
  if (!args.thisv().isObject()) return false;
  const int cls = classOfObject(&args.thisv().toObject());
  const VrmlField* f = valueOfObject(&args.thisv().toObject());
  // MF classes do not get this method. Their prototypes inherit from Array.prototype and use its
  // toString.
  if (!f || isMFClass(cls)) return false;
  std::ostringstream text;
  if (cls == kSFNodeClass) {
    // A node written by the world's last save would print as a reference.
    if (VrmlNode* n = static_cast<const VrmlSFNode*>(f)->get())
      if (n->scene()) n->scene()->nextWritePass();
  }
  f->printValue(text, 0);
  const std::string s = text.str();
  JSString* str = JS_NewStringCopyN(cx, s.data(), s.size());
  if (!str) return false;
  args.rval().setString(str);
  return true;
}

// Answers a plain array, not an SF object. The rooted array has room for three values, so n must
// not be larger.
bool answerNumbers(JSContext* cx, JS::CallArgs& args, const double* values, unsigned n) {
  JS::RootedValueArray<3> elements(cx);
  for (unsigned i = 0; i < n; ++i) elements[i].set(scriptNumber(values[i]));
  return answerObject(args, JS::NewArrayObject(cx, JS::HandleValueArray::subarray(elements, 0, n)));
}

// Needs exactly three real numbers and changes the object in place, answering undefined.
bool colorSetHSV(JSContext* cx, JS::CallArgs& args) {
  auto* c = thisValue<VrmlSFColor>(args, kSFColorClass);
  if (!c || args.length() != 3 || !args[0].isNumber() || !args[1].isNumber() || !args[2].isNumber()) return false;
  c->setHSV(toSingle(args[0].toNumber()), toSingle(args[1].toNumber()), toSingle(args[2].toNumber()));
  args.rval().setUndefined();
  return true;
}

bool colorGetHSV(JSContext* cx, JS::CallArgs& args) {
  const auto* c = thisValue<const VrmlSFColor>(args, kSFColorClass);
  if (!c) return false;
  float h = 0, s = 0, v = 0;
  c->getHSV(h, s, v);
  const double hsv[3] = {h, s, v};
  return answerNumbers(cx, args, hsv, 3);
}

// The axis comes as a plain array of three numbers, so it cannot be passed to the methods that
// expect an SFVec3f.
bool rotationGetAxis(JSContext* cx, JS::CallArgs& args) {
  const auto* r = thisValue<const VrmlSFRotation>(args, kSFRotationClass);
  if (!r) return false;
  const double axis[3] = {r->x(), r->y(), r->z()};
  return answerNumbers(cx, args, axis, 3);
}

bool rotationInverse(JSContext* cx, JS::CallArgs& args) {
  const auto* r = thisValue<const VrmlSFRotation>(args, kSFRotationClass);
  return r && answerValue(cx, args, kSFRotationClass, r->inverse());
}

bool rotationMultiply(JSContext* cx, JS::CallArgs& args) {
  const auto* r = thisValue<const VrmlSFRotation>(args, kSFRotationClass);
  const auto* o = args.length() > 0 ? valueAs<const VrmlSFRotation>(args[0], kSFRotationClass) : nullptr;
  return r && o && answerValue(cx, args, kSFRotationClass, r->multiply(*o));
}

bool rotationMultVec(JSContext* cx, JS::CallArgs& args) {
  const auto* r = thisValue<const VrmlSFRotation>(args, kSFRotationClass);
  const auto* v = args.length() > 0 ? valueAs<const VrmlSFVec3f>(args[0], kSFVec3fClass) : nullptr;
  if (!r || !v) return false;
  // The vector turned by the rotation: q v q*.
  double q[4];
  // The array is x, y, z, w, with the scalar part in q[3].
  r->toQuaternion(q);
  const double p[3] = {(*v)[0], (*v)[1], (*v)[2]};
  // The shorter form of the product: t = 2 (q x p), then p + w t + q x t, which holds for a unit
  // quaternion. A quarter turn about z has q = 0 0 0.707 0.707; for p = 1 0 0 it gives t = 0 1.414
  // 0 and the result 0 1 0. The sums stay in double until the end.
  const double t[3] = {2 * (q[1] * p[2] - q[2] * p[1]), 2 * (q[2] * p[0] - q[0] * p[2]), 2 * (q[0] * p[1] - q[1] * p[0])};
  const VrmlSFVec3f out(toSingle(p[0] + q[3] * t[0] + (q[1] * t[2] - q[2] * t[1])),
                        toSingle(p[1] + q[3] * t[1] + (q[2] * t[0] - q[0] * t[2])),
                        toSingle(p[2] + q[3] * t[2] + (q[0] * t[1] - q[1] * t[0])));
  return answerValue(cx, args, kSFVec3fClass, out);
}

bool rotationSetAxis(JSContext*, JS::CallArgs& args) {
  auto* r = thisValue<VrmlSFRotation>(args, kSFRotationClass);
  const auto* v = args.length() > 0 ? valueAs<const VrmlSFVec3f>(args[0], kSFVec3fClass) : nullptr;
  if (!r || !v) return false;
  // Replaces the axis and keeps the angle. The receiver itself is answered, so calls can be
  // chained, and no new object is made.
  r->setValue(v->x(), v->y(), v->z(), r->angle());
  args.rval().set(args.thisv());
  return true;
}

bool rotationSlerp(JSContext* cx, JS::CallArgs& args) {
  const auto* r = thisValue<const VrmlSFRotation>(args, kSFRotationClass);
  const auto* o = args.length() > 0 ? valueAs<const VrmlSFRotation>(args[0], kSFRotationClass) : nullptr;
  // The fraction must be a real number, as no conversion is made here.
  if (!r || !o || args.length() < 2 || !args[1].isNumber()) return false;
  return answerValue(cx, args, kSFRotationClass, r->slerp(*o, toSingle(args[1].toNumber())));
}

// The vector methods, shared by SFVec2f and SFVec3f.
template <class V, int Class>
struct VectorMethods {
  // Null when the receiver is not of this exact class, so an SFVec2f method borrowed for an
  // SFVec3f fails.
  static const V* self(const JS::CallArgs& args) { return thisValue<const V>(args, Class); }
  static const V* other(const JS::CallArgs& args) {
    return args.length() > 0 ? valueAs<const V>(args[0], Class) : nullptr;
  }
  // Unlike the vector operands, the number is converted: v.multiply("2") doubles the vector. A
  // missing argument fails instead of turning into NaN.
  static bool scalar(JSContext* cx, const JS::CallArgs& args, float* s) {
    return args.length() > 0 && toFloat(cx, args[0], s);
  }
  // The && chain stops before anything is computed when an operand is missing or of the wrong
  // class. The operands are left alone and the sum is a new object; the other arithmetic methods
  // work the same way.
  static bool add(JSContext* cx, JS::CallArgs& args) {
    const V *a = self(args), *b = other(args);
    return a && b && answerValue(cx, args, Class, a->add(*b));
  }
  static bool subtract(JSContext* cx, JS::CallArgs& args) {
    const V *a = self(args), *b = other(args);
    return a && b && answerValue(cx, args, Class, a->subtract(*b));
  }
  static bool multiply(JSContext* cx, JS::CallArgs& args) {
    const V* a = self(args);
    float s = 0;
    // The receiver is tested first, so converting the argument, which may run script code, happens
    // only for a proper vector.
    return a && scalar(cx, args, &s) && answerValue(cx, args, Class, a->multiply(s));
  }
  static bool divide(JSContext* cx, JS::CallArgs& args) {
    const V* a = self(args);
    float s = 0;
    return a && scalar(cx, args, &s) && answerValue(cx, args, Class, a->divide(s));
  }
  static bool negate(JSContext* cx, JS::CallArgs& args) {
    const V* a = self(args);
    return a && answerValue(cx, args, Class, a->negate());
  }
  static bool normalize(JSContext* cx, JS::CallArgs& args) {
    const V* a = self(args);
    return a && answerValue(cx, args, Class, a->normalize());
  }
  static bool length(JSContext*, JS::CallArgs& args) {
    const V* a = self(args);
    if (!a) return false;
    args.rval().set(scriptNumber(a->length()));
    return true;
  }
  static bool dot(JSContext*, JS::CallArgs& args) {
    const V *a = self(args), *b = other(args);
    if (!a || !b) return false;
    double d = 0;
    // Products of two floats are exact in double, so rounding enters only in the sums. 1 2 3 and 4
    // 5 6 give 4 + 10 + 18 = 32.
    for (int i = 0; i < a->count(); ++i) d += double((*a)[i]) * double((*b)[i]);
    args.rval().set(scriptNumber(d));
    return true;
  }
};

using Vec2 = VectorMethods<VrmlSFVec2f, kSFVec2fClass>;
using Vec3 = VectorMethods<VrmlSFVec3f, kSFVec3fClass>;

bool vec3Cross(JSContext* cx, JS::CallArgs& args) {
  const VrmlSFVec3f *a = Vec3::self(args), *b = Vec3::other(args);
  return a && b && answerValue(cx, args, kSFVec3fClass, a->cross(*b));
}

// The wrapper scriptNative gives each body the signature the engine expects. The count is just
// what the function's length property shows; the bodies check their arguments themselves.
#define LM_METHOD(name, body, nargs) JS_FN(name, scriptNative<body>, nargs, 0)

const JSFunctionSpec kToStringOnly[] = {LM_METHOD("toString", toStringMethod, 0), JS_FS_END};

const JSFunctionSpec kColorMethods[] = {
    LM_METHOD("setHSV", colorSetHSV, 3),
    LM_METHOD("getHSV", colorGetHSV, 0),
    LM_METHOD("toString", toStringMethod, 0),
    JS_FS_END,
};

const JSFunctionSpec kRotationMethods[] = {
    LM_METHOD("getAxis", rotationGetAxis, 0),   LM_METHOD("inverse", rotationInverse, 0),
    LM_METHOD("multiply", rotationMultiply, 1), LM_METHOD("multVec", rotationMultVec, 1),
    LM_METHOD("setAxis", rotationSetAxis, 1),   LM_METHOD("slerp", rotationSlerp, 2),
    LM_METHOD("toString", toStringMethod, 0),   JS_FS_END,
};

const JSFunctionSpec kVec2Methods[] = {
    LM_METHOD("add", Vec2::add, 1),         LM_METHOD("divide", Vec2::divide, 1),
    LM_METHOD("dot", Vec2::dot, 1),         LM_METHOD("length", Vec2::length, 0),
    LM_METHOD("multiply", Vec2::multiply, 1), LM_METHOD("negate", Vec2::negate, 0),
    LM_METHOD("normalize", Vec2::normalize, 0), LM_METHOD("subtract", Vec2::subtract, 1),
    LM_METHOD("toString", toStringMethod, 0), JS_FS_END,
};

const JSFunctionSpec kVec3Methods[] = {
    LM_METHOD("add", Vec3::add, 1),         LM_METHOD("cross", vec3Cross, 1),
    LM_METHOD("divide", Vec3::divide, 1),   LM_METHOD("dot", Vec3::dot, 1),
    LM_METHOD("length", Vec3::length, 0),   LM_METHOD("multiply", Vec3::multiply, 1),
    LM_METHOD("negate", Vec3::negate, 0),   LM_METHOD("normalize", Vec3::normalize, 0),
    LM_METHOD("subtract", Vec3::subtract, 1), LM_METHOD("toString", toStringMethod, 0),
    JS_FS_END,
};

#undef LM_METHOD

struct ClassSpec {
  JSNative constructor;
  unsigned nargs;
  // Null for the MF classes, which get their methods from Array.prototype.
  const JSFunctionSpec* methods;
};

// In the order of the class numbers, like the tables above. A row out of place would give a class
// the constructor of another.
const ClassSpec kClassSpecs[kScriptClassCount] = {
    {scriptNative<constructSFColor>, 0, kColorMethods},
    {scriptNative<constructSFImage>, 0, kToStringOnly},
    {scriptNative<constructSFNode>, 1, kToStringOnly},
    {scriptNative<constructSFRotation>, 0, kRotationMethods},
    {scriptNative<constructSFVec2f>, 0, kVec2Methods},
    {scriptNative<constructSFVec3f>, 0, kVec3Methods},
    {scriptNative<constructMF<kMFColorClass>>, 0, nullptr},
    {scriptNative<constructMF<kMFFloatClass>>, 0, nullptr},
    {scriptNative<constructMF<kMFInt32Class>>, 0, nullptr},
    {scriptNative<constructPlainArray>, 0, nullptr},
    {scriptNative<constructMF<kMFRotationClass>>, 0, nullptr},
    {scriptNative<constructPlainArray>, 0, nullptr},
    {scriptNative<constructMF<kMFVec2fClass>>, 0, nullptr},
    {scriptNative<constructMF<kMFVec3fClass>>, 0, nullptr},
    {scriptNative<constructMF<kMFTimeClass>>, 0, nullptr},
};

}  // namespace

// ---- Public entry points ----

std::unique_ptr<VrmlMFNode> readScriptText(const char* text, const char* errorPrefix) {
  // DEF names in the text go into a scope of their own, so they do not mix with those of the
  // world.
  auto scope = std::make_unique<VrmlDefScope>(nullptr);
  std::unique_ptr<VrmlMFNode> nodes;
  try {
    nodes = VrmlScene::readText(text, scope.get());
  } catch (const VrmlLoadingError& e) {
    // Only loading errors are turned into a report and null; any other exception passes on to the
    // caller.
    activeSystem->reportError("%s%s", errorPrefix, e.message());
    return nullptr;
  }
  // The scope is handed to the runtime so that it outlives this call together with the nodes.
  // After a loading error it is simply deleted.
  ScriptRuntime::keepScope(std::move(scope));
  return nodes;
}

// The array must have room for kScriptClassCount roots that have not been initialized. Needs the
// right realm entered, since Array.prototype is taken from the current one.
void registerScriptFieldClasses(JSContext* cx, JS::HandleObject global, JS::PersistentRooted<JSObject*>* protos) {
  // The exception is cleared so that it does not surface in a later script. The loop still runs
  // and reports each class as failed.
  if (!initNames(cx)) JS_ClearPendingException(cx);
  JS::RootedObject arrayProto(cx, JS::GetRealmArrayPrototype(cx));
  for (int i = 0; i < kScriptClassCount; ++i) {
    // Gives MF objects join, push, slice and the like, which work on them through the index and
    // length hooks.
    JS::RootedObject parent(cx, isMFClass(i) ? arrayProto.get() : nullptr);
    const ClassSpec& spec = kClassSpecs[i];
    JSObject* proto = namesReady(cx) ? JS_InitClass(cx, global, parent, &kPrototypeClasses[i], spec.constructor,
                                                    spec.nargs, nullptr, spec.methods, nullptr, nullptr)
                                     : nullptr;
    if (!proto) {
      JS_ClearPendingException(cx);
      activeSystem->reportError("JS_InitClass %s failed\n", kPrototypeClasses[i].name);
      // The root of this class stays unset and the remaining classes are still tried.
      continue;
    }
    // The persistent root keeps the prototype alive for newValueObject even if a script removes
    // the constructor from the global.
    protos[i].init(cx, proto);
  }
}

int scriptClassOf(const JSObject* obj) { return classOfObject(obj); }

VrmlField* scriptObjectValue(const JSObject* obj) { return valueOfObject(obj); }

JSObject* newScriptValueObject(JSContext* cx, ScriptClassId cls, std::unique_ptr<VrmlField> value) {
  return newValueObject(cx, cls, std::move(value));
}

// The object's own VrmlSFNode refers to the node. Two calls for the same node make two different
// objects, which a script comparing them with == finds unequal.
JSObject* newScriptNodeObject(JSContext* cx, VrmlNode* node) {
  return newValueObject(cx, kSFNodeClass, std::make_unique<VrmlSFNode>(node));
}

void bindScriptObjectToEventOut(JSObject* obj, std::size_t eventOutIndex) {
  // Also covers null, for which classOfObject gives -1. The upper limit is there because the slot
  // stores an Int32.
  if (classOfObject(obj) < 0 || eventOutIndex > std::size_t(std::numeric_limits<std::int32_t>::max())) return;
  // The first binding stays: an object bound to eventOut 2 keeps writing there even if it is later
  // offered for eventOut 5.
  if (js::GetProxyReservedSlot(obj, kEventOutSlot).isInt32()) return;
  js::SetProxyReservedSlot(obj, kEventOutSlot, JS::Int32Value(std::int32_t(eventOutIndex)));
}

// Counts the storage that can grow with what scripts ask for. SF values other than images have a
// fixed small size and count 0, so creating them cannot fail at the byte ceiling on account of
// their own size.
std::size_t scriptValueBytes(const VrmlField& value) noexcept {
  if (value.typeCode() == VrmlField::SFIMAGE) {
    const auto& image = static_cast<const VrmlSFImage&>(value);
    return std::size_t(image.width()) * std::size_t(image.height()) * std::size_t(image.components());
  }
  // MFNode and MFString are left out on purpose of the cast in mfSize, which does not fit them;
  // they fall through to 0.
  if (value.typeCode() == VrmlField::MFINT32 || value.typeCode() == VrmlField::MFFLOAT ||
      value.typeCode() == VrmlField::MFCOLOR || value.typeCode() == VrmlField::MFROTATION ||
      value.typeCode() == VrmlField::MFVEC2F || value.typeCode() == VrmlField::MFVEC3F ||
      value.typeCode() == VrmlField::MFTIME)
    return mfBytesFor(value, std::uint64_t(mfSize(value)));
  return 0;
}

// ---- Conversions ----

bool vrmlFieldToJSVal(JSContext* cx, VrmlFieldTypeCode type, const VrmlField* field, JS::MutableHandleValue rval) {
  // A field of another type is treated like a missing one, so the answer is the default of the
  // type asked for and the casts below always fit.
  if (field && field->typeCode() != type) field = nullptr;
  switch (type) {
    case VrmlField::SFBOOL:
      rval.setBoolean(field && static_cast<const VrmlSFBool*>(field)->get());
      return true;
    case VrmlField::SFINT32:
      rval.setInt32(field ? static_cast<const VrmlSFInt32*>(field)->get() : 0);
      return true;
    case VrmlField::SFFLOAT:
      rval.set(scriptNumber(field ? double(static_cast<const VrmlSFFloat*>(field)->get()) : 0.0));
      return true;
    case VrmlField::SFTIME:
      rval.set(scriptNumber(field ? static_cast<const VrmlSFTime*>(field)->get() : 0.0));
      return true;
    case VrmlField::SFSTRING: {
      const char* text = field ? static_cast<const VrmlSFString*>(field)->get() : nullptr;
      JSString* str = JS_NewStringCopyZ(cx, text ? text : "");
      if (!str) return false;
      rval.setString(str);
      return true;
    }
    // A node that is not NULL leaves the switch and is wrapped by the common code at the end.
    case VrmlField::SFNODE:
      // NULL is null, so that scripts can test a node field against it.
      if (!field || !static_cast<const VrmlSFNode*>(field)->get()) {
        rval.setNull();
        return true;
      }
      break;
    case VrmlField::MFNODE: {
      const auto* nodes = static_cast<const VrmlMFNode*>(field);
      // No field gives an empty array. The same holds for MFString below.
      const int n = nodes ? nodes->size() : 0;
      JS::RootedObject array(cx, JS::NewArrayObject(cx, std::size_t(n)));
      if (!array) return false;
      // Rooted because setting an array element can run the collector, which could otherwise take
      // the new object before the array refers to it.
      JS::RootedValue element(cx);
      for (int i = 0; i < n; ++i) {
        if (VrmlNode* node = nodes->element(i)) {
          JSObject* obj = newScriptNodeObject(cx, node);
          if (!obj) return false;
          element.setObject(*obj);
        } else {
          // NULL entries keep their place as null, so script indices match those of the field.
          element.setNull();
        }
        if (!JS_SetElement(cx, array, std::uint32_t(i), element)) return false;
      }
      rval.setObject(*array);
      return true;
    }
    case VrmlField::MFSTRING: {
      const auto* texts = static_cast<const VrmlMFString*>(field);
      const int n = texts ? texts->size() : 0;
      JS::RootedObject array(cx, JS::NewArrayObject(cx, std::size_t(n)));
      if (!array) return false;
      for (int i = 0; i < n; ++i) {
        const char* text = texts->element(i);
        JS::RootedString str(cx, JS_NewStringCopyZ(cx, text ? text : ""));
        if (!str || !JS_SetElement(cx, array, std::uint32_t(i), str)) return false;
      }
      rval.setObject(*array);
      return true;
    }
    default:
      break;
  }
  const int cls = classOfType(type);
  if (cls < 0) {
    // Reported, but not a failure: the script goes on with the value false.
    activeSystem->reportError("vrmlFieldToJSVal: unhandled type (%d)\n", type);
    rval.setBoolean(false);
    return true;
  }
  // The script gets a copy, so what it does to the object reaches the field only by an explicit
  // write or by a bound eventOut.
  std::unique_ptr<VrmlField> copy = field ? field->clone() : createField(type);
  JSObject* obj = newValueObject(cx, cls, std::move(copy));
  if (!obj) return false;
  rval.setObject(*obj);
  return true;
}

namespace {

// The value's text for messages; "" when it has none.
std::string valueText(JSContext* cx, JS::HandleValue v) {
  std::string text;
  JS::RootedString str(cx, JS::ToString(cx, v));
  // Converting to text can throw, for instance for a symbol. The exception is dropped because this
  // runs while another problem is being reported.
  if (!str || !scriptStringText(cx, str, text)) JS_ClearPendingException(cx);
  return text;
}

std::unique_ptr<VrmlField> arrayToField(JSContext* cx, JS::HandleObject array, VrmlFieldTypeCode type) {
  std::uint32_t length = 0;
  if (!JS::GetArrayLength(cx, array, &length)) return nullptr;
  JS::RootedValue e(cx);
  if (type == VrmlField::MFNODE) {
    // Sized to the array at the start, so an entry that is skipped does not move the later ones.
    auto nodes = std::make_unique<VrmlMFNode>(int(length), nullptr);
    for (std::uint32_t i = 0; i < length; ++i) {
      if (!JS_GetElement(cx, array, i, &e)) return nullptr;
      // Anything but an SFNode object is passed over without an error, including null.
      VrmlNode* node = e.isObject() && classOfObject(&e.toObject()) == kSFNodeClass ? nodeOf(&e.toObject()) : nullptr;
      // elementRef gives the bare pointer slot, so the reference the field will hold has to be
      // counted by hand.
      if (node) nodes->elementRef(int(i)) = node->retain();
    }
    return nodes;
  }
  auto texts = std::make_unique<VrmlMFString>(int(length), nullptr);
  std::string text;
  for (std::uint32_t i = 0; i < length; ++i) {
    if (!JS_GetElement(cx, array, i, &e)) return nullptr;
    // Numbers are not turned into text: for ["a", 3, "b"] the texts are set at 0 and 2, and
    // element 1 is left alone.
    if (e.isString() && scriptStringText(cx, e.toString(), text)) texts->setElement(int(i), text.c_str());
  }
  return texts;
}

}  // namespace

// The class must be exactly that of the type. Null covers plain script values, types without a
// class and objects of other classes, and the result still belongs to the object.
const VrmlField* scriptObjectValue(JS::HandleValue v, VrmlFieldTypeCode expected) {
  const int cls = classOfType(expected);
  if (cls < 0 || !v.isObject() || classOfObject(&v.toObject()) != cls) return nullptr;
  return valueOfObject(&v.toObject());
}

// Nothing is coerced between kinds: 1 is no SFBool and "2" no SFInt32. The caller owns the result
// and must take null as failure.
std::unique_ptr<VrmlField> jsvalToVrmlField(JSContext* cx, JS::HandleValue v, VrmlFieldTypeCode expected) {
  // A node field or eventOut given null holds NULL.
  if (v.isNull() && expected == VrmlField::SFNODE) return std::make_unique<VrmlSFNode>(nullptr);
  // Answers null without a report, unlike the wrong kinds that reach the end. It has to come after
  // the SFNODE case, which gives null a meaning.
  if (v.isNullOrUndefined()) return nullptr;
  switch (expected) {
    case VrmlField::SFBOOL:
      if (v.isBoolean()) return std::make_unique<VrmlSFBool>(v.toBoolean());
      break;
    case VrmlField::SFINT32:
      // 2.9 gives 2, NaN gives 0 and 3e9 gives 2147483647.
      if (v.isNumber()) return std::make_unique<VrmlSFInt32>(truncateToInt32(v.toNumber()));
      break;
    case VrmlField::SFFLOAT:
      if (v.isNumber()) return std::make_unique<VrmlSFFloat>(toSingle(v.toNumber()));
      break;
    case VrmlField::SFTIME:
      if (v.isNumber()) return std::make_unique<VrmlSFTime>(v.toNumber());
      break;
    case VrmlField::SFSTRING:
      if (v.isString()) {
        std::string text;
        if (!scriptStringText(cx, v.toString(), text)) return nullptr;
        return std::make_unique<VrmlSFString>(text.c_str());
      }
      break;
    case VrmlField::MFNODE:
    case VrmlField::MFSTRING:
      if (v.isObject()) {
        JS::RootedObject obj(cx, &v.toObject());
        bool isArray = false;
        if (!JS::IsArrayObject(cx, obj, &isArray)) return nullptr;
        // Accepts real arrays only; an object that merely has a length and indices is reported as
        // the wrong kind.
        if (isArray) return arrayToField(cx, obj, expected);
      }
      break;
    default: {
      // A copy is handed out, so later script writes to the object do not change the field.
      if (const VrmlField* value = scriptObjectValue(v, expected)) return value->clone();
      // The class prototype has the class's name but holds no value.
      const int cls = classOfType(expected);
      if (cls >= 0 && v.isObject() && JS::GetClass(&v.toObject()) == &kPrototypeClasses[cls]) return nullptr;
      break;
    }
  }
  // Reached by the break of any case whose value was of the wrong kind. The type number and the
  // value's text go out as two reports.
  activeSystem->reportError("jsvalToVrmlField: unhandled type (expected %d)\n", expected);
  activeSystem->reportError("%s", valueText(cx, v).c_str());
  return nullptr;
}

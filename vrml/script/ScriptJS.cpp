/*
 * Gives one script node its own SpiderMonkey global and carries values between that global and the
 * node. Construction makes the global, records the engine as the realm's private pointer, defines
 * the built-in names, field classes and the node's fields and eventOuts, and runs the source last,
 * so top-level code finds them in place. Later events come in through callFunction, which converts
 * the arguments and calls the named global function. Assigning to an eventOut name runs a setter
 * that passes the value to the node and keeps the script's own value in eventOutValues_ for the
 * getter. Native callbacks find their engine through the realm, and stop() clears that pointer
 * before dropping the roots.
 */
#include "vrml/script/ScriptJS.h"

#include "vrml/script/ScriptBrowser.h"
#include "vrml/script/ScriptNatives.h"
#include "vrml/script/ScriptRuntime.h"
#include "vrml/script/VrmlNodeScript.h"
#include "vrml/system/System.h"

#include <jsfriendapi.h>
#include <js/Array.h>
#include <js/CallAndConstruct.h>
#include <js/CharacterEncoding.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/ErrorReport.h>
#include <js/Exception.h>
#include <js/GlobalObject.h>
#include <js/PropertyAndElement.h>
#include <js/Realm.h>
#include <js/SourceText.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// Scripts can neither reassign nor delete a property defined with these flags. The node's fields
// and eventOuts are defined with JSPROP_PERMANENT alone, since scripts may assign to them.
constexpr unsigned kFixed = JSPROP_READONLY | JSPROP_PERMANENT;

// Engines are told apart in "_script" by a serial number, which says
// nothing about where anything is.
int gEngineSerial = 0;

// Units from 0x100 up become '?'. The result has one byte per unit, so an offset into the 16-bit
// text is still right in the narrowed one, which marker() relies on.
std::string narrow(const char16_t* chars, std::size_t n) {
  std::string out(n, '\0');
  for (std::size_t i = 0; i < n; ++i) out[i] = chars[i] < 0x100 ? char(chars[i]) : '?';
  return out;
}

// The marker under an error's source line: one '.' per column before the
// error, tabs advancing to the next multiple of 8.
std::string marker(const std::string& line, std::size_t offset) {
  std::string dots;
  for (std::size_t i = 0; i < offset && i < line.size(); ++i) {
    // The width of a tab depends on the dots so far: for "a\tb" with offset 2, 'a' gives one dot
    // and the tab 8 - 1 = 7, so the marker is 8 dots long.
    const std::size_t columns = line[i] == '\t' ? 8 - dots.size() % 8 : 1;
    dots.append(columns, '.');
  }
  return dots;
}

bool print(JSContext* cx, JS::CallArgs& args) {
  std::string line;
  std::string text;
  for (unsigned i = 0; i < args.length(); ++i) {
    JS::RootedString str(cx, JS::ToString(cx, args[i]));
    // Arguments are all converted before anything is written, so one whose conversion fails leaves
    // no partial line on stdout.
    if (!str || !scriptStringText(cx, str, text)) return false;
    if (i > 0) line += ' ';
    line += text;
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), stdout);
  std::fflush(stdout);
  args.rval().setUndefined();
  return true;
}

// The eventOut an accessor function stands for.
std::size_t eventOutIndexOf(const JS::CallArgs& args) {
  // defineInterface puts the index into reserved slot 0 of both accessor functions, as an int32.
  return std::size_t(js::GetFunctionNativeReserved(&args.callee(), 0).toInt32());
}

}  // namespace

bool scriptStringText(JSContext* cx, JSString* str, std::string& out) {
  JS::RootedString s(cx, str);
  JS::UniqueChars chars = JS_EncodeStringToLatin1(cx, s);
  if (!chars) return false;
  // The length comes from the string and not from a terminator, so embedded NUL characters
  // survive. When encoding fails, out keeps its former content.
  out.assign(chars.get(), JS_GetStringLength(s));
  return true;
}

// ---- Construction and teardown ----

ScriptJS::ScriptJS(VrmlNodeScript* node, const char* source) : node_(node) {
  // Registration precedes the early returns below because the destructor removes the engine even
  // when no global was made.
  ScriptRuntime::addEngine(this);
  JSContext* cx = ScriptRuntime::context();
  if (!cx) return;
  JS::RootedObject global(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook,
                                                 JS::RealmOptions()));
  if (!global) {
    JS_ClearPendingException(cx);
    return;
  }
  global_.init(cx, global);
  const JSAutoRealm realm(cx, global);
  // Natives reach this object through current(), so the pointer has to be set before any of them
  // can run.
  JS::SetRealmPrivate(js::GetContextRealm(cx), this);
  if (!JS::InitRealmStandardClasses(cx)) {
    JS_ClearPendingException(cx);
    stop();
    return;
  }
  // The increment comes first, so the first engine to get this far is number 1. The same number
  // goes to "_script" and to the browser object.
  const int serial = ++gEngineSerial;
  defineGlobals(cx, serial);
  if (!defineScriptBrowser(cx, global, serial)) JS_ClearPendingException(cx);
  // The classes go before defineInterface, which turns field values into objects of these classes.
  registerScriptFieldClasses(cx, global, prototypes_);
  defineInterface(cx);
  evaluate(cx, source ? source : "");
}

ScriptJS::~ScriptJS() {
  ScriptRuntime::removeEngine(this);
  if (inert()) return;
  // The pointer is taken before stop() drops the root that keeps the global alive. It is unrooted
  // from then on, so nothing that may collect can be put between here and collectZoneOf.
  JSObject* global = global_.get();
  stop();
  // The nodes the script's objects hold go now, while their world exists.
  ScriptRuntime::collectZoneOf(global);
}

void ScriptJS::stop() {
  if (inert()) return;
  // The realm is found through global_, so this has to precede the resets. Functions of this realm
  // that are still called afterwards get null from current() and fail instead of using a stopped
  // engine.
  JS::SetRealmPrivate(JS::GetObjectRealmOrNull(global_.get()), nullptr);
  for (auto& proto : prototypes_) proto.reset();
  eventOutValues_.reset();
  global_.reset();
}

ScriptJS* ScriptJS::current(JSContext* cx) noexcept {
  JS::Realm* realm = cx ? js::GetContextRealm(cx) : nullptr;
  return realm ? static_cast<ScriptJS*>(JS::GetRealmPrivate(realm)) : nullptr;
}

JSObject* ScriptJS::prototype(int cls) const noexcept {
  // The range check also takes the -1 that scriptClassOf answers for objects of no class. The
  // caller gets null for a class without a prototype.
  if (cls < 0 || cls >= kScriptClassCount || !prototypes_[cls].initialized()) return nullptr;
  return prototypes_[cls].get();
}

void ScriptJS::defineGlobals(JSContext* cx, int serial) {
  JS::RootedObject global(cx, global_);
  if (!JS_DefineFunction(cx, global, "print", scriptNative<print>, 0, 0)) JS_ClearPendingException(cx);
  const auto define = [&](const char* name, JS::HandleValue value, const char* failure) {
    if (JS_DefineProperty(cx, global, name, value, kFixed)) return;
    // A failed definition is reported and the rest go on. The exception is cleared first so that
    // it cannot be taken for the failure of a later call.
    JS_ClearPendingException(cx);
    activeSystem->reportError("%s", failure);
  };
  define("FALSE", JS::FalseHandleValue, "JS_DefineProp FALSE failed\n");
  define("TRUE", JS::TrueHandleValue, "JS_DefineProp TRUE failed\n");
  JS::RootedValue id(cx, JS::Int32Value(serial));
  define("_script", id, "JS_DefineProp _script failed\n");
}

void ScriptJS::defineInterface(JSContext* cx) {
  JS::RootedObject global(cx, global_);
  JS::RootedValue value(cx);
  const auto failed = [&](const char* name) {
    JS_ClearPendingException(cx);
    activeSystem->reportError("JS_DefineProp %s failed\n", name);
  };
  const ScriptInterfaceList& fields = node_->fields();
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // Fields are plain properties with no setter, so a script's assignment replaces the property's
    // value and does not call the node.
    if (!vrmlFieldToJSVal(cx, fields.type(i), fields.value(i), &value) ||
        !JS_DefineProperty(cx, global, fields.name(i), value, JSPROP_PERMANENT))
      failed(fields.name(i));
  }
  const ScriptInterfaceList& outs = node_->eventOuts();
  // Slot i holds the current script value of eventOut i, and the accessors made below find it by
  // that index.
  JS::RootedObject values(cx, JS::NewArrayObject(cx, outs.size()));
  if (!values) {
    JS_ClearPendingException(cx);
    return;
  }
  eventOutValues_.init(cx, values);
  JS::RootedObject getter(cx), setter(cx);
  for (std::size_t i = 0; i < outs.size(); ++i) {
    const char* name = outs.name(i);
    if (!vrmlFieldToJSVal(cx, outs.type(i), outs.value(i), &value) || !JS_SetElement(cx, values, uint32_t(i), value)) {
      failed(name);
      continue;
    }
    // The initial value is bound as well, so a script that changes one component before ever
    // assigning to the eventOut still writes to the node.
    if (value.isObject()) bindScriptObjectToEventOut(&value.toObject(), i);
    // One getter and one setter per eventOut, each knowing its index (the
    // getter is rooted before the setter is made: making it may collect).
    JSFunction* get = js::NewFunctionWithReserved(cx, scriptNative<eventOutGetter>, 0, 0, name);
    getter = get ? JS_GetFunctionObject(get) : nullptr;
    JSFunction* set = get ? js::NewFunctionWithReserved(cx, scriptNative<eventOutSetter>, 1, 0, name) : nullptr;
    setter = set ? JS_GetFunctionObject(set) : nullptr;
    if (!getter || !setter) {
      failed(name);
      continue;
    }
    js::SetFunctionNativeReserved(getter, 0, JS::Int32Value(int32_t(i)));
    js::SetFunctionNativeReserved(setter, 0, JS::Int32Value(int32_t(i)));
    if (!JS_DefineProperty(cx, global, name, getter, setter, JSPROP_PERMANENT)) failed(name);
  }
}

void ScriptJS::evaluate(JSContext* cx, const char* source) {
  // Each byte is one character: texts are 8-bit, and the library's UTF-8
  // reader would refuse Latin-1 bytes.
  const std::size_t n = std::strlen(source);
  std::vector<char16_t> wide(n);
  // The unsigned cast matters where char is signed: byte 0xE9 has to become 0x00E9, not the
  // sign-extended 0xFFE9.
  for (std::size_t i = 0; i < n; ++i) wide[i] = static_cast<unsigned char>(source[i]);
  JS::SourceText<char16_t> text;
  const ScriptRuntime::Call call(cx);
  // Borrowed means the library does not free the characters, so wide must outlive the evaluation
  // below.
  if (!text.init(cx, wide.data(), wide.size(), JS::SourceOwnership::Borrowed)) {
    JS_ClearPendingException(cx);
    return;
  }
  JS::CompileOptions options(cx);
  options.setFileAndLine(nullptr, 0);
  JS::RootedValue result(cx);
  if (!JS::Evaluate(cx, options, text, &result)) {
    reportFailure(cx, "JS_EvaluateScript failed\n");
  }
}

// ---- Calls ----

void ScriptJS::callFunction(double timestamp, const char* functionName, int argc, const VrmlField* argv[]) {
  if (inert() || !functionName) return;
  JSContext* cx = ScriptRuntime::context();
  if (!cx) return;
  const ScriptRuntime::Call call(cx);
  JS::RootedObject global(cx, global_);
  const JSAutoRealm realm(cx, global);
  JS::RootedValue function(cx);
  JS::RootedId id(cx, functionId(cx, functionName));
  if (id.isVoid() || !JS_GetPropertyById(cx, global, id, &function)) {
    JS_ClearPendingException(cx);
    activeSystem->reportError("JS_LookupProperty %s failed\n", functionName);
    return;
  }
  // A script need not define a function for an event: a missing one is skipped quietly. Any other
  // value goes on to the call, which fails and is reported if it is not callable.
  if (function.isUndefined()) return;
  timestamp_ = timestamp;
  ScriptRuntime::setEventTime(timestamp);
  JS::RootedValueVector args(cx);
  if (!args.resize(argc > 0 ? std::size_t(argc) : 0)) {
    JS_ClearPendingException(cx);
    return;
  }
  for (int i = 0; i < argc; ++i) {
    if (!argv[i]) continue;  // null in the script
    // One argument that cannot be converted abandons the whole call, so the function never sees a
    // partial list.
    if (!vrmlFieldToJSVal(cx, argv[i]->typeCode(), argv[i], args[i])) {
      reportPendingError(cx);
      return;
    }
  }
  JS::RootedValue result(cx);
  if (!JS_CallFunctionValue(cx, global, function, args, &result)) {
    reportFailure(cx, ("JS_CallFunctionName(" + std::string(functionName) + ") failed\n").c_str());
  }
}

JS::PropertyKey ScriptJS::functionId(JSContext* cx, const char* name) {
  // Pinned: the same few names come back with every event, and a pinned
  // name needs no rooting while it is kept here.
  const auto found = functionIds_.find(name);
  if (found != functionIds_.end()) return found->second;
  JSString* atom = JS_AtomizeAndPinString(cx, name);
  if (!atom) {
    JS_ClearPendingException(cx);
    // A failure is not cached, so the next event with this name tries again.
    return JS::PropertyKey::Void();
  }
  const JS::PropertyKey id = JS::PropertyKey::fromPinnedString(atom);
  functionIds_.emplace(name, id);
  return id;
}

// ---- eventOut accessors ----

bool ScriptJS::eventOutGetter(JSContext* cx, JS::CallArgs& args) {
  ScriptJS* engine = current(cx);
  if (!engine || engine->inert()) return false;
  JS::RootedObject values(cx, engine->eventOutValues_);
  // This answers the value last assigned, not a new conversion of the node's field, so after "out
  // = v" with an object v, "out === v" holds.
  return JS_GetElement(cx, values, uint32_t(eventOutIndexOf(args)), args.rval());
}

bool ScriptJS::eventOutSetter(JSContext* cx, JS::CallArgs& args) {
  ScriptJS* engine = current(cx);
  if (!engine || engine->inert()) {
    activeSystem->reportError("%s", "JS_LookupProperty _script failed- NULL _script\n");
    return false;
  }
  const std::size_t index = eventOutIndexOf(args);
  VrmlNodeScript* node = engine->node_;
  if (index >= node->eventOuts().size()) return false;
  const char* name = node->eventOuts().name(index);
  const VrmlFieldTypeCode type = node->declaredEventOutType(name);
  if (!type) return false;
  JS::RootedValue value(cx, args.get(0));
  // An object of the eventOut's own class is stored from the value it holds;
  // anything else is converted first.
  std::unique_ptr<VrmlField> converted;
  // field points either into the object, which value keeps rooted, or at converted. Both have to
  // last until setEventOut has returned.
  const VrmlField* field = scriptObjectValue(value, type);
  if (!field) {
    converted = jsvalToVrmlField(cx, value, type);
    field = converted.get();
  }
  // No coercion takes place, so assigning true to an SFInt32 eventOut ends here, while null for an
  // SFNode converts to a field holding no node and passes.
  if (!field) {
    activeSystem->reportError("Error: invalid type in assignment to eventOut %s\n", name);
    JS_ClearPendingException(cx);
    return false;
  }
  node->setEventOut(name, field);
  // From here on a write such as "v.x = 1" reaches the eventOut too. An object assigned to two
  // eventOuts keeps writing to the first, because the first binding stays.
  if (value.isObject()) bindScriptObjectToEventOut(&value.toObject(), index);
  JS::RootedObject values(cx, engine->eventOutValues_);
  if (!JS_SetElement(cx, values, uint32_t(index), value)) return false;
  args.rval().setUndefined();
  return true;
}

// ---- Errors ----

void ScriptJS::reportPendingError(JSContext* cx) { reportFailure(cx, nullptr); }

void ScriptJS::reportFailure(JSContext* cx, const char* step) {
  // One message: the host shows each report as a warning of its own, and a
  // script's error read in pieces is no longer one error.
  std::string text = pendingErrorText(cx);
  // With nothing pending the step alone is reported, and with a null step nothing is. The text is
  // passed as an argument to "%s" because script messages may contain percent signs.
  if (step) text += step;
  if (!text.empty()) activeSystem->reportError("%s", text.c_str());
}

std::string ScriptJS::pendingErrorText(JSContext* cx) {
  if (!JS_IsExceptionPending(cx)) return std::string();
  JS::ExceptionStack stack(cx);
  if (!JS::StealPendingExceptionStack(cx, &stack)) {
    JS_ClearPendingException(cx);
    return std::string();
  }
  JS::ErrorReportBuilder builder(cx);
  // NoSideEffects keeps the builder from running script code, such as a thrown object's own
  // toString, while the error is being described.
  const bool built = builder.init(cx, stack, JS::ErrorReportBuilder::NoSideEffects);
  // Building the report may itself leave an exception, which would otherwise reach the next engine
  // call.
  JS_ClearPendingException(cx);
  std::string text = "javascript: ";
  const JSErrorReport* report = built ? builder.report() : nullptr;
  if (!report) {
    if (built && builder.toStringResult()) text += builder.toStringResult().c_str();
    return text + "\n";
  }
  if (report->filename && report->filename[0]) text += std::string(report->filename) + ", ";
  if (report->lineno) text += "line " + std::to_string(report->lineno) + ": ";
  if (report->message()) text += report->message().c_str();
  if (!report->linebuf()) return text + "\n";
  const std::string line = narrow(report->linebuf(), report->linebufLength());
  return text + ":\n" + line + "\n" + marker(line, report->tokenOffset()) + "\n";
}

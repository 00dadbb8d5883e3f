/*
 * Gives scripts the global Browser object and the native functions they call on it. Natives that
 * need the world reach it through the engine of the calling context; the others work on the nodes
 * passed in, on freshly read text or on the system's messages. Arguments are converted to VRML
 * fields first, and a native returns false when a required one does not fit. Replacing the world
 * and loading a URL are deferred to the scene, while routes and the events of createVrmlFromURL
 * are handled during the call.
 */
#include "vrml/script/ScriptBrowser.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/fields/VrmlFields.h"
#include "vrml/nodes/base/VrmlNodeChild.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/parser/VrmlLoadingError.h"
#include "vrml/scene/VrmlScene.h"
#include "vrml/script/ScriptFieldClasses.h"
#include "vrml/script/ScriptJS.h"
#include "vrml/script/ScriptNatives.h"
#include "vrml/script/ScriptRuntime.h"
#include "vrml/script/VrmlNodeScript.h"
#include "vrml/system/Doc2.h"
#include "vrml/system/System.h"

#include <js/Array.h>
#include <js/Conversions.h>
#include <js/PropertyAndElement.h>
#include <js/PropertySpec.h>

#include <memory>
#include <string>

namespace {

const JSClass kBrowserClass = {"Browser", 0, nullptr, nullptr, nullptr, nullptr};

// The world of the calling script's node; null when there is none.
VrmlScene* world(JSContext* cx) {
  ScriptJS* engine = ScriptJS::current(cx);
  return engine ? engine->node()->scene() : nullptr;
}

// A null text is answered as an empty string, so the call fails only when the string cannot be
// allocated.
bool answerString(JSContext* cx, JS::CallArgs& args, const char* text) {
  JSString* str = JS_NewStringCopyZ(cx, text ? text : "");
  if (!str) return false;
  args.rval().setString(str);
  return true;
}

bool getName(JSContext* cx, JS::CallArgs& args) {
  VrmlScene* w = world(cx);
  return w && answerString(cx, args, w->getName());
}

bool getVersion(JSContext* cx, JS::CallArgs& args) {
  VrmlScene* w = world(cx);
  return w && answerString(cx, args, w->getVersion());
}

// Needs no world, unlike the other getters: the answer is 0 for every script.
bool getCurrentSpeed(JSContext*, JS::CallArgs& args) {
  args.rval().set(scriptNumber(0.0));
  return true;
}

bool getCurrentFrameRate(JSContext* cx, JS::CallArgs& args) {
  VrmlScene* w = world(cx);
  if (!w) return false;
  args.rval().set(scriptNumber(w->frameRate()));
  return true;
}

bool getWorldURL(JSContext* cx, JS::CallArgs& args) {
  VrmlScene* w = world(cx);
  return w && answerString(cx, args, w->worldUrl());
}

// The cast to T is unchecked, so type must be the type code of T, as MFNODE is for VrmlMFNode. The
// result is null when the value does not convert, and callers test for that.
template <class T>
std::unique_ptr<T> convert(JSContext* cx, JS::HandleValue v, VrmlFieldTypeCode type) {
  std::unique_ptr<VrmlField> f = jsvalToVrmlField(cx, v, type);
  return std::unique_ptr<T>(static_cast<T*>(f.release()));
}

// Only a missing argument or world fails the call. A value that does not convert to a node list
// leaves the world as it is and still returns true.
bool replaceWorld(JSContext* cx, JS::CallArgs& args) {
  VrmlScene* w = world(cx);
  if (args.length() < 1 || !w) return false;
  if (const auto nodes = convert<VrmlMFNode>(cx, args[0], VrmlField::MFNODE))
    w->deferReplaceWorld(*nodes, new VrmlDefScope(nullptr));
  args.rval().setUndefined();
  return true;
}

// Takes exactly one string. The top-level nodes are answered in text order, so a text with three
// of them gives an array with indices 0 to 2.
bool createVrmlFromString(JSContext* cx, JS::CallArgs& args) {
  std::string text;
  if (args.length() != 1 || !args[0].isString() || !scriptStringText(cx, args[0].toString(), text)) return false;
  const std::unique_ptr<VrmlMFNode> nodes = readScriptText(text.c_str(), "Javascript: createVrmlFromString() failed: ");
  if (!nodes) return false;
  JS::RootedObject array(cx, JS::NewArrayObject(cx, std::size_t(nodes->size())));
  if (!array) return false;
  JS::RootedValue element(cx);
  for (int i = 0; i < nodes->size(); ++i) {
    JSObject* obj = newScriptNodeObject(cx, nodes->element(i));
    if (!obj) return false;
    // The rooted element keeps obj alive if JS_SetElement triggers a garbage collection; the plain
    // pointer would not.
    element.setObject(*obj);
    if (!JS_SetElement(cx, array, uint32_t(i), element)) return false;
  }
  args.rval().setObject(*array);
  return true;
}

bool createVrmlFromURL(JSContext* cx, JS::CallArgs& args) {
  if (args.length() != 3) return false;
  std::unique_ptr<VrmlMFString> urls;
  // A single string is wrapped in a list, so that both forms are read the same way below.
  if (args[0].isString()) {
    std::string url;
    if (!scriptStringText(cx, args[0].toString(), url)) return false;
    urls = std::make_unique<VrmlMFString>(url.c_str());
  } else {
    urls = convert<VrmlMFString>(cx, args[0], VrmlField::MFSTRING);
  }
  if (!urls || args[1].isNullOrUndefined()) return false;
  const auto target = convert<VrmlSFNode>(cx, args[1], VrmlField::SFNODE);
  std::string event;
  if (!target || !args[2].isString() || !scriptStringText(cx, args[2].toString(), event)) return false;

  // Relative URLs are read against the document the script came from (an
  // Inline's file for a script inside it), else the world's.
  ScriptJS* engine = ScriptJS::current(cx);
  const VrmlNodeScript* script = engine ? engine->node() : nullptr;
  const std::unique_ptr<Doc2> base = script ? script->document() : nullptr;
  // The scope has no parent, so the names and types the file declares stay apart from those of the
  // world.
  auto scope = std::make_unique<VrmlDefScope>(nullptr);
  std::unique_ptr<VrmlMFNode> nodes;
  std::string readFrom;
  try {
    nodes = VrmlScene::readUrlList(urls.get(), base.get(), scope.get(), &readFrom);
  } catch (const VrmlLoadingError& e) {
    // The scope has not been handed over yet, so a failed read frees it on return.
    activeSystem->reportError("Javascript: createVrmlFromUrl() failed: %s", e.message());
    return false;
  }
  // The nodes keep referring to the scope they were read in, and addRoute later stores routes
  // there, so it must outlive this call.
  ScriptRuntime::keepScope(std::move(scope));
  // The file's relative URLs (textures, Inlines, scripts) are its own, not
  // those of the group the nodes join.
  if (!readFrom.empty())
    for (int i = 0; i < nodes->size(); ++i)
      if (VrmlNode* n = nodes->element(i)) n->setDocumentUrl(readFrom.c_str());
  // A target field that holds no node gets no event, yet the call succeeds. The list is freed on
  // return, so the receiver can use it only during the event.
  if (VrmlNode* node = target->get()) node->eventIn(ScriptRuntime::eventTime(), event.c_str(), nodes.get());
  args.rval().setUndefined();
  return true;
}

// The four route arguments; false when one does not fit.
struct RouteArguments {
  std::unique_ptr<VrmlSFNode> from, to;
  std::string eventOut, eventIn;
};

// The order is from node, eventOut, to node, eventIn. Fields that hold no node are refused, so
// callers can use both nodes without a null check.
bool routeArguments(JSContext* cx, const JS::CallArgs& args, RouteArguments& r) {
  if (args.length() != 4 || !args[1].isString() || !args[3].isString()) return false;
  r.from = convert<VrmlSFNode>(cx, args[0], VrmlField::SFNODE);
  r.to = convert<VrmlSFNode>(cx, args[2], VrmlField::SFNODE);
  return r.from && r.from->get() && r.to && r.to->get() && scriptStringText(cx, args[1].toString(), r.eventOut) &&
         scriptStringText(cx, args[3].toString(), r.eventIn);
}

// A node without a type declaration gives an empty text, which keeps a null pointer out of the
// debug message's %s.
const char* typeNameOf(const VrmlNode* n) {
  const VrmlNodeTypeDecl* t = n->typeDecl();
  return t ? t->name() : "";
}

bool addRoute(JSContext* cx, JS::CallArgs& args) {
  RouteArguments r;
  if (!routeArguments(cx, args, r)) return false;
  VrmlNode* from = r.from->get();
  VrmlNode* to = r.to->get();
  activeSystem->reportDebug("addRoute(%s::%s::%s, %s::%s::%s)\n", typeNameOf(from), from->defName(),
                            r.eventOut.c_str(), typeNameOf(to), to->defName(), r.eventIn.c_str());
  // The route belongs to the scope of the node it leaves, which need not be the calling script's.
  // Without a scope nothing is added and the call still succeeds.
  if (VrmlDefScope* scope = from->scope()) scope->appendRoute(from, r.eventOut.c_str(), to, r.eventIn.c_str());
  args.rval().setUndefined();
  return true;
}

bool deleteRoute(JSContext* cx, JS::CallArgs& args) {
  RouteArguments r;
  if (!routeArguments(cx, args, r)) return false;
  VrmlNode* from = r.from->get();
  // This must pick the same scope as addRoute, or a route added there would not be found.
  if (VrmlDefScope* scope = from->scope())
    scope->removeRoute(from, r.eventOut.c_str(), r.to->get(), r.eventIn.c_str());
  args.rval().setUndefined();
  return true;
}

bool loadURL(JSContext* cx, JS::CallArgs& args) {
  VrmlScene* w = world(cx);
  if (args.length() < 1 || !w) return false;
  // URLs that do not convert are ignored without failing the call. Parameters that are missing or
  // do not convert become an empty list.
  if (const auto urls = convert<VrmlMFString>(cx, args[0], VrmlField::MFSTRING)) {
    std::unique_ptr<VrmlMFString> parameters;
    if (args.length() > 1) parameters = convert<VrmlMFString>(cx, args[1], VrmlField::MFSTRING);
    w->deferLoadURL(*urls, parameters ? *parameters : VrmlMFString());
  }
  args.rval().setUndefined();
  return true;
}

bool setDescription(JSContext* cx, JS::CallArgs& args) {
  if (args.length() < 1) return false;
  // Any value is accepted, so 42 is reported as "42". The conversion can run script code and fail,
  // which leaves str null.
  JS::RootedString str(cx, JS::ToString(cx, args[0]));
  std::string text;
  if (!str || !scriptStringText(cx, str, text)) return false;
  activeSystem->reportInfo("%s", text.c_str());
  args.rval().setUndefined();
  return true;
}

// The C++ function name doubles as the name scripts call, so renaming one changes the script
// interface. The argument count of 0 is only the function's length property; each native checks
// the arguments it uses.
#define LM_BROWSER(name) JS_FN(#name, scriptNative<name>, 0, 0)
const JSFunctionSpec kFunctions[] = {
    LM_BROWSER(getName),     LM_BROWSER(getVersion),   LM_BROWSER(getCurrentSpeed),
    LM_BROWSER(getCurrentFrameRate), LM_BROWSER(getWorldURL), LM_BROWSER(replaceWorld),
    LM_BROWSER(createVrmlFromString), LM_BROWSER(createVrmlFromURL), LM_BROWSER(addRoute),
    LM_BROWSER(deleteRoute), LM_BROWSER(loadURL),      LM_BROWSER(setDescription),
    JS_FS_END,
};
#undef LM_BROWSER

}  // namespace

// Returns at once only when Browser itself cannot be made. After that, a failed step is reported
// and turns the result false, but the next step still runs and Browser stays defined. The pending
// exception is cleared so that it does not surface in later engine calls.
bool defineScriptBrowser(JSContext* cx, JS::HandleObject global, int serial) {
  JS::RootedObject browser(cx, JS_DefineObject(cx, global, "Browser", &kBrowserClass, 0));
  if (!browser) return false;
  bool ok = true;
  // Scripts can read the serial but neither change nor delete it.
  if (!JS_DefineProperty(cx, browser, "_script", serial, JSPROP_READONLY | JSPROP_PERMANENT)) {
    JS_ClearPendingException(cx);
    activeSystem->reportError("%s", "JS_DefineProp _script failed\n");
    ok = false;
  }
  if (!JS_DefineFunctions(cx, browser, kFunctions)) {
    JS_ClearPendingException(cx);
    activeSystem->reportError("%s", "JS_DefineFunctions failed\n");
    ok = false;
  }
  return ok;
}

#ifndef LM_VRML_SCRIPT_PROXY_SCRIPTPROXYHANDLER_H
#define LM_VRML_SCRIPT_PROXY_SCRIPTPROXYHANDLER_H

#include <jsapi.h>
#include <js/Proxy.h>

// What the proxy objects of the script field classes do, as plain
// functions. The SpiderMonkey library is built without RTTI, so the class
// that derives from its proxy handler lives in a target of its own built the
// same way; these hooks keep all the behaviour on our side.
//
// Every hook answers false to stop the running script, as any native does;
// it sets `result` on the paths that answer true. A hook must not let a C++
// exception out.
struct ScriptProxyHooks {
  bool (*getOwnPropertyDescriptor)(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                                   JS::MutableHandle<mozilla::Maybe<JS::PropertyDescriptor>> desc);
  bool (*defineProperty)(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                         JS::Handle<JS::PropertyDescriptor> desc, JS::ObjectOpResult& result);
  bool (*ownPropertyKeys)(JSContext* cx, JS::HandleObject proxy, JS::MutableHandleIdVector props);
  bool (*deleteProperty)(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::ObjectOpResult& result);
  bool (*has)(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* found);
  bool (*get)(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
              JS::MutableHandleValue vp);
  bool (*set)(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v,
              JS::HandleValue receiver, JS::ObjectOpResult& result);
  // Frees what the proxy owns. Runs inside the garbage collector, on the
  // host's thread: it may run no script.
  void (*finalize)(JSObject* proxy);
};

// A handler whose behaviour the hooks give (kept by the caller for the
// process's life). preventExtensions is refused, proxies are
// extensible, their prototype is the one they were made with, and they are
// finalized on the host's thread, never on a collector thread, because
// nodes and shared value blocks are not thread-safe.
const js::BaseProxyHandler* newScriptProxyHandler(const ScriptProxyHooks* hooks);

#endif

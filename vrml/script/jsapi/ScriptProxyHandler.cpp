/*
 * Forwards a proxy's property operations to a table of plain function pointers, so their behaviour
 * is decided outside the class. newScriptProxyHandler wraps such a table; the engine calls the
 * overrides, which hand arguments and the hook's answer through unchanged. Prototype,
 * extensibility and the choice of finalizing thread are settled here without a hook. The handler
 * holds no state per proxy, so one can serve many.
 */
#include "vrml/script/jsapi/ScriptProxyHandler.h"

#include <jsfriendapi.h>

namespace {

// Proxies of this handler are told apart from other proxies by its family.
const char kFamily = 0;

class ScriptProxyHandler : public js::BaseProxyHandler {
public:
  // The address of kFamily is the identity; the value stored there plays no part.
  explicit ScriptProxyHandler(const ScriptProxyHooks* hooks) : BaseProxyHandler(&kFamily), hooks_(hooks) {}

  bool getOwnPropertyDescriptor(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                                JS::MutableHandle<mozilla::Maybe<JS::PropertyDescriptor>> desc) const override {
    return hooks_->getOwnPropertyDescriptor(cx, proxy, id, desc);
  }
  bool defineProperty(JSContext* cx, JS::HandleObject proxy, JS::HandleId id,
                      JS::Handle<JS::PropertyDescriptor> desc, JS::ObjectOpResult& result) const override {
    return hooks_->defineProperty(cx, proxy, id, desc, result);
  }
  bool ownPropertyKeys(JSContext* cx, JS::HandleObject proxy, JS::MutableHandleIdVector props) const override {
    return hooks_->ownPropertyKeys(cx, proxy, props);
  }
  bool delete_(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::ObjectOpResult& result) const override {
    return hooks_->deleteProperty(cx, proxy, id, result);
  }
  // Answering "ordinary" lets the engine walk the prototype chain directly, without a further
  // trap.
  bool getPrototypeIfOrdinary(JSContext*, JS::HandleObject proxy, bool* isOrdinary,
                              JS::MutableHandleObject protop) const override {
    *isOrdinary = true;
    protop.set(js::GetStaticPrototype(proxy));
    return true;
  }
  bool preventExtensions(JSContext*, JS::HandleObject, JS::ObjectOpResult& result) const override {
    // Records the refusal in result and returns true, so no exception is pending yet:
    // Object.preventExtensions turns it into a TypeError, while Reflect.preventExtensions just
    // answers false.
    return result.failCantPreventExtensions();
  }
  bool isExtensible(JSContext*, JS::HandleObject, bool* extensible) const override {
    *extensible = true;
    return true;
  }
  bool has(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, bool* bp) const override {
    return hooks_->has(cx, proxy, id, bp);
  }
  // The receiver is the object the lookup started from, which differs from proxy when the proxy
  // sits on that object's prototype chain.
  bool get(JSContext* cx, JS::HandleObject proxy, JS::HandleValue receiver, JS::HandleId id,
           JS::MutableHandleValue vp) const override {
    return hooks_->get(cx, proxy, receiver, id, vp);
  }
  bool set(JSContext* cx, JS::HandleObject proxy, JS::HandleId id, JS::HandleValue v, JS::HandleValue receiver,
           JS::ObjectOpResult& result) const override {
    return hooks_->set(cx, proxy, id, v, receiver, result);
  }
  const char* className(JSContext*, JS::HandleObject proxy) const override { return JS::GetClass(proxy)->name; }
  bool finalizeInBackground(const JS::Value&) const override { return false; }
  void finalize(JS::GCContext*, JSObject* proxy) const override { hooks_->finalize(proxy); }

private:
  // Not copied: the table is read at each operation, finalization included, so it must outlive the
  // proxies.
  const ScriptProxyHooks* hooks_;
};

}  // namespace

const js::BaseProxyHandler* newScriptProxyHandler(const ScriptProxyHooks* hooks) {
  return new ScriptProxyHandler(hooks);
}

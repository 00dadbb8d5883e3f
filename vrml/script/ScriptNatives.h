#ifndef LM_VRML_SCRIPT_SCRIPTNATIVES_H
#define LM_VRML_SCRIPT_SCRIPTNATIVES_H

#include <jsapi.h>
#include <js/CallArgs.h>
#include <js/Value.h>

#include <string>

// What the binding's natives (field-class methods, Browser functions,
// print, eventOut accessors) share.
//
// A native answers false to stop the running script function. With no
// exception pending that stop cannot be caught by the script, which is what
// every failure of the binding means; exceptions the library raised (a
// valueOf that throws, out of memory) stay pending and behave as script
// exceptions.

// A native's body behind the library's calling convention. No C++ exception
// may cross into the library (it would end the process): one that leaves
// the body stops the script instead.
template <bool (*Body)(JSContext*, JS::CallArgs&)>
bool scriptNative(JSContext* cx, unsigned argc, JS::Value* vp) {
  JS::CallArgs args = JS::CallArgsFromVp(argc, vp);
  try {
    return Body(cx, args);
  } catch (...) {
    JS_ClearPendingException(cx);
    return false;
  }
}

// A number for the library. Values carry tags inside NaN bits, so a NaN
// with a payload (as field values may hold, and arithmetic on them keeps)
// must reach it as the one plain NaN.
inline JS::Value scriptNumber(double d) { return JS::NumberValue(JS::CanonicalizeNaN(d)); }

// The text of a script string as 8-bit characters (each character's low
// byte, as the engine's texts are 8-bit); false when the library failed.
bool scriptStringText(JSContext* cx, JSString* str, std::string& out);

#endif

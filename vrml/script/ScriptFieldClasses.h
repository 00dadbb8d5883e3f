#ifndef LM_VRML_SCRIPT_SCRIPTFIELDCLASSES_H
#define LM_VRML_SCRIPT_SCRIPTFIELDCLASSES_H

#include "vrml/fields/VrmlField.h"

#include <jsapi.h>

#include <cstddef>
#include <memory>

class VrmlMFNode;
class VrmlNode;

// The field classes scripts see, and the conversions of values between
// fields and script values.
//
// Booleans, numbers and strings stand for SFBool, SFInt32, SFFloat, SFTime
// and SFString. The structured types have classes named after them: value
// objects of SFColor, SFImage, SFNode, SFRotation, SFVec2f, SFVec3f, MFColor,
// MFFloat, MFInt32, MFRotation, MFVec2f, MFVec3f and MFTime (its elements are
// numbers, in double precision) each own a private copy
// of a field value (freed when the object is collected), so changing an
// object never changes the field it came from, except through the
// write-back of an object bound to an eventOut. MFNode and MFString values
// are plain script arrays; their constructors answer plain arrays.
//
// Value objects are proxies: components and elements are read and written
// by name or index, MF objects grow when written past their end, and
// methods come from the class prototypes (the MF prototypes inherit from
// Array.prototype, so join, push and the like work on them). A method or
// property access that does not fit its class stops the calling script
// function, as every native that answers failure does.

// The classes in registration order.
enum ScriptClassId : int {
  kSFColorClass,
  kSFImageClass,
  kSFNodeClass,
  kSFRotationClass,
  kSFVec2fClass,
  kSFVec3fClass,
  kMFColorClass,
  kMFFloatClass,
  kMFInt32Class,
  kMFNodeClass,
  kMFRotationClass,
  kMFStringClass,
  kMFVec2fClass,
  kMFVec3fClass,
  kMFTimeClass,
  kScriptClassCount
};

// Registers the classes on the global of the current realm, in order,
// storing each prototype (null for a class whose registration failed, which
// is reported as "JS_InitClass <name> failed\n").
void registerScriptFieldClasses(JSContext* cx, JS::HandleObject global, JS::PersistentRooted<JSObject*>* protos);

// The class of a value object, or -1 for any other object (a class
// prototype holds no value and is not one).
int scriptClassOf(const JSObject* obj);
// The value a value object holds, or null for any other object.
VrmlField* scriptObjectValue(const JSObject* obj);
// A new value object of the class holding the value, made in the current
// engine; null (and nothing pending) when it cannot be made.
JSObject* newScriptValueObject(JSContext* cx, ScriptClassId cls, std::unique_ptr<VrmlField> value);
// A new SFNode object holding the node (which may be null).
JSObject* newScriptNodeObject(JSContext* cx, VrmlNode* node);
// The nodes of a VRML97 text read for a script, in a new top-level scope
// that is kept while a node named in it lives (so the text's routes keep
// working); null after a parse error, reported as errorPrefix followed by
// the error's message.
std::unique_ptr<VrmlMFNode> readScriptText(const char* text, const char* errorPrefix);
// From now on every component, element or property write on the object
// stores the object's whole value into the eventOut at that index of the
// current engine's node. The first binding stays; other objects ignore it.
void bindScriptObjectToEventOut(JSObject* obj, std::size_t eventOutIndex);

// The field value as a script value (a null field gives the type's
// default). An SFNode holding no node, and such an MFNode element, is null.
// Codes that name no type give false with the message
// "vrmlFieldToJSVal: unhandled type (%d)\n". False only when the library
// failed (out of memory).
bool vrmlFieldToJSVal(JSContext* cx, VrmlFieldTypeCode type, const VrmlField* field, JS::MutableHandleValue rval);
// The script value as a new field of the expected type, or null: null gives
// an SFNode holding no node for that type; otherwise null and undefined give
// null quietly; a value that does not convert gives the
// messages "jsvalToVrmlField: unhandled type (expected %d)\n" and the
// value's text. No coercion takes place (a number is no boolean, an array of
// numbers no MFFloat).
std::unique_ptr<VrmlField> jsvalToVrmlField(JSContext* cx, JS::HandleValue v, VrmlFieldTypeCode expected);
// The value held by an object of the expected type's class, left with the
// object; null for every other value (jsvalToVrmlField converts those).
const VrmlField* scriptObjectValue(JS::HandleValue v, VrmlFieldTypeCode expected);

// The bytes a value held by a script object occupies beyond the object (MF
// elements, image pixels), as counted against the runtime's ceiling.
std::size_t scriptValueBytes(const VrmlField& value) noexcept;

#endif

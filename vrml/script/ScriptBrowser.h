#ifndef LM_VRML_SCRIPT_SCRIPTBROWSER_H
#define LM_VRML_SCRIPT_SCRIPTBROWSER_H

#include <jsapi.h>

// The Browser object every script's global holds (class "Browser"): the
// world's name, version, speed, frame rate and URL, deferred world
// replacement and loading, nodes made from VRML text or URLs, and routes
// added or removed at run time.
//
// getName(), getVersion(), getCurrentSpeed() (always 0), getCurrentFrameRate()
// and getWorldURL() answer about the world of the script's node;
// replaceWorld(nodes) and loadURL(urls[, parameters]) are performed at the
// world's next tick (a request made while another one waits is dropped);
// createVrmlFromString(text) answers an array of SFNode objects;
// createVrmlFromURL(urls, node, event) reads at once and sends the nodes to
// the node's eventIn; addRoute and deleteRoute(fromNode, eventOut, toNode,
// eventIn) change the routes of the source node's scope; setDescription(text)
// shows the text as an engine message. A function given arguments it cannot
// use, or that needs a world where there is none, stops the calling script
// function.

// Defines Browser on the global (current realm) with its "_script" serial
// and its twelve functions; failures are reported ("JS_DefineProp _script
// failed\n", "JS_DefineFunctions failed\n") and answered false.
bool defineScriptBrowser(JSContext* cx, JS::HandleObject global, int serial);

#endif

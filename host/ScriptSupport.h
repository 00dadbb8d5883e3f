// Script nodes in the module: known to the engine from start-up, their
// JavaScript runtime torn down by the exit hook.
#ifndef LM_HOST_SCRIPTSUPPORT_H
#define LM_HOST_SCRIPTSUPPORT_H

// Makes Script nodes known to the parser and the built-in types, shows
// their own declarations in the node listing and gives every script call the
// time the ScriptTimeout preference allows. Safe to run again.
void installScriptSupport();

// Deletes the remaining worlds (their scripts' "shutdown" functions still
// run), then tears the JavaScript runtime down: engines, context, library.
// Nothing may use a world after it; the module is going.
void shutdownScriptSupport();

#endif  // LM_HOST_SCRIPTSUPPORT_H

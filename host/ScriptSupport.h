// Script nodes in the module: known to the engine from start-up, their
// JavaScript context destroyed by the exit hook (the library itself stays
// until the process ends: a module loaded again runs its scripts in a new
// context).
#ifndef LM_HOST_SCRIPTSUPPORT_H
#define LM_HOST_SCRIPTSUPPORT_H

// Makes Script nodes known to the parser and the built-in types, shows
// their own declarations in the node listing and gives every script call the
// time the ScriptTimeout preference allows. Safe to run again.
void installScriptSupport();

// Deletes the remaining worlds (their scripts' "shutdown" functions still
// run), then stops the JavaScript runtime: engines, context. Nothing may use
// a world after it; the module is going, until a next call starts it again.
void shutdownScriptSupport();

#endif  // LM_HOST_SCRIPTSUPPORT_H

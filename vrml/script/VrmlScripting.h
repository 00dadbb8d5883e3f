#ifndef LM_VRML_SCRIPT_VRMLSCRIPTING_H
#define LM_VRML_SCRIPT_VRMLSCRIPTING_H

// Script nodes in the engine: the program's start-up makes them known to
// the parser and the built-in type list, and its end tears the JavaScript
// runtime down (a module's exit hook only stops it).

// Puts the "Script" type into the built-in type list (filling the list
// first when nothing did yet) and hands the parser the functions that
// declare a Script node's own eventIns, eventOuts and fields. Runs before
// the first world is read; calling it again changes nothing.
void vrmlInstallScripting();

// Makes every script engine inert, destroys the JavaScript context and
// shuts the library down, in that order. Script nodes that live on keep
// working as nodes without programs. Delete the worlds first, so their
// scripts' "shutdown" functions still run. Also done at process exit when
// nobody called it.
void vrmlShutdownScripting();

// The same but for the library's shut-down, which waits for process exit:
// the library cannot start twice in a process, and a module whose exit hook
// ran may be loaded again. Scripts made afterwards run in a new context.
void vrmlStopScripting();

// Collects every script's garbage now and frees the values it held. The
// runtime collects by itself as scripts allocate; this is for programs that
// check that nothing is left behind between two pieces of work (a fuzzer
// counting allocations).
void vrmlCollectScriptGarbage();

// Seconds one outermost script call may run before it is stopped as a
// script error (10 by default; 0 or less: no limit).
void vrmlSetScriptTimeBudget(double seconds);

#endif

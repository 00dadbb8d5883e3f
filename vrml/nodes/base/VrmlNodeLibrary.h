#ifndef LM_VRML_NODES_VRMLNODELIBRARY_H
#define LM_VRML_NODES_VRMLNODELIBRARY_H

class VrmlBuiltInTypes;

// Puts the shared descriptor of every built-in node class of this library
// into the list (each class's declareType with a null descriptor). The
// Script node is not one of them: its slot stays for its own library. The
// engine's start-up hands this function to the node core as
// VrmlCoreHooks::declareBuiltInTypes.
void vrmlDeclareBuiltInNodeTypes(VrmlBuiltInTypes& list);

#endif

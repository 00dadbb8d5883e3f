#ifndef LM_VRML_PARSER_VRMLEXTERNPROTO_H
#define LM_VRML_PARSER_VRMLEXTERNPROTO_H

class Doc2;
class VrmlMFString;
class VrmlNodeTypeDecl;

// Reads the PROTO that an EXTERNPROTO's URL list names. The URLs are tried
// in order, each resolved against base (may be null): the document is read
// through Doc2 (a file, or downloaded over HTTP) and parsed into a scope of
// its own. A "#Name" fragment picks the file's own PROTO of that name (never
// a built-in type, never one of the file's EXTERNPROTOs); without one the
// file's first PROTO is taken. A URL that fails (no file, a parse error,
// reported through activeSystem, no such PROTO) passes to the next, and so
// does a file whose type is being built right now (an instance inside
// itself). The answer holds one reference for the caller, and the file's
// scope is handed to it with adoptFileScope: the type and its file scope
// keep each other until VrmlNodeTypeDecl::loadExternProto moves them into the
// EXTERNPROTO (which is the caller this is made for). Null when no URL gives
// a type.
//
// At most kMaxExternProtoUrls URLs are tried: each may be a download that
// waits for a silent server, and a file may list thousands.
constexpr int kMaxExternProtoUrls = 16;
VrmlNodeTypeDecl* readVrmlExternProto(const VrmlMFString& urls, const Doc2* base);

// Points the node core's PROTO hooks at VrmlNodeProto and the reader above,
// keeping the hook that declares the built-in types. Call once at start-up,
// before the first world is read.
void installVrmlProtoHooks();

#endif

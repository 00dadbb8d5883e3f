#ifndef LM_VRML_PARSER_VRMLPARSER_H
#define LM_VRML_PARSER_VRMLPARSER_H

#include "vrml/parser/VrmlLexer.h"

#include <cstddef>
#include <iosfwd>
#include <memory>

class VrmlDefScope;
class VrmlMFNode;

// Reads VRML97 text into nodes: a world file, an EXTERNPROTO file or a text a
// script hands in. Built on VrmlLexer (see there for the tokens), one parser
// per parse, on the caller's stack:
//
//   VrmlDefScope scope;
//   VrmlMFNode nodes;
//   VrmlParser parser(stream, url);
//   parser.parseScene(nodes, &scope);   // throws VrmlLoadingError
//
// What it reads:
// - nodes of the types the scope knows (its own PROTOs, its parents', then
//   the built-in types), with DEF and USE; a DEF name already used in the
//   scope leaves the new node unnamed, so USE keeps finding the first;
// - every field type's value: one string, TRUE / FALSE, a run of numbers
//   with or without brackets (so "translation 1 2 3" and "coordIndex 0 1 2
//   -1" need none), nodes, NULL, a bracketed list of strings or nodes, "[]";
// - ROUTEs (names looked up in the current scope only), PROTO declarations
//   with their bodies and IS lines, EXTERNPROTO declarations with their URL
//   list (strings one after another, no brackets; the file is read on first
//   use, see VrmlExternProto.h);
// - the interface declarations of Script nodes, through the hook in
//   VrmlScriptInterface.h.
//
// Failure: the first error ends the parse with a VrmlLoadingError carrying
// the document URL and the line and column of the offending token. Messages
// that quote outside text cut it to 64 characters. Nodes the parse made are
// held only by what they were put into; a failed parse leaves the node list
// untouched and frees what it built, but DEF names, routes and types already
// recorded in the scope stay there (the caller discards a failed world's
// scope anyway).
//
// Hostile input: nesting (nodes inside node fields, PROTOs inside PROTO
// bodies) is capped at kMaxNestingDepth levels, the scene's size as a tree
// at kMaxUnfoldedNodes, and a USE of a node whose
// body is still being read ("DEF A Group { children USE A }") is refused: it
// would make a node contain itself, and everything that walks the scene
// would never end.
class VrmlParser {
public:
  // Deeper nesting is a parse error, not a stack overflow. Hand-written
  // worlds stay far below; generated ones rarely pass a few dozen.
  static constexpr int kMaxNestingDepth = 200;
  // The most nodes a parse may read, counted as a tree: a USE counts the
  // whole node it names, a PROTO instance its whole body. Past it the parse
  // fails. A few lines of USEs of USEs (or PROTOs of PROTOs) would otherwise
  // unfold to billions of nodes for everything that walks the scene.
  static constexpr unsigned long long kMaxUnfoldedNodes = 1ull << 23;

  // The stream is borrowed for the parse; url (null or "" for none) names
  // the document in messages and is the base of EXTERNPROTO URLs.
  VrmlParser(std::istream& in, const char* url);
  // size bytes at data, read in place (borrowed, unchanged while parsing).
  VrmlParser(const char* data, std::size_t size, const char* url);
  ~VrmlParser();
  VrmlParser(const VrmlParser&) = delete;
  VrmlParser& operator=(const VrmlParser&) = delete;

  // Reads statements to the end of the input: nodes are appended to nodes
  // (a node already in the list is not added again), PROTOs, EXTERNPROTOs
  // and ROUTEs go into scope (which must not be null). One call per parser.
  void parseScene(VrmlMFNode& nodes, VrmlDefScope* scope);

  // Throws VrmlLoadingError with the formatted text at the lexer's current
  // position. Outside text goes in as %s arguments only.
  [[noreturn]] void error(const char* format, ...) const __attribute__((format(printf, 2, 3)));

  // The document URL ("" for none).
  const char* url() const noexcept;

private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

#endif

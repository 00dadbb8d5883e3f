/*
 * Reads VRML text by recursive descent and turns it into nodes, types and routes in the caller's
 * scope, with the new top-level nodes added to the caller's list. Every step works on one shared
 * token, tok_: a method is entered with the token that chose it still there, and gives back a
 * token it read too far with pushBackToken. Field values are first collected without a type in a
 * ValueList, then converted once the field's declared type is known. Nodes under construction are
 * held by counted references, and errors leave through fail, so unwinding releases them. Nesting
 * depth and unfolded size are capped during the read.
 */
#include "vrml/parser/VrmlParser.h"

#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/core/VrmlNodeTypeDecl.h"
#include "vrml/fields/VrmlFieldHost.h"
#include "vrml/fields/VrmlMFNode.h"
#include "vrml/fields/VrmlMFString.h"
#include "vrml/parser/VrmlException.h"
#include "vrml/parser/VrmlScriptInterface.h"
#include "vrml/system/Doc2.h"

#include <climits>
#include <cstdint>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

namespace {

// One table for the whole process, shared by all parsers. Its entries may be null, so the Script
// declarations below test each function before calling it.
VrmlScriptInterface gScriptInterface;

// A counted reference held while the parse runs. Nodes start with no
// references, so a node made for a value that is then dropped (an error, a
// field assigned twice) would otherwise never be freed, or be freed while
// the parser still points at it.
class NodeRef {
public:
  // An empty reference is a valid value: it stands for NULL in a node list.
  NodeRef() noexcept = default;
  explicit NodeRef(VrmlNode* n) noexcept : n_(n) {
    if (n_) n_->retain();
  }
  NodeRef(const NodeRef& o) noexcept : NodeRef(o.n_) {}
  // The source is emptied, so the count is handed over without a retain and release pair.
  NodeRef(NodeRef&& o) noexcept : n_(o.n_) { o.n_ = nullptr; }
  // Taking the argument by value serves copy and move alike. The old node leaves with the
  // parameter, after the new one is in place, so assigning a reference to itself does no harm.
  NodeRef& operator=(NodeRef o) noexcept {
    std::swap(n_, o.n_);
    return *this;
  }
  ~NodeRef() {
    if (n_) n_->release();
  }
  VrmlNode* get() const noexcept { return n_; }

private:
  VrmlNode* n_ = nullptr;
};

// The same for a type that is being declared.
class TypeRef {
public:
  // The type must not be null. Holding it from the moment it is made means that an error in its
  // interface or body drops the reference during unwinding.
  explicit TypeRef(VrmlNodeTypeDecl* t) noexcept : t_(t) { t_->retain(); }
  TypeRef(const TypeRef&) = delete;
  TypeRef& operator=(const TypeRef&) = delete;
  ~TypeRef() { t_->release(); }
  VrmlNodeTypeDecl* get() const noexcept { return t_; }
  VrmlNodeTypeDecl* operator->() const noexcept { return t_; }

private:
  VrmlNodeTypeDecl* t_;
};

// One field value as read, before the field's type is known.
struct ValueList {
  // Kind tells which vector is filled. Booleans go into numbers as 1.0 and 0.0, and Empty stands
  // for "[ ]", which fits several field types and so can be judged only once the type is known.
  enum class Kind { Strings, Numbers, Booleans, Nodes, Empty };
  Kind kind = Kind::Empty;
  std::vector<std::string> strings;
  std::vector<double> numbers;
  // May hold empty references, one for each NULL read.
  std::vector<NodeRef> nodes;
  // Position of the value's first token, kept because a type mismatch is found only after the
  // whole value has been read.
  int line = 0;
  int column = 0;
};

// The DEF names of one scope as this parse sees them: the scope's own (the
// first node under a name). It holds a reference on every node the scope
// names, so that none of them can die while the parse may still USE it.
struct Names {
  // Nodes named before this parse are held as well, as USE and ROUTE can reach them.
  explicit Names(VrmlDefScope* s) : scope(s) {
    for (VrmlNode* n : scope->defNodes()) held.emplace_back(n);
  }
  VrmlDefScope* scope;
  std::vector<NodeRef> held;

  // Asks the scope each time, so a name is found as soon as assignDefName has put it there; held
  // is for lifetime and plays no part in the lookup.
  VrmlNode* find(const std::string& name) const { return scope->lookupDefNode(name.c_str()); }
  // False when the name is taken (the first node keeps it); the caller
  // then names the node in the scope.
  bool add(const std::string& name, VrmlNode* node) {
    // Only the reference is added here. The caller has to call assignDefName before reading on, or
    // the next find would still miss the name.
    if (find(name)) return false;
    held.emplace_back(node);
    return true;
  }
};

// Where a statement is read: the scope names go into, its DEF index, and the
// PROTO whose body or interface is being read (null at the top).
struct Context {
  // The scope and the PROTO do not always belong together: while a field default is read, names go
  // to the enclosing scope but IS refers to the type being declared.
  VrmlDefScope* scope;
  Names* names;
  VrmlNodeTypeDecl* proto;
};

// Saved from the current token before reading on, so that an error found later can still point at
// the word that caused it.
struct Position {
  int line;
  int column;
};

// For the %d in error messages: a count above INT_MAX is shown as INT_MAX instead of wrapping to a
// negative number.
int clampCount(std::size_t n) { return n > std::size_t(INT_MAX) ? INT_MAX : int(n); }

// A code without a name gives an empty string, as a null pointer must not reach a %s.
const char* typeNameOrEmpty(VrmlFieldTypeCode t) {
  const char* n = VrmlField::typeNameFromCode(t);
  return n ? n : "";
}

}  // namespace

// Replaces the whole table. There is no lock, so it has to be done before parses run on other
// threads.
void setVrmlScriptInterface(const VrmlScriptInterface& functions) noexcept {
  gScriptInterface = functions;
}

const VrmlScriptInterface& vrmlScriptInterface() noexcept { return gScriptInterface; }

// ---- The parser proper ----

class VrmlParser::Impl {
public:
  Impl(std::istream& in, const char* url) : lexer_(in, url) {}
  Impl(const char* data, std::size_t size, const char* url) : lexer_(data, size, url) {}

  void parseScene(VrmlMFNode& nodes, VrmlDefScope* scope);
  VrmlLexer& lexer() noexcept { return lexer_; }

private:
  // Counts one level of nesting while alive.
  class Nesting {
  public:
    // The recursion of the parser passes through parseNode or parseProto, and both hold one of
    // these, so the cap bounds the stack used for nested input.
    Nesting(Impl& p, Position at) : p_(p) {
      if (++p_.depth_ > kMaxNestingDepth) {
        // A constructor that throws gets no destructor call, so the level is given back by hand
        // before failing.
        --p_.depth_;
        p_.fail(at, "Nesting too deep (more than %d levels)", kMaxNestingDepth);
      }
    }
    ~Nesting() { --p_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

  private:
    Impl& p_;
  };

  // A node whose body is being read, while alive.
  class OpenNode {
  public:
    // Lets parseUse refuse a node that would contain itself, as in "DEF A Group { children USE A
    // }". The destructor takes the node out again, also when an error unwinds.
    OpenNode(Impl& p, VrmlNode* n) : p_(p), n_(n) { p_.open_.insert(n_); }
    ~OpenNode() { p_.open_.erase(n_); }
    OpenNode(const OpenNode&) = delete;
    OpenNode& operator=(const OpenNode&) = delete;

  private:
    Impl& p_;
    VrmlNode* n_;
  };

  // Overwrites tok_. Text or a position still needed from the old token has to be copied first,
  // which is what text() and here() are for.
  void next() { lexer_.nextToken(tok_); }
  Position here() const noexcept { return Position{tok_.line(), tok_.column()}; }
  std::string text() const { return std::string(tok_.text(), tok_.length()); }

  // The format attribute counts the implicit this as argument 1, so format is 3 and the first
  // variable argument 4.
  [[noreturn]] void fail(Position at, const char* format, ...) const
      __attribute__((format(printf, 3, 4)));
  [[noreturn]] void unexpected(const char* expectation) const {
    fail(here(), "Unexpected %s (should be %s)", VrmlLexer::describeToken(tok_), expectation);
  }
  // Reads one token and checks it. On success tok_ stays on the matched token, so the following
  // step starts with next().
  void expect(VrmlTokenKind kind, const char* expectation) {
    next();
    if (!tok_.is(kind)) unexpected(expectation);
  }
  // The optional position is that of the identifier itself, for errors such as an unknown name
  // that show up only after more tokens have been read.
  std::string expectIdentifier(const char* expectation, Position* at = nullptr) {
    next();
    if (!tok_.is(VrmlTokenKind::Identifier)) unexpected(expectation);
    if (at) *at = here();
    return text();
  }

  NodeRef parseNode(const Context& c, const std::string& typeName, Position at,
                    const std::string* defName);
  NodeRef parseDef(const Context& c);
  NodeRef parseUse(const Context& c);
  void parseNodeBody(const Context& c, VrmlNode* node);
  void parseIS(const Context& c, VrmlNode* node, const std::string& fieldName, Position isAt,
               const char* expectation, bool assignDefault);
  void parseScriptEvent(const Context& c, VrmlNode* node, bool isScript);
  void parseScriptField(const Context& c, VrmlNode* node, bool isScript);
  void parseField(const Context& c, VrmlNode* node, const std::string& fieldName, Position at);
  void parseValue(const Context& c, ValueList& v);
  void parseNodeEntry(const Context& c, ValueList& v);
  std::unique_ptr<VrmlField> convertValue(const ValueList& v, VrmlFieldTypeCode type) const;
  void parseRoute(const Context& c);
  void parseProto(const Context& c);
  void parseInterface(const Context& c, VrmlNodeTypeDecl* type, bool withDefaults);
  void parseFieldDefault(const Context& c, VrmlNodeTypeDecl* type, const std::string& fieldName);
  void parseProtoBody(const Context& body);
  void parseExternProto(const Context& c);
  VrmlNodeTypeDecl* newType(const Context& c, const char* expectation);

  VrmlLexer lexer_;
  // The token being looked at. One for the whole parse (not one per level of
  // recursion) keeps the frames of deeply nested files small.
  VrmlToken tok_;
  // Adds n nodes to the unfolded size of what was read, failing at `at`
  // past the cap.
  void grow(std::uint64_t n, Position at) {
    // Before the call the sum is within the cap, and a recorded weight is a difference of two such
    // sums. The addition therefore reaches at most about twice the cap before the test stops it.
    unfolded_ += n;
    if (unfolded_ > kMaxUnfoldedNodes)
      fail(at, "Too many nodes (more than %llu with every USE and PROTO instance counted in full)",
           static_cast<unsigned long long>(kMaxUnfoldedNodes));
  }

  // Levels of nodes and PROTO declarations open right now, counted together by Nesting.
  int depth_ = 0;
  // The nodes whose closing brace has not been read yet.
  std::unordered_set<const VrmlNode*> open_;
  std::vector<double> numberScratch_;
  // The size of the scene read so far as a tree: every USE and every PROTO
  // instance counted with all it holds. The nodes made are far fewer, but
  // whatever walks the scene (building instances, rendering, writing) walks
  // the tree, and a few lines of USEs of USEs or PROTOs of PROTOs unfold to
  // billions of nodes.
  std::uint64_t unfolded_ = 0;
  // A weight includes the node itself. If A is a Group with two plain Shapes it weighs 3; a DEF B
  // Group with USE A twice then weighs 1 + 3 + 3 = 7, and a Group with USE B twice weighs 15,
  // though only five nodes were made.
  std::unordered_map<const VrmlNode*, std::uint64_t> nodeWeight_;   // DEF'd nodes
  std::unordered_map<const VrmlNodeTypeDecl*, std::uint64_t> typeWeight_;  // PROTO bodies
};

// Formats first and hands the result on as an argument to "%s", so a percent sign in a name from
// the document is not read as a format. The method is [[noreturn]], so errorAt has to leave by an
// exception. Overlong text is cut to the buffer.
void VrmlParser::Impl::fail(Position at, const char* format, ...) const {
  char message[VrmlException::kMaxMessage + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  lexer_.errorAt(at.line, at.column, "%s", message);
}

// The caller's list is assigned in the last step, so an error leaves it as it was. Names, types
// and routes go into the scope as they are read and are not taken back by this method.
void VrmlParser::Impl::parseScene(VrmlMFNode& nodes, VrmlDefScope* scope) {
  if (!scope) lexer_.errorAt(-1, -1, "%s", "No scope to read into");
  // Names the scope already holds stay visible to USE and ROUTE.
  Names names(scope);
  // No PROTO at the top level, which makes parseIS reject an IS there.
  const Context c{scope, &names, nullptr};

  // Keeps the new nodes alive until the caller's list has been assigned.
  std::vector<NodeRef> top;
  std::unordered_set<const VrmlNode*> seen;
  // A node counts once however often it is named: "DEF A Shape { } USE A" gives one top-level
  // entry, at the place of the first.
  const auto add = [&](NodeRef n) {
    if (n.get() && seen.insert(n.get()).second) top.push_back(std::move(n));
  };
  for (bool done = false; !done;) {
    next();
    switch (tok_.kind()) {
      case VrmlTokenKind::KeywordDef:
        add(parseDef(c));
        break;
      case VrmlTokenKind::Identifier: {
        // Taken before the call, since parseNode reads on and overwrites tok_.
        const Position at = here();
        add(parseNode(c, text(), at, nullptr));
        break;
      }
      case VrmlTokenKind::KeywordUse:
        add(parseUse(c));
        break;
      case VrmlTokenKind::KeywordProto:
        parseProto(c);
        break;
      case VrmlTokenKind::KeywordExternProto:
        parseExternProto(c);
        break;
      case VrmlTokenKind::KeywordRoute:
        parseRoute(c);
        break;
      case VrmlTokenKind::EndOfFile:
        done = true;
        break;
      default:
        fail(here(), "Unexpected %s", VrmlLexer::describeToken(tok_));
    }
  }
  if (top.empty()) return;
  // One list built at once: appending node by node searches the list each
  // time, which a world of many top-level nodes would make quadratic.
  std::vector<VrmlNode*> all;
  // Guards against a node that was in the caller's list already and is named again by a top-level
  // USE. The old entries keep their order and come first.
  std::unordered_set<const VrmlNode*> present;
  all.reserve(std::size_t(nodes.size()) + top.size());
  for (int i = 0; i < nodes.size(); ++i) {
    all.push_back(nodes.element(i));
    present.insert(nodes.element(i));
  }
  for (const NodeRef& n : top)
    if (present.insert(n.get()).second) all.push_back(n.get());
  // The list takes an int count, so the size is checked before the cast below.
  if (all.size() > std::size_t(INT_MAX / 2)) lexer_.error("%s", "Too many nodes");
  nodes = VrmlMFNode(int(all.size()), all.data());
}

// Entered with the type name already read; at is its position. Consumes everything from '{' to the
// matching '}'. The returned reference may be the node's only one, so a caller that drops it can
// free the node.
NodeRef VrmlParser::Impl::parseNode(const Context& c, const std::string& typeName, Position at,
                                    const std::string* defName) {
  VrmlNodeTypeDecl* type = c.scope->lookupType(typeName.c_str());
  if (!type) fail(at, "Unknown node type \"%.64s\"", typeName.c_str());
  expect(VrmlTokenKind::SymbolOpenBrace, "symbol '{'");
  const Nesting level(*this, at);
  // The growth of the sum from here to the end of the body is the node's weight: itself, its PROTO
  // body and all that its fields hold.
  const std::uint64_t before = unfolded_;
  const auto body = typeWeight_.find(type);
  // Charged before the node is made. An instance of a PROTO whose body unfolds to 50 nodes costs
  // 51 here, and its field values add theirs while they are read. A type without a recorded body
  // costs 1.
  grow(1 + (body == typeWeight_.end() ? 0 : body->second), at);
  NodeRef node(type->createNode(nullptr));
  if (!node.get()) fail(at, "Cannot create a node of type \"%.64s\"", typeName.c_str());
  // Named before the body is read, so that ROUTEs inside it can name it.
  if (defName && c.names->add(*defName, node.get()))
    node.get()->assignDefName(defName->c_str(), c.scope);
  else
    node.get()->assignDefName(nullptr, c.scope);
  // Recorded before the body, so that the IS lines in it know their PROTO.
  node.get()->setProtoDefinition(c.proto);
  parseNodeBody(c, node.get());
  // A node that USE can name needs its weight later. It is complete only now, and no USE can ask
  // for it earlier because the node is still in open_ while its body is read.
  if (node.get()->hasDefName()) nodeWeight_[node.get()] = unfolded_ - before;
  return node;
}

NodeRef VrmlParser::Impl::parseDef(const Context& c) {
  const std::string name = expectIdentifier("node name");
  Position at{};
  // Errors about the type point at the type name, not at the DEF keyword.
  const std::string type = expectIdentifier("node type", &at);
  return parseNode(c, type, at, &name);
}

// Names must be defined earlier in the text, as the lookup happens at once. The result is another
// reference to the same node, not a copy.
NodeRef VrmlParser::Impl::parseUse(const Context& c) {
  Position at{};
  const std::string name = expectIdentifier("node name", &at);
  VrmlNode* n = c.names->find(name);
  if (!n) fail(at, "Can't find node \"%.64s\" referenced by USE", name.c_str());
  // Must come before the weight is looked up: an open node has none yet, and accepting it would
  // close a cycle that a walk of the scene could not leave.
  if (open_.count(n)) fail(at, "Node \"%.64s\" is used inside its own definition", name.c_str());
  const auto w = nodeWeight_.find(n);
  // A node without a recorded weight, such as one the scope held before this parse, counts as 1.
  grow(w == nodeWeight_.end() ? 1 : w->second, at);
  return NodeRef(n);
}

// Entered after '{' and left with '}' consumed. ROUTE statements are accepted between fields and
// go to the same scope as those outside the node.
void VrmlParser::Impl::parseNodeBody(const Context& c, VrmlNode* node) {
  const OpenNode open(*this, node);
  const VrmlNodeTypeDecl* type = node->typeDecl();
  // Decided by the type's name. A node without a type counts as no Script, and its event and field
  // declarations are refused.
  const bool isScript = type && std::strcmp(type->name(), "Script") == 0;
  for (;;) {
    next();
    switch (tok_.kind()) {
      case VrmlTokenKind::Identifier: {
        const Position at = here();
        const std::string field = text();
        // One token of lookahead tells "field IS name" from "field value"; if it is not IS it goes
        // back, so that parseValue sees the whole value.
        next();
        if (tok_.is(VrmlTokenKind::KeywordIs)) {
          parseIS(c, node, field, here(), "interface name", true);
        } else {
          lexer_.pushBackToken(tok_);
          parseField(c, node, field, at);
        }
        break;
      }
      case VrmlTokenKind::KeywordEventIn:
      case VrmlTokenKind::KeywordEventOut:
        parseScriptEvent(c, node, isScript);
        break;
      case VrmlTokenKind::KeywordField:
        parseScriptField(c, node, isScript);
        break;
      case VrmlTokenKind::KeywordRoute:
        parseRoute(c);
        break;
      case VrmlTokenKind::SymbolCloseBrace:
        return;
      default:
        unexpected("a field name or '}'");
    }
  }
}

// Entered with tok_ on IS. The link is recorded on both sides: the PROTO learns which node field
// an interface name maps to, and the node learns the interface name for its field.
void VrmlParser::Impl::parseIS(const Context& c, VrmlNode* node, const std::string& fieldName,
                               Position isAt, const char* expectation, bool assignDefault) {
  const std::string interfaceName = expectIdentifier(expectation);
  // Tested after the name is read, so a missing name is reported first; the position is still that
  // of the IS keyword.
  if (!c.proto) fail(isAt, "%s", "Unexpected keyword \"IS\"");
  c.proto->addIS(interfaceName.c_str(), node, fieldName.c_str());
  node->addISRecord(fieldName.c_str(), interfaceName.c_str());
  if (!assignDefault) return;
  // The body node carries the interface default from the start, which is why buildInstance pushes
  // only the values assigned to an instance. A PROTO field without a default leaves the node's own
  // value alone.
  if (const VrmlField* d = c.proto->defaultValue(interfaceName.c_str()))
    node->assignField(fieldName.c_str(), d);
}

// Entered with tok_ on eventIn or eventOut. Reads a type and a name, declares the event on the
// node through the script table, then takes an optional IS.
void VrmlParser::Impl::parseScriptEvent(const Context& c, VrmlNode* node, bool isScript) {
  const Position at = here();
  // Saved now, since the keyword is gone after the next read.
  const bool in = tok_.is(VrmlTokenKind::KeywordEventIn);
  if (!isScript) fail(at, "%s", "Events can't be added to a non-Script node");
  next();
  if (!tok_.is(VrmlTokenKind::Identifier)) unexpected("event type");
  const VrmlFieldTypeCode type = VrmlField::typeCodeFromName(tok_.text());
  if (!type) fail(here(), "Unknown event type \"%.64s\"", VrmlLexer::describeToken(tok_));
  const std::string name = expectIdentifier("event name");
  const VrmlScriptInterface& script = vrmlScriptInterface();
  const auto declare = in ? script.declareEventIn : script.declareEventOut;
  // A missing table entry and a refused declaration give the same error, reported at the keyword.
  if (!declare || !declare(node, name.c_str(), type))
    fail(at, "%s", "Events can't be added to a non-Script node");
  next();
  if (tok_.is(VrmlTokenKind::KeywordIs))
    parseIS(c, node, name, here(), "a field or event name", false);
  else
    lexer_.pushBackToken(tok_);
}

// Accepts "field type name value", "field type name IS x", and a value followed by IS. In the last
// form the value is assigned first and the link recorded after it.
void VrmlParser::Impl::parseScriptField(const Context& c, VrmlNode* node, bool isScript) {
  const Position at = here();
  if (!isScript) fail(at, "%s", "Fields can't be added to a non-Script node");
  next();
  if (!tok_.is(VrmlTokenKind::Identifier)) unexpected("field type");
  const VrmlFieldTypeCode type = VrmlField::typeCodeFromName(tok_.text());
  if (!type) fail(here(), "Unknown field type \"%s\"", tok_.text());
  Position nameAt{};
  const std::string name = expectIdentifier("field name", &nameAt);
  const auto declare = vrmlScriptInterface().declareField;
  // Has to precede parseField, which asks the node for the declared type of the name and fails
  // when there is none.
  if (!declare || !declare(node, name.c_str(), type))
    fail(at, "%s", "Fields can't be added to a non-Script node");
  next();
  if (tok_.is(VrmlTokenKind::KeywordIs)) {
    parseIS(c, node, name, here(), "a field/event name", false);
    return;
  }
  // Not an IS, so the token starts the value and parseField must read it again.
  lexer_.pushBackToken(tok_);
  parseField(c, node, name, nameAt);
  next();
  if (tok_.is(VrmlTokenKind::KeywordIs))
    parseIS(c, node, name, here(), "a field/event name", false);
  else
    lexer_.pushBackToken(tok_);
}

// Reads the value before looking up the field, so a syntax error inside the value is reported
// ahead of an unknown field name.
void VrmlParser::Impl::parseField(const Context& c, VrmlNode* node, const std::string& fieldName,
                                  Position at) {
  ValueList v;
  // Number lists of every field reuse one buffer: growing a fresh one for
  // each large list costs more than reading the numbers.
  v.numbers.swap(numberScratch_);
  // The buffer comes back with the numbers of an earlier field still in it. Swapping it out also
  // protects this list: a field of a nested node finds another buffer in numberScratch_ and cannot
  // overwrite these numbers.
  v.numbers.clear();
  parseValue(c, v);
  const VrmlFieldTypeCode type = node->declaredFieldType(fieldName.c_str());
  if (!type) {
    const VrmlNodeTypeDecl* t = node->typeDecl();
    fail(at, "Unknown field \"%.64s\" for a %.64s node", fieldName.c_str(), t ? t->name() : "");
  }
  const std::unique_ptr<VrmlField> value = convertValue(v, type);
  // The converted value is freed on return, so the node has to keep a copy, as
  // VrmlNodeProto::assignField does with clone().
  node->assignField(fieldName.c_str(), value.get());
  // The larger buffer is kept for the next field. When an error unwinds past this line the buffer
  // is just freed with v.
  if (v.numbers.capacity() > numberScratch_.capacity()) v.numbers.swap(numberScratch_);
}

// Adds exactly one entry for the token in tok_. The callers let through only DEF, an identifier,
// USE and NULL, so the default case can take the rest as NULL.
void VrmlParser::Impl::parseNodeEntry(const Context& c, ValueList& v) {
  switch (tok_.kind()) {
    case VrmlTokenKind::KeywordDef:
      v.nodes.push_back(parseDef(c));
      break;
    case VrmlTokenKind::Identifier: {
      const Position at = here();
      v.nodes.push_back(parseNode(c, text(), at, nullptr));
      break;
    }
    case VrmlTokenKind::KeywordUse:
      v.nodes.push_back(parseUse(c));
      break;
    default:  // NULL
      v.nodes.emplace_back();
  }
}

// The first token alone decides the kind of value, without knowing the field. On return the value
// is fully consumed and the token after it is still to be read.
void VrmlParser::Impl::parseValue(const Context& c, ValueList& v) {
  next();
  v.line = tok_.line();
  v.column = tok_.column();
  switch (tok_.kind()) {
    case VrmlTokenKind::String:
      v.kind = ValueList::Kind::Strings;
      v.strings.push_back(text());
      return;
    case VrmlTokenKind::Number:
      // A run of numbers needs no brackets: "translation 1 2 3".
      v.kind = ValueList::Kind::Numbers;
      v.numbers.push_back(vrmlNumberValue(tok_));
      lexer_.readNumbers(v.numbers, tok_);
      // A run without brackets ends at the first token that is no number, and that token belongs
      // to the next statement. In the bracketed form below it must be the ']' and is consumed.
      lexer_.pushBackToken(tok_);
      return;
    case VrmlTokenKind::KeywordTrue:
    case VrmlTokenKind::KeywordFalse:
      v.kind = ValueList::Kind::Booleans;
      v.numbers.push_back(tok_.is(VrmlTokenKind::KeywordTrue) ? 1.0 : 0.0);
      return;
    case VrmlTokenKind::KeywordDef:
    case VrmlTokenKind::Identifier:
    case VrmlTokenKind::KeywordUse:
    case VrmlTokenKind::KeywordNull:
      v.kind = ValueList::Kind::Nodes;
      parseNodeEntry(c, v);
      return;
    case VrmlTokenKind::SymbolOpenBracket:
      break;
    default:
      unexpected("a field value");
  }

  // Past the '[': the first entry fixes the kind, and an entry of another kind is an error. A list
  // like "[ 1 \"a\" ]" fails at the string.
  next();
  switch (tok_.kind()) {
    case VrmlTokenKind::String:
      v.kind = ValueList::Kind::Strings;
      do {
        v.strings.push_back(text());
        next();
      } while (tok_.is(VrmlTokenKind::String));
      if (!tok_.is(VrmlTokenKind::SymbolCloseBracket))
        fail(here(), "Unexpected %s in a string list", VrmlLexer::describeToken(tok_));
      return;
    case VrmlTokenKind::Number:
      v.kind = ValueList::Kind::Numbers;
      v.numbers.push_back(vrmlNumberValue(tok_));
      lexer_.readNumbers(v.numbers, tok_);
      if (!tok_.is(VrmlTokenKind::SymbolCloseBracket))
        fail(here(), "Unexpected %s in a number list", VrmlLexer::describeToken(tok_));
      return;
    case VrmlTokenKind::KeywordDef:
    case VrmlTokenKind::Identifier:
    case VrmlTokenKind::KeywordUse:
      v.kind = ValueList::Kind::Nodes;
      // Each round starts with tok_ on an entry. The inner break leaves only the inner switch and
      // so goes on with the next entry.
      for (;;) {
        parseNodeEntry(c, v);
        next();
        switch (tok_.kind()) {
          case VrmlTokenKind::SymbolCloseBracket:
            return;
          case VrmlTokenKind::KeywordDef:
          case VrmlTokenKind::Identifier:
          case VrmlTokenKind::KeywordUse:
          case VrmlTokenKind::KeywordNull:
            break;
          default:
            fail(here(), "Unexpected %s in a node list", VrmlLexer::describeToken(tok_));
        }
      }
    case VrmlTokenKind::SymbolCloseBracket:
      v.kind = ValueList::Kind::Empty;
      return;
    default:
      fail(here(), "Unexpected %s after '['", VrmlLexer::describeToken(tok_));
  }
}

// Turns the collected entries into a field of the declared type, or fails at the value's first
// token. A null result from a builder means the entries do not make that type; for two numbers and
// SFVec3f the message would read "Invalid value (2 x number) for a SFVec3f field". As fail does
// not return, the cases cannot run into each other.
std::unique_ptr<VrmlField> VrmlParser::Impl::convertValue(const ValueList& v,
                                                          VrmlFieldTypeCode type) const {
  const Position at{v.line, v.column};
  const char* typeName = typeNameOrEmpty(type);
  std::unique_ptr<VrmlField> f;
  switch (v.kind) {
    case ValueList::Kind::Booleans:
    case ValueList::Kind::Numbers:
      f = fieldFromDoubles(type, v.numbers.size(), v.numbers.data());
      if (f) return f;
      if (v.kind == ValueList::Kind::Booleans)
        fail(at, "Invalid value (%d x boolean) for a %s field", clampCount(v.numbers.size()),
             typeName);
      fail(at, "Invalid value (%d x number) for a %s field", clampCount(v.numbers.size()),
           typeName);
    case ValueList::Kind::Strings: {
      // Points into v.strings, so it is good only while v is alive and unchanged.
      std::vector<const char*> texts;
      texts.reserve(v.strings.size());
      for (const std::string& s : v.strings) texts.push_back(s.c_str());
      f = stringFieldFromStrings(type, texts.size(), texts.data());
      if (f) return f;
      fail(at, "Invalid value (%d x string) for a %s field", clampCount(texts.size()), typeName);
    }
    case ValueList::Kind::Nodes: {
      std::vector<VrmlNode*> nodes;
      nodes.reserve(v.nodes.size());
      // NULL entries stay in the list as null pointers, and whether they are acceptable is left to
      // nodeFieldFromNodes.
      for (const NodeRef& n : v.nodes) nodes.push_back(n.get());
      f = nodeFieldFromNodes(type, nodes.size(), nodes.data());
      if (f) return f;
      fail(at, "Invalid value (%d x node) for a %s field", clampCount(nodes.size()), typeName);
    }
    case ValueList::Kind::Empty:
      break;
  }
  // Reached for "[ ]" only. A type for which createMFField gives null cannot be empty and is an
  // error.
  f = createMFField(type);
  if (!f) fail(at, "Invalid value (empty vector) for a %s field", typeName);
  return f;
}

// Reads the whole statement "a.x TO b.y" before looking up either node. Both names must have been
// defined by then; a node may be named by a ROUTE inside its own body, since parseNode names it
// first.
void VrmlParser::Impl::parseRoute(const Context& c) {
  Position fromAt{}, toAt{};
  const std::string from = expectIdentifier("node name", &fromAt);
  expect(VrmlTokenKind::SymbolPeriod, "symbol '.'");
  const std::string eventOut = expectIdentifier("field name");
  expect(VrmlTokenKind::KeywordTo, "keyword \"TO\"");
  const std::string to = expectIdentifier("node name", &toAt);
  expect(VrmlTokenKind::SymbolPeriod, "symbol '.'");
  const std::string eventIn = expectIdentifier("field name");
  VrmlNode* fromNode = c.names->find(from);
  if (!fromNode) fail(fromAt, "Can't find node \"%.64s\" referenced by ROUTE", from.c_str());
  VrmlNode* toNode = c.names->find(to);
  if (!toNode) fail(toAt, "Can't find node \"%.64s\" referenced by ROUTE", to.c_str());
  c.scope->appendRoute(fromNode, eventOut.c_str(), toNode, eventIn.c_str());
}

// Reads the name and the '[' of the interface, so parseInterface starts at the first declaration.
// The new type has no holder yet: callers wrap it in a TypeRef at once.
VrmlNodeTypeDecl* VrmlParser::Impl::newType(const Context& c, const char* expectation) {
  Position at{};
  const std::string name = expectIdentifier(expectation, &at);
  expect(VrmlTokenKind::SymbolOpenBracket, "symbol '['");
  if (c.scope->lookupType(name.c_str()))
    fail(at, "Prototype \"%.64s\" already exists", name.c_str());
  return new VrmlNodeTypeDecl(name.c_str());
}

// The order matters: the interface is read in the enclosing scope, then the body gets a scope of
// its own under it, and the finished type is registered last.
void VrmlParser::Impl::parseProto(const Context& c) {
  const Nesting level(*this, here());
  const TypeRef type(newType(c, "PROTO name"));
  parseInterface(c, type.get(), true);
  type->openScope(c.scope);
  expect(VrmlTokenKind::SymbolOpenBrace, "symbol '{'");
  Names bodyNames(type->scope());
  const std::uint64_t before = unfolded_;
  parseProtoBody(Context{type->scope(), &bodyNames, type.get()});
  // What the sum grew by while the body was read; parseNode adds it for each instance of the type.
  typeWeight_[type.get()] = unfolded_ - before;
  // Only now: a PROTO cannot use itself inside its own body.
  c.scope->registerType(type.get());
}

// Runs up to and including ']'. Without withDefaults, as for an EXTERNPROTO, a value after a field
// name is met by the loop as a stray token and fails.
void VrmlParser::Impl::parseInterface(const Context& c, VrmlNodeTypeDecl* type, bool withDefaults) {
  for (;;) {
    next();
    switch (tok_.kind()) {
      case VrmlTokenKind::SymbolCloseBracket:
        return;
      case VrmlTokenKind::KeywordEventIn:
      case VrmlTokenKind::KeywordEventOut: {
        const bool in = tok_.is(VrmlTokenKind::KeywordEventIn);
        next();
        if (!tok_.is(VrmlTokenKind::Identifier)) unexpected("event type");
        const VrmlFieldTypeCode code = VrmlField::typeCodeFromName(tok_.text());
        if (!code) fail(here(), "Unknown event type \"%.64s\"", tok_.text());
        const std::string name = expectIdentifier("event name");
        if (in)
          type->declareEventIn(name.c_str(), code);
        else
          type->declareEventOut(name.c_str(), code);
        break;
      }
      case VrmlTokenKind::KeywordField:
      case VrmlTokenKind::KeywordExposedField: {
        const bool exposed = tok_.is(VrmlTokenKind::KeywordExposedField);
        next();
        if (!tok_.is(VrmlTokenKind::Identifier)) unexpected("field type");
        const VrmlFieldTypeCode code = VrmlField::typeCodeFromName(tok_.text());
        if (!code) fail(here(), "Unknown field type \"%.64s\"", tok_.text());
        const std::string name = expectIdentifier("field name");
        if (exposed)
          type->declareExposedField(name.c_str(), code);
        else
          type->declareField(name.c_str(), code);
        // After the declaration, because the default is converted to the type that fieldType()
        // reports for this name.
        if (withDefaults) parseFieldDefault(c, type, name);
        break;
      }
      default:
        unexpected("a field name or '}'");
    }
  }
}

void VrmlParser::Impl::parseFieldDefault(const Context& c, VrmlNodeTypeDecl* type,
                                         const std::string& fieldName) {
  ValueList v;
  // The type itself is passed as the PROTO, so an IS inside a node given as default refers to this
  // interface. DEF names in it go to the enclosing scope, as the body's scope is not open yet.
  parseValue(Context{c.scope, c.names, type}, v);
  const std::unique_ptr<VrmlField> value = convertValue(v, type->fieldType(fieldName.c_str()));
  type->setFieldDefault(fieldName.c_str(), value.get());
}

// Entered after '{' and left with '}' consumed. Works like the loop of parseScene, but ends at the
// brace, and an end of file here is an error.
void VrmlParser::Impl::parseProtoBody(const Context& body) {
  // Collected first and handed over at once: the type's list would search
  // itself for every node added.
  std::vector<NodeRef> nodes;
  std::unordered_set<const VrmlNode*> seen;
  // As at the top level, a node repeated through USE enters the body once.
  const auto add = [&](NodeRef n) {
    if (n.get() && seen.insert(n.get()).second) nodes.push_back(std::move(n));
  };
  for (bool done = false; !done;) {
    next();
    switch (tok_.kind()) {
      case VrmlTokenKind::KeywordDef:
        add(parseDef(body));
        break;
      case VrmlTokenKind::Identifier: {
        const Position at = here();
        add(parseNode(body, text(), at, nullptr));
        break;
      }
      case VrmlTokenKind::KeywordUse:
        add(parseUse(body));
        break;
      case VrmlTokenKind::KeywordRoute:
        parseRoute(body);
        break;
      case VrmlTokenKind::KeywordProto:
        parseProto(body);
        break;
      case VrmlTokenKind::KeywordExternProto:
        parseExternProto(body);
        break;
      case VrmlTokenKind::SymbolCloseBrace:
        done = true;
        break;
      default:
        fail(here(), "Unexpected %s", VrmlLexer::describeToken(tok_));
    }
  }
  std::vector<VrmlNode*> raw;
  raw.reserve(nodes.size());
  for (const NodeRef& n : nodes) raw.push_back(n.get());
  // Called for an empty body too, with a count of 0. The references in nodes last until after this
  // call.
  body.proto->addImplementationNodes(raw.size(), raw.data());
}

// Records the interface and the URLs without opening the file, which is read when the type's
// implementation is first asked for. It needs no Nesting, since an interface without defaults
// holds no nodes.
void VrmlParser::Impl::parseExternProto(const Context& c) {
  const TypeRef type(newType(c, "EXTERNPROTO name"));
  parseInterface(c, type.get(), false);
  // The URLs are a string list in brackets, or strings in a row without
  // them (one string, or the run that older saves wrote).
  std::vector<std::string> urls;
  next();
  if (tok_.is(VrmlTokenKind::SymbolOpenBracket)) {
    for (next(); tok_.is(VrmlTokenKind::String); next()) urls.push_back(text());
    if (!tok_.is(VrmlTokenKind::SymbolCloseBracket))
      fail(here(), "Unexpected %s in a string list", VrmlLexer::describeToken(tok_));
  } else {
    for (; tok_.is(VrmlTokenKind::String); next()) urls.push_back(text());
    // The first token that is no string belongs to the next statement.
    lexer_.pushBackToken(tok_);
  }
  // Catches both "[ ]" and a declaration followed by no string.
  if (urls.empty()) fail(here(), "EXTERNPROTO \"%.64s\" has no URLs", type->name());
  if (urls.size() > std::size_t(INT_MAX / 2)) fail(here(), "%s", "Too many URLs");
  std::vector<const char*> texts;
  for (const std::string& u : urls) texts.push_back(u.c_str());
  // The document's own URL goes along as the base for the listed ones. Text read without a URL has
  // no base, and null is passed in its place.
  const std::string& own = lexer_.url();
  const Doc2 base(own.empty() ? nullptr : own.c_str());
  type->setUrls(std::make_unique<VrmlMFString>(int(texts.size()), texts.data()),
                own.empty() ? nullptr : &base);
  c.scope->registerType(type.get());
}

// ---- VrmlParser ----

VrmlParser::VrmlParser(std::istream& in, const char* url)
    : impl_(std::make_unique<Impl>(in, url)) {}

VrmlParser::VrmlParser(const char* data, std::size_t size, const char* url)
    : impl_(std::make_unique<Impl>(data, size, url)) {}

// Defined here because Impl is a complete type only in this file, and unique_ptr needs the
// complete type to delete it.
VrmlParser::~VrmlParser() = default;

void VrmlParser::parseScene(VrmlMFNode& nodes, VrmlDefScope* scope) {
  impl_->parseScene(nodes, scope);
}

// Formatted here and passed on through "%s", for the same reason as in fail. No position is given,
// so placing the error is left to the lexer.
void VrmlParser::error(const char* format, ...) const {
  char message[VrmlException::kMaxMessage + 1];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  impl_->lexer().error("%s", message);
}

const char* VrmlParser::url() const noexcept { return impl_->lexer().url().c_str(); }

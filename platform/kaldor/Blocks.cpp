// Blocks.cpp: the host's table of model blocks and the host functions that
// answer from it, "get_param" and "lmkfunc".
#include "kaldor/blocks.h"

#include "Values.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <vector>

namespace kaldor {

namespace {

// Has no destructor for the arrays it owns, so dropParameters must run before a block is erased or
// reused.
struct Block {
  double handle = 0;
  std::map<std::string, nxArray*> parameters;  // owned copies
};

// Handles count up from 1 and are not reused, so an old handle cannot reach a newer block and 0
// can mean that there is none.
struct BlockTable {
  std::map<std::string, Block> byPath;
  double lastHandle = 0;
  EntryPoint module = nullptr;
};

// Never destroyed, like the host's own state: parameters are host arrays,
// which must not outlive the host's array bookkeeping.
BlockTable& table() {
  static BlockTable* t = new BlockTable;
  return *t;
}

// The map is cleared as well, so no destroyed array stays reachable by name.
void dropParameters(Block& block) {
  for (auto& p : block.parameters) nxDestroyArray(p.second);
  block.parameters.clear();
}

std::string numberText(double v) {
  char text[32];
  // Whole numbers print without a decimal point, so handle 3 reads "3" in messages.
  std::snprintf(text, sizeof text, "%.15g", v);
  return text;
}

// The block a host function argument names: a path text or a handle.
std::map<std::string, Block>::iterator findBlock(const nxArray* ref) {
  // A path is looked up directly, while a handle needs a walk through the table. No match gives
  // the end of byPath, which callers compare against.
  auto& blocks = table().byPath;
  if (lang::isText(ref)) return blocks.find(lang::textOf(ref));
  if (ref && nxIsNumeric(ref) && nxGetNumberOfElements(ref) == 1) {
    // Comparing doubles exactly is sound here because handles are small whole numbers made by
    // counting.
    const double handle = nxGetScalar(ref);
    for (auto it = blocks.begin(); it != blocks.end(); ++it)
      if (it->second.handle == handle) return it;
  }
  return blocks.end();
}

// Follows the same cases as findBlock, so the message names the block in the way the caller did.
std::string describeRef(const nxArray* ref) {
  if (lang::isText(ref)) return "'" + lang::textOf(ref) + "'";
  if (ref && nxIsNumeric(ref) && nxGetNumberOfElements(ref) == 1) return numberText(nxGetScalar(ref));
  return "of that kind";
}

void getParam(int, nxArray* plhs[], int nrhs, nxArray* prhs[]) {
  // Comes first because both arguments are read below. raiseError does not return, so each check
  // guards the lines after it.
  if (nrhs < 2) raiseError("KALDOR:get_param", "Not enough input arguments.");
  const auto it = findBlock(prhs[0]);
  if (it == table().byPath.end()) raiseError("KALDOR:get_param", "There is no block " + describeRef(prhs[0]) + ".");
  if (!lang::isText(prhs[1])) raiseError("KALDOR:get_param", "Parameter name must be a string.");
  const std::string name = lang::textOf(prhs[1]);
  const auto p = it->second.parameters.find(name);
  if (p == it->second.parameters.end())
    raiseError("KALDOR:get_param", "Block '" + it->first + "' has no parameter named '" + name + "'.");
  // Hands out a copy: the caller may change or destroy it without touching the table.
  plhs[0] = nxDuplicateArray(p->second);
}

// ---- lmkfunc: the ports of an lmqfunc block ----

// A problem with the block's description, answered to the block as a text.
struct PortProblem {
  // Thrown by the helpers below and caught in portsAnswer, which turns it into the answer. Being a
  // type of its own, it leaves host errors to pass through.
  std::string text;
};

// The names one UserData list holds; an absent list names nothing.
std::vector<std::string> nameList(const nxArray* userData, const char* field, const std::string& path) {
  const nxArray* list = nxGetField(userData, 0, field);
  std::vector<std::string> names;
  if (!list) return names;
  // One bad item rejects the whole list. Skipping it would shift the names after it and pair nodes
  // with the wrong fields.
  if (!nxIsCell(list)) throw PortProblem{"UserData." + std::string(field) + " of block '" + path + "' must be a cell array of texts."};
  for (size_t i = 0; i < nxGetNumberOfElements(list); ++i) {
    const nxArray* item = nxGetCell(list, i);
    if (!lang::isText(item))
      throw PortProblem{"UserData." + std::string(field) + " of block '" + path + "' must be a cell array of texts."};
    names.push_back(lang::textOf(item));
  }
  return names;
}

// One row of the module's listing, with the members in the order of its three columns.
struct InterfaceRow {
  std::string name, type, kind;
};

// Asks the module for a node's interface listing, once per node.
class NodeInterfaces {
public:
  NodeInterfaces(EntryPoint module, double worldId) : module_(module), worldId_(worldId) {}

  // The reference stays valid while further nodes are added, because inserting into a std::map
  // does not move its entries.
  const std::vector<InterfaceRow>& of(const std::string& node) {
    const auto cached = rows_.find(node);
    if (cached != rows_.end()) return cached->second;
    nxArray* out[1] = {nullptr};
    const nxArray* in[3] = {nxCreateString("LMX3ListNodeFields"), nxCreateDoubleScalar(worldId_),
                            nxCreateString(node.c_str())};
    // The error is held back until the input arrays have been destroyed, which a direct throw
    // would skip.
    std::optional<HostError> failure;
    try {
      callModule(module_, 1, out, 3, in);
    } catch (const HostError& e) {
      failure = e;
    }
    for (const nxArray* a : in) nxDestroyArray(const_cast<nxArray*>(a));
    // A raised error, no result and a listing of the wrong shape all lead to the same message
    // about the node. Failures are not cached.
    if (failure || !out[0] || !nxIsCell(out[0]) || nxGetN(out[0]) != 3) {
      if (out[0]) nxDestroyArray(out[0]);
      throw PortProblem{"There is no node '" + node + "' in world " + numberText(worldId_) + "."};
    }
    std::vector<InterfaceRow> rows;
    const size_t n = nxGetM(out[0]);
    // The listing is stored by columns, so a row's cells lie n apart: with 4 rows, row 1 reads
    // cells 1, 5 and 9.
    for (size_t r = 0; r < n; ++r)
      rows.push_back({lang::textOf(nxGetCell(out[0], r)), lang::textOf(nxGetCell(out[0], n + r)),
                      lang::textOf(nxGetCell(out[0], 2 * n + r))});
    // The texts have been copied into rows by now, so the listing can go.
    nxDestroyArray(out[0]);
    return rows_[node] = std::move(rows);
  }

private:
  EntryPoint module_;
  double worldId_;
  std::map<std::string, std::vector<InterfaceRow>> rows_;
};

bool endsWith(const std::string& s, const std::string& tail) {
  // The text must be longer than the tail, so a port named just "_changed" yields no empty base
  // name.
  return s.size() > tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The type of what a port names: an input names an eventIn, a field or an
// exposed field, or an exposed field by its "set_" eventIn; an output names
// an eventOut, a field or an exposed field, or an exposed field by its
// "_changed" eventOut.
std::string portFieldType(const std::vector<InterfaceRow>& rows, const std::string& name, bool input) {
  const char* direct = input ? "eventIn" : "eventOut";
  // An exact name is tried first, so a node's own eventIn that happens to start with "set_" is not
  // mistaken for the event of an exposed field.
  for (const InterfaceRow& r : rows)
    if (r.name == name && (r.kind == direct || r.kind == "field" || r.kind == "exposedField")) return r.type;
  std::string base;
  // Cuts 4 characters in front, or 8 at the end on the next line: "set_translation" and
  // "translation_changed" both give "translation".
  if (input && name.rfind("set_", 0) == 0) base = name.substr(4);
  if (!input && endsWith(name, "_changed")) base = name.substr(0, name.size() - 8);
  for (const InterfaceRow& r : rows)
    if (!base.empty() && r.name == base && r.kind == "exposedField") return r.type;
  // The empty text means no match, and describePorts reports it as a problem.
  return "";
}

// Signals carry one fixed number of elements: the single-value numeric types.
int widthOfType(const std::string& type) {
  static const std::map<std::string, int> kWidths = {
      {"SFBool", 1}, {"SFColor", 3}, {"SFFloat", 1}, {"SFInt32", 1},
      {"SFRotation", 4}, {"SFTime", 1}, {"SFVec2f", 2}, {"SFVec3f", 3},
  };
  // Types outside the table, such as SFString or the multiple-value types, give 0, which
  // describePorts refuses.
  const auto it = kWidths.find(type);
  return it == kWidths.end() ? 0 : it->second;
}

// The two vectors run in parallel, one entry per port in port order.
struct PortList {
  std::vector<int> widths;
  std::vector<std::string> types;
};

// Pairs nodes[i] with fields[i], so both lists must be equally long; portsAnswer checks that
// beforehand. The first bad port ends the whole description.
PortList describePorts(NodeInterfaces& interfaces, const std::vector<std::string>& nodes,
                       const std::vector<std::string>& fields, bool input) {
  PortList ports;
  for (size_t i = 0; i < nodes.size(); ++i) {
    const std::string type = portFieldType(interfaces.of(nodes[i]), fields[i], input);
    // Ports are counted from 1 in messages, so index 0 is reported as port 1.
    const std::string what = (input ? "Input" : "Output") + std::string(" port ") + std::to_string(i + 1);
    if (type.empty())
      throw PortProblem{what + ": node '" + nodes[i] + "' has no " + (input ? "eventIn" : "eventOut") + " or field '" +
                        fields[i] + "'."};
    const int width = widthOfType(type);
    if (!width)
      throw PortProblem{what + ": '" + nodes[i] + "." + fields[i] + "' is of type " + type +
                        ", which no signal carries."};
    ports.widths.push_back(width);
    ports.types.push_back(type);
  }
  return ports;
}

nxArray* portStruct(const PortList& ports, bool withClass) {
  const char* names[] = {"Size", "Class"};
  // Without classes just the first name is used and the struct has a Size field alone. No ports
  // gives a 1x0 struct, not a null.
  nxArray* s = nxCreateStructMatrix(1, ports.widths.size(), withClass ? 2 : 1, names);
  for (size_t i = 0; i < ports.widths.size(); ++i) {
    nxSetField(s, i, "Size", nxCreateDoubleScalar(ports.widths[i]));
    // The class is told by a sample value: a logical false for SFBool, a double 0 for everything
    // else.
    if (withClass)
      nxSetField(s, i, "Class",
                 ports.types[i] == "SFBool" ? nxCreateLogicalScalar(false) : nxCreateDoubleScalar(0));
  }
  return s;
}

// Answers with a struct of ports when all is well and with a char array when the description has a
// problem, so the receiver has to test the class of the result.
nxArray* portsAnswer(double handle) {
  try {
    BlockTable& t = table();
    const Block* block = nullptr;
    std::string path;
    for (const auto& b : t.byPath)
      if (b.second.handle == handle) block = &b.second, path = b.first;
    if (!block) throw PortProblem{"There is no block of handle " + numberText(handle) + "."};
    const auto ud = block->parameters.find("UserData");
    const nxArray* userData = ud == block->parameters.end() ? nullptr : ud->second;
    if (!userData || !nxIsStruct(userData) || nxGetNumberOfElements(userData) < 1)
      throw PortProblem{"Block '" + path + "' has no UserData."};
    const nxArray* world = nxGetField(userData, 0, "World");
    // World must itself be a struct with a numeric scalar id. Any missing step leaves id null and
    // ends in the one message below.
    const nxArray* id = world && nxIsStruct(world) ? nxGetField(world, 0, "id") : nullptr;
    if (!id || !nxIsNumeric(id) || nxGetNumberOfElements(id) != 1)
      throw PortProblem{"UserData of block '" + path + "' names no world (World.id)."};

    // Directions are seen from the block: what it writes to the world enters through input ports,
    // and what it reads leaves through output ports.
    const std::vector<std::string> nodesIn = nameList(userData, "NodesWritten", path);
    const std::vector<std::string> fieldsIn = nameList(userData, "FieldsWritten", path);
    const std::vector<std::string> nodesOut = nameList(userData, "NodesRead", path);
    const std::vector<std::string> fieldsOut = nameList(userData, "FieldsRead", path);
    // Guards the indexing in describePorts, which reads a field name for each node.
    if (nodesIn.size() != fieldsIn.size())
      throw PortProblem{"UserData of block '" + path + "' lists " + std::to_string(nodesIn.size()) +
                        " NodesWritten but " + std::to_string(fieldsIn.size()) + " FieldsWritten."};
    if (nodesOut.size() != fieldsOut.size())
      throw PortProblem{"UserData of block '" + path + "' lists " + std::to_string(nodesOut.size()) +
                        " NodesRead but " + std::to_string(fieldsOut.size()) + " FieldsRead."};

    // Shared by both directions, so a node that is written and read is asked for once. It lasts
    // for this request alone, so the next one sees changes in the world.
    NodeInterfaces interfaces(t.module, nxGetScalar(id));
    const PortList inputs = describePorts(interfaces, nodesIn, fieldsIn, true);
    const PortList outputs = describePorts(interfaces, nodesOut, fieldsOut, false);
    const char* names[] = {"InputPorts", "OutputPorts"};
    nxArray* answer = nxCreateStructMatrix(1, 1, 2, names);
    // Each port struct passes into the answer's ownership, so the answer is the one array left to
    // hand over.
    nxSetField(answer, 0, "InputPorts", portStruct(inputs, false));
    nxSetField(answer, 0, "OutputPorts", portStruct(outputs, true));
    return answer;
  } catch (const PortProblem& p) {
    return nxCreateString(p.text.c_str());
  }
}

void lmkfunc(int nlhs, nxArray* plhs[], int nrhs, nxArray* prhs[]) {
  // Raised as a host error, not answered as a text: without a request name and a handle there is
  // no block to answer.
  if (nrhs < 2 || !lang::isText(prhs[0]) || !nxIsNumeric(prhs[1]) || nxGetNumberOfElements(prhs[1]) != 1)
    raiseError("KALDOR:lmkfunc", "lmkfunc needs a request name and a block handle.");
  const std::string request = lang::textOf(prhs[0]);
  if (request == "FnPorts") {
    plhs[0] = portsAnswer(nxGetScalar(prhs[1]));
  } else if (request == "FnStart") {
    // FnStart gets an empty 0x0 matrix, whereas FnFinish is accepted without setting any output.
    plhs[0] = nxCreateDoubleMatrix(0, 0, nxREAL);
  } else if (request != "FnFinish") {
    raiseError("KALDOR:lmkfunc", "Unknown request '" + request + "'.");
  }
}

}  // namespace

// Registering a known path again starts it afresh: its parameters are dropped and it gets a new
// handle, so the old handle no longer finds it.
double registerBlock(const std::string& path) {
  BlockTable& t = table();
  Block& block = t.byPath[path];
  dropParameters(block);
  block.handle = ++t.lastHandle;
  return block.handle;
}

void unregisterBlock(const std::string& path) {
  auto& blocks = table().byPath;
  const auto it = blocks.find(path);
  if (it == blocks.end()) return;
  // Must come before the erase, which would discard the pointers without destroying the arrays. An
  // unknown path is ignored.
  dropParameters(it->second);
  blocks.erase(it);
}

double blockHandle(const std::string& path) {
  const auto& blocks = table().byPath;
  const auto it = blocks.find(path);
  // 0 cannot be mistaken for a block, as the first handle given out is 1.
  return it == blocks.end() ? 0 : it->second.handle;
}

bool setBlockParameter(const std::string& path, const std::string& name, const nxArray* value) {
  auto& blocks = table().byPath;
  const auto it = blocks.find(path);
  if (it == blocks.end()) return false;
  // The caller keeps its own array. A null value is stored as an empty 0x0 matrix, so the
  // parameter exists and get_param can answer it.
  nxArray* copy = value ? nxDuplicateArray(value) : nxCreateDoubleMatrix(0, 0, nxREAL);
  // The table keeps it across module calls.
  nuxMakeArrayPersistent(copy);
  // A name used for the first time gives a null slot. The old array is destroyed after the copy
  // was taken, so even the stored array itself may be passed as value.
  nxArray*& slot = it->second.parameters[name];
  if (slot) nxDestroyArray(slot);
  slot = copy;
  return true;
}

void installBlockFunctions(EntryPoint module) {
  // Set before the functions are registered, because FnPorts requests call this module for the
  // node listings.
  table().module = module;
  registerFunction("get_param", getParam);
  registerFunction("lmkfunc", lmkfunc);
}

}  // namespace kaldor

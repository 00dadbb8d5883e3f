// blocks.h: the blocks of the host's simulation models, as host functions see
// them.
//
// The simulator registers each block it runs under its path; the host then
// answers, by path or by the block's handle:
//   get_param(BLOCK, NAME)      a copy of the block's parameter NAME
//                               ("UserData" and whatever else was set);
//   lmkfunc(REQUEST, HANDLE)    the lmqfunc block's own helper, which the
//                               block module calls at its set-up, start and
//                               end:
//     'FnPorts'   a struct with InputPorts (a struct array, field Size) and
//                 OutputPorts (field Size and field Class, a value of the
//                 port's class), one element per port, found by asking the
//                 module about the fields that the block's UserData names
//                 (World.id, NodesWritten / FieldsWritten for the inputs,
//                 NodesRead / FieldsRead for the outputs). A problem is
//                 answered as a text, which the block shows as its error;
//     'FnStart'   an empty array;
//     'FnFinish'  nothing.
#ifndef KALDOR_BLOCKS_H
#define KALDOR_BLOCKS_H

#include "kaldor/host.h"

#include <string>

namespace kaldor {

// Registers a block (replacing one of the same path with its parameters) and
// answers its handle: a positive number never handed out before.
double registerBlock(const std::string& path);
// Forgets the block and its parameters; an unknown path is ignored.
void unregisterBlock(const std::string& path);
// The handle of a registered block; 0 when there is none.
double blockHandle(const std::string& path);
// Stores a copy of `value` as the block's parameter `name`; false when no
// block of that path is registered.
bool setBlockParameter(const std::string& path, const std::string& name, const nxArray* value);

// Installs "get_param" and "lmkfunc". lmkfunc asks `module` (through
// callModule) about node fields, so the module must be the one that runs the
// blocks.
void installBlockFunctions(EntryPoint module);

}  // namespace kaldor

#endif  // KALDOR_BLOCKS_H

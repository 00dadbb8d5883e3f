// The simulation block: the module runs as the block lmqfunc of the
// simulator, whose input signals drive node fields of a world and whose
// output signals read node fields back, with the world's clock following
// simulation time. The simulator's block structure (trevanto/block.h) is
// what both sides share.
//
// Block errors are reported through the structure's error text and the
// callback returns; host errors (an invalid world id in UserData, a failing
// "get_param") end the call as host errors. The set-up in command-line form
// reports through host errors without identifier.
#ifndef LM_HOST_BLOCK_H
#define LM_HOST_BLOCK_H

#include "kaldor/nux.h"

#include <cstdint>

struct BlkStruct;

// A block callback: the call came with a negative output count; `flag` is the
// callback flag, `block` the block structure (output slot 2).
void handleBlockCallback(int flag, nxArray* block, int nlhs, nxArray* plhs[], int nrhs,
                         const nxArray* prhs[]);

// The block set-up in command-line form (input 1 not a text, input 4 numeric):
// with the simulator's structure in input 2 it fills the structure's method
// table; without, it makes a structure of its own for the call, with the
// inputs from the fifth on as dialog parameters. Either way the size routine
// runs and output 1 answers the 38 size fields as a 38-by-1 column.
void handleBlockSetup(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]);

// The block's guarded access to its ports, which its routines go through. An
// access to a port the block does not have, or to an input the simulator
// gives no signal for, shows a fatal error dialog (through the host function
// "errordlg"), raises the structure's host error flag and answers no signal
// (or changes nothing).
const void* blockInputPortSignal(BlkStruct* blk, int32_t port);
void setBlockInputPortDirectFeedThrough(BlkStruct* blk, int32_t port, int32_t on);

#endif  // LM_HOST_BLOCK_H

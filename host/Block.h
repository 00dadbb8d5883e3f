// The simulation block's two roads into the module.
#ifndef LM_HOST_BLOCK_H
#define LM_HOST_BLOCK_H

#include "kaldor/nux.h"

// A block callback: the call came with a negative output count; `flag` is the
// callback flag, `block` the block structure (output slot 2).
void handleBlockCallback(int flag, nxArray* block, int nlhs, nxArray* plhs[], int nrhs,
                         const nxArray* prhs[]);

// The block set-up in command-line form (input 1 not a text, input 4 numeric).
void handleBlockSetup(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]);

#endif  // LM_HOST_BLOCK_H

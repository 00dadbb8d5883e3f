// Argument checks and lookups shared by the commands.
#ifndef LM_HOST_ARGUMENTS_H
#define LM_HOST_ARGUMENTS_H

#include "kaldor/nux.h"

#include <cstdint>
#include <string>

class VrmlScene;
class Viewer;

// Checks a command's call against its limits, in this order: more outputs than
// `maxOutputs` ("Too many output arguments."); the number of inputs, which must
// be the number of type letters plus one for the command name; then each
// argument against its letter: 'd' double, 'l' logical, 's' string, 'S' cell
// array of strings (elements not tested), '}' cell array, any other letter
// unchecked. Raises on the first failure.
void checkArguments(int nlhs, int nrhs, const nxArray* prhs[], int maxOutputs, const char* letters);

// Reads an on/off switch value ("on" / "off", any case).
bool parseOnOff(const nxArray* value);

// The id of a world or figure argument: the first element of a double array
// truncated toward zero to a 32-bit integer, taken as unsigned. The caller has
// checked that the array is double.
uint32_t idFromArray(const nxArray* a);

// The world / figure named by an id argument; raise "Invalid world." /
// "Invalid figure." (or the "must be a number" texts) when there is none.
VrmlScene* getWorldArg(const nxArray* a);
Viewer* getFigureArg(const nxArray* a);

// The 8-bit text of a character array (the caller has checked the class).
std::string stringArg(const nxArray* a);

#endif  // LM_HOST_ARGUMENTS_H

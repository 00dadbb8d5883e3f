#include "host/Block.h"

#include "host/Arguments.h"
#include "host/Messages.h"
#include "host/NodeAccess.h"
#include "host/Registries.h"
#include "host/Startup.h"
#include "trevanto/block.h"
#include "vrml/core/VrmlDefScope.h"
#include "vrml/core/VrmlNode.h"
#include "vrml/fields/VrmlFieldHost.h"
#include "vrml/scene/VrmlScene.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

// A host error does not return: the checks that may raise one (the
// set-up's argument checks, the world lookup at start, "get_param") run
// while nothing needing a destructor is alive.

namespace {

constexpr const char* kBlockName = "lmqfunc";
constexpr const char* kIdentification = "NUX level2 Q-function \"lmqfunc\"";
constexpr int32_t kDialogParams = 8;
constexpr int kSampleTimeParam = 6;  // the seventh
constexpr uint32_t kSetUpOption = 0x2000;

// The host classes of the built-in data types, by type.
constexpr int kHostClassOfType[BLK_NUM_BUILTIN_TYPES] = {
    VRML_HOST_DOUBLE, VRML_HOST_SINGLE, VRML_HOST_INT8,   VRML_HOST_UINT8,  VRML_HOST_INT16,
    VRML_HOST_UINT16, VRML_HOST_INT32,  VRML_HOST_UINT32, VRML_HOST_LOGICAL,
};

bool isBuiltInType(int32_t dataType) { return dataType >= 0 && dataType < BLK_NUM_BUILTIN_TYPES; }

// The built-in type of a host class; one past the last for any other.
int32_t dataTypeOfClass(int classId) {
  for (int32_t t = 0; t < BLK_NUM_BUILTIN_TYPES; ++t)
    if (kHostClassOfType[t] == classId) return t;
  return BLK_NUM_BUILTIN_TYPES;
}

constexpr const char* kMsgUnexpectedValue = "LMKFUNC.K has returned an unexpected value.\n";
constexpr const char* kMsgCannotStore = "Cannot store input port value to VRML field.";
constexpr const char* kMsgCannotRead = "Cannot read output port value from VRML field.";

// A text answered by the block's helper outlives the callback that set it as
// the error text: the simulator reads it after the call.
char gCopiedError[256];

void setError(BlkStruct* blk, const char* text) { blk->errorText = text; }

// ---- Error dialogs ----

// Runs the host's error dialog. The dialog's argument holds its own copy of
// the text, so the text (from malloc) is freed before a failing dialog could
// end the call.
void showFatalError(char* text) {
  nxArray* in[3] = {nxCreateString(text), nxCreateString("Fatal Error"), nxCreateString("modal")};
  std::free(text);
  nuxCallKALDOR(0, nullptr, 3, in, "errordlg");
  for (nxArray* a : in) nxDestroyArray(a);
}

// Formats the message into memory sized for its text and shows it; when that
// memory cannot be had, nothing is shown. Either way the simulator is told
// to stop.
void fatalBlockError(BlkStruct* blk, const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  char* text = n >= 0 ? static_cast<char*>(std::malloc(static_cast<size_t>(n) + 1)) : nullptr;
  if (text) std::vsnprintf(text, static_cast<size_t>(n) + 1, format, args);
  va_end(args);
  blk->hostErrorFlag = 1;
  if (text) showFatalError(text);
}

// ---- The block's helper script ----

// Runs the host function "lmkfunc" with the request and the block's handle;
// answers whether it succeeded (a failure returns here instead of ending the
// call).
bool callLmkfunc(BlkStruct* blk, const char* request, int nlhs, nxArray* plhs[]) {
  const double handle = blk->blockHandle ? blk->blockHandle(blk) : 0;
  nxArray* in[2] = {nxCreateString(request), nxCreateDoubleScalar(handle)};
  nuxSetTrapFlag(1);
  const int failed = nuxCallKALDOR(nlhs, plhs, 2, in, "lmkfunc");
  nuxSetTrapFlag(0);
  nxDestroyArray(in[0]);
  nxDestroyArray(in[1]);
  return failed == 0;
}

// A helper answer the block cannot use: a text is the helper's own message.
void reportUnexpectedAnswer(BlkStruct* blk, nxArray* answer) {
  if (answer && nxIsChar(answer)) {
    nxGetString(answer, gCopiedError, sizeof gCopiedError);
    setError(blk, gCopiedError);
  } else {
    setError(blk, kMsgUnexpectedValue);
  }
  if (answer) nxDestroyArray(answer);
}

// The width a port description gives: the first element of its Size,
// truncated. False for anything that is no usable number.
bool portWidth(const nxArray* ports, size_t index, int32_t* width) {
  const nxArray* size = nxGetField(ports, index, "Size");
  if (!size || !(nxIsNumeric(size) || nxIsLogical(size)) || nxIsEmpty(size)) return false;
  const double v = nxGetScalar(size);
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  *width = static_cast<int32_t>(std::trunc(v));
  return true;
}

size_t elementCount(const nxArray* a) { return a ? nxGetNumberOfElements(a) : 0; }

// ---- The block's routines ----

void initializeSizes(BlkStruct* blk) {
  BlkSizes& sizes = blk->sizes;
  sizes.dialogParams = kDialogParams;
  // The simulator reports a different number itself.
  if (blk->numDialogParamsGiven != kDialogParams) return;
  for (int i = 0; i < kDialogParams; ++i)
    blk->dialogParamAttributes[i] = (blk->dialogParamAttributes[i] | BLK_PARAM_FIXED) &
                                    ~(BLK_PARAM_TUNABLE | BLK_PARAM_TUNABLE_LIVE);
  sizes.sampleTimes = 1;

  nxArray* answer = nullptr;
  if (!callLmkfunc(blk, "FnPorts", 1, &answer) || !answer || !nxIsStruct(answer)) {
    reportUnexpectedAnswer(blk, answer);
    return;
  }

  const nxArray* inputs = nxGetField(answer, 0, "InputPorts");
  const size_t n = elementCount(inputs);
  if (n > INT32_MAX || !blk->regNumInputPorts(blk, static_cast<int32_t>(n))) {
    if (!blk->errorText) setError(blk, kMsgUnexpectedValue);
    nxDestroyArray(answer);
    return;
  }
  for (size_t i = 0; i < n; ++i) {
    BlkPort& port = blk->inputPorts[i];
    if (!portWidth(inputs, i, &port.width)) {
      reportUnexpectedAnswer(blk, answer);
      return;
    }
    port.attributes |= BLK_PORT_ANY_RATE;
    port.dataType = BLK_DYNAMIC;
    setBlockInputPortDirectFeedThrough(blk, static_cast<int32_t>(i), 1);
    port.attributes = (port.attributes & ~BLK_PORT_WRITABLE) | BLK_PORT_CONTIGUOUS;
  }

  const nxArray* outputs = nxGetField(answer, 0, "OutputPorts");
  const size_t m = elementCount(outputs);
  if (m > INT32_MAX || !blk->regNumOutputPorts(blk, static_cast<int32_t>(m))) {
    if (!blk->errorText) setError(blk, kMsgUnexpectedValue);
    nxDestroyArray(answer);
    return;
  }
  const bool booleans = blk->booleanSupported && blk->booleanSupported(blk);
  for (size_t j = 0; j < m; ++j) {
    BlkPort& port = blk->outputPorts[j];
    if (!portWidth(outputs, j, &port.width)) {
      reportUnexpectedAnswer(blk, answer);
      return;
    }
    const nxArray* sample = nxGetField(outputs, j, "Class");
    port.dataType = sample ? dataTypeOfClass(nxGetClassID(sample)) : BLK_NUM_BUILTIN_TYPES;
    if (port.dataType == BLK_BOOLEAN && !booleans) port.dataType = BLK_DOUBLE;
    port.attributes = (port.attributes & ~BLK_PORT_CONTIGUOUS) | BLK_PORT_HELD;
  }

  sizes.options = m == 0 ? BLK_OPTION_SINK : 0;
  sizes.pointerWork = static_cast<int32_t>(2 * (n + m) + 1);
  nxDestroyArray(answer);
}

void setInputPortDataType(BlkStruct* blk) {
  const int32_t port = blk->argPort;
  const int32_t type = blk->argDataType;
  if (!isBuiltInType(type)) {
    setError(blk, "Only built-in data types are supported.");
    return;
  }
  if (port >= 0 && port < blk->sizes.inputPorts) blk->inputPorts[port].dataType = type;
}

void initializeSampleTimes(BlkStruct* blk) {
  if (blk->numDialogParamsGiven > kSampleTimeParam)
    blk->sampleTimes[0] = nxGetScalar(blk->dialogParams[kSampleTimeParam]);
  blk->offsetTimes[0] = 0;
}

void getTimeOfNextVarHit(BlkStruct* blk) {
  setError(blk,
           "To have a variable sample time, you must define BLK_GET_TIME_OF_NEXT_VAR_HIT and add a "
           "blkGetTimeOfNextVarHit routine");
}

void zeroCrossings(BlkStruct* blk) {
  setError(blk, "To have nonsampled zero crossings, you must define BLK_ZERO_CROSSINGS and have a blkZeroCrossings "
                "routine");
}

// The pointer work vector holds the world's id (never a pointer: the world
// may be deleted while the simulation runs, and each step looks it up), then
// the persistent name texts of the input ports and of the output ports.
const char* portName(const BlkStruct* blk, size_t slot) { return static_cast<const char*>(blk->pwork[slot]); }

VrmlScene* blockWorld(const BlkStruct* blk) {
  const uintptr_t id = blk->pwork ? reinterpret_cast<uintptr_t>(blk->pwork[0]) : 0;
  return id ? worldRegistry().find(static_cast<uint32_t>(id)) : nullptr;
}

void freePortNames(BlkStruct* blk) {
  if (!blk->pwork) return;
  const size_t names = 2 * (static_cast<size_t>(blk->sizes.inputPorts) + static_cast<size_t>(blk->sizes.outputPorts));
  for (size_t k = 1; k <= names && k < static_cast<size_t>(blk->sizes.pointerWork); ++k) {
    nxFree(blk->pwork[k]);
    blk->pwork[k] = nullptr;
  }
}

// A UserData name list must hold a text for each port.
bool namesEachPort(const nxArray* list, int32_t ports) {
  if (ports == 0) return true;
  if (!list || !nxIsCell(list) || nxGetNumberOfElements(list) < static_cast<size_t>(ports)) return false;
  for (int32_t i = 0; i < ports; ++i) {
    const nxArray* name = nxGetCell(list, static_cast<size_t>(i));
    if (!name || !nxIsChar(name)) return false;
  }
  return true;
}

char* persistentText(const nxArray* list, int32_t i) {
  char* text = nxArrayToString(nxGetCell(list, static_cast<size_t>(i)));
  nuxMakeMemoryPersistent(text);
  return text;
}

// Checks what UserData names and fills the pointer work vector. A world id
// not in use raises a host error.
void startWithUserData(BlkStruct* blk, const nxArray* userData) {
  const nxArray* world = userData && nxIsStruct(userData) ? nxGetField(userData, 0, "World") : nullptr;
  if (!world) {
    setError(blk, "World reference not set in UserData.");
    return;
  }
  const nxArray* id = nxIsStruct(world) ? nxGetField(world, 0, "id") : nullptr;
  if (!id) {
    setError(blk, "Invalid world identifier.");
    return;
  }
  const VrmlScene* scene = getWorldArg(id);
  if (!scene->scope()) {
    setError(blk, lm::kMsgInvalidWorld);
    return;
  }

  const int32_t n = blk->sizes.inputPorts;
  const int32_t m = blk->sizes.outputPorts;
  const struct {
    const char* field;
    int32_t ports;
    const char* message;
  } kLists[] = {
      {"NodesWritten", n, "NodesWritten in UserData must name a node for each input port."},
      {"FieldsWritten", n, "FieldsWritten in UserData must name a field for each input port."},
      {"NodesRead", m, "NodesRead in UserData must name a node for each output port."},
      {"FieldsRead", m, "FieldsRead in UserData must name a field for each output port."},
  };
  const nxArray* lists[4];
  for (int k = 0; k < 4; ++k) {
    lists[k] = nxGetField(userData, 0, kLists[k].field);
    if (!namesEachPort(lists[k], kLists[k].ports)) {
      setError(blk, kLists[k].message);
      return;
    }
  }

  freePortNames(blk);
  blk->pwork[0] = reinterpret_cast<void*>(static_cast<uintptr_t>(idFromArray(id)));
  for (int32_t i = 0; i < n; ++i) {
    blk->pwork[1 + 2 * i] = persistentText(lists[0], i);
    blk->pwork[2 + 2 * i] = persistentText(lists[1], i);
  }
  for (int32_t j = 0; j < m; ++j) {
    blk->pwork[1 + 2 * n + 2 * j] = persistentText(lists[2], j);
    blk->pwork[2 + 2 * n + 2 * j] = persistentText(lists[3], j);
  }
}

void start(BlkStruct* blk) {
  nxArray* answer = nullptr;
  if (!callLmkfunc(blk, "FnStart", 1, &answer) || !answer || !nxIsEmpty(answer)) {
    reportUnexpectedAnswer(blk, answer);
    return;
  }
  nxDestroyArray(answer);

  nxArray* in[2] = {nxCreateString(blk->path), nxCreateString("UserData")};
  nxArray* out[1] = {nullptr};
  nuxCallKALDOR(1, out, 2, in, "get_param");
  nxDestroyArray(in[0]);
  nxDestroyArray(in[1]);
  startWithUserData(blk, out[0]);
  if (out[0]) nxDestroyArray(out[0]);
}

bool writeInputPort(BlkStruct* blk, VrmlScene& world, const VrmlDefScope& scope, int32_t i) {
  const char* nodeName = portName(blk, 1 + 2 * static_cast<size_t>(i));
  const char* fieldName = portName(blk, 2 + 2 * static_cast<size_t>(i));
  VrmlNode* node = scope.lookupDefNode(nodeName);
  if (!node) {
    setError(blk, "Node not found for input port.");
    return false;
  }
  // Like a host write, the block writes a copy, which the node then takes
  // through its own assignment or eventIn.
  const VrmlField* own = node->fieldValue(fieldName);
  const VrmlFieldTypeCode eventInType = node->declaredEventInType(fieldName);
  const std::unique_ptr<VrmlField> target = own ? own->clone() : createField(eventInType);
  if (!target) {
    setError(blk, "Field not found for input port.");
    return false;
  }
  const void* signal = blockInputPortSignal(blk, i);
  if (!signal) return false;
  const BlkPort& port = blk->inputPorts[i];
  if (port.width < 0 || !isBuiltInType(port.dataType) ||
      !target->fromHost(kHostClassOfType[port.dataType], 1, static_cast<size_t>(port.width), signal)) {
    setError(blk, kMsgCannotStore);
    return false;
  }
  deliverHostWrite(world, *node, nodeName, fieldName, eventInType != 0, *target);
  return true;
}

bool readOutputPort(BlkStruct* blk, const VrmlDefScope& scope, int32_t j) {
  const size_t base = 1 + 2 * static_cast<size_t>(blk->sizes.inputPorts) + 2 * static_cast<size_t>(j);
  const VrmlNode* node = scope.lookupDefNode(portName(blk, base));
  const VrmlField* value = node ? node->fieldValueForEventOut(portName(blk, base + 1)) : nullptr;
  if (!value) {
    setError(blk, "Node or field not found for output port.");
    return false;
  }
  // Only a number block of exactly the port's width goes out: the
  // simulator's buffer holds that many elements and no more.
  BlkPort& port = blk->outputPorts[j];
  int classId = 0;
  size_t rows = 0, columns = 0;
  value->hostShape(classId, rows, columns);
  const bool numeric = classId == VRML_HOST_LOGICAL || (classId >= VRML_HOST_DOUBLE && classId <= VRML_HOST_UINT64);
  if (!numeric || port.width < 0 || rows * columns != static_cast<size_t>(port.width) ||
      !isBuiltInType(port.dataType) || !value->toHost(kHostClassOfType[port.dataType], port.signal)) {
    setError(blk, kMsgCannotRead);
    return false;
  }
  return true;
}

void outputs(BlkStruct* blk) {
  VrmlScene* world = blockWorld(blk);
  const VrmlDefScope* scope = world ? world->scope() : nullptr;
  if (!scope) {
    setError(blk, lm::kMsgInvalidWorld);
    return;
  }
  world->setTime(blk->taskTimes[blk->tid]);
  // Inputs change only in major steps; the solver's minor steps read.
  if (blk->majorTimeStep)
    for (int32_t i = 0; i < blk->sizes.inputPorts; ++i)
      if (!writeInputPort(blk, *world, *scope, i)) return;
  for (int32_t j = 0; j < blk->sizes.outputPorts; ++j)
    if (!readOutputPort(blk, *scope, j)) return;
  // Figures showing the world redraw while the simulation runs.
  pollAndRedraw();
}

void terminate(BlkStruct* blk) {
  if (VrmlScene* world = blockWorld(blk)) world->stopRecording();
  freePortNames(blk);
  callLmkfunc(blk, "FnFinish", 0, nullptr);
}

// ---- The routines the module provides none for ----

struct OptionalRoutine {
  int flag;
  BlkMethod BlkMethods::*routine;
  const char* unexpected;
};

const OptionalRoutine kOptionalRoutines[] = {
    {BLK_FLAG_SET_WORK_WIDTHS, &BlkMethods::setWorkWidths, "Unexpected call to blkSetWorkWidths"},
    {BLK_FLAG_CHECK_PARAMETERS, &BlkMethods::checkParameters, "Unexpected call to blkCheckParameters"},
    {BLK_FLAG_SET_OUTPUT_PORT_DATA_TYPE, &BlkMethods::setOutputPortDataType,
     "Unexpected call to blkSetOutputPortDataType"},
    {BLK_FLAG_SET_INPUT_PORT_WIDTH, &BlkMethods::setInputPortWidth, "Unexpected call to blkSetInputPortWidth"},
    {BLK_FLAG_SET_OUTPUT_PORT_WIDTH, &BlkMethods::setOutputPortWidth, "Unexpected call to blkSetOutputPortWidth"},
    {BLK_FLAG_SET_INPUT_PORT_COMPLEX_SIGNAL, &BlkMethods::setInputPortComplexSignal,
     "Unexpected call to blkSetInputPortComplexSignal"},
    {BLK_FLAG_SET_OUTPUT_PORT_COMPLEX_SIGNAL, &BlkMethods::setOutputPortComplexSignal,
     "Unexpected call to blkSetOutputPortComplexSignal"},
    {BLK_FLAG_SET_INPUT_PORT_SAMPLE_TIME, &BlkMethods::setInputPortSampleTime,
     "Unexpected call to blkSetInputPortSampleTime"},
    {BLK_FLAG_SET_OUTPUT_PORT_SAMPLE_TIME, &BlkMethods::setOutputPortSampleTime,
     "Unexpected call to blkSetOutputPortSampleTime"},
    {BLK_FLAG_SET_INPUT_PORT_DIMENSION_INFO, &BlkMethods::setInputPortDimensionInfo,
     "Unexpected call to blkSetInputPortDimensionInfo"},
    {BLK_FLAG_SET_OUTPUT_PORT_DIMENSION_INFO, &BlkMethods::setOutputPortDimensionInfo,
     "Unexpected call to blkSetOutputPortDimensionInfo"},
    {BLK_FLAG_SET_INPUT_PORT_FRAME_DATA, &BlkMethods::setInputPortFrameData,
     "Unexpected call to blkSetInputPortFrameData"},
    {BLK_FLAG_SET_DEFAULT_PORT_DIMENSION_INFO, &BlkMethods::setDefaultPortDimensionInfo,
     "Unexpected call to blkSetDefaultPortDimensionInfo"},
    {BLK_FLAG_SET_DEFAULT_PORT_DATA_TYPES, &BlkMethods::setDefaultPortDataTypes,
     "Unexpected call to blkSetDefaultPortDataTypes"},
    {BLK_FLAG_SET_DEFAULT_PORT_COMPLEX_SIGNALS, &BlkMethods::setDefaultPortComplexSignals,
     "Unexpected call to blkSetDefaultPortComplexSignals"},
};

// ---- The set-up ----

void fillMethodTable(BlkStruct* blk) {
  BlkMethods& m = blk->methods;
  m.initializeSizes = initializeSizes;
  m.setInputPortDataType = setInputPortDataType;
  m.initializeSampleTimes = initializeSampleTimes;
  m.start = start;
  m.getTimeOfNextVarHit = getTimeOfNextVarHit;
  m.zeroCrossings = zeroCrossings;
  m.outputs = outputs;
  m.terminate = terminate;
}

// The simulator's structure, when input 2 carries one: its address in the
// bits of the first of two rows, the layout version in the second.
BlkStruct* simulatorBlock(const nxArray* a) {
  if (!a || !nxIsDouble(a) || nxIsComplex(a) || nxGetM(a) != 2 || nxGetNumberOfElements(a) < 2) return nullptr;
  const double* pr = nxGetPr(a);
  if (pr[1] != BLK_VERSION) return nullptr;
  BlkStruct* blk = nullptr;
  std::memcpy(&blk, &pr[0], sizeof blk);
  return blk;
}

// The simulator's check of an address. Looked for when the module loads, and
// absent in a host that has no simulator, which runs no block either.
#pragma weak blkIsLiveBlock
bool isLiveSimulatorBlock(const BlkStruct* blk) { return blkIsLiveBlock && blkIsLiveBlock(blk) != 0; }

// Port records of a structure the module made itself, in host memory of the
// call.
int makeOwnPorts(BlkPort*& records, int32_t& count, int32_t n) {
  if (n < 0) return 0;
  records = static_cast<BlkPort*>(nxCalloc(n ? static_cast<size_t>(n) : 1, sizeof(BlkPort)));
  count = n;
  return 1;
}
int ownInputPorts(BlkStruct* blk, int32_t n) { return makeOwnPorts(blk->inputPorts, blk->sizes.inputPorts, n); }
int ownOutputPorts(BlkStruct* blk, int32_t n) { return makeOwnPorts(blk->outputPorts, blk->sizes.outputPorts, n); }

BlkStruct* ownBlock(int nrhs, const nxArray* prhs[]) {
  auto* blk = static_cast<BlkStruct*>(nxCalloc(1, sizeof(BlkStruct)));
  blk->name = kBlockName;
  blk->path = kBlockName;
  blk->numDialogParamsGiven = nrhs - 4;
  blk->dialogParams = nrhs > 4 ? prhs + 4 : nullptr;
  blk->dialogParamAttributes = static_cast<uint32_t*>(nxCalloc(static_cast<size_t>(nrhs - 3), sizeof(uint32_t)));
  blk->regNumInputPorts = ownInputPorts;
  blk->regNumOutputPorts = ownOutputPorts;
  return blk;
}

bool isIntegerScalar(const nxArray* a) {
  if (!nxIsNumeric(a) || nxIsComplex(a) || nxGetM(a) != 1 || nxGetN(a) != 1) return false;
  const double v = nxGetScalar(a);
  return std::isfinite(v) && v == std::trunc(v);
}

static_assert(sizeof(BlkSizes) == BLK_NUM_SIZE_FIELDS * sizeof(uint32_t), "the size fields are 38 words");

nxArray* sizeAnswer(const BlkSizes& sizes) {
  uint32_t words[BLK_NUM_SIZE_FIELDS];
  std::memcpy(words, &sizes, sizeof words);
  nxArray* answer = nxCreateDoubleMatrix(BLK_NUM_SIZE_FIELDS, 1, nxREAL);
  double* pr = nxGetPr(answer);
  for (int i = 0; i < BLK_NUM_SIZE_FIELDS; ++i) {
    // The checksum words (16 to 19) and the options (24) are unsigned.
    const bool isUnsigned = (i >= 15 && i <= 18) || i == 23;
    pr[i] = isUnsigned ? static_cast<double>(words[i]) : static_cast<double>(static_cast<int32_t>(words[i]));
  }
  return answer;
}

}  // namespace

// ---- Port access, guarded ----

const void* blockInputPortSignal(BlkStruct* blk, int32_t port) {
  const int32_t count = blk->sizes.inputPorts;
  if (port < 0 || port >= count) {
    fatalBlockError(blk,
                    "Q-function '%s' in block '%s' is attempting to access the signal from input port '%d' in one its "
                    "methods. However, the Q-function's blkInitializeSizes routine has configured the block to have "
                    "only %d input port(s). The incorrect access will cause a segmentation violation. Please verify "
                    "that all calls to bsGetInputPort[Real]Signal[Ptrs]() are using port indices in the range "
                    "[0..%d].\n",
                    blk->name, blk->path, port + 1, count, count - 1);
    return nullptr;
  }
  const void* signal = blk->inputPorts[port].signal;
  if (!signal)
    fatalBlockError(blk,
                    "Q-function '%s' in block '%s' is attempting to access the signal from input port '%d' in one its "
                    "methods. However, the Q-function's blkInitializeSizes routine did not register the "
                    "bsSetInputPortDirectFeedThrough macro or the direct feedthrough flag has been set to zero. This "
                    "will cause a segmentation violation. Please verify that the bsSetInputPortDirectFeedThrough is "
                    "declared in blkInitializeSizes and the direct feedthrough flag is set to one when accessing the "
                    "input port signals in the blkOutputs and/or blkGetTimeOfNextVarHit method(s).",
                    blk->name, blk->path, port + 1);
  return signal;
}

void setBlockInputPortDirectFeedThrough(BlkStruct* blk, int32_t port, int32_t on) {
  const int32_t count = blk->sizes.inputPorts;
  if (port < 0 || port >= count) {
    fatalBlockError(blk,
                    "Q-function '%s' in block '%s' is setting or clearing the direct feedthrough flag for port %d. "
                    "However, the Q-function's blkInitializeSizes routine has configured the block to have only %d "
                    "input port(s). Setting of clearing the direct feedthrough flag for an invalid port index will "
                    "cause a segmentation violation. Please verify that all calls to bsSetInputPortDirectFeedThrough "
                    "are using port indices in the range [0..%d].\n",
                    blk->name, blk->path, port + 1, count, count - 1);
    return;
  }
  blk->inputPorts[port].directFeedThrough = on;
}

void handleBlockCallback(int flag, nxArray* block, int, nxArray*[], int, const nxArray*[]) {
  auto* blk = reinterpret_cast<BlkStruct*>(block);
  if (!blk) return;
  switch (flag) {
    case BLK_FLAG_INITIALIZE_SAMPLE_TIMES: initializeSampleTimes(blk); return;
    case BLK_FLAG_GET_TIME_OF_NEXT_VAR_HIT: getTimeOfNextVarHit(blk); return;
    case BLK_FLAG_OUTPUTS: outputs(blk); return;
    case BLK_FLAG_TERMINATE: terminate(blk); return;
    case BLK_FLAG_ZERO_CROSSINGS: zeroCrossings(blk); return;
    case BLK_FLAG_SET_INPUT_PORT_DATA_TYPE: setInputPortDataType(blk); return;
    case BLK_FLAG_START: start(blk); return;
    default: break;
  }
  for (const OptionalRoutine& r : kOptionalRoutines) {
    if (r.flag != flag) continue;
    if (const BlkMethod routine = blk->methods.*r.routine)
      routine(blk);
    else
      setError(blk, r.unexpected);
    return;
  }
  setError(blk, "Invalid flag encountered in trevanto");
}

void handleBlockSetup(int nlhs, nxArray* plhs[], int nrhs, const nxArray* prhs[]) {
  if (nrhs < 4) nuxErrMsgIdAndTxt("", "%s must be called with at least 4 right hand arguments", kIdentification);
  if (nlhs > 1) nuxErrMsgIdAndTxt("", "%s called with too many left hand arguments", kIdentification);
  if (!isIntegerScalar(prhs[3]))
    nuxErrMsgIdAndTxt("", "The 4th right hand argument, FLAG, passed to %s must be an integer", kIdentification);
  if (nxGetScalar(prhs[3]) != 0) nuxErrMsgIdAndTxt("", "Invalid flag passed to %s", kIdentification);

  BlkStruct* blk = simulatorBlock(prhs[1]);
  const bool own = !blk;
  if (blk) {
    // Any host program can pass an address: only one of a block the
    // simulator runs is read, or written.
    if (!isLiveSimulatorBlock(blk))
      nuxErrMsgIdAndTxt("", "%s was passed a block structure address that names no live block", kIdentification);
    if (!blk->name || std::strcmp(blk->name, kBlockName) != 0)
      nuxErrMsgIdAndTxt("",
                        "Q-function name mismatch. Name in source is \"#define Q_FUNCTION_NAME %s\", whereas name of "
                        "the Q-function NUX file is \"%s\". The source needs to be updated",
                        kBlockName, blk->name ? blk->name : "");
    fillMethodTable(blk);
  } else {
    blk = ownBlock(nrhs, prhs);
  }
  blk->sizes.version = BLK_VERSION;
  initializeSizes(blk);
  // The simulator reads a failure from its own structure; a structure made
  // for this call alone has nobody else to tell.
  if (own && blk->errorText) nuxErrMsgIdAndTxt("", "%s", blk->errorText);
  blk->sizes.options |= kSetUpOption;
  plhs[0] = sizeAnswer(blk->sizes);
}

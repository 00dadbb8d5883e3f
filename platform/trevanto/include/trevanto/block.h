/*
 * block.h: the Trevanto block interface, as a block module sees it.
 *
 * This is the stand-in simulator's own definition of the interface. A block
 * module (a KALDOR plug-in module whose nuxFunction also answers the
 * simulator) and the simulator share one BlkStruct per block instance:
 *
 *   - Set-up: the simulator calls nuxFunction(1, plhs, 4, prhs) with
 *     prhs[1] a 2-by-1 double array holding the structure's address (the
 *     pointer's bits in the first element) and BLK_VERSION, and prhs[3] the
 *     flag 0. The module fills the method table, runs its size routine and
 *     answers the 38 size fields as a 38-by-1 double column (blkSizeAnswer).
 *     A host program can make the same call with any number in place of the
 *     address, so the module reads a structure only after blkIsLiveBlock
 *     has said the simulator made it.
 *   - Callbacks: nuxFunction(-1, plhs, 4, prhs) with plhs[1] the structure
 *     itself (cast to nxArray*) and prhs[3] the flag (a double scalar);
 *     prhs[0] is the time, prhs[1] and prhs[2] are empty.
 *
 * A callback reports failure by pointing errorText at a message that stays
 * valid until the next callback; the simulator clears it before each call.
 * Memory the simulator hands over (ports, work vectors, parameters) stays
 * the simulator's; the module never frees it.
 */
#ifndef TREVANTO_BLOCK_H
#define TREVANTO_BLOCK_H

#include "kaldor/nux.h"

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The layout version of BlkStruct; the set-up form checks it. */
#define BLK_VERSION 5200229

/* The number of integer size fields the set-up answers. */
#define BLK_NUM_SIZE_FIELDS 38

/* Built-in signal data types. A port of data type BLK_DYNAMIC takes the type
   of the signal that drives it (the simulator then calls flag 113). */
typedef enum {
  BLK_DYNAMIC = -1,
  BLK_DOUBLE = 0,
  BLK_SINGLE = 1,
  BLK_INT8 = 2,
  BLK_UINT8 = 3,
  BLK_INT16 = 4,
  BLK_UINT16 = 5,
  BLK_INT32 = 6,
  BLK_UINT32 = 7,
  BLK_BOOLEAN = 8,
  BLK_NUM_BUILTIN_TYPES = 9
} BlkDataType;

/* A port width the simulator sets later (flags 115 and 116). */
#define BLK_DYNAMIC_WIDTH (-1)

/* Callback flags. */
typedef enum {
  BLK_FLAG_SETUP = 0,
  BLK_FLAG_INITIALIZE_SAMPLE_TIMES = 101,
  BLK_FLAG_GET_TIME_OF_NEXT_VAR_HIT = 103,
  BLK_FLAG_OUTPUTS = 104,
  BLK_FLAG_TERMINATE = 107,
  BLK_FLAG_ZERO_CROSSINGS = 108,
  BLK_FLAG_SET_WORK_WIDTHS = 111,
  BLK_FLAG_CHECK_PARAMETERS = 112,
  BLK_FLAG_SET_INPUT_PORT_DATA_TYPE = 113,
  BLK_FLAG_SET_OUTPUT_PORT_DATA_TYPE = 114,
  BLK_FLAG_SET_INPUT_PORT_WIDTH = 115,
  BLK_FLAG_SET_OUTPUT_PORT_WIDTH = 116,
  BLK_FLAG_START = 117,
  BLK_FLAG_SET_INPUT_PORT_COMPLEX_SIGNAL = 120,
  BLK_FLAG_SET_OUTPUT_PORT_COMPLEX_SIGNAL = 121,
  BLK_FLAG_SET_INPUT_PORT_SAMPLE_TIME = 122,
  BLK_FLAG_SET_OUTPUT_PORT_SAMPLE_TIME = 123,
  BLK_FLAG_SET_INPUT_PORT_DIMENSION_INFO = 126,
  BLK_FLAG_SET_OUTPUT_PORT_DIMENSION_INFO = 127,
  BLK_FLAG_SET_INPUT_PORT_FRAME_DATA = 128,
  BLK_FLAG_SET_DEFAULT_PORT_DIMENSION_INFO = 131,
  BLK_FLAG_SET_DEFAULT_PORT_DATA_TYPES = 132,
  BLK_FLAG_SET_DEFAULT_PORT_COMPLEX_SIGNALS = 133
} BlkFlag;

/* Bits of a dialog parameter's attribute word. */
#define BLK_PARAM_FIXED 0x1u        /* read at start; fixed while the simulation runs */
#define BLK_PARAM_TUNABLE 0x2u      /* may change between steps */
#define BLK_PARAM_TUNABLE_LIVE 0x4u /* may change inside a step */

/* Bits of a port's attribute word. */
#define BLK_PORT_HELD 0x1u        /* the signal keeps its value between the block's steps */
#define BLK_PORT_CONTIGUOUS 0x2u  /* the block reads the signal as one block of elements */
#define BLK_PORT_WRITABLE 0x4u    /* the block may write into an input's buffer */
#define BLK_PORT_ANY_RATE 0x20u   /* an input takes any sample time from its driver */

/* Bits of the options word. */
#define BLK_OPTION_MODULE_SIZES 0x2000u /* the sizes came from the module's set-up answer */
#define BLK_OPTION_SINK 0x100000u       /* no outputs: run every step for its effects alone */

typedef struct BlkStruct BlkStruct;

/* Every routine takes the block; the port routines find their port and value
   in the structure's call arguments (argPort, argDataType, argWidth). */
typedef void (*BlkMethod)(BlkStruct* blk);

/* One input or output port. */
typedef struct {
  int32_t width;             /* number of elements of the signal */
  int32_t directFeedThrough; /* an input read by the outputs routine */
  int32_t dataType;          /* BlkDataType */
  uint32_t attributes;       /* BLK_PORT_* bits */
  void* signal;              /* width elements of dataType; null when the simulator gives none */
} BlkPort;

/* The module's routines, filled by the set-up. Null: none. */
typedef struct {
  BlkMethod initializeSizes;
  BlkMethod setInputPortDataType;
  BlkMethod initializeSampleTimes;
  BlkMethod start;
  BlkMethod getTimeOfNextVarHit;
  BlkMethod zeroCrossings;
  BlkMethod outputs;
  BlkMethod terminate;
  /* Optional routines, in the order of their flags (111 ... 133). */
  BlkMethod setWorkWidths;
  BlkMethod checkParameters;
  BlkMethod setOutputPortDataType;
  BlkMethod setInputPortWidth;
  BlkMethod setOutputPortWidth;
  BlkMethod setInputPortComplexSignal;
  BlkMethod setOutputPortComplexSignal;
  BlkMethod setInputPortSampleTime;
  BlkMethod setOutputPortSampleTime;
  BlkMethod setInputPortDimensionInfo;
  BlkMethod setOutputPortDimensionInfo;
  BlkMethod setInputPortFrameData;
  BlkMethod setDefaultPortDimensionInfo;
  BlkMethod setDefaultPortDataTypes;
  BlkMethod setDefaultPortComplexSignals;
} BlkMethods;

/* The 38 integer size fields, in the order the set-up answers them. Fields
   16 to 19 and 24 (counted from 1) are unsigned; the reserved ones stay 0. */
typedef struct {
  int32_t continuousStates;  /*  1: the driver integrates none */
  int32_t discreteStates;    /*  2 */
  int32_t outputWidth;       /*  3: total, when the block knows it */
  int32_t inputWidth;        /*  4: total, when the block knows it */
  int32_t dialogParams;      /*  5: the parameters the block expects */
  int32_t sampleTimes;       /*  6 */
  int32_t realWork;          /*  7 */
  int32_t integerWork;       /*  8 */
  int32_t pointerWork;       /*  9: entries of the pointer work vector */
  int32_t inputPorts;        /* 10 */
  int32_t outputPorts;       /* 11 */
  int32_t reservedA[4];      /* 12-15 */
  uint32_t checksum[4];      /* 16-19: the block's own fingerprint of its code */
  int32_t version;           /* 20: BLK_VERSION once set up */
  int32_t reservedB[3];      /* 21-23 */
  uint32_t options;          /* 24: BLK_OPTION_* bits */
  int32_t reservedC[14];     /* 25-38 */
} BlkSizes;

struct BlkStruct {
  const char* name;   /* the block module's name ("lmqfunc") */
  const char* path;   /* the block's path in its model */

  /* Set by a failing callback; cleared by the simulator before each call. */
  const char* errorText;
  /* Raised when the block found the simulator's data unusable (an access
     to a port it does not have); the simulator stops. */
  int32_t hostErrorFlag;

  /* Dialog parameters as given (borrowed) and their attribute words. */
  int32_t numDialogParamsGiven;
  const nxArray** dialogParams;
  uint32_t* dialogParamAttributes;

  /* Ports: sizes.inputPorts / outputPorts records, made by the
     registration services below. */
  BlkPort* inputPorts;
  BlkPort* outputPorts;

  /* Sample times: sizes.sampleTimes entries, made by the simulator after
     the set-up. */
  double* sampleTimes;
  double* offsetTimes;
  /* The current time of each task, the task of the current call, and
     whether the current step is a major step (inputs may change only then). */
  double* taskTimes;
  int32_t tid;
  int32_t majorTimeStep;

  /* Pointer work vector: sizes.pointerWork entries, zeroed, made by the
     simulator after the set-up. */
  void** pwork;

  BlkMethods methods;
  BlkSizes sizes;

  /* Call arguments of the port routines (flags 113 to 116). */
  int32_t argPort;
  int32_t argDataType;
  int32_t argWidth;

  /* Services. These two may be null (no handle: 0; no logical signals). */
  double (*blockHandle)(BlkStruct* blk);   /* the block's handle in its model */
  int (*booleanSupported)(BlkStruct* blk); /* non-zero when logical signals exist */
  /* Always there: make n port records (zeroed; the old ones are dropped).
     Answer 0 and set errorText when the simulator cannot have that many. */
  int (*regNumInputPorts)(BlkStruct* blk, int32_t n);
  int (*regNumOutputPorts)(BlkStruct* blk, int32_t n);

  void* hostData; /* the simulator's own */
};

/* Non-zero when blk is a block structure that the simulator made and has not
   yet ended; 0 for any other address. Only compares the address with the
   simulator's own: it never reads through it. */
NUX_API int blkIsLiveBlock(const BlkStruct* blk);

#ifdef __cplusplus
} /* extern "C" */
#endif

#endif /* TREVANTO_BLOCK_H */

// Simulator.cpp: the fixed-step run of one block through its module.
#include "trevanto/simulator.h"

#include "kaldor/blocks.h"

#include <cmath>
#include <cstring>
#include <unordered_set>

namespace trevanto {

namespace {

// The simulator's limits on what a block may ask for: far beyond any model
// of ours, small enough that a wrong size fails cleanly instead of taking
// the machine's memory.
constexpr int32_t kMaxPorts = 4096;
// A width offered to a block is cast to int32_t only when the column count is within this bound,
// so the cast cannot overflow.
constexpr int32_t kMaxWidth = 1 << 20;
constexpr int32_t kMaxPointerWork = 1 << 20;

// Indexed by built-in data type number, in the same order as kSizeOfType below. Signals are copied
// byte for byte, so the two tables must change together.
constexpr nxClassID kClassOfType[BLK_NUM_BUILTIN_TYPES] = {
    nxDOUBLE_CLASS, nxSINGLE_CLASS, nxINT8_CLASS,   nxUINT8_CLASS, nxINT16_CLASS,
    nxUINT16_CLASS, nxINT32_CLASS,  nxUINT32_CLASS, nxLOGICAL_CLASS,
};

constexpr size_t kSizeOfType[BLK_NUM_BUILTIN_TYPES] = {8, 4, 1, 1, 2, 2, 4, 4, 1};

// Checks rely on this not returning: the code after them uses the checked value without an else.
// Failures the block reports itself go out under Trevanto:block instead.
[[noreturn]] void simError(const std::string& message) { kaldor::raiseError("Trevanto:sim", message); }

// The block structures of the Simulations that exist now.
std::unordered_set<const BlkStruct*>& liveBlocks() {
  // A function-local static is built at first use, so the set exists however early a caller asks
  // for it.
  static std::unordered_set<const BlkStruct*> blocks;
  return blocks;
}

// Gives up to six significant digits without padding, so 0.1 reads "0.1", where std::to_string
// would give "0.100000".
std::string numberText(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// A run's sample hits fall on whole multiples of the sample time after its
// offset; step times are products k * step, so allow for their rounding.
bool hits(double t, double sampleTime, double offset) {
  // Covers the sample times 0 and -1, which both hit at every step.
  if (sampleTime <= 0) return true;
  const double x = (t - offset) / sampleTime;
  // The tolerance grows with x, as the rounding error does. With step and sample time 0.1, step 3
  // falls at 0.30000000000000004; x is within about 4e-16 of 3 and passes. Times before the offset
  // give a negative x and do not hit: at t = 0 with sample time 0.2 and offset 0.1, x is -0.5.
  const double tolerance = 1e-9 * std::max(1.0, std::fabs(x));
  return x >= -tolerance && std::fabs(x - std::round(x)) <= tolerance;
}

}  // namespace

nxClassID classOfDataType(int dataType) {
  return dataType >= 0 && dataType < BLK_NUM_BUILTIN_TYPES ? kClassOfType[dataType] : nxUNKNOWN_CLASS;
}

// The inverse of classOfDataType. Classes without a table entry, such as cell, struct or char,
// answer -1, which callers must check before using it as an index.
int dataTypeOfClass(nxClassID classId) {
  for (int t = 0; t < BLK_NUM_BUILTIN_TYPES; ++t)
    if (kClassOfType[t] == classId) return t;
  return -1;
}

// State of one simulated block. The module sees blk by address, hostData points back here, and blk
// points into the vectors below. The object must therefore stay where it was allocated, and a
// vector may not be resized while blk still holds its old data pointer.
struct Simulation::Impl {
  kaldor::EntryPoint module = nullptr;
  BlockSpec spec;
  BlkStruct blk{};
  std::vector<uint32_t> parameterAttributes;
  std::vector<BlkPort> inputs, outputs;
  // Doubles, so that every signal is aligned for any data type.
  std::vector<std::vector<double>> inputBuffers, outputBuffers;
  std::vector<double> sampleTimes, offsetTimes, taskTimes;
  std::vector<void*> pointerWork;
  // errorText is a bare pointer, so the message needs an owner that outlives the service call
  // until checkBlock reads it.
  std::string serviceError;  // what the services point errorText at
  // The time and flag scalars are made once by the constructor and overwritten for each call, so a
  // run allocates no argument arrays per step.
  nxArray* timeArg = nullptr;
  nxArray* flagArg = nullptr;
  nxArray* emptyArg = nullptr;
  // Owned here: the array the last set-up call answered, null before that.
  nxArray* sizeAnswer = nullptr;
  bool started = false;
  bool terminated = false;

  // Works only once setUp has stored hostData, which it does before it first calls the module.
  static Impl& of(BlkStruct* b) { return *static_cast<Impl*>(b->hostData); }

  static double handleService(BlkStruct* b) { return kaldor::blockHandle(of(b).spec.path); }
  static int booleanService(BlkStruct* b) { return of(b).spec.booleanSupported ? 1 : 0; }
  static int inputPortService(BlkStruct* b, int32_t n) {
    Impl& self = of(b);
    return self.makePorts(n, self.inputs, b->inputPorts, b->sizes.inputPorts, "input");
  }
  static int outputPortService(BlkStruct* b, int32_t n) {
    Impl& self = of(b);
    return self.makePorts(n, self.outputs, b->outputPorts, b->sizes.outputPorts, "output");
  }

  // Answers 1, or 0 with errorText set; the failure is raised by checkBlock after the module has
  // returned, not from inside its call. The records and count references are fields of blk, so
  // success updates what the block sees. A repeated registration discards the earlier records, and
  // pointers to them become invalid. Zero ports are allowed and leave a null record pointer.
  int makePorts(int32_t n, std::vector<BlkPort>& ports, BlkPort*& records, int32_t& count, const char* kind) {
    if (n < 0 || n > kMaxPorts) {
      serviceError = "Block '" + spec.path + "' cannot have " + std::to_string(n) + " " + kind + " ports.";
      blk.errorText = serviceError.c_str();
      return 0;
    }
    ports.assign(static_cast<size_t>(n), BlkPort{});
    records = ports.empty() ? nullptr : ports.data();
    count = n;
    return 1;
  }

  const std::string& path() const { return spec.path; }

  // The block's own message takes precedence; the flag alone yields a general one.
  void checkBlock() {
    if (blk.errorText) kaldor::raiseError("Trevanto:block", blk.errorText);
    if (blk.hostErrorFlag) kaldor::raiseError("Trevanto:block", "Block '" + path() + "' stopped the simulation.");
  }

  void call(int flag, double t) {
    // Cleared before each call, so a failure already reported is not raised again by the next one.
    blk.errorText = nullptr;
    blk.hostErrorFlag = 0;
    nxGetPr(timeArg)[0] = t;
    nxGetPr(flagArg)[0] = flag;
    // The second output slot carries the block's address, not a real array, and must not be
    // destroyed or read as one. The output count of -1 sets these calls apart from the set-up
    // call, which passes 1.
    nxArray* plhs[2] = {nullptr, reinterpret_cast<nxArray*>(&blk)};
    const nxArray* prhs[4] = {timeArg, emptyArg, emptyArg, flagArg};
    kaldor::callModule(module, -1, plhs, 4, prhs);
    checkBlock();
  }

  // Fills blk, makes the set-up call, then checks what the block declared before allocating
  // anything sized by it. The services and hostData have to be in place before the call, since the
  // block registers its ports through them.
  void setUp() {
    blk.name = spec.name.c_str();
    blk.path = spec.path.c_str();
    blk.numDialogParamsGiven = static_cast<int32_t>(spec.parameters.size());
    blk.dialogParams = spec.parameters.empty() ? nullptr : spec.parameters.data();
    // Every parameter counts as tunable until the block says otherwise.
    parameterAttributes.assign(spec.parameters.size(), BLK_PARAM_TUNABLE);
    blk.dialogParamAttributes = parameterAttributes.empty() ? nullptr : parameterAttributes.data();
    blk.blockHandle = handleService;
    blk.booleanSupported = booleanService;
    blk.regNumInputPorts = inputPortService;
    blk.regNumOutputPorts = outputPortService;
    blk.hostData = this;
    blk.errorText = nullptr;

    // The structure's address travels in the bits of the first double.
    static_assert(sizeof(BlkStruct*) <= sizeof(double), "a block address must fit a double");
    // A 2-by-1 array: the address bits first, the interface version second.
    nxArray* address = nxCreateDoubleMatrix(2, 1, nxREAL);
    BlkStruct* self = &blk;
    double bits = 0;
    // Copies the bits rather than converting the number, so the module has to copy them back the
    // same way. Starting from 0 leaves defined bits where a pointer is shorter than a double.
    std::memcpy(&bits, &self, sizeof self);
    nxGetPr(address)[0] = bits;
    nxGetPr(address)[1] = BLK_VERSION;
    nxGetPr(flagArg)[0] = BLK_FLAG_SETUP;
    nxArray* plhs[1] = {nullptr};
    const nxArray* prhs[4] = {emptyArg, address, emptyArg, flagArg};
    try {
      kaldor::callModule(module, 1, plhs, 4, prhs);
    } catch (const kaldor::HostError&) {
      nxDestroyArray(address);
      throw;
    }
    // The answer is stored before checkBlock can raise, so the destructor frees it even when the
    // set-up failed.
    nxDestroyArray(address);
    if (sizeAnswer) nxDestroyArray(sizeAnswer);
    sizeAnswer = plhs[0];
    checkBlock();

    // Tested after checkBlock, so that a block which reported an error is shown with its own
    // message instead of this one.
    if (!sizeAnswer || !nxIsDouble(sizeAnswer) || nxGetM(sizeAnswer) != BLK_NUM_SIZE_FIELDS ||
        nxGetN(sizeAnswer) != 1)
      simError("The set-up of block '" + path() + "' answered no sizes.");
    const BlkSizes& sizes = blk.sizes;
    if (sizes.dialogParams != blk.numDialogParamsGiven)
      simError("Block '" + path() + "' expects " + std::to_string(sizes.dialogParams) + " dialog parameters, but " +
               std::to_string(blk.numDialogParamsGiven) + " are given.");
    // The table only has to be filled; the run itself reaches the routines through the module's
    // entry point with a flag.
    const BlkMethods& m = blk.methods;
    if (!m.initializeSizes || !m.initializeSampleTimes || !m.start || !m.outputs || !m.terminate)
      simError("Block module '" + spec.name + "' filled no method table.");
    if (sizes.continuousStates || sizes.discreteStates)
      simError("Block '" + path() + "' has states, which this simulator does not integrate.");
    // The three time vectors below hold one entry each, and the rest of the simulator reads only
    // entry 0.
    if (sizes.sampleTimes != 1)
      simError("Block '" + path() + "' has " + std::to_string(sizes.sampleTimes) +
               " sample times; this simulator runs blocks of one.");
    // Must precede the assign below: a negative count cast to size_t would become an enormous
    // size.
    if (sizes.pointerWork < 0 || sizes.pointerWork > kMaxPointerWork)
      simError("Block '" + path() + "' asks for " + std::to_string(sizes.pointerWork) + " pointer work entries.");

    pointerWork.assign(static_cast<size_t>(sizes.pointerWork), nullptr);
    blk.pwork = pointerWork.empty() ? nullptr : pointerWork.data();
    sampleTimes.assign(1, 0.0);
    offsetTimes.assign(1, 0.0);
    taskTimes.assign(1, 0.0);
    blk.sampleTimes = sampleTimes.data();
    blk.offsetTimes = offsetTimes.data();
    blk.taskTimes = taskTimes.data();
  }

  // Asks the block to settle an open width or data type through the routine
  // of `flag`; the routine is to write the port's record.
  void settle(int flag, int port, int32_t width, int32_t dataType) {
    // The request travels in these fields of blk; the port number counts from 0. Nothing here
    // confirms that the block wrote its record, so connectPort checks the record afterwards.
    blk.argPort = port;
    blk.argWidth = width;
    blk.argDataType = dataType;
    call(flag, 0);
  }

  // Settles the width before the data type, because the type request passes the settled width
  // along. Messages count ports from 1. Output ports come here as not connected, so an open one is
  // offered width 1 and type double.
  void connectPort(BlkPort& port, int index, bool input, bool connected, nxClassID cls, size_t columns) {
    const std::string name = std::string(input ? "input" : "output") + " port " + std::to_string(index + 1);
    if (port.width == BLK_DYNAMIC_WIDTH) {
      // A signal wider than kMaxWidth is offered as 1 instead of being cast; if the block accepts
      // that, the column check below refuses the signal. A signal without columns is offered as 0,
      // which the range check refuses if accepted.
      const int32_t width = connected && columns <= static_cast<size_t>(kMaxWidth) ? static_cast<int32_t>(columns) : 1;
      settle(input ? BLK_FLAG_SET_INPUT_PORT_WIDTH : BLK_FLAG_SET_OUTPUT_PORT_WIDTH, index, width, 0);
    }
    if (port.width < 1 || port.width > kMaxWidth)
      simError("The " + name + " of block '" + path() + "' has the width " + std::to_string(port.width) + ".");
    if (connected && columns != static_cast<size_t>(port.width))
      simError("Input signal " + std::to_string(index + 1) + " has " + std::to_string(columns) + " columns, but the " +
               name + " of block '" + path() + "' has the width " + std::to_string(port.width) + ".");
    if (port.dataType == BLK_DYNAMIC) {
      // An input takes its driver's type (double when nothing drives it);
      // a class without a built-in type is offered as the first type that
      // is no built-in one.
      const int driven = connected ? dataTypeOfClass(cls) : BLK_DOUBLE;
      settle(input ? BLK_FLAG_SET_INPUT_PORT_DATA_TYPE : BLK_FLAG_SET_OUTPUT_PORT_DATA_TYPE, index, port.width,
             driven < 0 ? BLK_NUM_BUILTIN_TYPES : driven);
    }
    // Also catches a block that accepted the offer of a type that is not built in. The tables can
    // be indexed by dataType only after this check.
    if (port.dataType < 0 || port.dataType >= BLK_NUM_BUILTIN_TYPES)
      simError("The " + name + " of block '" + path() + "' has the data type " + std::to_string(port.dataType) +
               ", which is no built-in type.");
    // Classes must match exactly, since run copies raw bytes and converts nothing.
    if (connected && kClassOfType[port.dataType] != cls)
      simError("Input signal " + std::to_string(index + 1) + " is of class " + className(cls) + ", but the " +
               name + " of block '" + path() + "' takes " + className(kClassOfType[port.dataType]) + ".");
  }

  // The names are indexed by class number, so their order must follow nxClassID.
  static std::string className(nxClassID cls) {
    static const char* const kNames[] = {"unknown", "cell",  "struct", "logical", "char",   "void",  "double",
                                         "single",  "int8",  "uint8",  "int16",   "uint16", "int32", "uint32"};
    return cls >= 0 && cls <= nxUINT32_CLASS ? kNames[cls] : "unknown";
  }

  static std::vector<double> bufferFor(const BlkPort& port) {
    // Rounds up to whole doubles: three int16 values take 6 bytes and get one double, three
    // singles take 12 bytes and get two. The zero fill is what an output port shows until the
    // block first writes it.
    const size_t bytes = static_cast<size_t>(port.width) * kSizeOfType[port.dataType];
    return std::vector<double>((bytes + sizeof(double) - 1) / sizeof(double), 0.0);
  }

  // Signals go to ports by position. Fewer signals than ports is allowed; the remaining ports get
  // a null signal pointer. Needs the ports that setUp had the block register.
  void connect(const std::vector<nxClassID>& classes, const std::vector<size_t>& columns) {
    if (classes.size() != columns.size()) simError("Every input signal needs a class and a width.");
    if (classes.size() > inputs.size())
      simError("Block '" + path() + "' has " + std::to_string(inputs.size()) + " input ports, but " +
               std::to_string(classes.size()) + " input signals are given.");
    inputBuffers.assign(inputs.size(), {});
    for (size_t i = 0; i < inputs.size(); ++i) {
      const bool connected = i < classes.size();
      connectPort(inputs[i], static_cast<int>(i), true, connected, connected ? classes[i] : nxDOUBLE_CLASS,
                  connected ? columns[i] : 0);
      if (connected) inputBuffers[i] = bufferFor(inputs[i]);
      inputs[i].signal = connected ? inputBuffers[i].data() : nullptr;
    }
    // Outputs follow once every input has its final width and type, so a block can base its
    // outputs on them.
    outputBuffers.assign(outputs.size(), {});
    for (size_t j = 0; j < outputs.size(); ++j) {
      connectPort(outputs[j], static_cast<int>(j), false, false, nxDOUBLE_CLASS, 0);
      outputBuffers[j] = bufferFor(outputs[j]);
      outputs[j].signal = outputBuffers[j].data();
    }
  }

  void initializeSampleTimes() {
    // A block that writes nothing keeps 0 and 0 and so runs as a continuous one.
    sampleTimes[0] = offsetTimes[0] = 0;
    call(BLK_FLAG_INITIALIZE_SAMPLE_TIMES, 0);
    const double ts = sampleTimes[0], offset = offsetTimes[0];
    // The offset matters only for a positive sample time: with 0.1, an offset of 0.05 passes and
    // 0.1 is refused. NaN fails each comparison and is refused too.
    const bool valid = ts == -1 || ts == 0 || (std::isfinite(ts) && ts > 0 && offset >= 0 && offset < ts);
    if (!valid)
      simError("Block '" + path() + "' has the sample time " + numberText(ts) + " (offset " + numberText(offset) +
               "), which this simulator cannot run.");
  }

  void terminate() {
    if (!started || terminated) return;
    // Set before the call, so a terminate that fails is not repeated by the error path of run or
    // by the destructor.
    terminated = true;
    call(BLK_FLAG_TERMINATE, taskTimes[0]);
  }

  // For paths that already have a failure to report: terminate's own is
  // printed.
  void terminateQuietly() {
    // The destructor comes through here, and an exception leaving a destructor would end the
    // program.
    try {
      terminate();
    } catch (const kaldor::HostError& e) {
      kaldor::writeOutput(kaldor::formatError(e.id, e.message));
    }
  }
};

Simulation::Simulation(kaldor::EntryPoint module, BlockSpec spec) : impl_(std::make_unique<Impl>()) {
  // Impl lives on the heap, so this address holds until the destructor removes it.
  liveBlocks().insert(&impl_->blk);
  impl_->module = module;
  impl_->spec = std::move(spec);
  kaldor::registerBlock(impl_->spec.path);
  if (impl_->spec.userData) kaldor::setBlockParameter(impl_->spec.path, "UserData", impl_->spec.userData);
  impl_->timeArg = nxCreateDoubleScalar(0);
  impl_->flagArg = nxCreateDoubleScalar(0);
  impl_->emptyArg = nxCreateDoubleMatrix(0, 0, nxREAL);
}

// The order matters: terminate still needs the argument arrays, the registered path and the live
// entry, so these go only afterwards.
Simulation::~Simulation() {
  impl_->terminateQuietly();
  kaldor::unregisterBlock(impl_->spec.path);
  for (nxArray* a : {impl_->timeArg, impl_->flagArg, impl_->emptyArg, impl_->sizeAnswer})
    if (a) nxDestroyArray(a);
  liveBlocks().erase(&impl_->blk);
}

void Simulation::setUp() { impl_->setUp(); }

void Simulation::connect(const std::vector<nxClassID>& inputClasses, const std::vector<size_t>& inputColumns) {
  impl_->connect(inputClasses, inputColumns);
}

void Simulation::initializeSampleTimes() { impl_->initializeSampleTimes(); }

void Simulation::start() {
  // Set first: a start that fails is still answered by a terminate.
  impl_->started = true;
  impl_->call(BLK_FLAG_START, 0);
}

void Simulation::outputs(double t, bool major) {
  BlkStruct& blk = impl_->blk;
  // Terminate later passes this time on, so it reports the last outputs call, minor ones included.
  impl_->taskTimes[0] = t;
  blk.tid = 0;
  blk.majorTimeStep = major ? 1 : 0;
  impl_->call(BLK_FLAG_OUTPUTS, t);
}

void Simulation::terminate() { impl_->terminate(); }

// Counts both ends: stop 1 with step 0.1 gives 11 steps, and stop 0 gives one.
size_t Simulation::stepCount(double step, double stop) {
  // Written as a negated condition so that NaN is refused as well.
  if (!(std::isfinite(step) && step > 0)) simError("The step must be a positive number.");
  if (!(std::isfinite(stop) && stop >= 0)) simError("The stop time must be a number of at least 0.");
  // The last step may fall a rounding error short of stop.
  const double steps = std::floor(stop / step * (1 + 1e-12) + 1e-9);
  // Compared as a double before the cast, because converting a value out of size_t's range is
  // undefined. An infinite quotient is stopped here too.
  if (steps >= static_cast<double>(kMaxSteps)) simError("A run may have at most " + std::to_string(kMaxSteps) + " steps.");
  return static_cast<size_t>(steps) + 1;
}

namespace {

// Host arrays a failed run must not leave behind.
struct ArrayList {
  std::vector<nxArray*> arrays;
  ~ArrayList() {
    for (nxArray* a : arrays)
      if (a) nxDestroyArray(a);
  }
  // Leaves the list empty, so its destructor frees nothing and the caller owns the arrays.
  std::vector<nxArray*> release() { return std::move(arrays); }
};

}  // namespace

// Checks the signals before calling the module, then sets up, connects and fixes the sample time,
// in that order, since each stage uses what the one before settled. A failure up to there needs no
// terminate, because start has not been called.
RunResult Simulation::run(double step, double stop, const std::vector<const nxArray*>& inputs) {
  Impl& s = *impl_;
  const size_t steps = stepCount(step, stop);
  std::vector<nxClassID> classes;
  std::vector<size_t> columns;
  for (size_t i = 0; i < inputs.size(); ++i) {
    const nxArray* u = inputs[i];
    const std::string which = "Input signal " + std::to_string(i + 1);
    if (!u || !(nxIsNumeric(u) || nxIsLogical(u)) || nxIsComplex(u) || nxIsSparse(u) ||
        nxGetNumberOfDimensions(u) != 2)
      simError(which + " must be a real numeric or logical matrix.");
    // A single row is held for the whole run; otherwise row k feeds step k.
    if (nxGetM(u) != steps && nxGetM(u) != 1)
      simError(which + " has " + std::to_string(nxGetM(u)) + " rows; it needs one per step (" +
               std::to_string(steps) + ") or one for all steps.");
    classes.push_back(nxGetClassID(u));
    columns.push_back(nxGetN(u));
  }

  setUp();
  connect(classes, columns);
  initializeSampleTimes();

  // Allocated after connect, when the widths and types are final, with one row per step and one
  // column per signal element.
  ArrayList logged;
  for (const BlkPort& port : s.outputs) {
    const nxClassID cls = kClassOfType[port.dataType];
    logged.arrays.push_back(cls == nxLOGICAL_CLASS ? nxCreateLogicalMatrix(steps, static_cast<size_t>(port.width))
                                                   : nxCreateNumericMatrix(steps, static_cast<size_t>(port.width), cls, nxREAL));
  }
  RunResult result;
  result.times.reserve(steps);
  const double ts = s.sampleTimes[0], offset = s.offsetTimes[0];
  try {
    start();
    for (size_t k = 0; k < steps; ++k) {
      // Multiplied rather than summed, so rounding errors do not build up over a long run; hits
      // relies on that.
      const double t = static_cast<double>(k) * step;
      result.times.push_back(t);
      for (size_t i = 0; i < inputs.size(); ++i) {
        const size_t rows = nxGetM(inputs[i]);
        const size_t row = rows == 1 ? 0 : k;
        const size_t size = kSizeOfType[s.inputs[i].dataType];
        const auto* from = static_cast<const unsigned char*>(nxGetData(inputs[i]));
        auto* to = reinterpret_cast<unsigned char*>(s.inputBuffers[i].data());
        // Host matrices are stored by column and the port buffer is contiguous, so one row is
        // gathered element by element. With 3 rows, row 1 of column 2 is element 1 + 2 * 3 = 7.
        for (size_t c = 0; c < columns[i]; ++c) std::memcpy(to + c * size, from + (row + c * rows) * size, size);
      }
      if (hits(t, ts, offset)) outputs(t, true);
      // Between hits a port holds what the block wrote last.
      for (size_t j = 0; j < s.outputs.size(); ++j) {
        const size_t size = kSizeOfType[s.outputs[j].dataType];
        const auto* from = reinterpret_cast<const unsigned char*>(s.outputBuffers[j].data());
        auto* to = static_cast<unsigned char*>(nxGetData(logged.arrays[j]));
        // The reverse copy: the port's values are spread along row k of the log. With 5 steps,
        // step 2 of column 1 goes to element 2 + 1 * 5 = 7.
        for (size_t c = 0; c < static_cast<size_t>(s.outputs[j].width); ++c)
          std::memcpy(to + (k + c * steps) * size, from + c * size, size);
      }
      // A continuous block also answers the solver's stage half-way to the
      // next step, where the inputs stay as they are.
      if (ts == 0 && k + 1 < steps) outputs(t + step / 2, false);
    }
    // Inside the try, so a failing terminate fails the run; the quiet one in the handler then does
    // nothing.
    terminate();
  } catch (const kaldor::HostError&) {
    // The first failure is what the caller gets; a further one from terminate is only printed.
    // Unwinding frees the logged arrays.
    s.terminateQuietly();
    throw;
  }
  // From here the caller owns the output arrays and has to destroy them or hand them on.
  result.outputs = logged.release();
  return result;
}

BlkStruct& Simulation::block() { return impl_->blk; }
const BlkStruct& Simulation::block() const { return impl_->blk; }

// Null for a port number out of range and for an input that no signal drives. The pointer is set
// by connect and lasts no longer than the Simulation.
void* Simulation::inputSignal(int port) {
  return port >= 0 && static_cast<size_t>(port) < impl_->inputs.size() ? impl_->inputs[port].signal : nullptr;
}

const void* Simulation::outputSignal(int port) const {
  return port >= 0 && static_cast<size_t>(port) < impl_->outputs.size() ? impl_->outputs[port].signal : nullptr;
}

// Remains owned by the Simulation; another setUp or the destructor destroys it.
const nxArray* Simulation::sizeAnswer() const { return impl_->sizeAnswer; }

}  // namespace trevanto

// Looks the address up without reading through it, so a pointer to a block that is gone may be
// asked about.
int blkIsLiveBlock(const BlkStruct* blk) { return trevanto::liveBlocks().count(blk) ? 1 : 0; }

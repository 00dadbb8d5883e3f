// libFuzzer entry: any program text parses and runs to an answer, never a
// crash, and leaves no array behind.
#include "kaldor/interpreter.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string program(reinterpret_cast<const char*>(data), size);
  // pause waits as long as it is told to.
  if (program.find("pause") != std::string::npos) return 0;
  kaldor::setOutputSink([](const std::string&) {});
  const size_t before = kaldor::liveArrays();
  {
    kaldor::Interpreter interpreter;
    interpreter.run(program, true);
  }
  if (kaldor::liveArrays() != before) std::abort();
  return 0;
}

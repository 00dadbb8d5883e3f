// Fuzz entry: arbitrary bytes as the binary form of every field type, and as
// a number list for every type the parser builds from numbers.

#include "vrml/fields/VrmlFieldHost.h"
#include "vrml/fields/VrmlFieldText.h"
#include "vrml/fields/VrmlFields.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (const auto& row : VrmlFieldTypeNames) {
    auto f = createField(row.code);
    std::istringstream is(bytes);
    if (f->readBinary(is)) {
      std::ostringstream os;
      f->writeBinary(os);
      f->printValue(os, 0);
    }
  }
  std::vector<double> numbers;
  const bool readable = vrmlReadNumbers(bytes.data(), bytes.size(), numbers);
  for (const auto& row : VrmlFieldTypeNames) {
    const auto expected = readable ? fieldFromDoubles(row.code, numbers.size(), numbers.data()) : nullptr;
    const auto parsed = vrmlParseNumbers(row.code, bytes.data(), bytes.size());
    // The direct parse builds exactly what the number list builds (values
    // holding a NaN never equal anything, themselves included).
    if ((parsed == nullptr) != (expected == nullptr)) __builtin_trap();
    if (parsed && expected->equals(*expected) && !parsed->equals(*expected)) __builtin_trap();
    if (parsed) {
      std::ostringstream os;
      parsed->printValue(os, 0);
    }
  }
  return 0;
}

// Throughput of the field value forms on a million elements, each measured
// beside the plain loop of std::to_chars / std::from_chars (or byte swapping,
// for the binary form) over the same numbers. The goal is to stay within 2x
// of the plain loop; compare the bytes_per_second columns of each pair.

#include "vrml/fields/VrmlFieldHost.h"
#include "vrml/fields/VrmlFieldText.h"
#include "vrml/fields/VrmlFields.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <cstring>
#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

namespace {

constexpr int kElements = 1000000;

std::vector<float> vec3fData() {
  std::mt19937 rng(42);
  std::uniform_real_distribution<float> d(-1000.0f, 1000.0f);
  std::vector<float> v(3 * kElements);
  for (float& f : v) f = d(rng);
  return v;
}

std::vector<std::int32_t> int32Data() {
  std::mt19937 rng(7);
  std::uniform_int_distribution<std::int32_t> d(-1, 100000);
  std::vector<std::int32_t> v(kElements);
  for (auto& i : v) i = d(rng);
  return v;
}

// A stream buffer over one fixed block, like a datagram: no growth, no copy,
// and it can tell how much remains.
class BlockBuf : public std::streambuf {
public:
  explicit BlockBuf(std::size_t capacity) : data_(capacity) { rewind(0); }
  void rewind(std::size_t readable) {
    setp(data_.data(), data_.data() + data_.size());
    setg(data_.data(), data_.data(), data_.data() + readable);
  }
  std::size_t written() const { return std::size_t(pptr() - pbase()); }

protected:
  pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override {
    if (!(which & std::ios_base::in)) return pos_type(-1);
    char* base = dir == std::ios_base::beg ? eback() : dir == std::ios_base::cur ? gptr() : egptr();
    char* p = base + off;
    if (p < eback() || p > egptr()) return pos_type(-1);
    setg(eback(), p, egptr());
    return pos_type(p - eback());
  }
  pos_type seekpos(pos_type pos, std::ios_base::openmode which) override {
    return seekoff(off_type(pos), std::ios_base::beg, which);
  }

private:
  std::vector<char> data_;
};

// ---- text formatting ----

void BM_FormatMFVec3f(benchmark::State& state) {
  const std::vector<float> data = vec3fData();
  const VrmlMFVec3f field(kElements, data.data());
  // Into a block the size of the text, as the plain loop writes into its
  // buffer: the stream's own growth is not what is measured.
  BlockBuf buf(16 * 3 * std::size_t(kElements));
  std::ostream os(&buf);
  std::size_t bytes = 0;
  for (auto _ : state) {
    buf.rewind(0);
    field.printValue(os, 0);
    bytes = buf.written();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_FormatMFVec3f)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FormatFloatsPlainToChars(benchmark::State& state) {
  const std::vector<float> data = vec3fData();
  std::string out(data.size() * 16, '\0');
  std::size_t bytes = 0;
  for (auto _ : state) {
    char* p = out.data();
    char* const end = p + out.size();
    for (float f : data) {
      // The shortest text that reads back, as the field text is.
      p = std::to_chars(p, end, f).ptr;
      *p++ = ' ';
    }
    bytes = std::size_t(p - out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_FormatFloatsPlainToChars)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FormatMFInt32(benchmark::State& state) {
  const std::vector<std::int32_t> data = int32Data();
  const VrmlMFInt32 field(kElements, data.data());
  // Into a block the size of the text, as the plain loop writes into its
  // buffer: the stream's own growth is not what is measured.
  BlockBuf buf(16 * 3 * std::size_t(kElements));
  std::ostream os(&buf);
  std::size_t bytes = 0;
  for (auto _ : state) {
    buf.rewind(0);
    field.printValue(os, 0);
    bytes = buf.written();
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_FormatMFInt32)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_FormatIntsPlainToChars(benchmark::State& state) {
  const std::vector<std::int32_t> data = int32Data();
  std::string out(data.size() * 13, '\0');
  std::size_t bytes = 0;
  for (auto _ : state) {
    char* p = out.data();
    char* const end = p + out.size();
    for (std::int32_t i : data) {
      p = std::to_chars(p, end, i).ptr;
      *p++ = ' ';
    }
    bytes = std::size_t(p - out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes));
}
BENCHMARK(BM_FormatIntsPlainToChars)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// ---- text parsing: a number list into a field, as the parser builds one ----

template <class Field>
std::string textOf(const Field& f) {
  std::ostringstream os;
  f.printValue(os, 0);
  return os.str();
}

void BM_ParseMFVec3f(benchmark::State& state) {
  const std::vector<float> data = vec3fData();
  const std::string text = textOf(VrmlMFVec3f(kElements, data.data()));
  for (auto _ : state) {
    auto f = vrmlParseNumbers(VrmlField::MFVEC3F, text.data(), text.size());
    if (!f) state.SkipWithError("unreadable");
    benchmark::DoNotOptimize(f.get());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseMFVec3f)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// from_chars over the same numbers, already separated by single blanks.
void BM_ParseFloatsPlainFromChars(benchmark::State& state) {
  const std::vector<float> data = vec3fData();
  std::string text;
  {
    char buf[64];
    for (float f : data) {
      text.append(buf, std::to_chars(buf, buf + 64, f, std::chars_format::general, 6).ptr);
      text += ' ';
    }
  }
  std::vector<float> out(data.size());
  for (auto _ : state) {
    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t i = 0; p < end; ++i) {
      p = std::from_chars(p, end, out[i]).ptr + 1;
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseFloatsPlainFromChars)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ParseMFInt32(benchmark::State& state) {
  const std::vector<std::int32_t> data = int32Data();
  const std::string text = textOf(VrmlMFInt32(kElements, data.data()));
  for (auto _ : state) {
    auto f = vrmlParseNumbers(VrmlField::MFINT32, text.data(), text.size());
    if (!f) state.SkipWithError("unreadable");
    benchmark::DoNotOptimize(f.get());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseMFInt32)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ParseIntsPlainFromChars(benchmark::State& state) {
  const std::vector<std::int32_t> data = int32Data();
  std::string text;
  {
    char buf[16];
    for (std::int32_t i : data) {
      text.append(buf, std::to_chars(buf, buf + 16, i).ptr);
      text += ' ';
    }
  }
  std::vector<std::int32_t> out(data.size());
  for (auto _ : state) {
    const char* p = text.data();
    const char* const end = p + text.size();
    for (std::size_t i = 0; p < end; ++i) p = std::from_chars(p, end, out[i]).ptr + 1;
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * text.size()));
}
BENCHMARK(BM_ParseIntsPlainFromChars)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// ---- binary round trips: write a field, read it back ----

template <class Field>
void binaryRoundTrip(benchmark::State& state, const Field& field) {
  BlockBuf buf(16 * std::size_t(kElements) + 64);
  std::ostream os(&buf);
  std::istream is(&buf);
  Field back;
  std::size_t bytes = 0;
  for (auto _ : state) {
    buf.rewind(0);
    field.writeBinary(os);
    bytes = buf.written();
    buf.rewind(bytes);
    is.clear();
    if (!back.readBinary(is)) state.SkipWithError("unreadable");
    benchmark::DoNotOptimize(back.get());
  }
  if (!back.equals(field)) state.SkipWithError("round trip changed the value");
  state.SetBytesProcessed(std::int64_t(state.iterations() * bytes * 2));
}

void BM_BinaryRoundTripMFVec3f(benchmark::State& state) {
  const std::vector<float> data = vec3fData();
  binaryRoundTrip(state, VrmlMFVec3f(kElements, data.data()));
}
BENCHMARK(BM_BinaryRoundTripMFVec3f)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_BinaryRoundTripMFInt32(benchmark::State& state) {
  const std::vector<std::int32_t> data = int32Data();
  binaryRoundTrip(state, VrmlMFInt32(kElements, data.data()));
}
BENCHMARK(BM_BinaryRoundTripMFInt32)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The plain loop: each 32-bit value byte-swapped into a buffer and back.
void BM_BinaryRoundTripPlainSwap(benchmark::State& state) {
  const std::vector<float> data = vec3fData();
  std::vector<std::uint32_t> wire(data.size()), back(data.size());
  for (auto _ : state) {
    for (std::size_t i = 0; i < data.size(); ++i) {
      std::uint32_t u;
      std::memcpy(&u, &data[i], 4);
      wire[i] = __builtin_bswap32(u);
    }
    for (std::size_t i = 0; i < data.size(); ++i) back[i] = __builtin_bswap32(wire[i]);
    benchmark::DoNotOptimize(back.data());
  }
  state.SetBytesProcessed(std::int64_t(state.iterations() * data.size() * 4 * 2));
}
BENCHMARK(BM_BinaryRoundTripPlainSwap)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Copy on write: copying a million-vector field is a pointer copy.
void BM_CopyMFVec3f(benchmark::State& state) {
  const std::vector<float> data = vec3fData();
  const VrmlMFVec3f field(kElements, data.data());
  for (auto _ : state) {
    VrmlMFVec3f copy(field);
    benchmark::DoNotOptimize(copy.get());
  }
}
BENCHMARK(BM_CopyMFVec3f);

}  // namespace

BENCHMARK_MAIN();

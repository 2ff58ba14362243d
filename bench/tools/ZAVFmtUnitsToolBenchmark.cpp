// The stdin path of zavfmt-units on a file of a million values, four a line,
// written to /dev/null: converted from MKS (one converter call per block),
// read and written without conversion (--no-convert), and the bytes copied
// through the same reads and writes with no parsing at all.
#include "ZAVFmtValueStream.h"

#include "ZAVFmtInstantiate.h"

#include "ZAVBaseUnknown_var.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

constexpr long Values = 1000000;

// The input: shortest forms of doubles over twenty orders of magnitude.
std::FILE* Input() {
  static std::FILE* file = [] {
    std::FILE* f = std::tmpfile();
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> mantissa(-1.0, 1.0);
    std::uniform_int_distribution<int> exponent(-10, 10);
    std::string text;
    for (long i = 0; i < Values; ++i) {
      ZAVFmtUnitsTool::AppendValue(text, mantissa(random) * std::pow(10.0, exponent(random)));
      text += i % 4 == 3 ? '\n' : ' ';
    }
    std::fwrite(text.data(), 1, text.size(), f);
    return f;
  }();
  std::rewind(file);
  return file;
}

class Tool {
public:
  Tool()
      : _Converter(new ZAVFmtUnitsConverter, ZAVAdopt),
        _Diagnostics(static_cast<ZAVIFmtDiagnosticSet*>(
                         ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet)),
                     ZAVAdopt),
        _Null(std::fopen("/dev/null", "wb")) {
    ZAVListValZAVUnicodeString magnitudes, units;
    for (const char* m : {"LENGTH", "MASS", "TIME"}) magnitudes.Append(m);
    for (const char* u : {"mm", "t", "s"}) units.Append(u);
    if (!_Diagnostics || !_Null || FAILED(_Converter->SetBaseMagnitudesUnits(magnitudes, units))) std::abort();
  }
  ~Tool() { std::fclose(_Null); }
  Tool(const Tool&) = delete;
  Tool& operator=(const Tool&) = delete;

  void Run(benchmark::State& state, ZAVFmtUnitsTool::Direction direction) {
    ZAVUnicodeString magnitude("PRESSURE");
    for (auto _ : state) {
      ZAVFmtUnitsTool::StreamSummary s =
          ZAVFmtUnitsTool::ConvertStream(Input(), _Null, *_Converter, direction, magnitude, *_Diagnostics);
      if (s.firstBadLine || s.writeFailed) state.SkipWithError("the stream failed");
    }
    state.SetItemsProcessed(state.iterations() * Values);
  }

  std::FILE* Null() const { return _Null; }

private:
  ZAVPtr<ZAVFmtUnitsConverter> _Converter;
  ZAVIFmtDiagnosticSet_var _Diagnostics;
  std::FILE* _Null;
};

void BM_Stream_FromMKS(benchmark::State& state) {
  Tool tool;
  tool.Run(state, ZAVFmtUnitsTool::Direction::FromMKS);
}
BENCHMARK(BM_Stream_FromMKS)->Unit(benchmark::kMillisecond);

void BM_Stream_NoConvert(benchmark::State& state) {
  Tool tool;
  tool.Run(state, ZAVFmtUnitsTool::Direction::None);
}
BENCHMARK(BM_Stream_NoConvert)->Unit(benchmark::kMillisecond);

void BM_CopyBytes(benchmark::State& state) {
  Tool tool;
  std::vector<char> block(std::size_t(1) << 20);
  for (auto _ : state) {
    std::FILE* in = Input();
    for (std::size_t n; (n = std::fread(block.data(), 1, block.size(), in)) > 0;)
      std::fwrite(block.data(), 1, n, tool.Null());
  }
  state.SetItemsProcessed(state.iterations() * Values);
}
BENCHMARK(BM_CopyBytes)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

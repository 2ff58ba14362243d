// ConvertToASCII on texts where every character is replaced (the worst case)
// and where none is, from ten thousand to ten million characters: the time per
// character stays flat.
#include "ZAVFmtStringServices.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

ZAVUnicodeString Text(std::size_t length, char16_t code) {
  return ZAVUnicodeString::FromCodeUnits(std::u16string(length, code));
}

void ConvertToASCII(benchmark::State& state, char16_t code) {
  const std::size_t length = static_cast<std::size_t>(state.range(0));
  const ZAVUnicodeString original = Text(length, code);
  const char replacement = '?';
  for (auto _ : state) {
    state.PauseTiming();
    ZAVUnicodeString text = original;
    state.ResumeTiming();
    benchmark::DoNotOptimize(ZAVFmtStringServices::ConvertToASCII(text, replacement));
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_ConvertToASCII_everyCharacterReplaced(benchmark::State& state) { ConvertToASCII(state, u'\u00e9'); }
void BM_ConvertToASCII_nothingReplaced(benchmark::State& state) { ConvertToASCII(state, u'a'); }

void BM_IsASCII(benchmark::State& state) {
  const ZAVUnicodeString text = Text(static_cast<std::size_t>(state.range(0)), u'a');
  for (auto _ : state) benchmark::DoNotOptimize(ZAVFmtStringServices::IsASCII(text, 0, 127));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

}  // namespace

BENCHMARK(BM_ConvertToASCII_everyCharacterReplaced)
    ->RangeMultiplier(10)
    ->Range(10000, 10000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertToASCII_nothingReplaced)
    ->RangeMultiplier(10)
    ->Range(10000, 10000000)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IsASCII)->RangeMultiplier(10)->Range(10000, 10000000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();

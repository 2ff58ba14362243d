// ConvertFromMKS and ConvertToMKS against UDUNITS-2's cv_convert_doubles on
// the same maps (m to mm, a scale; K to degC, an offset; K to degF, both) and
// against a plain in-place loop, for arrays small and large; short calls over
// eight cached magnitudes; and the loops of each path forced in turn, beside
// bare division loops that show what the divider allows.
//
// Run pinned to one core, with the fastest of several repetitions:
//   taskset -c 3 ZAVFmtUnitsBenchmark --benchmark_repetitions=7
//     --benchmark_report_aggregates_only=true
#include "ZAVFmtUnitsConverter.h"

#include "ZAVBaseUnknown_var.h"

#include "ZAVFmtUnitsKernels.h"
#include "ZAVKnowledgeStandIn.h"

#include <benchmark/benchmark.h>
#include <udunits2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

ZAVListValZAVUnicodeString Names(std::initializer_list<const char*> names) {
  ZAVListValZAVUnicodeString list;
  for (const char* n : names) list.Append(ZAVUnicodeString(n));
  return list;
}

// The three maps, each as the converter and UDUNITS-2 know it.
enum class Map { Scale, Celsius, Fahrenheit };

struct MapInfo {
  const char* temperatureUnit;  // the model's temperature unit
  const char* magnitude;        // converted by the converter
  const char* mksUnit;          // and by UDUNITS-2, between these two
  const char* modelUnit;
};

MapInfo Info(Map map) {
  switch (map) {
    case Map::Scale: return {"degC", "LENGTH", "m", "mm"};
    case Map::Celsius: return {"degC", "TEMPRTRE", "K", "degC"};
    case Map::Fahrenheit: return {"degF", "TEMPRTRE", "K", "degF"};
  }
  return {"degC", "LENGTH", "m", "mm"};
}

// A converter of the library: lengths in mm, masses in t, temperatures in
// the unit given.
struct Converter : ZAVPtr<ZAVFmtUnitsConverter> {
  explicit Converter(const char* temperature) : ZAVPtr(new ZAVFmtUnitsConverter, ZAVAdopt) {
    if (Get()->SetBaseMagnitudesUnits(Names({"LENGTH", "MASS", "TIME", "TEMPRTRE"}),
                                      Names({"mm", "t", "s", temperature})) != S_OK) {
      std::fprintf(stderr, "base units rejected\n");
      std::abort();
    }
  }
};

class Udunits {
public:
  Udunits(const char* mks, const char* model) {
    ut_set_error_message_handler(ut_ignore);
    _System = ut_read_xml(nullptr);
    if (!_System) {
      std::fprintf(stderr, "UDUNITS-2 found no unit database\n");
      std::abort();
    }
    _Mks = ut_parse(_System, mks, UT_ASCII);
    _Model = ut_parse(_System, model, UT_ASCII);
    _FromMKS = ut_get_converter(_Mks, _Model);
    _ToMKS = ut_get_converter(_Model, _Mks);
    if (!_FromMKS || !_ToMKS) {
      std::fprintf(stderr, "UDUNITS-2 cannot convert %s to %s\n", mks, model);
      std::abort();
    }
  }
  ~Udunits() {
    cv_free(_ToMKS);
    cv_free(_FromMKS);
    ut_free(_Model);
    ut_free(_Mks);
    ut_free_system(_System);
  }
  Udunits(const Udunits&) = delete;
  Udunits& operator=(const Udunits&) = delete;
  cv_converter* Get(bool fromMKS) const { return fromMKS ? _FromMKS : _ToMKS; }

private:
  ut_system* _System;
  ut_unit* _Mks;
  ut_unit* _Model;
  cv_converter* _FromMKS;
  cv_converter* _ToMKS;
};

std::vector<double> Temperatures(std::size_t n) {
  std::vector<double> values(n);
  for (std::size_t i = 0; i < n; ++i) values[i] = 250.0 + static_cast<double>(i % 1000) * 0.1;
  return values;
}

void Finish(benchmark::State& state, std::size_t n) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(n));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(n * sizeof(double)));
}

// Converts the same array over and over: the values grow or shrink with each
// pass, so they are put back every 64 passes, long before they overflow or
// become subnormal; every contender pays the same.
template <class Pass>
void Repeat(benchmark::State& state, std::size_t n, Pass pass) {
  const std::vector<double> initial = Temperatures(n);
  std::vector<double> values = initial;
  int passes = 0;
  for (auto _ : state) {
    pass(values.data(), n);
    if (++passes == 64) {
      std::copy(initial.begin(), initial.end(), values.begin());
      passes = 0;
    }
    benchmark::ClobberMemory();
  }
  Finish(state, n);
}

void BM_Converter(benchmark::State& state, bool fromMKS, Map map) {
  MapInfo info = Info(map);
  Converter converter(info.temperatureUnit);
  const ZAVUnicodeString magnitude(info.magnitude);
  Repeat(state, static_cast<std::size_t>(state.range(0)), [&](double* v, std::size_t n) {
    if (fromMKS)
      converter->ConvertFromMKS(v, static_cast<int>(n), magnitude);
    else
      converter->ConvertToMKS(v, static_cast<int>(n), magnitude);
  });
}

void BM_Udunits(benchmark::State& state, bool fromMKS, Map map) {
  MapInfo info = Info(map);
  Udunits udunits(info.mksUnit, info.modelUnit);
  cv_converter* converter = udunits.Get(fromMKS);
  Repeat(state, static_cast<std::size_t>(state.range(0)),
         [&](double* v, std::size_t n) { cv_convert_doubles(converter, v, n, v); });
}

// What a client would write by hand: the multiplication and addition, or
// the subtraction and division, over the array (Celsius: 1 and -273.15).
void BM_PlainLoop(benchmark::State& state, bool fromMKS) {
  double factor = 1.0, offset = -273.15;
  benchmark::DoNotOptimize(factor);
  benchmark::DoNotOptimize(offset);
  Repeat(state, static_cast<std::size_t>(state.range(0)), [&](double* v, std::size_t n) {
    if (fromMKS)
      for (std::size_t i = 0; i < n; ++i) v[i] = factor * v[i] + offset;
    else
      for (std::size_t i = 0; i < n; ++i) v[i] = (v[i] - offset) / factor;
  });
}

#define ZAV_MAPS(f, ...)                                                     \
  BENCHMARK_CAPTURE(f, FromMKS_scale, true, Map::Scale) __VA_ARGS__;         \
  BENCHMARK_CAPTURE(f, FromMKS_degC, true, Map::Celsius) __VA_ARGS__;        \
  BENCHMARK_CAPTURE(f, FromMKS_degF, true, Map::Fahrenheit) __VA_ARGS__;     \
  BENCHMARK_CAPTURE(f, ToMKS_scale_divides, false, Map::Scale) __VA_ARGS__;  \
  BENCHMARK_CAPTURE(f, ToMKS_degC_factor1, false, Map::Celsius) __VA_ARGS__; \
  BENCHMARK_CAPTURE(f, ToMKS_degF_divides, false, Map::Fahrenheit) __VA_ARGS__

// Magnitudes put in the cache, the eighth being "TEMPRTRE".
const char* const kCached[] = {
    "LENGTH",   "MASS",     "TIME",     "CURRENT",  "AREA",     "VOLUME",   "VELOCITY", "ACCELRTN",
    "FORCE",    "MOMENT",   "PRESSURE", "ENERGY",   "POWER",    "DENSITY",  "FREQUNCY", "ANGVELOC",
    "ANGACCEL", "STIFFNES", "ROTSTIFF", "DYNVISC",  "KINVISC",  "THRMEXP",  "THRMCOND", "SPECHEAT",
    "FILMCOEF", "HEATFLUX", "HEATGEN",  "MASSFLOW", "VOLFLOW",  "LINDENS",  "AREADENS", "INERTIA",
    "AREAINRT", "IMPULSE",  "CHARGE",   "VOLTAGE",  "RESISTNC", "CAPACITN", "INDUCTNC",
};

// Puts cached magnitudes in the converter's cache, the temperature's last
// (it has an offset), and returns them in that order.
std::vector<ZAVUnicodeString> Cache(Converter& converter, std::size_t cached) {
  std::vector<ZAVUnicodeString> magnitudes;
  for (std::size_t i = 0; i + 1 < cached; ++i) magnitudes.emplace_back(kCached[i]);
  magnitudes.emplace_back("TEMPRTRE");
  double factor, offset;
  for (const ZAVUnicodeString& m : magnitudes) converter->GetConversionFactorsFromMKS(m, factor, offset);
  return magnitudes;
}

// Three values a call with range(0) magnitudes cached: every magnitude in
// turn (inTurn), or always the last one cached.
void BM_ThreeValues_Converter(benchmark::State& state, bool fromMKS, bool inTurn) {
  Converter converter("degC");
  const std::size_t cached = static_cast<std::size_t>(state.range(0));
  const std::vector<ZAVUnicodeString> magnitudes = Cache(converter, cached);
  long calls = ZAVKnowledgeStandIn::Calls();
  std::size_t next = cached - 1;
  Repeat(state, 3, [&](double* v, std::size_t n) {
    if (inTurn && ++next == cached) next = 0;
    if (fromMKS)
      converter->ConvertFromMKS(v, static_cast<int>(n), magnitudes[next]);
    else
      converter->ConvertToMKS(v, static_cast<int>(n), magnitudes[next]);
  });
  if (ZAVKnowledgeStandIn::Calls() != calls) state.SkipWithError("a cache hit called the knowledge layer");
}

// The lookup alone, as in BM_ThreeValues_Converter: the factors of the last
// magnitude cached, or of each in turn.
void BM_Factors_Converter(benchmark::State& state, bool inTurn) {
  Converter converter("degC");
  const std::size_t cached = static_cast<std::size_t>(state.range(0));
  const std::vector<ZAVUnicodeString> magnitudes = Cache(converter, cached);
  double factor, offset;
  std::size_t next = cached - 1;
  for (auto _ : state) {
    if (inTurn && ++next == cached) next = 0;
    converter->GetConversionFactorsFromMKS(magnitudes[next], factor, offset);
    benchmark::DoNotOptimize(factor);
    benchmark::DoNotOptimize(offset);
  }
}

// The loops of one path, forced, through the dispatched entry points that
// the converter calls for four values or more.
void BM_Path(benchmark::State& state, ZAVFmtUnitsKernels::Path path, bool fromMKS, double factor, double offset) {
  if (!ZAVFmtUnitsKernels::ForcePath(path)) {
    state.SkipWithError("this machine cannot run the path");
    return;
  }
  Repeat(state, static_cast<std::size_t>(state.range(0)), [&](double* v, std::size_t n) {
    if (fromMKS)
      ZAVFmtUnitsKernels::FromMKSDispatched(v, n, factor, offset);
    else
      ZAVFmtUnitsKernels::ToMKSDispatched(v, n, factor, offset);
  });
}

#define ZAV_PATH(p, name)                                                                                       \
  BENCHMARK_CAPTURE(BM_Path, name##_FromMKS, ZAVFmtUnitsKernels::Path::p, true, 1.8, -459.67)->ZAV_PATH_ARRAYS; \
  BENCHMARK_CAPTURE(BM_Path, name##_ToMKS_reciprocal, ZAVFmtUnitsKernels::Path::p, false, 0.5, -273.15)         \
      ->ZAV_PATH_ARRAYS;                                                                                        \
  BENCHMARK_CAPTURE(BM_Path, name##_ToMKS_divides, ZAVFmtUnitsKernels::Path::p, false, 1.8, -459.67)->ZAV_PATH_ARRAYS

#if defined(__x86_64__)
// The divider's own limit: a subtraction and a division per element and
// nothing else, a whole number of vectors, in place.
__attribute__((target("avx2"))) void Divide256(double* v, std::size_t n, double factor, double offset) {
  __m256d f = _mm256_set1_pd(factor), o = _mm256_set1_pd(offset);
  for (std::size_t i = 0; i + 4 <= n; i += 4)
    _mm256_storeu_pd(v + i, _mm256_div_pd(_mm256_sub_pd(_mm256_loadu_pd(v + i), o), f));
}

__attribute__((target("avx512f"))) void Divide512(double* v, std::size_t n, double factor, double offset) {
  __m512d f = _mm512_set1_pd(factor), o = _mm512_set1_pd(offset);
  for (std::size_t i = 0; i + 8 <= n; i += 8)
    _mm512_storeu_pd(v + i, _mm512_div_pd(_mm512_sub_pd(_mm512_loadu_pd(v + i), o), f));
}

void BM_BareDivision(benchmark::State& state, ZAVFmtUnitsKernels::Path path) {
  if (!ZAVFmtUnitsKernels::Available(path)) {
    state.SkipWithError("this machine cannot run the path");
    return;
  }
  auto divide = path == ZAVFmtUnitsKernels::Path::AVX512 ? Divide512 : Divide256;
  Repeat(state, static_cast<std::size_t>(state.range(0)),
         [&](double* v, std::size_t n) { divide(v, n, 1.8, -459.67); });
}
#endif

// The machine is shared: with --benchmark_repetitions, the fastest run is
// the one least disturbed.
double Fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

#define ZAV_ARRAYS ComputeStatistics("min", Fastest)->Arg(3)->Arg(1000)->Arg(16000000)
#define ZAV_PATH_ARRAYS ComputeStatistics("min", Fastest)->Arg(9)->Arg(33)->Arg(1000)->Arg(16000000)
ZAV_MAPS(BM_Converter, ->ZAV_ARRAYS);
ZAV_MAPS(BM_Udunits, ->ZAV_ARRAYS);
BENCHMARK_CAPTURE(BM_PlainLoop, FromMKS, true)->ZAV_ARRAYS;
BENCHMARK_CAPTURE(BM_PlainLoop, ToMKS, false)->ZAV_ARRAYS;
BENCHMARK_CAPTURE(BM_ThreeValues_Converter, FromMKS_inTurn, true, true)
    ->ComputeStatistics("min", Fastest)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8);
BENCHMARK_CAPTURE(BM_ThreeValues_Converter, ToMKS_inTurn, false, true)->ComputeStatistics("min", Fastest)->Arg(8);
BENCHMARK_CAPTURE(BM_ThreeValues_Converter, FromMKS_last, true, false)
    ->ComputeStatistics("min", Fastest)
    ->Arg(8)
    ->Arg(40);
BENCHMARK_CAPTURE(BM_ThreeValues_Converter, ToMKS_last, false, false)
    ->ComputeStatistics("min", Fastest)
    ->Arg(8)
    ->Arg(40);
BENCHMARK_CAPTURE(BM_Factors_Converter, inTurn, true)->ComputeStatistics("min", Fastest)->Arg(8);
BENCHMARK_CAPTURE(BM_Factors_Converter, last, false)->ComputeStatistics("min", Fastest)->Arg(8);
ZAV_PATH(Baseline, baseline);
ZAV_PATH(AVX2, avx2);
ZAV_PATH(AVX512, avx512);
#if defined(__x86_64__)
BENCHMARK_CAPTURE(BM_BareDivision, avx2, ZAVFmtUnitsKernels::Path::AVX2)->ZAV_PATH_ARRAYS;
BENCHMARK_CAPTURE(BM_BareDivision, avx512, ZAVFmtUnitsKernels::Path::AVX512)->ZAV_PATH_ARRAYS;
#endif

}  // namespace

BENCHMARK_MAIN();

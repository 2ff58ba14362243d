// ConvertFromMKS and ConvertToMKS against UDUNITS-2's cv_convert_doubles on a
// Galilean converter (kelvin to degree Celsius and back) and against a plain
// in-place loop, for arrays small and large; and the cost of a short call
// with a cache of 8 or 40 magnitudes, the one asked for being the last.
#include "ZAVFmtUnitsConverter.h"

#include "ZAVBaseUnknown_var.h"
#include "ZAVKnowledgeStandIn.h"

#include <benchmark/benchmark.h>
#include <udunits2.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

ZAVListValZAVUnicodeString Names(std::initializer_list<const char*> names) {
  ZAVListValZAVUnicodeString list;
  for (const char* n : names) list.Append(ZAVUnicodeString(n));
  return list;
}

// A converter whose temperature is in degrees Celsius: "TEMPRTRE" then has
// factor 1 and offset -273.15, the same map as UDUNITS-2's K to degC.
struct Converter : ZAVPtr<ZAVFmtUnitsConverter> {
  explicit Converter(const char* temperature = "degC") : ZAVPtr(new ZAVFmtUnitsConverter, ZAVAdopt) {
    if (Get()->SetBaseMagnitudesUnits(Names({"LENGTH", "MASS", "TIME", "TEMPRTRE"}),
                                      Names({"mm", "t", "s", temperature})) != S_OK) {
      std::fprintf(stderr, "base units rejected\n");
      std::abort();
    }
  }
};

class Udunits {
public:
  Udunits() {
    ut_set_error_message_handler(ut_ignore);
    _System = ut_read_xml(nullptr);
    if (!_System) {
      std::fprintf(stderr, "UDUNITS-2 found no unit database\n");
      std::abort();
    }
    _Kelvin = ut_parse(_System, "K", UT_ASCII);
    _Celsius = ut_parse(_System, "degC", UT_ASCII);
    _FromMKS = ut_get_converter(_Kelvin, _Celsius);
    _ToMKS = ut_get_converter(_Celsius, _Kelvin);
  }
  ~Udunits() {
    cv_free(_ToMKS);
    cv_free(_FromMKS);
    ut_free(_Celsius);
    ut_free(_Kelvin);
    ut_free_system(_System);
  }
  cv_converter* FromMKS() const { return _FromMKS; }
  cv_converter* ToMKS() const { return _ToMKS; }

private:
  ut_system* _System;
  ut_unit* _Kelvin;
  ut_unit* _Celsius;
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

void BM_FromMKS_Converter(benchmark::State& state) {
  Converter converter;
  const ZAVUnicodeString temperature("TEMPRTRE");
  std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<double> values = Temperatures(n);
  for (auto _ : state) {
    converter->ConvertFromMKS(values.data(), static_cast<int>(n), temperature);
    benchmark::ClobberMemory();
  }
  Finish(state, n);
}

// The same in degrees Fahrenheit: a factor other than 1, so that every value
// takes a multiplication and an addition. The values grow by 1.8 at each
// pass; they are put back every 256 passes, long before they overflow.
void BM_FromMKS_ConverterScaling(benchmark::State& state) {
  Converter converter("degF");
  const ZAVUnicodeString temperature("TEMPRTRE");
  std::size_t n = static_cast<std::size_t>(state.range(0));
  const std::vector<double> initial = Temperatures(n);
  std::vector<double> values = initial;
  int passes = 0;
  for (auto _ : state) {
    converter->ConvertFromMKS(values.data(), static_cast<int>(n), temperature);
    if (++passes == 256) {
      std::copy(initial.begin(), initial.end(), values.begin());
      passes = 0;
    }
    benchmark::ClobberMemory();
  }
  Finish(state, n);
}

void BM_FromMKS_Udunits(benchmark::State& state) {
  Udunits udunits;
  std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<double> values = Temperatures(n);
  for (auto _ : state) {
    cv_convert_doubles(udunits.FromMKS(), values.data(), n, values.data());
    benchmark::ClobberMemory();
  }
  Finish(state, n);
}

void BM_FromMKS_PlainLoop(benchmark::State& state) {
  std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<double> values = Temperatures(n);
  double factor = 1.0, offset = -273.15;
  benchmark::DoNotOptimize(factor);
  benchmark::DoNotOptimize(offset);
  for (auto _ : state) {
    double* v = values.data();
    for (std::size_t i = 0; i < n; ++i) v[i] = factor * v[i] + offset;
    benchmark::ClobberMemory();
  }
  Finish(state, n);
}

void BM_ToMKS_Converter(benchmark::State& state) {
  Converter converter;
  const ZAVUnicodeString temperature("TEMPRTRE");
  std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<double> values = Temperatures(n);
  for (auto _ : state) {
    converter->ConvertToMKS(values.data(), static_cast<int>(n), temperature);
    benchmark::ClobberMemory();
  }
  Finish(state, n);
}

// The same in degrees Fahrenheit: a factor that is no power of two, so that
// every value takes a true division.
void BM_ToMKS_ConverterDividing(benchmark::State& state) {
  Converter converter("degF");
  const ZAVUnicodeString temperature("TEMPRTRE");
  std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<double> values = Temperatures(n);
  for (auto _ : state) {
    converter->ConvertToMKS(values.data(), static_cast<int>(n), temperature);
    benchmark::ClobberMemory();
  }
  Finish(state, n);
}

void BM_ToMKS_Udunits(benchmark::State& state) {
  Udunits udunits;
  std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<double> values = Temperatures(n);
  for (auto _ : state) {
    cv_convert_doubles(udunits.ToMKS(), values.data(), n, values.data());
    benchmark::ClobberMemory();
  }
  Finish(state, n);
}

void BM_ToMKS_PlainLoop(benchmark::State& state) {
  std::size_t n = static_cast<std::size_t>(state.range(0));
  std::vector<double> values = Temperatures(n);
  double factor = 1.0, offset = -273.15;
  benchmark::DoNotOptimize(factor);
  benchmark::DoNotOptimize(offset);
  for (auto _ : state) {
    double* v = values.data();
    for (std::size_t i = 0; i < n; ++i) v[i] = (v[i] - offset) / factor;
    benchmark::ClobberMemory();
  }
  Finish(state, n);
}

// Magnitudes put in the cache before the one converted, which is the last.
const char* const kCached[] = {
    "LENGTH",   "MASS",     "TIME",     "CURRENT",  "AREA",     "VOLUME",   "VELOCITY", "ACCELRTN",
    "FORCE",    "MOMENT",   "PRESSURE", "ENERGY",   "POWER",    "DENSITY",  "FREQUNCY", "ANGVELOC",
    "ANGACCEL", "STIFFNES", "ROTSTIFF", "DYNVISC",  "KINVISC",  "THRMEXP",  "THRMCOND", "SPECHEAT",
    "FILMCOEF", "HEATFLUX", "HEATGEN",  "MASSFLOW", "VOLFLOW",  "LINDENS",  "AREADENS", "INERTIA",
    "AREAINRT", "IMPULSE",  "CHARGE",   "VOLTAGE",  "RESISTNC", "CAPACITN", "INDUCTNC",
};

void BM_ThreeValues_Converter(benchmark::State& state) {
  Converter converter;
  int cached = static_cast<int>(state.range(0));
  double factor, offset;
  for (int i = 0; i + 1 < cached; ++i) converter->GetConversionFactorsFromMKS(kCached[i], factor, offset);
  const ZAVUnicodeString temperature("TEMPRTRE");
  converter->GetConversionFactorsFromMKS(temperature, factor, offset);
  std::vector<double> values = Temperatures(3);
  long calls = ZAVKnowledgeStandIn::Calls();
  for (auto _ : state) {
    converter->ConvertFromMKS(values.data(), 3, temperature);
    benchmark::ClobberMemory();
  }
  if (ZAVKnowledgeStandIn::Calls() != calls) state.SkipWithError("a cache hit called the knowledge layer");
  Finish(state, 3);
}

// The machine is shared: with --benchmark_repetitions, the fastest run is
// the one least disturbed.
double Fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

#define ZAV_UNITS_BENCHMARK(f) BENCHMARK(f)->ComputeStatistics("min", Fastest)
ZAV_UNITS_BENCHMARK(BM_FromMKS_Converter)->Arg(3)->Arg(1000)->Arg(1000000)->Arg(16000000);
ZAV_UNITS_BENCHMARK(BM_FromMKS_ConverterScaling)->Arg(3)->Arg(1000)->Arg(1000000)->Arg(16000000);
ZAV_UNITS_BENCHMARK(BM_FromMKS_Udunits)->Arg(3)->Arg(1000)->Arg(1000000)->Arg(16000000);
ZAV_UNITS_BENCHMARK(BM_FromMKS_PlainLoop)->Arg(3)->Arg(1000)->Arg(1000000)->Arg(16000000);
ZAV_UNITS_BENCHMARK(BM_ToMKS_Converter)->Arg(3)->Arg(1000)->Arg(1000000)->Arg(16000000);
ZAV_UNITS_BENCHMARK(BM_ToMKS_ConverterDividing)->Arg(3)->Arg(1000)->Arg(1000000)->Arg(16000000);
ZAV_UNITS_BENCHMARK(BM_ToMKS_Udunits)->Arg(3)->Arg(1000)->Arg(1000000)->Arg(16000000);
ZAV_UNITS_BENCHMARK(BM_ToMKS_PlainLoop)->Arg(3)->Arg(1000)->Arg(1000000)->Arg(16000000);
ZAV_UNITS_BENCHMARK(BM_ThreeValues_Converter)->ArgName("cached")->Arg(8)->Arg(40);

}  // namespace

BENCHMARK_MAIN();

// The two components against the same work done on plain standard
// containers: a diagnostic set filled with grouped messages and reported, and
// a parameter set read and written by name.
#include "ZAVFmtInstantiate.h"
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtParameterSet.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kMessages = 100000;
constexpr int kTitles = 100;
constexpr int kLevel = 2;
constexpr int kParameters = 50;

std::string Text(const char* format, int i) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, format, i);
  return buffer;
}

// Message i goes under title i % kTitles, so that every title is looked for
// all through the run.
struct DiagnosticInput {
  std::vector<std::string> titles, messages;
  std::vector<ZAVUnicodeString> zavTitles, zavMessages;
  DiagnosticInput() {
    for (int i = 0; i < kTitles; ++i) titles.push_back(Text("Check %03d of the element shapes", i));
    for (int i = 0; i < kMessages; ++i) messages.push_back(Text("Element %06d is distorted beyond the limit", i));
    for (const std::string& s : titles) zavTitles.emplace_back(s.c_str());
    for (const std::string& s : messages) zavMessages.emplace_back(s.c_str());
  }
};

const DiagnosticInput& Diagnostics() {
  static const DiagnosticInput input;
  return input;
}

void BM_DiagnosticSet_GroupedThenReport(benchmark::State& state) {
  const DiagnosticInput& in = Diagnostics();
  for (auto _ : state) {
    ZAVBaseUnknown* made = ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet);
    auto* set = static_cast<ZAVIFmtDiagnosticSet*>(made);
    for (int i = 0; i < kMessages; ++i) set->AddGroupedDiagnostic(in.zavMessages[i], in.zavTitles[i % kTitles], nullptr, kLevel);
    ZAVListValZAVListValZAVUnicodeString entries;
    ZAVRawCollint levels(0);
    set->GetDiagnostics(entries, levels);
    benchmark::DoNotOptimize(entries.Size());
    set->Release();
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_DiagnosticSet_GroupedThenReport)->Unit(benchmark::kMillisecond);

// The same on standard containers: titles with their messages, linear search
// by title, the report built as a list of (title, messages...) with levels.
void BM_StdContainers_GroupedThenReport(benchmark::State& state) {
  const DiagnosticInput& in = Diagnostics();
  for (auto _ : state) {
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> groups;
    for (int i = 0; i < kMessages; ++i) {
      const std::string& title = in.titles[i % kTitles];
      std::size_t g = 0;
      while (g < titles.size() && titles[g] != title) ++g;
      if (g == titles.size()) {
        titles.push_back(title);
        groups.emplace_back();
      }
      groups[g].push_back(in.messages[i]);
    }
    std::vector<std::vector<std::string>> entries;
    std::vector<int> levels;
    for (std::size_t g = 0; g < titles.size(); ++g) {
      std::vector<std::string> entry;
      entry.reserve(groups[g].size() + 1);
      entry.push_back(titles[g]);
      entry.insert(entry.end(), groups[g].begin(), groups[g].end());
      entries.push_back(std::move(entry));
      levels.push_back(kLevel);
    }
    benchmark::DoNotOptimize(entries.size());
  }
  state.SetItemsProcessed(state.iterations() * kMessages);
}
BENCHMARK(BM_StdContainers_GroupedThenReport)->Unit(benchmark::kMillisecond);

struct ParameterInput {
  std::vector<std::string> names;
  std::vector<ZAVUnicodeString> zavNames;
  ParameterInput() {
    for (int i = 0; i < kParameters; ++i) names.push_back(Text("parameter_%02d", i));
    for (const std::string& s : names) zavNames.emplace_back(s.c_str());
  }
};

const ParameterInput& Parameters() {
  static const ParameterInput input;
  return input;
}

// One round: every name written, then read, by name.
void BM_ParameterSet_WriteReadByName(benchmark::State& state) {
  const ParameterInput& in = Parameters();
  ZAVBaseUnknown* made = ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtParameterSet);
  auto* set = static_cast<ZAVIFmtParameterSet*>(made);
  for (int i = 0; i < kParameters; ++i) set->SetRealValue(in.zavNames[i], 0.0);
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kParameters; ++i) set->SetRealValue(in.zavNames[i], i + sum);
    for (int i = 0; i < kParameters; ++i) {
      double value;
      set->GetRealValue(in.zavNames[i], value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  set->Release();
  state.SetItemsProcessed(state.iterations() * 2 * kParameters);
}
BENCHMARK(BM_ParameterSet_WriteReadByName);

// The same on standard containers: names with parallel value lists, linear
// search by name; a single write replaces the name's list with one value.
void BM_StdContainers_WriteReadByName(benchmark::State& state) {
  const ParameterInput& in = Parameters();
  std::vector<std::string> names;
  std::vector<std::vector<double>> values;
  auto find = [&](const std::string& name) {
    std::size_t i = 0;
    while (i < names.size() && names[i] != name) ++i;
    return i;
  };
  for (int i = 0; i < kParameters; ++i) {
    names.push_back(in.names[i]);
    values.push_back({0.0});
  }
  double sum = 0;
  for (auto _ : state) {
    for (int i = 0; i < kParameters; ++i) values[find(in.names[i])].assign(1, i + sum);
    for (int i = 0; i < kParameters; ++i) sum += values[find(in.names[i])].front();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2 * kParameters);
}
BENCHMARK(BM_StdContainers_WriteReadByName);

}  // namespace

BENCHMARK_MAIN();

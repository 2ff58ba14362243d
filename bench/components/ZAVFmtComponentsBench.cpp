// The two components against the same work done on plain standard
// containers: a diagnostic set filled with grouped messages and reported, and
// a parameter set read and written by name.
#include "ZAVFmtInstantiate.h"
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtParameterSet.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kMessages = 100000;
constexpr std::size_t kTitles = 100;
constexpr int kLevel = 2;
constexpr std::size_t kParameters = 50;

// The text of item i: prefix, then i with the given number of digits.
std::string Text(const char* prefix, int digits, std::size_t i) {
  std::string number = std::to_string(i);
  return prefix + std::string(static_cast<std::size_t>(digits) - std::min(number.size(), std::size_t(digits)), '0') +
         number;
}

// Message i goes under title i % kTitles, so that every title is looked for
// all through the run.
struct DiagnosticInput {
  std::vector<std::string> titles, messages;
  std::vector<ZAVUnicodeString> zavTitles, zavMessages;
  DiagnosticInput() {
    for (std::size_t i = 0; i < kTitles; ++i) titles.push_back(Text("Check ", 3, i) + " of the element shapes");
    for (std::size_t i = 0; i < kMessages; ++i)
      messages.push_back(Text("Element ", 6, i) + " is distorted beyond the limit");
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
    for (std::size_t i = 0; i < kMessages; ++i)
      set->AddGroupedDiagnostic(in.zavMessages[i], in.zavTitles[i % kTitles], nullptr, kLevel);
    ZAVListValZAVListValZAVUnicodeString entries;
    ZAVRawCollint levels(0);
    set->GetDiagnostics(entries, levels);
    benchmark::DoNotOptimize(entries.Size());
    set->Release();
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kMessages));
}
BENCHMARK(BM_DiagnosticSet_GroupedThenReport)->Unit(benchmark::kMillisecond);

// The same on standard containers: titles with their messages, linear search
// by title, the report built as a list of (title, messages...) with levels.
void BM_StdContainers_GroupedThenReport(benchmark::State& state) {
  const DiagnosticInput& in = Diagnostics();
  for (auto _ : state) {
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> groups;
    for (std::size_t i = 0; i < kMessages; ++i) {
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
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kMessages));
}
BENCHMARK(BM_StdContainers_GroupedThenReport)->Unit(benchmark::kMillisecond);

struct ParameterInput {
  std::vector<std::string> names;
  std::vector<ZAVUnicodeString> zavNames;
  ParameterInput() {
    for (std::size_t i = 0; i < kParameters; ++i) names.push_back(Text("parameter_", 2, i));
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
  for (std::size_t i = 0; i < kParameters; ++i) set->SetRealValue(in.zavNames[i], 0.0);
  double sum = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kParameters; ++i) set->SetRealValue(in.zavNames[i], static_cast<double>(i) + sum);
    for (std::size_t i = 0; i < kParameters; ++i) {
      double value;
      set->GetRealValue(in.zavNames[i], value);
      sum += value;
    }
    benchmark::DoNotOptimize(sum);
  }
  set->Release();
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(kParameters));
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
  for (std::size_t i = 0; i < kParameters; ++i) {
    names.push_back(in.names[i]);
    values.push_back({0.0});
  }
  double sum = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < kParameters; ++i) values[find(in.names[i])].assign(1, static_cast<double>(i) + sum);
    for (std::size_t i = 0; i < kParameters; ++i) sum += values[find(in.names[i])].front();
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * 2 * static_cast<std::int64_t>(kParameters));
}
BENCHMARK(BM_StdContainers_WriteReadByName);

}  // namespace

BENCHMARK_MAIN();

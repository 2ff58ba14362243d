// Fuzzes random sequences of diagnostic-set operations against a model made
// of standard containers, comparing every result, the counts and the report.
// The input may schedule a fault for each operation (the platform's allocator
// or operator new failing at a chosen point): the operation then answers
// E_FAIL and stores nothing, or succeeds as if there were none.
#include "ZAVFmtInstantiate.h"
#include "ZAVIFmtDiagnosticSet.h"

#include "ZAVFuzzInput.h"

#include <string>
#include <utility>
#include <vector>

namespace {

struct Level {
  std::vector<std::u16string> loose;
  std::vector<std::pair<std::u16string, std::vector<std::u16string>>> groups;
};

struct Model {
  Level levels[3];  // levels 1, 2, 3

  Level* Select(int level) { return level >= 1 && level <= 3 ? &levels[level - 1] : nullptr; }

  int Count(int level) {
    Level* l = Select(level);
    if (!l) return 0;
    int n = static_cast<int>(l->loose.size());
    for (const auto& group : l->groups) n += static_cast<int>(group.second.size());
    return n;
  }

  // The report: loose entries of levels 3, 2, 1, then the groups of 3, 2, 1.
  void Report(std::vector<std::vector<std::u16string>>& entries, std::vector<int>& levelsOut) {
    for (int level = 3; level >= 1; --level) {
      Level& l = levels[level - 1];
      if (l.loose.empty()) continue;
      std::vector<std::u16string> entry{u""};
      entry.insert(entry.end(), l.loose.begin(), l.loose.end());
      entries.push_back(entry);
      levelsOut.push_back(level);
    }
    for (int level = 3; level >= 1; --level)
      for (const auto& group : levels[level - 1].groups) {
        std::vector<std::u16string> entry{group.first};
        entry.insert(entry.end(), group.second.begin(), group.second.end());
        entries.push_back(entry);
        levelsOut.push_back(level);
      }
  }
};

// Titles and messages from a small alphabet, so that they repeat.
std::u16string Text(zavfuzz::Input& in) {
  static const char16_t* const texts[] = {u"", u"A", u"B", u"title", u"\u00E9t\u00E9", u"x y"};
  std::uint8_t b = in.Byte();
  if (b < 200) return texts[b % 6];
  return in.Units(b < 240 ? 4 : 40);
}

int LevelOf(zavfuzz::Input& in) { return in.SignedByte() % 6; }  // -5 to 5: valid and invalid levels

constexpr unsigned kFaults = zavfuzz::Kinds(zavfuzz::FaultKind::PlatformAllocator, zavfuzz::FaultKind::OperatorNew);

void CheckReport(ZAVIFmtDiagnosticSet* set, Model& model, zavfuzz::Input& in) {
  // The out lists may already hold entries; the report is appended after them.
  ZAVListValZAVListValZAVUnicodeString entries;
  ZAVRawCollint levels(0);
  std::vector<std::vector<std::u16string>> expected;
  std::vector<int> expectedLevels;
  int prefilled = in.Byte() % 3;
  for (int i = 0; i < prefilled; ++i) {
    ZAVListValZAVUnicodeString old;
    old.Append(ZAVUnicodeString("old"));
    entries.Append(old);
    levels.Append(-1);
    expected.push_back({u"old"});
    expectedLevels.push_back(-1);
  }
  model.Report(expected, expectedLevels);
  zavfuzz::ArmedFault fault(zavfuzz::ReadFault(in, kFaults));
  const HRESULT hr = set->GetDiagnostics(entries, levels);
  const bool hit = fault.Disarm();
  // On a failure the lists hold the start of the report, one level per entry.
  ZAVFUZZ_CHECK(hr == S_OK || (hr == E_FAIL && hit));
  ZAVFUZZ_CHECK(levels.Size == entries.Size());
  ZAVFUZZ_CHECK(hr == S_OK ? entries.Size() == static_cast<int>(expected.size())
                           : entries.Size() >= prefilled && entries.Size() <= static_cast<int>(expected.size()));
  for (int i = 1; i <= entries.Size(); ++i) {
    const auto& want = expected[static_cast<std::size_t>(i) - 1];
    ZAVFUZZ_CHECK(levels[i] == expectedLevels[static_cast<std::size_t>(i) - 1]);
    ZAVFUZZ_CHECK(entries[i].Size() == static_cast<int>(want.size()));
    for (int j = 1; j <= entries[i].Size(); ++j)
      ZAVFUZZ_CHECK(entries[i][j].GetCodeUnits() == want[static_cast<std::size_t>(j) - 1]);
  }
}

// Runs one store with the fault the input schedules: S_OK, the result
// without a fault, or E_FAIL when the fault was met. True when it stored.
template <class Call>
bool Store(zavfuzz::Input& in, HRESULT expected, Call call) {
  zavfuzz::ArmedFault fault(zavfuzz::ReadFault(in, kFaults));
  const HRESULT hr = call();
  const bool hit = fault.Disarm();
  ZAVFUZZ_CHECK(hr == expected || (hr == E_FAIL && hit));
  return hr == expected && expected == S_OK;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zavfuzz::Input in(data, size);
  auto* set = static_cast<ZAVIFmtDiagnosticSet*>(
      ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet));
  ZAVFUZZ_CHECK(set != nullptr);
  Model model;
  while (!in.Empty()) {
    switch (in.Byte() % 5) {
      case 0: {
        std::u16string message = Text(in);
        int level = LevelOf(in);
        const ZAVUnicodeString m = ZAVUnicodeString::FromCodeUnits(message);
        auto* l = model.Select(level);
        // A level that does not exist stores nothing and answers S_OK, fault or not.
        if (Store(in, S_OK, [&] { return set->AddDiagnostic(m, level); }) && l) l->loose.push_back(message);
        break;
      }
      case 1: {
        std::u16string message = Text(in);
        int level = LevelOf(in);
        int position = in.SignedByte() % 8;
        const ZAVUnicodeString m = ZAVUnicodeString::FromCodeUnits(message);
        HRESULT expected = S_OK;
        auto* l = model.Select(level);
        if (l && (position < 1 || position > static_cast<int>(l->loose.size()) + 1))
          expected = E_INVALIDARG;  // the list cannot take it: nothing stored
        if (Store(in, expected, [&] { return set->InsertDiagnostic(m, level, position); }) && l)
          l->loose.insert(l->loose.begin() + (position - 1), message);
        break;
      }
      case 2: {
        std::u16string message = Text(in);
        std::u16string title = Text(in);
        int level = LevelOf(in);
        const ZAVUnicodeString m = ZAVUnicodeString::FromCodeUnits(message);
        const ZAVUnicodeString t = ZAVUnicodeString::FromCodeUnits(title);
        auto* l = model.Select(level);
        if (Store(in, l ? S_OK : E_INVALIDARG, [&] { return set->AddGroupedDiagnostic(m, t, nullptr, level); })) {
          auto group = l->groups.begin();
          while (group != l->groups.end() && group->first != title) ++group;
          if (group == l->groups.end()) group = l->groups.insert(l->groups.end(), {title, {}});
          group->second.push_back(message);
        }
        break;
      }
      case 3: {
        int level = LevelOf(in);
        ZAVFUZZ_CHECK(set->GetDiagnosticCount(level) == model.Count(level));
        break;
      }
      default: CheckReport(set, model, in);
    }
  }
  CheckReport(set, model, in);
  set->Release();
  return 0;
}

// Fuzzes random sequences of diagnostic-set operations against a model made
// of standard containers, comparing every result, the counts and the report.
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
  return in.Units(4);
}

int LevelOf(zavfuzz::Input& in) { return in.SignedByte() % 6; }  // -5 to 5: valid and invalid levels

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
  ZAVFUZZ_CHECK(set->GetDiagnostics(entries, levels) == S_OK);
  model.Report(expected, expectedLevels);
  ZAVFUZZ_CHECK(entries.Size() == static_cast<int>(expected.size()));
  ZAVFUZZ_CHECK(levels.Size == static_cast<int>(expectedLevels.size()));
  for (int i = 1; i <= entries.Size(); ++i) {
    const auto& want = expected[static_cast<std::size_t>(i) - 1];
    ZAVFUZZ_CHECK(levels[i] == expectedLevels[static_cast<std::size_t>(i) - 1]);
    ZAVFUZZ_CHECK(entries[i].Size() == static_cast<int>(want.size()));
    for (int j = 1; j <= entries[i].Size(); ++j)
      ZAVFUZZ_CHECK(entries[i][j].GetCodeUnits() == want[static_cast<std::size_t>(j) - 1]);
  }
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
        ZAVFUZZ_CHECK(set->AddDiagnostic(ZAVUnicodeString::FromCodeUnits(message), level) == S_OK);
        if (auto* l = model.Select(level)) l->loose.push_back(message);
        break;
      }
      case 1: {
        std::u16string message = Text(in);
        int level = LevelOf(in);
        int position = in.SignedByte() % 8;
        HRESULT expected = S_OK;
        if (auto* l = model.Select(level)) {
          if (position < 1 || position > static_cast<int>(l->loose.size()) + 1)
            expected = E_INVALIDARG;  // the list cannot take it: nothing stored
          else
            l->loose.insert(l->loose.begin() + (position - 1), message);
        }
        ZAVFUZZ_CHECK(set->InsertDiagnostic(ZAVUnicodeString::FromCodeUnits(message), level, position) == expected);
        break;
      }
      case 2: {
        std::u16string message = Text(in);
        std::u16string title = Text(in);
        int level = LevelOf(in);
        HRESULT expected = E_INVALIDARG;
        if (auto* l = model.Select(level)) {
          expected = S_OK;
          auto group = l->groups.begin();
          while (group != l->groups.end() && group->first != title) ++group;
          if (group == l->groups.end()) group = l->groups.insert(l->groups.end(), {title, {}});
          group->second.push_back(message);
        }
        ZAVFUZZ_CHECK(set->AddGroupedDiagnostic(ZAVUnicodeString::FromCodeUnits(message),
                                                ZAVUnicodeString::FromCodeUnits(title), nullptr, level) == expected);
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

// What the diagnostic-set tests share: a set made as a client makes it, and
// its report in plain types that the test framework can compare and print.
#pragma once

#include "ZAVFmtComponentClient.h"

#include "ZAVIFmtDiagnosticSet.h"

#include <string>
#include <utility>
#include <vector>

namespace ZAVFmtTest {

// A new set, by late type name; the handle holds its only reference.
inline ZAVIFmtDiagnosticSet_var NewDiagnosticSet() {
  return NewComponent<ZAVIFmtDiagnosticSet_var>("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet);
}

// One entry of a report: its level, then its title and messages.
typedef std::pair<int, std::vector<std::string>> Entry;

inline std::vector<std::string> Strings(const ZAVListValZAVUnicodeString& list) {
  std::vector<std::string> strings;
  for (int i = 1; i <= list.Size(); ++i) strings.push_back(list[i].ConvertToUTF8());
  return strings;
}

// Both out lists in plain form; when their sizes differ the extra levels or
// entries come with an empty list or level 0, so that a comparison shows it.
inline std::vector<Entry> Plain(const ZAVListValZAVListValZAVUnicodeString& entries, const ZAVRawCollint& levels) {
  std::vector<Entry> plain;
  for (int i = 1; i <= entries.Size() || i <= levels.Size; ++i)
    plain.emplace_back(i <= levels.Size ? levels[i] : 0,
                       i <= entries.Size() ? Strings(entries[i]) : std::vector<std::string>{});
  return plain;
}

inline std::vector<Entry> Report(ZAVIFmtDiagnosticSet& set) {
  ZAVListValZAVListValZAVUnicodeString entries;
  ZAVRawCollint levels(0);
  set.GetDiagnostics(entries, levels);
  return Plain(entries, levels);
}

}  // namespace ZAVFmtTest

// A diagnostic set whose collections run out of memory at each allocation in
// turn: every operation returns E_FAIL, lets no exception out and leaves the
// set, and the out lists, consistent.
#include "ZAVFmtDiagnosticSetClient.h"
#include "ZAVThrowingNew.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using ZAVFmtTest::Entry;
using ZAVFmtTest::ForEachFailingNew;
using ZAVFmtTest::Report;

ZAVIFmtDiagnosticSet_var FilledSet() {
  ZAVIFmtDiagnosticSet_var set = ZAVFmtTest::NewDiagnosticSet();
  set->AddDiagnostic("loose 1", 1);
  set->AddDiagnostic("loose 3", 3);
  set->AddGroupedDiagnostic("first message of T", "T", nullptr, 2);
  set->AddGroupedDiagnostic("first message of U", "U", nullptr, 1);
  return set;
}

TEST(DiagnosticSet, Changes_whenMemoryRunsOut_failWholeOrNotAtAll) {
  const ZAVUnicodeString message("a message long enough to need storage of its own");
  const ZAVUnicodeString title("a title long enough to need storage of its own");
  const struct {
    const char* name;
    std::function<HRESULT(ZAVIFmtDiagnosticSet&)> change;
  } changes[] = {
      {"AddDiagnostic", [&](ZAVIFmtDiagnosticSet& s) { return s.AddDiagnostic(message, 1); }},
      {"InsertDiagnostic", [&](ZAVIFmtDiagnosticSet& s) { return s.InsertDiagnostic(message, 3, 1); }},
      {"AddGroupedDiagnostic, new group",
       [&](ZAVIFmtDiagnosticSet& s) { return s.AddGroupedDiagnostic(message, title, nullptr, 2); }},
      {"AddGroupedDiagnostic, known group",
       [&](ZAVIFmtDiagnosticSet& s) { return s.AddGroupedDiagnostic(message, "T", nullptr, 2); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    ZAVIFmtDiagnosticSet_var set = FilledSet();
    const std::vector<Entry> before = Report(*set);
    int failures = ForEachFailingNew([&] { return c.change(*set); },
                                     [&](HRESULT result, bool failed) {
                                       if (failed) {
                                         EXPECT_EQ(result, E_FAIL);
                                         EXPECT_EQ(Report(*set), before);
                                       } else {
                                         EXPECT_EQ(result, S_OK);
                                       }
                                     });
    EXPECT_GT(failures, 0);
    std::vector<Entry> after = Report(*set);
    EXPECT_NE(after, before);
  }
}

TEST(DiagnosticSet, GetDiagnostics_whenMemoryRunsOut_keepsTheListsInStep) {
  ZAVIFmtDiagnosticSet_var set = FilledSet();
  const std::vector<Entry> full = Report(*set);
  ZAVListValZAVListValZAVUnicodeString entries;
  ZAVRawCollint levels(0);
  int failures = ForEachFailingNew(
      [&] { return set->GetDiagnostics(entries, levels); },
      [&](HRESULT result, bool failed) {
        EXPECT_EQ(entries.Size(), levels.Size);
        const std::vector<Entry> report = ZAVFmtTest::Plain(entries, levels);
        if (failed) {
          EXPECT_EQ(result, E_FAIL);
          // What came out is the start of the report.
          ASSERT_LE(report.size(), full.size());
          EXPECT_EQ(report, std::vector<Entry>(full.begin(), full.begin() + static_cast<long>(report.size())));
        } else {
          EXPECT_EQ(result, S_OK);
          EXPECT_EQ(report, full);
        }
        entries.RemoveAll();
        levels.RemoveAll();
      });
  EXPECT_GT(failures, 0);
}

}  // namespace

// What a client sees of a diagnostic set: its report, counts and results.
#include "ZAVFmtDiagnosticSetClient.h"

#include "ZAVStandIn.h"

#include <gtest/gtest.h>

#include <climits>

using ZAVFmtTest::Entry;
using ZAVFmtTest::NewDiagnosticSet;
using ZAVFmtTest::Report;

namespace {

struct Step {
  enum Operation { Add, Insert, Grouped } operation;
  const char* message;
  int level;
  int position;       // Insert
  const char* title;  // Grouped
  HRESULT expected;
};

Step Add(const char* message, int level, HRESULT expected = S_OK) {
  return {Step::Add, message, level, 0, nullptr, expected};
}
Step Insert(const char* message, int level, int position, HRESULT expected = S_OK) {
  return {Step::Insert, message, level, position, nullptr, expected};
}
Step Grouped(const char* message, const char* title, int level, HRESULT expected = S_OK) {
  return {Step::Grouped, message, level, 0, title, expected};
}

HRESULT Apply(ZAVIFmtDiagnosticSet& set, const Step& step) {
  ZAVUnicodeString message(step.message);
  switch (step.operation) {
    case Step::Add: return set.AddDiagnostic(message, step.level);
    case Step::Insert: return set.InsertDiagnostic(message, step.level, step.position);
    case Step::Grouped: return set.AddGroupedDiagnostic(message, ZAVUnicodeString(step.title), nullptr, step.level);
  }
  return E_FAIL;
}

struct Case {
  const char* name;
  std::vector<Step> steps;
  std::vector<Entry> report;
  int counts[3];  // levels 1, 2, 3
};

const std::vector<Case>& Cases() {
  static const std::vector<Case> cases = {
      {"an empty set", {}, {}, {0, 0, 0}},
      {"two loose messages at level 1", {Add("a", 1), Add("b", 1)}, {{1, {"", "a", "b"}}}, {2, 0, 0}},
      {"one loose message at each level",
       {Add("m1", 1), Add("m2", 2), Add("m3", 3)},
       {{3, {"", "m3"}}, {2, {"", "m2"}}, {1, {"", "m1"}}},
       {1, 1, 1}},
      {"an insertion before the first message", {Add("a", 2), Insert("x", 2, 1)}, {{2, {"", "x", "a"}}}, {0, 2, 0}},
      {"insertions in the middle and at the end",
       {Add("a", 1), Add("c", 1), Insert("b", 1, 2), Insert("d", 1, 4)},
       {{1, {"", "a", "b", "c", "d"}}},
       {4, 0, 0}},
      {"an insertion into an empty level", {Insert("x", 3, 1)}, {{3, {"", "x"}}}, {0, 0, 1}},
      {"grouped messages joining their title's group",
       {Grouped("m1", "T", 1), Grouped("m2", "T", 1), Grouped("m3", "U", 1)},
       {{1, {"T", "m1", "m2"}}, {1, {"U", "m3"}}},
       {3, 0, 0}},
      {"one title at two levels, two groups",
       {Grouped("a", "T", 1), Grouped("b", "T", 3), Grouped("c", "T", 1)},
       {{3, {"T", "b"}}, {1, {"T", "a", "c"}}},
       {2, 0, 1}},
      {"loose messages before every group",
       {Grouped("g", "T", 3), Add("l", 1)},
       {{1, {"", "l"}}, {3, {"T", "g"}}},
       {1, 0, 1}},
      {"a group titled with the empty string",
       {Add("l", 2), Grouped("g1", "", 2), Grouped("g2", "", 2)},
       {{2, {"", "l"}}, {2, {"", "g1", "g2"}}},
       {0, 3, 0}},
      {"titles that differ only in case, a space or an accent",
       {Grouped("a", "T", 1), Grouped("b", "t", 1), Grouped("c", "T ", 1), Grouped("d", "\xC3\xA9", 1),
        Grouped("e", "e", 1), Grouped("f", "T", 1)},
       {{1, {"T", "a", "f"}}, {1, {"t", "b"}}, {1, {"T ", "c"}}, {1, {"\xC3\xA9", "d"}}, {1, {"e", "e"}}},
       {6, 0, 0}},
      {"two loose messages and a group of three",
       {Add("a", 1), Grouped("x", "T", 1), Add("b", 1), Grouped("y", "T", 1), Grouped("z", "T", 1)},
       {{1, {"", "a", "b"}}, {1, {"T", "x", "y", "z"}}},
       {5, 0, 0}},
      {"empty messages", {Add("", 1), Grouped("", "T", 2)}, {{1, {"", ""}}, {2, {"T", ""}}}, {1, 1, 0}},
      {"every kind of entry",
       {Grouped("g1", "A", 1), Add("l1", 1), Grouped("g2", "B", 2), Grouped("g3", "C", 3), Add("l3", 3),
        Grouped("g4", "D", 1), Grouped("g5", "A", 1)},
       {{3, {"", "l3"}}, {1, {"", "l1"}}, {3, {"C", "g3"}}, {2, {"B", "g2"}}, {1, {"A", "g1", "g5"}}, {1, {"D", "g4"}}},
       {4, 1, 2}},
      {"levels that do not exist",
       {Add("m", 4), Add("m", 0), Add("m", -1), Insert("m", 4, 1), Insert("m", 0, 7),
        Grouped("m", "T", 0, E_INVALIDARG), Grouped("m", "T", 4, E_INVALIDARG),
        Grouped("m", "T", INT_MIN, E_INVALIDARG)},
       {},
       {0, 0, 0}},
      {"positions the loose list cannot take",
       {Add("a", 1), Insert("x", 1, 0, E_INVALIDARG), Insert("x", 1, 3, E_INVALIDARG), Insert("x", 1, -1, E_INVALIDARG),
        Insert("x", 1, INT_MIN, E_INVALIDARG), Insert("x", 1, INT_MAX, E_INVALIDARG), Insert("x", 2, 2, E_INVALIDARG)},
       {{1, {"", "a"}}},
       {1, 0, 0}},
  };
  return cases;
}

TEST(DiagnosticSet, Operations_inSequence_giveTheirResultsReportAndCounts) {
  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    ZAVIFmtDiagnosticSet_var set = NewDiagnosticSet();
    ASSERT_TRUE(set);
    for (std::size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(Apply(*set, c.steps[i]), c.steps[i].expected) << "step " << i + 1;
    EXPECT_EQ(Report(*set), c.report);
    for (int level = 1; level <= 3; ++level)
      EXPECT_EQ(set->GetDiagnosticCount(level), c.counts[level - 1]) << "level " << level;
    for (int level : {0, 4, -1, INT_MAX}) EXPECT_EQ(set->GetDiagnosticCount(level), 0) << "level " << level;
    // The report leaves the set as it was.
    EXPECT_EQ(Report(*set), c.report);
  }
}

TEST(DiagnosticSet, GetDiagnostics_intoFilledLists_appendsAfterWhatTheyHold) {
  ZAVIFmtDiagnosticSet_var set = NewDiagnosticSet();
  set->AddDiagnostic("loose", 2);
  set->AddGroupedDiagnostic("m", "T", nullptr, 1);

  ZAVListValZAVListValZAVUnicodeString entries;
  ZAVListValZAVUnicodeString earlier;
  earlier.Append("earlier");
  entries.Append(earlier);
  ZAVRawCollint levels(0);
  levels.Append(9);

  EXPECT_EQ(set->GetDiagnostics(entries, levels), S_OK);
  EXPECT_EQ(set->GetDiagnostics(entries, levels), S_OK);
  const std::vector<Entry> twice = {
      {9, {"earlier"}}, {2, {"", "loose"}}, {1, {"T", "m"}}, {2, {"", "loose"}}, {1, {"T", "m"}}};
  EXPECT_EQ(ZAVFmtTest::Plain(entries, levels), twice);
}

TEST(DiagnosticSet, Strings_changedAfterTheCall_areCopiesBothWays) {
  ZAVIFmtDiagnosticSet_var set = NewDiagnosticSet();
  ZAVUnicodeString message("message");
  ZAVUnicodeString title("title");
  set->AddGroupedDiagnostic(message, title, nullptr, 3);
  set->AddDiagnostic(message, 3);
  set->InsertDiagnostic(message, 3, 1);
  message = "changed";
  title = "changed";

  ZAVListValZAVListValZAVUnicodeString entries;
  ZAVRawCollint levels(0);
  set->GetDiagnostics(entries, levels);
  entries[1][2] = "changed";
  entries[2][1] = "changed";

  const std::vector<Entry> report = {{3, {"", "message", "message"}}, {3, {"title", "message"}}};
  EXPECT_EQ(Report(*set), report);
}

TEST(DiagnosticSet, AddGroupedDiagnostic_anyThirdArgument_leavesItAlone) {
  ZAVIFmtDiagnosticSet_var set = NewDiagnosticSet();
  ZAVIFmtDiagnosticSet_var subject = NewDiagnosticSet();
  const ULONG references = subject->GetReferenceCount();
  EXPECT_EQ(set->AddGroupedDiagnostic("m", "T", subject.Get(), 2), S_OK);
  EXPECT_EQ(set->AddGroupedDiagnostic("n", "T", nullptr, 2), S_OK);
  EXPECT_EQ(subject->GetReferenceCount(), references);
  EXPECT_EQ(Report(*subject), std::vector<Entry>{});
  EXPECT_EQ(Report(*set), (std::vector<Entry>{{2, {"T", "m", "n"}}}));
}

TEST(DiagnosticSet, Release_ofTheLastReference_destroysTheSetAndReturnsAllItsStorage) {
  const long components = ZAVStandIn::LiveComponents();
  const long allocations = ZAVStandIn::LiveAllocations();
  ZAVBaseUnknown* created = ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet);
  ASSERT_NE(created, nullptr);
  EXPECT_EQ(created->GetReferenceCount(), 1u);
  EXPECT_EQ(ZAVStandIn::LiveComponents(), components + 1);  // the temporary ZAVObject is gone
  auto* set = static_cast<ZAVIFmtDiagnosticSet*>(created);
  for (int i = 0; i < 50; ++i) {
    set->AddDiagnostic("loose", 1 + i % 3);
    set->AddGroupedDiagnostic("grouped", i % 2 ? "T" : "U", nullptr, 1 + i % 3);
  }
  EXPECT_EQ(created->Release(), 0u);
  EXPECT_EQ(ZAVStandIn::LiveComponents(), components);
  EXPECT_EQ(ZAVStandIn::LiveAllocations(), allocations);
}

}  // namespace

// A parameter set whose collections run out of memory at each allocation in
// turn, for each kind: every operation returns E_FAIL, lets no exception out,
// and leaves names and holders in step.
#include "ZAVFmtParameterSetClient.h"
#include "ZAVThrowingNew.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using namespace ZAVFmtTest;

template <class Kind>
void ChangesFailCleanly() {
  typedef std::pair<HRESULT, std::vector<typename Kind::Plain>> Read;
  const Read absent = {S_FALSE, PlainList<Kind>(UntouchedList<Kind>())};
  const Read empty = {S_OK, {}};
  const Read old = {S_OK, PlainSamples<Kind>({1, 2})};

  const ZAVUnicodeString newName("a new name, long enough to need storage of its own");
  const ZAVUnicodeString knownName("known");
  const typename Kind::List list = ListOf<Kind>({3, 1, 2});
  const typename Kind::Value value = Kind::Sample(3);
  const struct {
    const char* name;
    const ZAVUnicodeString& target;
    std::function<HRESULT(ZAVIFmtParameterSet&)> change;
    Read stored;
  } changes[] = {
      {"SetList, new name",
       newName,
       [&](ZAVIFmtParameterSet& s) { return Kind::SetList(s, newName, list); },
       {S_OK, PlainList<Kind>(list)}},
      {"SetList, known name",
       knownName,
       [&](ZAVIFmtParameterSet& s) { return Kind::SetList(s, knownName, list); },
       {S_OK, PlainList<Kind>(list)}},
      {"SetOne, new name",
       newName,
       [&](ZAVIFmtParameterSet& s) { return Kind::SetOne(s, newName, value); },
       {S_OK, PlainSamples<Kind>({3})}},
      {"SetOne, known name",
       knownName,
       [&](ZAVIFmtParameterSet& s) { return Kind::SetOne(s, knownName, value); },
       {S_OK, PlainSamples<Kind>({3})}},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    ZAVIFmtParameterSet_var set = NewParameterSet();
    ASSERT_EQ(set->SetIntegerValue("first", 1), S_OK);
    ASSERT_EQ(Kind::SetList(*set, knownName, ListOf<Kind>({1, 2})), S_OK);
    const Read before = ReadList<Kind>(*set, c.target);
    int failures = ForEachFailingNew([&] { return c.change(*set); },
                                     [&](HRESULT result, bool failed) {
                                       const Read now = ReadList<Kind>(*set, c.target);
                                       if (failed) {
                                         EXPECT_EQ(result, E_FAIL);
                                         // As before, or bound to the kind without values.
                                         EXPECT_TRUE(now == before || now == empty) << c.name;
                                       } else {
                                         EXPECT_EQ(result, S_OK);
                                         EXPECT_EQ(now, c.stored);
                                       }
                                     });
    EXPECT_GT(failures, 0);
    // The names and their holders are still in step.
    int integer = 0;
    EXPECT_EQ(set->GetIntegerValue("first", integer), S_OK);
    EXPECT_EQ(integer, 1);
    EXPECT_EQ(set->SetRealValue("last", 2.5), S_OK);
    double real = 0;
    EXPECT_EQ(set->GetRealValue("last", real), S_OK);
    EXPECT_EQ(real, 2.5);
    EXPECT_EQ(ReadList<Kind>(*set, c.target), c.stored);
  }

  // Reads leave the set as it was.
  ZAVIFmtParameterSet_var set = NewParameterSet();
  ASSERT_EQ(Kind::SetList(*set, knownName, ListOf<Kind>({1, 2})), S_OK);
  typename Kind::List out = UntouchedList<Kind>();
  typename Kind::Value one = Kind::Untouched();
  const struct {
    const char* name;
    std::function<HRESULT()> read;
  } reads[] = {{"GetList", [&] { return Kind::GetList(*set, knownName, out); }},
               {"GetOne", [&] { return Kind::GetOne(*set, knownName, one); }}};
  for (const auto& r : reads) {
    SCOPED_TRACE(r.name);
    int failures = ForEachFailingNew(r.read, [&](HRESULT result, bool failed) {
      EXPECT_EQ(result, failed ? E_FAIL : S_OK);
      EXPECT_EQ(ReadList<Kind>(*set, knownName), old);
    });
    EXPECT_GT(failures, 0);
  }
}

TEST(ParameterSet, Operations_ofEveryKindWhenMemoryRunsOut_failCleanly) {
  ValueObjects::Make();
  ForEachKind([]<class Kind>() {
    SCOPED_TRACE(Kind::Name);
    ChangesFailCleanly<Kind>();
  });
  ValueObjects::Drop();
}

}  // namespace

// A parameter set asked for its class name before anything else has made its
// metaclass. Alone in its executable: nothing may make the metaclass first, and
// the library's registrations (which would) are held back until the end.
#include "ZAVFmtModuleTable.h"
#include "ZAVFmtParameterSetClient.h"

#include "ZAVDictionary.h"
#include "ZAVMetaClass.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

namespace {

using ZAVStandIn::CountMetaCalls;
using ZAVStandIn::MetaCall;

TEST(ZAVFmtParameterSetFirstUse, IsA_asTheFirstRequest_makesTheMetaclassesAndNamesTheClass) {
  ZAVStandIn::HoldRegistrations(true);
  ASSERT_FALSE(ZAVFmtTest::LibraryModule()->IsRegistered());
  ASSERT_EQ(CountMetaCalls(MetaCall::Retrieve, "ZAVFmtParameterSet"), 0);
  ASSERT_EQ(CountMetaCalls(MetaCall::InitItf, "ZAVIFmtParameterSet"), 0);

  // The creation function, from the late-type row run into a dictionary of the test's own.
  ZAVCreateFunction create = nullptr;
  {
    ZAVScopedDictionary scope;
    ZAVFmtTest::TableEntry(4)();
    ASSERT_EQ(scope.Get().Log().size(), 1u);
    create = scope.Get().Log()[0].create;
  }
  ASSERT_NE(create, nullptr);
  ZAVBaseUnknown* set = create();
  ASSERT_NE(set, nullptr);
  ASSERT_EQ(CountMetaCalls(MetaCall::Retrieve, "ZAVFmtParameterSet"), 0);

  EXPECT_STREQ(set->IsA(), "ZAVFmtParameterSet");

  // The interface's metaclass was made on the way, under the guard already held.
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItf, "ZAVIFmtParameterSet"), 1);
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItfEpilog, "ZAVIFmtParameterSet"), 1);
  ASSERT_EQ(CountMetaCalls(MetaCall::Retrieve, "ZAVFmtParameterSet"), 1);
  for (const MetaCall& call : ZAVStandIn::MetaCalls()) {
    if (call.function != MetaCall::Retrieve || call.name != "ZAVFmtParameterSet") continue;
    EXPECT_TRUE(call.underGuard);
    EXPECT_EQ(call.base, ZAVIFmtParameterSet::MetaObject());
    EXPECT_TRUE(call.base->IsComplete());
    EXPECT_EQ(call.result, set->GetMetaObject());
  }
  EXPECT_FALSE(ZAVStandIn::GuardHeldByThisThread());

  // The registrations, run now, find that metaclass and make no other.
  ZAVStandIn::HoldRegistrations(false);
  ZAVBaseUnknown* other = ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtParameterSet);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(ZAVFmtTest::LibraryModule()->IsRegistered());
  EXPECT_EQ(other->GetMetaObject(), set->GetMetaObject());
  EXPECT_EQ(CountMetaCalls(MetaCall::Retrieve, "ZAVFmtParameterSet"), 1);
  other->Release();
  set->Release();
}

}  // namespace

// A component of the library asked for its class name before anything else
// has made its metaclass. Built once per component (ZAVFMT_TEST_COMPONENT names
// its traits type), each alone in its executable: nothing may make the
// metaclass first, and the library's registrations (which would) are held back
// until the end.
#include "ZAVFmtComponentTraits.h"
#include "ZAVFmtModuleTable.h"

#include "ZAVDictionary.h"
#include "ZAVMetaClass.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

#ifndef ZAVFMT_TEST_COMPONENT
#error "ZAVFMT_TEST_COMPONENT names the traits type of the component under test"
#endif

namespace {

using ZAVStandIn::CountMetaCalls;
using ZAVStandIn::MetaCall;
typedef ZAVFmtTest::ZAVFMT_TEST_COMPONENT Traits;

TEST(Component, IsA_asTheFirstRequest_makesTheMetaclassesAndNamesTheClass) {
  ZAVStandIn::HoldRegistrations(true);
  ASSERT_FALSE(ZAVFmtTest::LibraryModule()->IsRegistered());
  ASSERT_EQ(CountMetaCalls(MetaCall::Retrieve, Traits::LateType), 0);
  ASSERT_EQ(CountMetaCalls(MetaCall::InitItf, Traits::InterfaceName), 0);

  // The creation function, from the late-type row run into a dictionary of the test's own.
  ZAVCreateFunction create = nullptr;
  {
    ZAVScopedDictionary scope;
    ZAVFmtTest::TableEntry(Traits::LateTypeRow)();
    ASSERT_EQ(scope.Get().Log().size(), 1u);
    create = scope.Get().Log()[0].create;
  }
  ASSERT_NE(create, nullptr);
  ZAVBaseUnknown* component = create();
  ASSERT_NE(component, nullptr);
  ASSERT_EQ(CountMetaCalls(MetaCall::Retrieve, Traits::LateType), 0);

  EXPECT_STREQ(component->IsA(), Traits::LateType);

  // The interface's metaclass was made on the way, under the guard already held.
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItf, Traits::InterfaceName), 1);
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItfEpilog, Traits::InterfaceName), 1);
  ASSERT_EQ(CountMetaCalls(MetaCall::Retrieve, Traits::LateType), 1);
  for (const MetaCall& call : ZAVStandIn::MetaCalls()) {
    if (call.function != MetaCall::Retrieve || call.name != Traits::LateType) continue;
    EXPECT_TRUE(call.underGuard);
    EXPECT_EQ(call.base, Traits::Interface::MetaObject());
    EXPECT_TRUE(call.base->IsComplete());
    EXPECT_EQ(call.result, component->GetMetaObject());
  }
  EXPECT_FALSE(ZAVStandIn::GuardHeldByThisThread());

  // The registrations, run now, find that metaclass and make no other.
  ZAVStandIn::HoldRegistrations(false);
  ZAVBaseUnknown* other = ZAVFmtInstantiate::Instantiate(Traits::LateType, Traits::Iid());
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(ZAVFmtTest::LibraryModule()->IsRegistered());
  EXPECT_EQ(other->GetMetaObject(), component->GetMetaObject());
  EXPECT_EQ(CountMetaCalls(MetaCall::Retrieve, Traits::LateType), 1);
  other->Release();
  component->Release();
}

}  // namespace

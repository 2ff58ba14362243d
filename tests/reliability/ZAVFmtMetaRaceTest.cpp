// The first use of each of the six metaclasses, from 16 threads released
// together. Each test runs in a process of its own (one CTest entry each), with
// the library's registrations held back, so that its first use really is the
// first: every thread must get the one metaclass, made once and complete.
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtMementoFactory.h"
#include "ZAVIFmtParameterSet.h"
#include "ZAVIFmtRepManagerServices.h"

#include "ZAVDictionary.h"
#include "ZAVFmtModuleTable.h"
#include "ZAVFmtRace.h"
#include "ZAVMetaClass.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

namespace {

using ZAVStandIn::CountMetaCalls;
using ZAVStandIn::MetaCall;

constexpr int kThreads = 16;

void CheckInterfaceRace(ZAVMetaClass* (*metaObject)(), const char* name) {
  ZAVStandIn::HoldRegistrations(true);
  ASSERT_FALSE(ZAVFmtTest::LibraryModule()->IsRegistered());
  ASSERT_EQ(CountMetaCalls(MetaCall::InitItf, name), 0);
  auto got = ZAVFmtTest::Race(kThreads, [metaObject] {
    ZAVMetaClass* meta = metaObject();
    // Whoever sees the metaclass sees it whole.
    return meta->IsComplete() && meta->GetBase() == ZAVBaseUnknown::MetaObject() ? meta : nullptr;
  });
  for (ZAVMetaClass* meta : got) EXPECT_EQ(meta, metaObject());
  EXPECT_STREQ(metaObject()->ClassName(), name);
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItf, name), 1);
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItfEpilog, name), 1);
}

// The creation function of a component, taken from its late-type row without
// consulting the process's dictionary.
ZAVCreateFunction CreationFunction(int row) {
  ZAVScopedDictionary scope;
  ZAVFmtTest::TableEntry(row)();
  return scope.Get().Log().at(0).create;
}

void CheckImplementationRace(int lateTypeRow, const char* name, ZAVMetaClass* (*interfaceMeta)(),
                             const char* interfaceName) {
  ZAVStandIn::HoldRegistrations(true);
  ASSERT_FALSE(ZAVFmtTest::LibraryModule()->IsRegistered());
  ASSERT_EQ(CountMetaCalls(MetaCall::Retrieve, name), 0);
  ASSERT_EQ(CountMetaCalls(MetaCall::InitItf, interfaceName), 0);
  ZAVBaseUnknown* component = CreationFunction(lateTypeRow)();
  ASSERT_NE(component, nullptr);
  auto got = ZAVFmtTest::Race(kThreads, [component] { return component->GetMetaObject(); });
  for (ZAVMetaClass* meta : got) EXPECT_EQ(meta, component->GetMetaObject());
  EXPECT_STREQ(component->IsA(), name);
  EXPECT_EQ(component->GetMetaObject()->GetBase(), interfaceMeta());
  EXPECT_EQ(CountMetaCalls(MetaCall::Retrieve, name), 1);
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItf, interfaceName), 1);
  component->Release();
}

TEST(FirstUseRace, ZAVIFmtDiagnosticSet_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckInterfaceRace(ZAVIFmtDiagnosticSet::MetaObject, "ZAVIFmtDiagnosticSet");
}
TEST(FirstUseRace, ZAVIFmtMementoFactory_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckInterfaceRace(ZAVIFmtMementoFactory::MetaObject, "ZAVIFmtMementoFactory");
}
TEST(FirstUseRace, ZAVIFmtParameterSet_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckInterfaceRace(ZAVIFmtParameterSet::MetaObject, "ZAVIFmtParameterSet");
}
TEST(FirstUseRace, ZAVIFmtRepManagerServices_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckInterfaceRace(ZAVIFmtRepManagerServices::MetaObject, "ZAVIFmtRepManagerServices");
}
TEST(FirstUseRace, ZAVFmtDiagnosticSet_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckImplementationRace(2, "ZAVFmtDiagnosticSet", ZAVIFmtDiagnosticSet::MetaObject, "ZAVIFmtDiagnosticSet");
}
TEST(FirstUseRace, ZAVFmtParameterSet_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckImplementationRace(4, "ZAVFmtParameterSet", ZAVIFmtParameterSet::MetaObject, "ZAVIFmtParameterSet");
}

}  // namespace

// The first use of each of the six metaclasses: from 16 threads released
// together, and from two threads, the first held inside the metaclass's
// creation while the second asks. Each test runs in a process of its own (one
// CTest entry each), with the library's registrations held back, so that its
// first use really is the first: every thread must get the one metaclass, made
// once and complete.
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

#include <atomic>
#include <cstring>
#include <thread>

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

// Holds the first thread that reaches the stand-in's creation hook at one
// call for one class name, until released; every other call passes.
class CreationHold {
public:
  static void Arm(MetaCall::Function function, const char* name) {
    _Function = function;
    _Name = name;
    _Taken.store(false);
    _Reached.store(false);
    _Released.store(false);
    ZAVStandIn::SetMetaCreationHook(Hook);
  }
  static void Disarm() { ZAVStandIn::SetMetaCreationHook(nullptr); }
  static bool Reached() { return _Reached.load(); }
  static void Release() { _Released.store(true); }

private:
  static void Hook(MetaCall::Function function, const char* name) {
    if (function != _Function || std::strcmp(name, _Name) != 0 || _Taken.exchange(true)) return;
    _Reached.store(true);
    while (!_Released.load()) std::this_thread::yield();
  }
  static inline MetaCall::Function _Function = MetaCall::InitItfEpilog;
  static inline const char* _Name = "";
  static inline std::atomic<bool> _Taken{false}, _Reached{false}, _Released{false};
};

// A first request held inside the metaclass's creation, at the given call; a
// second request from another thread must wait (it is seen waiting for the
// om_guard) and, once the first is let go, get the same metaclass, whole.
// Certain either way: a second request that does not wait returns while the
// first is still held.
template <class Request, class Whole>
void CheckSecondRequestWaits(MetaCall::Function heldAt, const char* name, Request request, Whole whole) {
  CreationHold::Arm(heldAt, name);
  ZAVMetaClass* first = nullptr;
  ZAVMetaClass* second = nullptr;
  bool secondWhole = false;
  std::atomic<bool> secondReturned{false};
  std::thread firstThread([&] { first = request(); });
  while (!CreationHold::Reached()) std::this_thread::yield();
  std::thread secondThread([&] {
    second = request();
    secondWhole = whole(second);
    secondReturned.store(true);
  });
  while (!secondReturned.load() && ZAVStandIn::GuardWaiters() == 0) std::this_thread::yield();
  EXPECT_FALSE(secondReturned.load()) << "the second request returned while the first was held inside the creation";
  CreationHold::Release();
  firstThread.join();
  secondThread.join();
  CreationHold::Disarm();
  EXPECT_TRUE(secondWhole) << "the second request saw the metaclass before it was complete";
  EXPECT_NE(first, nullptr);
  EXPECT_EQ(second, first);
}

void CheckInterfaceHeld(ZAVMetaClass* (*metaObject)(), const char* name) {
  ZAVStandIn::HoldRegistrations(true);
  ASSERT_FALSE(ZAVFmtTest::LibraryModule()->IsRegistered());
  ASSERT_EQ(CountMetaCalls(MetaCall::InitItf, name), 0);
  CheckSecondRequestWaits(MetaCall::InitItfEpilog, name, metaObject, [](ZAVMetaClass* meta) {
    return meta && meta->IsComplete() && meta->GetBase() == ZAVBaseUnknown::MetaObject();
  });
  EXPECT_STREQ(metaObject()->ClassName(), name);
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItf, name), 1);
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItfEpilog, name), 1);
}

void CheckImplementationHeld(int lateTypeRow, const char* name, ZAVMetaClass* (*interfaceMeta)()) {
  ZAVStandIn::HoldRegistrations(true);
  ASSERT_FALSE(ZAVFmtTest::LibraryModule()->IsRegistered());
  ASSERT_EQ(CountMetaCalls(MetaCall::Retrieve, name), 0);
  ZAVBaseUnknown* component = CreationFunction(lateTypeRow)();
  ASSERT_NE(component, nullptr);
  CheckSecondRequestWaits(
      MetaCall::Retrieve, name, [component] { return component->GetMetaObject(); },
      [name, interfaceMeta](ZAVMetaClass* meta) {
        return meta && std::strcmp(meta->ClassName(), name) == 0 && meta->GetBase() == interfaceMeta() &&
               meta->GetBase()->IsComplete();
      });
  EXPECT_EQ(CountMetaCalls(MetaCall::Retrieve, name), 1);
  component->Release();
}

TEST(FirstUseRace, ZAVIFmtDiagnosticSet_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckInterfaceRace(ZAVIFmtDiagnosticSet::MetaObject, "ZAVIFmtDiagnosticSet");
}
TEST(FirstUseRace, ZAVIFmtDiagnosticSet_askedWhileTheFirstCreationIsHeld_waitsAndSeesItWhole) {
  CheckInterfaceHeld(ZAVIFmtDiagnosticSet::MetaObject, "ZAVIFmtDiagnosticSet");
}
TEST(FirstUseRace, ZAVIFmtMementoFactory_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckInterfaceRace(ZAVIFmtMementoFactory::MetaObject, "ZAVIFmtMementoFactory");
}
TEST(FirstUseRace, ZAVIFmtMementoFactory_askedWhileTheFirstCreationIsHeld_waitsAndSeesItWhole) {
  CheckInterfaceHeld(ZAVIFmtMementoFactory::MetaObject, "ZAVIFmtMementoFactory");
}
TEST(FirstUseRace, ZAVIFmtParameterSet_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckInterfaceRace(ZAVIFmtParameterSet::MetaObject, "ZAVIFmtParameterSet");
}
TEST(FirstUseRace, ZAVIFmtParameterSet_askedWhileTheFirstCreationIsHeld_waitsAndSeesItWhole) {
  CheckInterfaceHeld(ZAVIFmtParameterSet::MetaObject, "ZAVIFmtParameterSet");
}
TEST(FirstUseRace, ZAVIFmtRepManagerServices_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckInterfaceRace(ZAVIFmtRepManagerServices::MetaObject, "ZAVIFmtRepManagerServices");
}
TEST(FirstUseRace, ZAVIFmtRepManagerServices_askedWhileTheFirstCreationIsHeld_waitsAndSeesItWhole) {
  CheckInterfaceHeld(ZAVIFmtRepManagerServices::MetaObject, "ZAVIFmtRepManagerServices");
}
TEST(FirstUseRace, ZAVFmtDiagnosticSet_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckImplementationRace(2, "ZAVFmtDiagnosticSet", ZAVIFmtDiagnosticSet::MetaObject, "ZAVIFmtDiagnosticSet");
}
TEST(FirstUseRace, ZAVFmtDiagnosticSet_askedWhileTheFirstCreationIsHeld_waitsAndSeesItWhole) {
  CheckImplementationHeld(2, "ZAVFmtDiagnosticSet", ZAVIFmtDiagnosticSet::MetaObject);
}
TEST(FirstUseRace, ZAVFmtParameterSet_firstUseFromRacingThreads_givesOneCompleteMetaclass) {
  CheckImplementationRace(4, "ZAVFmtParameterSet", ZAVIFmtParameterSet::MetaObject, "ZAVIFmtParameterSet");
}
TEST(FirstUseRace, ZAVFmtParameterSet_askedWhileTheFirstCreationIsHeld_waitsAndSeesItWhole) {
  CheckImplementationHeld(4, "ZAVFmtParameterSet", ZAVIFmtParameterSet::MetaObject);
}

}  // namespace

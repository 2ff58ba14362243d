// First requests of the interfaces' metaclasses, made before the library's
// registrations have run (they run when the dictionary is first consulted,
// which nothing in this process does).
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtMementoFactory.h"
#include "ZAVIFmtParameterSet.h"
#include "ZAVIFmtRepManagerServices.h"

#include "ZAVMetaClass.h"
#include "ZAVOMModule.h"
#include "ZAVObjectModel.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using ZAVStandIn::CountMetaCalls;
using ZAVStandIn::MetaCall;

// Modules are numbered from 1. With no module at all the loop would find nothing registered, so
// the last line answers false in that case instead of passing for a library whose registrations
// are pending.
bool NothingRegisteredYet() {
  for (int i = 1; i <= ZAVOMModule::GetModuleCount(); ++i)
    if (ZAVOMModule::GetModule(i)->IsRegistered()) return false;
  return ZAVOMModule::GetModuleCount() > 0;
}

// Runs request on 16 threads released together; returns what each got.
template <class Request>
std::vector<const void*> Race(Request request) {
  constexpr int kThreads = 16;
  std::vector<const void*> results(kThreads);
  // Each thread reports itself ready and then spins on go. The caller sets go once all 16 are
  // counted, so that the requests start as close together as possible.
  std::atomic<int> ready{0};
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      ++ready;
      while (!go.load(std::memory_order_acquire)) std::this_thread::yield();
      // Each thread writes its own element of a vector sized beforehand, so no lock is needed. The
      // joins make the writes visible to the caller.
      results[static_cast<std::size_t>(i)] = request();
    });
  while (ready.load() < kThreads) std::this_thread::yield();
  go.store(true, std::memory_order_release);
  for (std::thread& t : threads) t.join();
  return results;
}

TEST(InterfaceFirstUse, MetaObject_fromRacingThreads_givesOneMetaclassMadeOnce) {
  ASSERT_TRUE(NothingRegisteredYet());
  ASSERT_EQ(CountMetaCalls(MetaCall::InitItf, "ZAVIFmtParameterSet"), 0);
  std::vector<const void*> got = Race([] { return static_cast<const void*>(ZAVIFmtParameterSet::MetaObject()); });
  for (const void* p : got) EXPECT_EQ(p, ZAVIFmtParameterSet::MetaObject());
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItf, "ZAVIFmtParameterSet"), 1);
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItfEpilog, "ZAVIFmtParameterSet"), 1);
}

TEST(InterfaceFirstUse, ClassName_fromRacingThreads_seesACompleteMetaclass) {
  // A metaclass is made once per process, so each first-use test takes an interface that no
  // earlier test has requested. Two tests sharing one would leave the second nothing to observe.
  ASSERT_EQ(CountMetaCalls(MetaCall::InitItf, "ZAVIFmtDiagnosticSet"), 0);
  std::vector<const void*> got = Race([] {
    // A thread that finds the metaclass published must see it complete.
    ZAVMetaClass* meta = ZAVIFmtDiagnosticSet::MetaObject();
    // A thread that met an incomplete metaclass returns null, which then differs from the pointer
    // compared below.
    return meta->IsComplete() ? static_cast<const void*>(meta) : nullptr;
  });
  for (const void* p : got) EXPECT_EQ(p, ZAVIFmtDiagnosticSet::MetaObject());
  EXPECT_STREQ(ZAVIFmtDiagnosticSet::ClassName(), "ZAVIFmtDiagnosticSet");
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItf, "ZAVIFmtDiagnosticSet"), 1);
}

TEST(InterfaceFirstUse, ClassName_asTheFirstRequest_makesTheMetaclass) {
  ASSERT_EQ(CountMetaCalls(MetaCall::InitItf, "ZAVIFmtMementoFactory"), 0);
  EXPECT_STREQ(ZAVIFmtMementoFactory::ClassName(), "ZAVIFmtMementoFactory");
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItf, "ZAVIFmtMementoFactory"), 1);
}

TEST(InterfaceFirstUse, MetaObject_whenCreationThrows_leavesNoMetaclassAndReleasesTheGuard) {
  ASSERT_EQ(CountMetaCalls(MetaCall::InitItf, "ZAVIFmtRepManagerServices"), 0);
  ZAVStandIn::ThrowOnNextMetaCreation();
  EXPECT_THROW(ZAVIFmtRepManagerServices::MetaObject(), std::runtime_error);
  EXPECT_FALSE(ZAVStandIn::GuardHeldByThisThread());
  bool otherTookGuard = false;
  // The guard is taken on another thread because the owning thread may be able to enter it again.
  // A guard left held would keep this thread waiting, and the join would not return.
  std::thread other([&] {
    qel::internal::om_guard guard;
    otherTookGuard = true;
  });
  other.join();
  EXPECT_TRUE(otherTookGuard);
  // The next request tries again and succeeds.
  EXPECT_STREQ(ZAVIFmtRepManagerServices::ClassName(), "ZAVIFmtRepManagerServices");
  // Two attempts were made and one is counted: the attempt that threw leaves no record.
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItf, "ZAVIFmtRepManagerServices"), 1);
}

TEST(InterfaceFirstUse, Registration_afterFirstUse_findsTheMetaclassesMadeBefore) {
  ZAVMetaClass* before = ZAVIFmtParameterSet::MetaObject();
  // This ends the state that the first test asserts, so the test has to stay last in the file.
  ZAVOMModule::RunPendingRegistrations();
  EXPECT_FALSE(NothingRegisteredYet());
  EXPECT_EQ(ZAVIFmtParameterSet::MetaObject(), before);
  EXPECT_EQ(CountMetaCalls(MetaCall::InitItf, "ZAVIFmtParameterSet"), 1);
}

}  // namespace

// What threads may share: the reference count and the interfaces of one
// component, and creation of components by late type.
#include "ZAVFmtInstantiate.h"
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtParameterSet.h"

#include "ZAVFmtRace.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

namespace {

constexpr int kThreads = 16;

TEST(Concurrency, AddRefAndRelease_oneComponentFromManyThreads_keepTheCountExact) {
  ZAVBaseUnknown* set = ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet);
  ASSERT_NE(set, nullptr);
  auto counts = ZAVFmtTest::Race(kThreads, [set] {
    for (int i = 0; i < 20000; ++i) set->AddRef();
    ULONG last = 0;
    for (int i = 0; i < 20000; ++i) last = set->Release();
    return last >= 1 ? 1 : 0;  // never reaches 0 while the test holds its reference
  });
  for (int ok : counts) EXPECT_EQ(ok, 1);
  EXPECT_EQ(set->GetReferenceCount(), 1u);
  long live = ZAVStandIn::LiveComponents();
  set->Release();
  EXPECT_EQ(ZAVStandIn::LiveComponents(), live - 1);
}

TEST(Concurrency, QueryInterface_oneComponentFromManyThreads_answersEveryOne) {
  ZAVBaseUnknown* set = ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtParameterSet);
  ASSERT_NE(set, nullptr);
  auto got = ZAVFmtTest::Race(kThreads, [set] {
    int found = 0;
    for (int i = 0; i < 500; ++i) {
      void* itf = nullptr;
      if (set->QueryInterface(IID_ZAVIFmtParameterSet, &itf) == S_OK && itf == set) ++found;
      if (itf) static_cast<ZAVBaseUnknown*>(itf)->Release();
    }
    return found;
  });
  for (int found : got) EXPECT_EQ(found, 500);
  EXPECT_EQ(set->GetReferenceCount(), 1u);
  set->Release();
}

TEST(Concurrency, Instantiate_byLateTypeFromManyThreads_givesEveryOneItsComponent) {
  auto got = ZAVFmtTest::Race(kThreads, [] {
    int made = 0;
    for (int i = 0; i < 200; ++i) {
      auto* set = static_cast<ZAVIFmtDiagnosticSet*>(
          ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet));
      if (!set) continue;
      set->AddDiagnostic("m", 1);
      made += set->GetDiagnosticCount(1);
      set->Release();
    }
    return made;
  });
  for (int made : got) EXPECT_EQ(made, 200);
}

}  // namespace

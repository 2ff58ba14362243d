// The object model's bookkeeping that callers and tests rely on: copies of a
// component, the dictionary's replacements and withdrawals, the metaclass
// calls as recorded and the guard's waiters.
#include "ZAVBaseUnknown.h"
#include "ZAVDictionary.h"
#include "ZAVMetaClass.h"
#include "ZAVObject.h"
#include "ZAVObjectModel.h"
#include "ZAVStandIn.h"
#include "ZAVTestComponents.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

using ZAVFmtTest::Counter;
using ZAVFmtTest::CounterImpl;
using ZAVFmtTest::IID_Counter;

namespace {

class ObjectModelRecords : public testing::Test {
protected:
  void SetUp() override { CounterImpl::RegisterIn(_Dictionary.Get()); }
  ZAVScopedDictionary _Dictionary;
};

IUnknown* OtherCreateBOA(ZAVBaseUnknown*, ZAVBaseUnknown*) { return nullptr; }
HRESULT NoFactory(IUnknown*, ULONG, const GUID&, void**) { return E_FAIL; }
HRESULT OtherFactory(IUnknown*, ULONG, const GUID&, void**) { return E_FAIL; }

// A counter whose copies are counted alive as well.
class CopyableCounter : public CounterImpl {
public:
  CopyableCounter() = default;
  CopyableCounter(const CopyableCounter& other) : CounterImpl(other) { ++alive; }
  CopyableCounter& operator=(const CopyableCounter&) = delete;
};

// A copy is a component of its own: one reference, counted alive, whatever
// the original's count.
TEST_F(ObjectModelRecords, CopyConstructor_ofAReferencedComponent_startsWithOneReference) {
  CopyableCounter* original = new CopyableCounter;
  original->AddRef();
  long live = ZAVStandIn::LiveComponents();
  CopyableCounter* copy = new CopyableCounter(*original);
  EXPECT_EQ(copy->GetReferenceCount(), 1u);
  EXPECT_EQ(ZAVStandIn::LiveComponents(), live + 1);
  EXPECT_EQ(copy->Release(), 0u);
  EXPECT_EQ(ZAVStandIn::LiveComponents(), live);
  EXPECT_EQ(original->GetReferenceCount(), 2u);
  original->Release();
  original->Release();
}

IUnknown* ThrowingCreateBOA(ZAVBaseUnknown*, ZAVBaseUnknown*) { throw std::runtime_error("no interface today"); }

// *out is written before the interface is made: a creation that throws
// leaves it null, not as the caller had it.
TEST_F(ObjectModelRecords, QueryInterface_creationThrows_leavesOutNull) {
  // {5A415654-0006-4E00-8000-00000000C006}
  static const GUID iid = {0x5A415654, 0x0006, 0x4E00, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x06}};
  ZAVMetaClass* itf =
      qel::internal::fct_InitMetaObjectItf(iid, ZAVBaseUnknown::MetaObject(), "ZAVFmtTest::ThrowingItf", "ZAVTests");
  qel::internal::fct_InitMetaObjectItfEpilog(itf, "ZAVTests", iid);
  _Dictionary.Get().AddClassInterface(CounterImpl::ClassMetaObject(), itf, ThrowingCreateBOA, nullptr, 1);
  ZAVBaseUnknown* object = CounterImpl::Create();
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_THROW(object->QueryInterface(iid, &out), std::runtime_error);
  EXPECT_EQ(out, nullptr);
  out = reinterpret_cast<void*>(0x1);
  EXPECT_THROW(object->QueryInterface("ZAVFmtTest::ThrowingItf", &out), std::runtime_error);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(object->Release(), 0u);
}

TEST_F(ObjectModelRecords, ZAVObjectQueryInterface_byName_asksItsImplementationOrGivesNothing) {
  ZAVObject* known = new ZAVObject("ZAVFmtTest::Counter", nullptr);
  ZAVObject* unknown = new ZAVObject("ZAVFmtTest::Unknown", nullptr);
  void* out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(known->QueryInterface("ZAVFmtTest::Counter", &out), S_OK);
  ASSERT_NE(out, nullptr);
  EXPECT_EQ(static_cast<Counter*>(out)->Next(), 1);
  static_cast<Counter*>(out)->Release();
  out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(unknown->QueryInterface("ZAVFmtTest::Counter", &out), E_NOINTERFACE);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(known->QueryInterface("ZAVFmtTest::Counter", nullptr), E_POINTER);
  known->Release();
  unknown->Release();
}

// A second registration of the same pair, identifier or class replaces the
// first; a withdrawn class is gone.
TEST_F(ObjectModelRecords, Registrations_madeAgain_replaceTheFirstAndWithdrawnAreGone) {
  ZAVDictionary& d = _Dictionary.Get();
  EXPECT_EQ(d.FindInterface(CounterImpl::ClassMetaObject(), IID_Counter), &CounterImpl::CreateBOA);
  d.AddClassInterface(CounterImpl::ClassMetaObject(), Counter::MetaObject(), OtherCreateBOA, nullptr, 1);
  EXPECT_EQ(d.FindInterface(CounterImpl::ClassMetaObject(), IID_Counter), &OtherCreateBOA);

  d.AddIdentifier(IID_Counter, CounterImpl::ClassMetaObject());
  EXPECT_EQ(d.FindIdentifier(IID_Counter), CounterImpl::ClassMetaObject());

  // {5A415654-0004-4E00-8000-00000000C004}
  const GUID clsid = {0x5A415654, 0x0004, 0x4E00, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x04}};
  d.AddClass(clsid, NoFactory);
  d.AddClass(clsid, OtherFactory);
  EXPECT_EQ(d.FindClass(clsid), &OtherFactory);
  EXPECT_EQ(d.WithdrawClass(clsid), &OtherFactory);
  EXPECT_EQ(d.FindClass(clsid), nullptr);
  EXPECT_EQ(d.WithdrawClass(clsid), nullptr);
}

// Each registration answers as set (1 or 0 where the answer is a char),
// whether it adds an entry or replaces one.
TEST_F(ObjectModelRecords, Registrations_answer_asSetWhenAddingAndWhenReplacing) {
  ZAVDictionary& d = _Dictionary.Get();
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "answer true" : "answer false");
    d.SetAnswer(answer);
    // {5A415654-0004-4E00-8000-00000000C1xx}, one for each answer
    const GUID clsid = {
        0x5A415654, 0x0004, 0x4E00, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC1, static_cast<unsigned char>(answer)}};
    const std::string lateType = answer ? "ZAVFmtTest::AnsweredTrue" : "ZAVFmtTest::AnsweredFalse";
    for (ZAVClassFactoryFunction factory : {NoFactory, OtherFactory}) {
      EXPECT_EQ(d.AddLateType(lateType.c_str(), CounterImpl::Create), answer ? 1 : 0);
      EXPECT_EQ(ZAVFillDictionary::RegisterClassCreation(clsid, factory), answer ? 1 : 0);
    }
    EXPECT_EQ(d.WithdrawClass(clsid), &OtherFactory);
  }
}

// An interface's metaclass is complete once its epilogue has run, any other
// at once; every call is recorded as made, with whether the guard was held.
TEST(MetaClassRecords, Calls_insideAndOutsideTheGuard_areRecordedAsMade) {
  // {5A415654-0005-4E00-8000-00000000C005}
  static const GUID iid = {0x5A415654, 0x0005, 0x4E00, {0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x05}};
  for (bool guarded : {false, true}) {
    SCOPED_TRACE(guarded ? "under the guard" : "outside the guard");
    const std::string suffix = guarded ? "Guarded" : "Free";
    const std::string itfName = "ZAVFmtTest::RecordedItf" + suffix, className = "ZAVFmtTest::Recorded" + suffix;
    qel::internal::om_guard* guard = guarded ? new qel::internal::om_guard : nullptr;
    ZAVMetaClass* itf =
        qel::internal::fct_InitMetaObjectItf(iid, ZAVBaseUnknown::MetaObject(), itfName.c_str(), "ZAVTests");
    ZAVStandIn::MetaCall made = ZAVStandIn::MetaCalls().back();
    EXPECT_FALSE(itf->IsComplete());
    EXPECT_EQ(itf->GetInstanceSize(), 0u);
    EXPECT_EQ(made.size, 0u);
    EXPECT_EQ(made.underGuard, guarded);
    qel::internal::fct_InitMetaObjectItfEpilog(itf, "ZAVTests", iid);
    made = ZAVStandIn::MetaCalls().back();
    EXPECT_TRUE(itf->IsComplete());
    EXPECT_EQ(made.size, 0u);
    EXPECT_EQ(made.underGuard, guarded);
    ZAVMetaClass* cls = qel::internal::fct_RetrieveMetaObject(className.c_str(), ZAVTypeOfClassImplementation, itf,
                                                              "ZAVNull", "ZAVTests", 24);
    made = ZAVStandIn::MetaCalls().back();
    EXPECT_TRUE(cls->IsComplete());
    EXPECT_EQ(made.size, 24u);
    EXPECT_EQ(made.underGuard, guarded);
    delete guard;
  }
  EXPECT_EQ(ZAVStandIn::GuardWaiters(), 0) << "a guard taken and given back leaves nobody waiting";
}

}  // namespace

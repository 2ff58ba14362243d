// Creation of components by class identifier and by late type name.
#include "ZAVFmtInstantiate.h"
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtParameterSet.h"

#include "ZAVCreateInstance.h"
#include "ZAVDictionary.h"
#include "ZAVFmtModuleTable.h"
#include "ZAVStandIn.h"
#include "ZAVTestComponents.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A component that counts its constructions, destructions and releases.
class CountedComponent : public ZAVBaseUnknown {
public:
  CountedComponent() { ++Constructed; }
  ~CountedComponent() override { ++Destroyed; }
  ULONG Release() override {
    ++Releases;
    return ZAVBaseUnknown::Release();
  }
  static void ResetCounts() { Constructed = Destroyed = Releases = 0; }
  static inline int Constructed = 0;
  static inline int Destroyed = 0;
  static inline int Releases = 0;
};

const GUID CLSID_Counted = {0x3E8C1A52, 0x77B0, 0x4C55, {0x9A, 0x10, 0x2B, 0x6E, 0x41, 0x0D, 0xC3, 0x7F}};
const GUID CLSID_Unknown = {0x3E8C1A52, 0x77B0, 0x4C55, {0x9A, 0x10, 0x2B, 0x6E, 0x41, 0x0D, 0xC3, 0x80}};

// What the last class factory was called with.
struct FactoryCall {
  int calls = 0;
  IUnknown* outer = reinterpret_cast<IUnknown*>(1);
  ULONG context = 99;
  GUID iid = {};
};
FactoryCall lastFactoryCall;

HRESULT Record(IUnknown* outer, ULONG context, const GUID& iid) {
  ++lastFactoryCall.calls;
  lastFactoryCall.outer = outer;
  lastFactoryCall.context = context;
  lastFactoryCall.iid = iid;
  return S_OK;
}

HRESULT CreatesAndSucceeds(IUnknown* outer, ULONG context, const GUID& iid, void** out) {
  Record(outer, context, iid);
  *out = static_cast<IUnknown*>(new CountedComponent);
  return S_OK;
}
HRESULT CreatesAndAnswersFalse(IUnknown* outer, ULONG context, const GUID& iid, void** out) {
  Record(outer, context, iid);
  *out = static_cast<IUnknown*>(new CountedComponent);
  return S_FALSE;
}
HRESULT SucceedsWithNothing(IUnknown* outer, ULONG context, const GUID& iid, void**) {
  return Record(outer, context, iid);
}
HRESULT CreatesAndFails(IUnknown* outer, ULONG context, const GUID& iid, void** out) {
  Record(outer, context, iid);
  *out = static_cast<IUnknown*>(new CountedComponent);
  return E_FAIL;
}
HRESULT FailsWithNothing(IUnknown* outer, ULONG context, const GUID& iid, void**) {
  Record(outer, context, iid);
  return E_NOINTERFACE;
}

class InstantiateByClass : public testing::Test {
protected:
  void SetUp() override {
    CountedComponent::ResetCounts();
    lastFactoryCall = FactoryCall();
  }
  void TearDown() override { ZAVDictionary::Current().WithdrawClass(CLSID_Counted); }
};

TEST_F(InstantiateByClass, CreateInstance_anyFactoryResult_followsItsSign) {
  const struct {
    const char* name;
    ZAVClassFactoryFunction factory;
    bool returned;  // the object comes back to the caller
  } cases[] = {
      {"S_OK with an object", CreatesAndSucceeds, true},       {"S_FALSE with an object", CreatesAndAnswersFalse, true},
      {"S_OK with nothing", SucceedsWithNothing, false},       {"E_FAIL with an object", CreatesAndFails, false},
      {"E_NOINTERFACE with nothing", FailsWithNothing, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountedComponent::ResetCounts();
    lastFactoryCall = FactoryCall();
    ZAVDictionary::Current().AddClass(CLSID_Counted, c.factory);

    ZAVBaseUnknown* result = ZAVFmtInstantiate::Instantiate(CLSID_Counted, IID_ZAVIFmtParameterSet);
    EXPECT_EQ(lastFactoryCall.calls, 1);
    EXPECT_EQ(lastFactoryCall.outer, nullptr);
    EXPECT_EQ(lastFactoryCall.context, 0u);
    EXPECT_EQ(lastFactoryCall.iid, IID_ZAVIFmtParameterSet);
    if (c.returned) {
      ASSERT_NE(result, nullptr);
      EXPECT_EQ(result->GetReferenceCount(), 1u);
      EXPECT_EQ(CountedComponent::Releases, 0);
      result->Release();
    } else {
      EXPECT_EQ(result, nullptr);
    }
    // Whatever the factory made is released once, by the caller or by Instantiate.
    EXPECT_EQ(CountedComponent::Destroyed, CountedComponent::Constructed);
    EXPECT_EQ(CountedComponent::Releases, CountedComponent::Constructed);
  }
}

TEST_F(InstantiateByClass, CreateInstance_unknownClass_givesNull) {
  EXPECT_EQ(ZAVFmtInstantiate::Instantiate(CLSID_Unknown, IID_ZAVIFmtParameterSet), nullptr);
  EXPECT_EQ(lastFactoryCall.calls, 0);
}

// Late types of the test's own, in a dictionary of its own.
int creations = 0;
ZAVBaseUnknown* CreateCounted() {
  ++creations;
  return new CountedComponent;
}
ZAVBaseUnknown* CreateNothing() {
  ++creations;
  return nullptr;
}
ZAVBaseUnknown* CreateThrowing() {
  ++creations;
  throw std::runtime_error("creation failed");
}

// Implementations whose interface lookup throws: in their own QueryInterface,
// or in the interface-creation function that the platform calls for them.
class ThrowingLookup : public CountedComponent {
public:
  using ZAVBaseUnknown::QueryInterface;
  HRESULT QueryInterface(const GUID&, void**) override { throw std::runtime_error("lookup failed"); }
};
class ThrowingInterfaceCreation : public CountedComponent {
public:
  static ZAVMetaClass* ClassMetaObject() {
    static ZAVMetaClass* const meta = qel::internal::fct_RetrieveMetaObject(
        "ZAVFmtTest::ThrowingInterfaceCreation", ZAVTypeOfClassImplementation, ZAVFmtTest::Counter::MetaObject(),
        "ZAVNull", "ZAVTests", sizeof(ThrowingInterfaceCreation));
    return meta;
  }
  ZAVMetaClass* GetMetaObject() const override { return ClassMetaObject(); }
  static IUnknown* CreateBOA(ZAVBaseUnknown*, ZAVBaseUnknown*) { throw std::bad_alloc(); }
};
ZAVBaseUnknown* CreateThrowingLookup() {
  ++creations;
  return new ThrowingLookup;
}
ZAVBaseUnknown* CreateThrowingInterfaceCreation() {
  ++creations;
  return new ThrowingInterfaceCreation;
}

// The library's own rows are run into that dictionary too, so that its
// components come as a client reaches them.
class InstantiateByLateType : public testing::Test {
protected:
  void SetUp() override {
    CountedComponent::ResetCounts();
    creations = 0;
    _Components = ZAVStandIn::LiveComponents();
    _Allocations = ZAVStandIn::LiveAllocations();
    _Scope.Get().AddLateType("Counted", CreateCounted);
    _Scope.Get().AddLateType("Nothing", CreateNothing);
    _Scope.Get().AddLateType("Throwing", CreateThrowing);
    _Scope.Get().AddLateType("ThrowingLookup", CreateThrowingLookup);
    _Scope.Get().AddLateType("ThrowingInterfaceCreation", CreateThrowingInterfaceCreation);
    _Scope.Get().AddClassInterface(ThrowingInterfaceCreation::ClassMetaObject(), ZAVFmtTest::Counter::MetaObject(),
                                   ThrowingInterfaceCreation::CreateBOA, nullptr, 1);
    for (int position = 1; position <= ZAVFmtTest::TableEntryCount(); ++position) ZAVFmtTest::TableEntry(position)();
  }
  void TearDown() override {
    EXPECT_EQ(ZAVStandIn::LiveComponents(), _Components);
    EXPECT_EQ(ZAVStandIn::LiveAllocations(), _Allocations);
  }

private:
  ZAVScopedDictionary _Scope;
  long _Components = 0;
  long _Allocations = 0;
};

TEST_F(InstantiateByLateType, Instantiate_knownLateType_givesTheInterfaceWithOneReferenceAndDropsTheObject) {
  const long components = ZAVStandIn::LiveComponents();
  ZAVBaseUnknown* result = ZAVFmtInstantiate::Instantiate("Counted", IID_ZAVBaseUnknown);
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(creations, 1);
  EXPECT_EQ(result->GetReferenceCount(), 1u);
  EXPECT_EQ(CountedComponent::Releases, 1);                 // the ZAVObject's reference
  EXPECT_EQ(ZAVStandIn::LiveComponents(), components + 1);  // the ZAVObject is gone
  result->Release();
  EXPECT_EQ(CountedComponent::Destroyed, 1);
}

TEST_F(InstantiateByLateType, Instantiate_withoutTheInterface_givesNullAndDropsTheImplementation) {
  EXPECT_EQ(ZAVFmtInstantiate::Instantiate("Counted", IID_ZAVIFmtParameterSet), nullptr);
  EXPECT_EQ(creations, 1);
  EXPECT_EQ(CountedComponent::Destroyed, 1);
  EXPECT_EQ(ZAVFmtInstantiate::Instantiate("Nothing", IID_ZAVBaseUnknown), nullptr);
  EXPECT_EQ(creations, 2);
}

TEST_F(InstantiateByLateType, Instantiate_ofAnUnknownLateType_givesNull) {
  for (const char* lateType : {"ZAVFmtNoSuchType", "counted", "", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(lateType ? lateType : "null");
    EXPECT_EQ(ZAVFmtInstantiate::Instantiate(lateType, IID_ZAVBaseUnknown), nullptr);
    EXPECT_EQ(ZAVFmtInstantiate::Instantiate(lateType, "second", IID_ZAVBaseUnknown), nullptr);
  }
  EXPECT_EQ(creations, 0);
}

TEST_F(InstantiateByLateType, Instantiate_whenTheObjectCannotBeAllocated_givesNull) {
  ZAVStandIn::FailAllocation(1);
  EXPECT_EQ(ZAVFmtInstantiate::Instantiate("Counted", IID_ZAVBaseUnknown), nullptr);
  ZAVStandIn::FailAllocation(1);
  EXPECT_EQ(ZAVFmtInstantiate::Instantiate("Counted", "second", IID_ZAVBaseUnknown), nullptr);
  EXPECT_EQ(creations, 0);
}

TEST_F(InstantiateByLateType, Instantiate_whenTheCreationThrows_passesTheExceptionOnAndReturnsTheStorage) {
  EXPECT_THROW(ZAVFmtInstantiate::Instantiate("Throwing", IID_ZAVBaseUnknown), std::runtime_error);
  EXPECT_THROW(ZAVFmtInstantiate::Instantiate("Throwing", "second", IID_ZAVBaseUnknown), std::runtime_error);
  EXPECT_EQ(creations, 2);
}

// The fixture's tear-down checks that no component and no allocation is left.
TEST_F(InstantiateByLateType, Instantiate_lookupThrows_passesItOnAndReleasesEverything) {
  EXPECT_THROW(ZAVFmtInstantiate::Instantiate("ThrowingLookup", IID_ZAVBaseUnknown), std::runtime_error);
  EXPECT_THROW(ZAVFmtInstantiate::Instantiate("ThrowingInterfaceCreation", "second", ZAVFmtTest::IID_Counter),
               std::bad_alloc);
  EXPECT_EQ(creations, 2);
  EXPECT_EQ(CountedComponent::Constructed, 2);
  EXPECT_EQ(CountedComponent::Destroyed, 2);
}

TEST_F(InstantiateByLateType, Instantiate_withASecondName_passesItOn) {
  const struct {
    const char* name;
    ZAVBaseUnknown* (*instantiate)();
    bool hasSecondName;
    const char* secondName;
  } forms[] = {
      {"two arguments", [] { return ZAVFmtInstantiate::Instantiate("Counted", IID_ZAVBaseUnknown); }, false, ""},
      {"three arguments, null", [] { return ZAVFmtInstantiate::Instantiate("Counted", nullptr, IID_ZAVBaseUnknown); },
       false, ""},
      {"three arguments, a name",
       [] { return ZAVFmtInstantiate::Instantiate("Counted", "Second", IID_ZAVBaseUnknown); }, true, "Second"},
  };
  for (const auto& form : forms) {
    SCOPED_TRACE(form.name);
    ZAVBaseUnknown* result = form.instantiate();
    ASSERT_NE(result, nullptr);
    const ZAVStandIn::ObjectCreation made = ZAVStandIn::LastObjectCreation();
    EXPECT_EQ(made.lateType, "Counted");
    EXPECT_EQ(made.hasSecondName, form.hasSecondName);
    EXPECT_EQ(made.secondName, form.secondName);
    EXPECT_EQ(result->GetReferenceCount(), 1u);
    result->Release();
  }
}

// The library's own components, as a client reaches them.
TEST_F(InstantiateByLateType, Instantiate_libraryComponents_comeByLateTypeWithTheirInterfaces) {
  const long components = ZAVStandIn::LiveComponents();
  const long allocations = ZAVStandIn::LiveAllocations();
  {
    ZAVBaseUnknown* made = ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtParameterSet);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetReferenceCount(), 1u);
    EXPECT_EQ(ZAVStandIn::LiveComponents(), components + 1);
    auto* parameters = static_cast<ZAVIFmtParameterSet*>(made);
    double value = 0;
    EXPECT_EQ(parameters->SetRealValue("length", 2.5), S_OK);
    EXPECT_EQ(parameters->GetRealValue("length", value), S_OK);
    EXPECT_EQ(value, 2.5);
    EXPECT_STREQ(parameters->IsA(), "ZAVFmtParameterSet");
    parameters->Release();
  }
  {
    ZAVBaseUnknown* made = ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", nullptr, IID_ZAVIFmtDiagnosticSet);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetReferenceCount(), 1u);
    auto* diagnostics = static_cast<ZAVIFmtDiagnosticSet*>(made);
    EXPECT_EQ(diagnostics->AddDiagnostic("m", 2), S_OK);
    EXPECT_EQ(diagnostics->GetDiagnosticCount(2), 1);
    EXPECT_STREQ(diagnostics->IsA(), "ZAVFmtDiagnosticSet");
    diagnostics->Release();
  }
  // Each late type lacks the other's interface.
  EXPECT_EQ(ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtDiagnosticSet), nullptr);
  EXPECT_EQ(ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtParameterSet), nullptr);
  EXPECT_EQ(ZAVStandIn::LiveComponents(), components);
  EXPECT_EQ(ZAVStandIn::LiveAllocations(), allocations);
}

}  // namespace

// The parameter set as a component of the platform: its creation by late
// type, its interface, metaclass, interface-creation function and its rows of
// the registration table.
#include "ZAVFmtModuleTable.h"
#include "ZAVFmtParameterSetClient.h"

#include "ZAVIFmtDiagnosticSet.h"

#include "ZAVDictionary.h"
#include "ZAVMetaClass.h"
#include "ZAVObject.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

extern "C" ZAVFMT_API IUnknown* CreateBOAZAVIFmtParameterSetZAVFmtParameterSet(ZAVBaseUnknown* object,
                                                                               ZAVBaseUnknown* requester);

namespace {

using ZAVFmtTest::NewParameterSet;
using ZAVFmtTest::TableEntry;

// The virtual slot that a pointer to a virtual member function designates
// (Itanium rules, used by g++, clang and mingw: 1 + 8 * slot, no adjustment).
template <class Member>
long Slot(Member member) {
  static_assert(sizeof(Member) == 2 * sizeof(std::uintptr_t));
  std::uintptr_t words[2];
  std::memcpy(words, &member, sizeof words);
  if (words[1] != 0 || words[0] % 8 != 1) return -1;
  return static_cast<long>(words[0] / 8);
}

TEST(ZAVFmtParameterSetComponent, interfaceOperations_followTheBaseInTheirSlotOrder) {
  typedef ZAVIFmtParameterSet I;
  const long slots[] = {
      Slot(&I::SetIntegerValue), Slot(&I::SetIntegerValues), Slot(&I::GetIntegerValue), Slot(&I::GetIntegerValues),
      Slot(&I::SetRealValue),    Slot(&I::SetRealValues),    Slot(&I::GetRealValue),    Slot(&I::GetRealValues),
      Slot(&I::SetStringValue),  Slot(&I::SetStringValues),  Slot(&I::GetStringValue),  Slot(&I::GetStringValues),
      Slot(&I::SetObjectValue),  Slot(&I::SetObjectValues),  Slot(&I::GetObjectValue),  Slot(&I::GetObjectValues),
  };
  EXPECT_EQ(Slot(&ZAVBaseUnknown::ChangeComponentState), 16);  // the base's last slot
  for (long i = 0; i < 16; ++i) EXPECT_EQ(slots[i], 17 + i) << "operation " << i + 1;
}

// A copy of an object's virtual table with some entries replaced, installed
// in the object for the spy's lifetime (Itanium layout: the object starts with
// its table pointer, which points past the offset-to-top and type entries).
class VtableSpy {
public:
  static constexpr int Slots = 33;  // the base's 17 and the interface's 16
  explicit VtableSpy(ZAVIFmtParameterSet* object) : _Object(reinterpret_cast<void***>(object)) {
    _Original = *_Object;
    std::memcpy(_Copy, _Original - 2, sizeof _Copy);
    *_Object = _Copy + 2;
  }
  ~VtableSpy() { *_Object = _Original; }
  VtableSpy(const VtableSpy&) = delete;
  VtableSpy& operator=(const VtableSpy&) = delete;
  void* Original(int slot) const { return _Original[slot]; }
  void Replace(int slot, void* function) { _Copy[2 + slot] = function; }

private:
  void*** _Object;
  void** _Original;
  void* _Copy[2 + Slots];
};

std::vector<int> spiedSlots;
void* spiedOriginals[VtableSpy::Slots];

// Stands in for the operation at Slot: notes the call and forwards it.
template <int Slot, class... Args>
HRESULT Spy(ZAVIFmtParameterSet* self, Args... args) {
  spiedSlots.push_back(Slot);
  return reinterpret_cast<HRESULT (*)(ZAVIFmtParameterSet*, Args...)>(spiedOriginals[Slot])(self, args...);
}

TEST(ZAVFmtParameterSetComponent, singleOperations_callTheListOperationsThroughTheObject) {
  typedef const ZAVUnicodeString& Name;
  ZAVIFmtParameterSet_var set = NewParameterSet();
  {
    VtableSpy spy(set.Get());
    for (int slot = 0; slot < VtableSpy::Slots; ++slot) spiedOriginals[slot] = spy.Original(slot);
    // The list operations: slots 18, 20, 22, 24, 26, 28, 30, 32.
    spy.Replace(18, reinterpret_cast<void*>(&Spy<18, Name, const ZAVRawCollint&>));
    spy.Replace(20, reinterpret_cast<void*>(&Spy<20, Name, ZAVRawCollint&>));
    spy.Replace(22, reinterpret_cast<void*>(&Spy<22, Name, const ZAVRawColldouble&>));
    spy.Replace(24, reinterpret_cast<void*>(&Spy<24, Name, ZAVRawColldouble&>));
    spy.Replace(26, reinterpret_cast<void*>(&Spy<26, Name, const ZAVListValZAVUnicodeString&>));
    spy.Replace(28, reinterpret_cast<void*>(&Spy<28, Name, ZAVListValZAVUnicodeString&>));
    spy.Replace(30, reinterpret_cast<void*>(&Spy<30, Name, const ZAVListValZAVBaseUnknown_var&>));
    spy.Replace(32, reinterpret_cast<void*>(&Spy<32, Name, ZAVListValZAVBaseUnknown_var&>));

    int i = 0;
    double d = 0;
    ZAVUnicodeString s;
    ZAVBaseUnknown_var o;
    EXPECT_EQ(set->SetIntegerValue("i", 1), S_OK);
    EXPECT_EQ(set->GetIntegerValue("i", i), S_OK);
    EXPECT_EQ(set->SetRealValue("d", 2.0), S_OK);
    EXPECT_EQ(set->GetRealValue("d", d), S_OK);
    EXPECT_EQ(set->SetStringValue("s", "three"), S_OK);
    EXPECT_EQ(set->GetStringValue("s", s), S_OK);
    EXPECT_EQ(set->SetObjectValue("o", ZAVBaseUnknown_var()), S_OK);
    EXPECT_EQ(set->GetObjectValue("o", o), S_OK);
    EXPECT_EQ(i, 1);
    EXPECT_EQ(d, 2.0);
    EXPECT_EQ(s, "three");
  }
  EXPECT_EQ(spiedSlots, (std::vector<int>{18, 20, 22, 24, 26, 28, 30, 32}));
}

TEST(ZAVFmtParameterSetComponent, ZAVObject_ofTheLateType_givesTheInterfaceThatOutlivesIt) {
  const long components = ZAVStandIn::LiveComponents();
  ZAVObject* object = new ZAVObject("ZAVFmtParameterSet", nullptr);
  ASSERT_NE(object, nullptr);
  ZAVBaseUnknown_var objectVar(object);
  object->Release();

  ZAVIFmtParameterSet_var set = objectVar;  // the typed handle's cast
  ASSERT_TRUE(set);
  EXPECT_EQ(set->GetReferenceCount(), 2u);  // the ZAVObject's and the handle's
  objectVar = nullptr;
  EXPECT_EQ(ZAVStandIn::LiveComponents(), components + 1);
  EXPECT_EQ(set->GetReferenceCount(), 1u);
  int value = 0;
  EXPECT_EQ(set->SetIntegerValue("p", 3), S_OK);
  EXPECT_EQ(set->GetIntegerValue("p", value), S_OK);
  EXPECT_EQ(value, 3);
}

TEST(ZAVFmtParameterSetComponent, QueryInterface_answersForItsInterfaceOnly) {
  ZAVIFmtParameterSet_var set = NewParameterSet();
  void* itf = &itf;
  EXPECT_EQ(set->QueryInterface(IID_ZAVIFmtParameterSet, &itf), S_OK);
  EXPECT_EQ(itf, static_cast<IUnknown*>(set.Get()));
  EXPECT_EQ(set->GetReferenceCount(), 2u);
  set->Release();

  EXPECT_EQ(set->QueryInterface("ZAVIFmtParameterSet", &itf), S_OK);
  EXPECT_EQ(itf, static_cast<IUnknown*>(set.Get()));
  set->Release();

  EXPECT_EQ(set->QueryInterface(IID_ZAVIFmtDiagnosticSet, &itf), E_NOINTERFACE);
  EXPECT_EQ(itf, nullptr);
  ZAVIFmtDiagnosticSet_var diagnostics = ZAVBaseUnknown_var(set.Get());
  EXPECT_FALSE(diagnostics);
  EXPECT_EQ(set->GetReferenceCount(), 1u);
}

TEST(ZAVFmtParameterSetComponent, metaclass_isTheClassesAndDerivesFromTheInterfaces) {
  ZAVIFmtParameterSet_var first = NewParameterSet();
  ZAVIFmtParameterSet_var second = NewParameterSet();
  ZAVMetaClass* meta = first->GetMetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(second->GetMetaObject(), meta);
  EXPECT_STREQ(meta->ClassName(), "ZAVFmtParameterSet");
  EXPECT_EQ(meta->GetBase(), ZAVIFmtParameterSet::MetaObject());
  EXPECT_EQ(meta->GetTypeOfClass(), ZAVTypeOfClassImplementation);
  EXPECT_STREQ(meta->GetModuleName(), "ZAVFmtToolsBase");
  EXPECT_STREQ(meta->GetSecondName(), "ZAVNull");
  EXPECT_GE(meta->GetInstanceSize(),
            sizeof(ZAVIFmtParameterSet) + sizeof(ZAVListValZAVUnicodeString) + sizeof(ZAVListValZAVBaseUnknown_var));
  EXPECT_EQ(ZAVStandIn::CountMetaCalls(ZAVStandIn::MetaCall::Retrieve, "ZAVFmtParameterSet"), 1);

  EXPECT_STREQ(first->IsA(), "ZAVFmtParameterSet");
  const struct {
    const char* name;
    int kind;
  } kinds[] = {{"ZAVFmtParameterSet", 1},
               {"ZAVIFmtParameterSet", 1},
               {"ZAVBaseUnknown", 1},
               {"ZAVFmtDiagnosticSet", 0},
               {"ZAVIFmtDiagnosticSet", 0},
               {"ZAVFmtParameterValue", 0},
               {"", 0},
               {nullptr, 0}};
  for (const auto& k : kinds) EXPECT_EQ(first->IsAKindOf(k.name), k.kind) << (k.name ? k.name : "null");
}

TEST(ZAVFmtParameterSetComponent, CreateBOA_passesItsArgumentsOnWithTheClassAndInterface) {
  ZAVIFmtParameterSet_var set = NewParameterSet();
  ZAVIFmtParameterSet_var requester = NewParameterSet();

  IUnknown* itf = CreateBOAZAVIFmtParameterSetZAVFmtParameterSet(set.Get(), requester.Get());
  EXPECT_EQ(itf, static_cast<IUnknown*>(set.Get()));
  EXPECT_EQ(set->GetReferenceCount(), 2u);
  if (itf) itf->Release();
  const ZAVStandIn::CreateBOACall call = ZAVStandIn::LastCreateBOACall();
  EXPECT_EQ(call.object, set.Get());
  EXPECT_EQ(call.requester, requester.Get());
  EXPECT_EQ(call.implementation, set->GetMetaObject());
  EXPECT_EQ(call.identifier, &IID_ZAVIFmtParameterSet);
  ASSERT_NE(call.tie, nullptr);
  EXPECT_EQ(call.tie(), nullptr);

  // Only a parameter set gets through.
  ZAVBaseUnknown* diagnostics = ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet);
  ASSERT_NE(diagnostics, nullptr);
  EXPECT_EQ(CreateBOAZAVIFmtParameterSetZAVFmtParameterSet(diagnostics, diagnostics), nullptr);
  EXPECT_EQ(diagnostics->Release(), 0u);
  EXPECT_EQ(CreateBOAZAVIFmtParameterSetZAVFmtParameterSet(nullptr, requester.Get()), nullptr);
}

TEST(ZAVFmtParameterSetComponent, classRow_registersTheClassWithItsInterface) {
  ZAVIFmtParameterSet_var set = NewParameterSet();
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "the dictionary accepts" : "the dictionary refuses");
    ZAVScopedDictionary scope;
    scope.Get().SetAnswer(answer);
    EXPECT_EQ(TableEntry(3)(), ZAVFmtTest::LibraryModule());
    const std::vector<ZAVRegistration> log = scope.Get().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, ZAVRegistration::ClassInterface);
    EXPECT_EQ(log[0].implementation, set->GetMetaObject());
    EXPECT_EQ(log[0].interfaceClass, ZAVIFmtParameterSet::MetaObject());
    EXPECT_EQ(log[0].createBOA, &CreateBOAZAVIFmtParameterSetZAVFmtParameterSet);
    EXPECT_EQ(log[0].tie, nullptr);
    EXPECT_EQ(log[0].value, 1);
  }
}

TEST(ZAVFmtParameterSetComponent, lateTypeRow_registersACreationFunctionOfEmptySets) {
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "the dictionary accepts" : "the dictionary refuses");
    ZAVScopedDictionary scope;
    scope.Get().SetAnswer(answer);
    EXPECT_EQ(TableEntry(4)(), ZAVFmtTest::LibraryModule());
    const std::vector<ZAVRegistration> log = scope.Get().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, ZAVRegistration::LateType);
    EXPECT_EQ(log[0].lateType, "ZAVFmtParameterSet");
    ASSERT_NE(log[0].create, nullptr);

    ZAVBaseUnknown* created = log[0].create();
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->IsA(), "ZAVFmtParameterSet");
    EXPECT_EQ(created->GetReferenceCount(), 1u);
    int value = 7;
    EXPECT_EQ(static_cast<ZAVIFmtParameterSet*>(created)->GetIntegerValue("p", value), S_FALSE);
    EXPECT_EQ(created->Release(), 0u);

    const long components = ZAVStandIn::LiveComponents();
    ZAVStandIn::FailAllocation(1);
    EXPECT_EQ(log[0].create(), nullptr);
    EXPECT_EQ(ZAVStandIn::LiveComponents(), components);
  }
}

TEST(ZAVFmtParameterSetComponent, Instantiate_whenTheSetCannotBeAllocated_givesNull) {
  const long components = ZAVStandIn::LiveComponents();
  const long allocations = ZAVStandIn::LiveAllocations();
  ZAVStandIn::FailAllocation(2);  // the first is the temporary ZAVObject
  EXPECT_EQ(ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtParameterSet), nullptr);
  EXPECT_EQ(ZAVStandIn::LiveComponents(), components);
  EXPECT_EQ(ZAVStandIn::LiveAllocations(), allocations);
}

}  // namespace

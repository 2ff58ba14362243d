// The diagnostic set as a component of the platform: its creation by late
// type, its interface, metaclass, interface-creation function and its rows of
// the registration table.
#include "ZAVFmtDiagnosticSetClient.h"
#include "ZAVFmtModuleTable.h"

#include "ZAVIFmtParameterSet.h"

#include "ZAVDictionary.h"
#include "ZAVMetaClass.h"
#include "ZAVObject.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

extern "C" ZAVFMT_API IUnknown* CreateBOAZAVIFmtDiagnosticSetZAVFmtDiagnosticSet(ZAVBaseUnknown* object,
                                                                                 ZAVBaseUnknown* requester);

namespace {

using ZAVFmtTest::NewDiagnosticSet;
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

TEST(ZAVFmtDiagnosticSetComponent, interfaceOperations_followTheBaseInTheirSlotOrder) {
  EXPECT_EQ(Slot(&ZAVBaseUnknown::ChangeComponentState), 16);  // the base's last slot
  EXPECT_EQ(Slot(&ZAVIFmtDiagnosticSet::AddGroupedDiagnostic), 17);
  EXPECT_EQ(Slot(&ZAVIFmtDiagnosticSet::AddDiagnostic), 18);
  EXPECT_EQ(Slot(&ZAVIFmtDiagnosticSet::GetDiagnostics), 19);
  EXPECT_EQ(Slot(&ZAVIFmtDiagnosticSet::InsertDiagnostic), 20);
  EXPECT_EQ(Slot(&ZAVIFmtDiagnosticSet::GetDiagnosticCount), 21);
}

TEST(ZAVFmtDiagnosticSetComponent, ZAVObject_ofTheLateType_givesTheInterfaceThatOutlivesIt) {
  const long components = ZAVStandIn::LiveComponents();
  ZAVObject* object = new ZAVObject("ZAVFmtDiagnosticSet", nullptr);
  ASSERT_NE(object, nullptr);
  ZAVBaseUnknown_var objectVar(object);
  object->Release();

  ZAVIFmtDiagnosticSet_var set = objectVar;  // the typed handle's cast
  ASSERT_TRUE(set);
  EXPECT_EQ(set->GetReferenceCount(), 2u);  // the ZAVObject's and the handle's
  objectVar = nullptr;
  EXPECT_EQ(ZAVStandIn::LiveComponents(), components + 1);
  EXPECT_EQ(set->GetReferenceCount(), 1u);
  EXPECT_EQ(set->AddDiagnostic("m", 1), S_OK);
  EXPECT_EQ(set->GetDiagnosticCount(1), 1);
}

TEST(ZAVFmtDiagnosticSetComponent, QueryInterface_answersForItsInterfaceOnly) {
  ZAVIFmtDiagnosticSet_var set = NewDiagnosticSet();
  void* itf = &itf;
  EXPECT_EQ(set->QueryInterface(IID_ZAVIFmtDiagnosticSet, &itf), S_OK);
  EXPECT_EQ(itf, static_cast<IUnknown*>(set.Get()));
  EXPECT_EQ(set->GetReferenceCount(), 2u);
  set->Release();

  EXPECT_EQ(set->QueryInterface("ZAVIFmtDiagnosticSet", &itf), S_OK);
  EXPECT_EQ(itf, static_cast<IUnknown*>(set.Get()));
  set->Release();

  EXPECT_EQ(set->QueryInterface(IID_ZAVIFmtParameterSet, &itf), E_NOINTERFACE);
  EXPECT_EQ(itf, nullptr);
  ZAVIFmtParameterSet_var parameters = ZAVBaseUnknown_var(set.Get());
  EXPECT_FALSE(parameters);
  EXPECT_EQ(set->GetReferenceCount(), 1u);
}

TEST(ZAVFmtDiagnosticSetComponent, metaclass_isTheClassesAndDerivesFromTheInterfaces) {
  ZAVIFmtDiagnosticSet_var first = NewDiagnosticSet();
  ZAVIFmtDiagnosticSet_var second = NewDiagnosticSet();
  ZAVMetaClass* meta = first->GetMetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(second->GetMetaObject(), meta);
  EXPECT_STREQ(meta->ClassName(), "ZAVFmtDiagnosticSet");
  EXPECT_EQ(meta->GetBase(), ZAVIFmtDiagnosticSet::MetaObject());
  EXPECT_EQ(meta->GetTypeOfClass(), ZAVTypeOfClassImplementation);
  EXPECT_STREQ(meta->GetModuleName(), "ZAVFmtToolsBase");
  EXPECT_STREQ(meta->GetSecondName(), "ZAVNull");
  EXPECT_GE(meta->GetInstanceSize(), sizeof(ZAVIFmtDiagnosticSet) + 3 * sizeof(ZAVListValZAVUnicodeString) +
                                         3 * sizeof(ZAVListValZAVListValZAVUnicodeString));
  EXPECT_EQ(ZAVStandIn::CountMetaCalls(ZAVStandIn::MetaCall::Retrieve, "ZAVFmtDiagnosticSet"), 1);

  EXPECT_STREQ(first->IsA(), "ZAVFmtDiagnosticSet");
  const struct {
    const char* name;
    int kind;
  } kinds[] = {{"ZAVFmtDiagnosticSet", 1},
               {"ZAVIFmtDiagnosticSet", 1},
               {"ZAVBaseUnknown", 1},
               {"ZAVFmtParameterSet", 0},
               {"ZAVIFmtParameterSet", 0},
               {"zavfmtdiagnosticset", 0},
               {"", 0},
               {nullptr, 0}};
  for (const auto& k : kinds) EXPECT_EQ(first->IsAKindOf(k.name), k.kind) << (k.name ? k.name : "null");
}

TEST(ZAVFmtDiagnosticSetComponent, CreateBOA_passesItsArgumentsOnWithTheClassAndInterface) {
  ZAVIFmtDiagnosticSet_var set = NewDiagnosticSet();
  ZAVIFmtDiagnosticSet_var requester = NewDiagnosticSet();

  IUnknown* itf = CreateBOAZAVIFmtDiagnosticSetZAVFmtDiagnosticSet(set.Get(), requester.Get());
  EXPECT_EQ(itf, static_cast<IUnknown*>(set.Get()));
  EXPECT_EQ(set->GetReferenceCount(), 2u);
  if (itf) itf->Release();
  const ZAVStandIn::CreateBOACall call = ZAVStandIn::LastCreateBOACall();
  EXPECT_EQ(call.object, set.Get());
  EXPECT_EQ(call.requester, requester.Get());
  EXPECT_EQ(call.implementation, set->GetMetaObject());
  EXPECT_EQ(call.identifier, &IID_ZAVIFmtDiagnosticSet);
  ASSERT_NE(call.tie, nullptr);
  EXPECT_EQ(call.tie(), nullptr);

  // Only a diagnostic set gets through.
  ZAVBaseUnknown* parameters = ZAVFmtInstantiate::Instantiate("ZAVFmtParameterSet", IID_ZAVIFmtParameterSet);
  ASSERT_NE(parameters, nullptr);
  EXPECT_EQ(CreateBOAZAVIFmtDiagnosticSetZAVFmtDiagnosticSet(parameters, parameters), nullptr);
  EXPECT_EQ(parameters->Release(), 0u);
  EXPECT_EQ(CreateBOAZAVIFmtDiagnosticSetZAVFmtDiagnosticSet(nullptr, requester.Get()), nullptr);
}

TEST(ZAVFmtDiagnosticSetComponent, registrationTable_holdsTheComponentRowsBeforeTheInterfaces) {
  ASSERT_EQ(ZAVFmtTest::TableEntryCount(), 8);
  const ZAVOMModuleInfo& info = ZAVFmtTest::LibraryModule()->GetInfo();
  EXPECT_EQ(info.start[0], nullptr);
  EXPECT_EQ(info.end[0], nullptr);

  ZAVScopedDictionary scope;
  for (int position = 1; position <= 8; ++position) {
    ASSERT_NE(TableEntry(position), nullptr);
    EXPECT_EQ(TableEntry(position)(), ZAVFmtTest::LibraryModule()) << "entry " << position;
  }
  const std::vector<ZAVRegistration> log = scope.Get().Log();
  ASSERT_EQ(log.size(), 8u);
  const ZAVRegistration::Kind kinds[] = {ZAVRegistration::ClassInterface, ZAVRegistration::LateType,
                                         ZAVRegistration::ClassInterface, ZAVRegistration::LateType,
                                         ZAVRegistration::Identifier,     ZAVRegistration::Identifier,
                                         ZAVRegistration::Identifier,     ZAVRegistration::Identifier};
  for (std::size_t i = 0; i < log.size(); ++i) EXPECT_EQ(log[i].kind, kinds[i]) << "entry " << i + 1;
  EXPECT_EQ(log[1].lateType, "ZAVFmtDiagnosticSet");
  EXPECT_EQ(log[3].lateType, "ZAVFmtParameterSet");
}

TEST(ZAVFmtDiagnosticSetComponent, classRow_registersTheClassWithItsInterface) {
  ZAVIFmtDiagnosticSet_var set = NewDiagnosticSet();
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "the dictionary accepts" : "the dictionary refuses");
    ZAVScopedDictionary scope;
    scope.Get().SetAnswer(answer);
    EXPECT_EQ(TableEntry(1)(), ZAVFmtTest::LibraryModule());
    const std::vector<ZAVRegistration> log = scope.Get().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, ZAVRegistration::ClassInterface);
    EXPECT_EQ(log[0].implementation, set->GetMetaObject());
    EXPECT_EQ(log[0].interfaceClass, ZAVIFmtDiagnosticSet::MetaObject());
    EXPECT_EQ(log[0].createBOA, &CreateBOAZAVIFmtDiagnosticSetZAVFmtDiagnosticSet);
    EXPECT_EQ(log[0].tie, nullptr);
    EXPECT_EQ(log[0].value, 1);
  }
}

TEST(ZAVFmtDiagnosticSetComponent, lateTypeRow_registersACreationFunctionOfEmptySets) {
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "the dictionary accepts" : "the dictionary refuses");
    ZAVScopedDictionary scope;
    scope.Get().SetAnswer(answer);
    EXPECT_EQ(TableEntry(2)(), ZAVFmtTest::LibraryModule());
    const std::vector<ZAVRegistration> log = scope.Get().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, ZAVRegistration::LateType);
    EXPECT_EQ(log[0].lateType, "ZAVFmtDiagnosticSet");
    ASSERT_NE(log[0].create, nullptr);

    ZAVBaseUnknown* created = log[0].create();
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->IsA(), "ZAVFmtDiagnosticSet");
    EXPECT_EQ(created->GetReferenceCount(), 1u);
    auto* set = static_cast<ZAVIFmtDiagnosticSet*>(created);
    EXPECT_EQ(ZAVFmtTest::Report(*set), std::vector<ZAVFmtTest::Entry>{});
    EXPECT_EQ(created->Release(), 0u);

    const long components = ZAVStandIn::LiveComponents();
    ZAVStandIn::FailAllocation(1);
    EXPECT_EQ(log[0].create(), nullptr);
    EXPECT_EQ(ZAVStandIn::LiveComponents(), components);
  }
}

TEST(ZAVFmtDiagnosticSetComponent, Instantiate_whenTheSetCannotBeAllocated_givesNull) {
  const long components = ZAVStandIn::LiveComponents();
  const long allocations = ZAVStandIn::LiveAllocations();
  ZAVStandIn::FailAllocation(2);  // the first is the temporary ZAVObject
  EXPECT_EQ(ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet), nullptr);
  EXPECT_EQ(ZAVStandIn::LiveComponents(), components);
  EXPECT_EQ(ZAVStandIn::LiveAllocations(), allocations);
}

}  // namespace

// The library's components as components of the platform, one suite over
// both: their creation by late type, interface, metaclass, interface-creation
// function and rows of the registration table.
#include "ZAVFmtComponentTraits.h"
#include "ZAVFmtModuleTable.h"

#include "ZAVDictionary.h"
#include "ZAVMetaClass.h"
#include "ZAVObject.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using ZAVFmtTest::NewComponent;
using ZAVFmtTest::TableEntry;

// The fixture holds no state: each test makes its own components and dictionary scopes, and the
// traits type supplies whatever differs between the components. Another component joins the suite
// by having a traits type of its own added to the type list.
template <class Traits>
class Component : public ::testing::Test {};

struct ComponentName {
  // The argument is the position of the type in the list. It is left out, so that test names carry
  // the late type, as in Component/ZAVFmtParameterSet, and do not change when the list is
  // reordered.
  template <class Traits>
  static std::string GetName(int) {
    return Traits::LateType;
  }
};

typedef ::testing::Types<ZAVFmtTest::DiagnosticSetTraits, ZAVFmtTest::ParameterSetTraits> Components;
TYPED_TEST_SUITE(Component, Components, ComponentName);

TYPED_TEST(Component, InterfaceOperations_afterTheBase_takeTheSlotsInDeclarationOrder) {
  // Slots count from 0, so a base that ends at 16 puts the first operation of the interface at 17.
  // The diagnostic set's five operations take 17 to 21 and the parameter set's sixteen take 17 to
  // 32. Clients built earlier call by slot, so a virtual function inserted or moved would send
  // their calls to another operation.
  EXPECT_EQ(ZAVFmtTest::Slot(&ZAVBaseUnknown::ChangeComponentState), 16);  // the base's last slot
  const std::vector<long> slots = TypeParam::OperationSlots();
  for (std::size_t i = 0; i < slots.size(); ++i)
    EXPECT_EQ(slots[i], 17 + static_cast<long>(i)) << "operation " << i + 1;
}

TYPED_TEST(Component, ZAVObject_ofTheLateType_givesTheInterfaceThatOutlivesIt) {
  const long components = ZAVStandIn::LiveComponents();
  ZAVObject* object = new ZAVObject(TypeParam::LateType, nullptr);
  ASSERT_NE(object, nullptr);
  // The handle takes a reference of its own. The release that follows gives up the creator's,
  // which leaves objectVar as the only owner of the ZAVObject.
  ZAVBaseUnknown_var objectVar(object);
  object->Release();

  typename TypeParam::Handle component = objectVar;  // the typed handle's cast
  ASSERT_TRUE(component);
  EXPECT_EQ(component->GetReferenceCount(), 2u);  // the ZAVObject's and the handle's
  // This drops the last reference to the ZAVObject, and with it the one it held on the component:
  // the count goes from 2 to 1 and the component lives on through the typed handle alone.
  objectVar = nullptr;
  EXPECT_EQ(ZAVStandIn::LiveComponents(), components + 1);
  EXPECT_EQ(component->GetReferenceCount(), 1u);
  TypeParam::ExpectUsable(*component);
}

TYPED_TEST(Component, QueryInterface_byIdentifierOrName_answersForItsInterfaceOnly) {
  typedef typename TypeParam::Other Other;
  typename TypeParam::Handle component = NewComponent<TypeParam>();
  // The pointer starts at its own address, a value that is neither null nor the component, so the
  // first comparison can only hold if the query wrote its result.
  void* itf = &itf;
  EXPECT_EQ(component->QueryInterface(TypeParam::Iid(), &itf), S_OK);
  EXPECT_EQ(itf, static_cast<IUnknown*>(component.Get()));
  EXPECT_EQ(component->GetReferenceCount(), 2u);
  // A successful query hands the caller a reference. Each one is given back here, or the count of
  // 1 at the end would not hold.
  component->Release();

  EXPECT_EQ(component->QueryInterface(TypeParam::InterfaceName, &itf), S_OK);
  EXPECT_EQ(itf, static_cast<IUnknown*>(component.Get()));
  component->Release();

  // The pointer still holds the component from the query before, so the null check shows that a
  // refused query clears it.
  EXPECT_EQ(component->QueryInterface(Other::Iid(), &itf), E_NOINTERFACE);
  EXPECT_EQ(itf, nullptr);
  // The temporary handle adds a reference and drops it at the end of the statement. The failed
  // cast must keep none, which the final count of 1 confirms.
  typename Other::Handle other = ZAVBaseUnknown_var(component.Get());
  EXPECT_FALSE(other);
  EXPECT_EQ(component->GetReferenceCount(), 1u);
}

TYPED_TEST(Component, GetMetaObject_ofAnyInstance_givesTheClassesDerivedFromTheInterface) {
  typedef typename TypeParam::Other Other;
  typename TypeParam::Handle first = NewComponent<TypeParam>();
  typename TypeParam::Handle second = NewComponent<TypeParam>();
  ZAVMetaClass* meta = first->GetMetaObject();
  ASSERT_NE(meta, nullptr);
  EXPECT_EQ(second->GetMetaObject(), meta);
  EXPECT_STREQ(meta->ClassName(), TypeParam::LateType);
  EXPECT_EQ(meta->GetBase(), TypeParam::Interface::MetaObject());
  EXPECT_EQ(meta->GetTypeOfClass(), ZAVTypeOfClassImplementation);
  EXPECT_STREQ(meta->GetModuleName(), "ZAVFmtToolsBase");
  EXPECT_STREQ(meta->GetSecondName(), "ZAVNull");
  EXPECT_GE(meta->GetInstanceSize(), TypeParam::MinimumInstanceSize());
  // Both instances and the registration of the class have needed this metaclass by now, yet it was
  // retrieved a single time.
  EXPECT_EQ(ZAVStandIn::CountMetaCalls(ZAVStandIn::MetaCall::Retrieve, TypeParam::LateType), 1);

  EXPECT_STREQ(first->IsA(), TypeParam::LateType);
  // The class, its interface and the base answer 1. The diagnostic set's unrelated name differs
  // from its late type in case alone, so a comparison that ignored case would fail here. Empty and
  // null names must answer 0.
  const struct {
    const char* name;
    int kind;
  } kinds[] = {{TypeParam::LateType, 1},
               {TypeParam::InterfaceName, 1},
               {"ZAVBaseUnknown", 1},
               {Other::LateType, 0},
               {Other::InterfaceName, 0},
               {TypeParam::UnrelatedName, 0},
               {"", 0},
               {nullptr, 0}};
  for (const auto& k : kinds) EXPECT_EQ(first->IsAKindOf(k.name), k.kind) << (k.name ? k.name : "null");
}

TYPED_TEST(Component, CreateBOA_ofAnInstance_passesItsArgumentsOnWithTheClassAndInterface) {
  typename TypeParam::Handle component = NewComponent<TypeParam>();
  typename TypeParam::Handle requester = NewComponent<TypeParam>();

  // Object and requester are separate instances, so arguments passed on in the wrong order would
  // show in the recorded call.
  IUnknown* itf = TypeParam::CreateBOA()(component.Get(), requester.Get());
  EXPECT_EQ(itf, static_cast<IUnknown*>(component.Get()));
  EXPECT_EQ(component->GetReferenceCount(), 2u);
  if (itf) itf->Release();
  const ZAVStandIn::CreateBOACall call = ZAVStandIn::LastCreateBOACall();
  EXPECT_EQ(call.object, component.Get());
  EXPECT_EQ(call.requester, requester.Get());
  EXPECT_EQ(call.implementation, component->GetMetaObject());
  // The addresses are compared, not the bytes: the call must pass the library's own identifier
  // variable, not an equal copy.
  EXPECT_EQ(call.identifier, &TypeParam::Iid());
  // A tie function is passed but makes nothing. The interface returned above is the component
  // itself, so no separate tie object stands between them.
  ASSERT_NE(call.tie, nullptr);
  EXPECT_EQ(call.tie(), nullptr);
}

TYPED_TEST(Component, CreateBOA_ofAnotherClassOrNull_givesNull) {
  typedef typename TypeParam::Other Other;
  typename TypeParam::Handle requester = NewComponent<TypeParam>();
  ZAVBaseUnknown* other = ZAVFmtInstantiate::Instantiate(Other::LateType, Other::Iid());
  ASSERT_NE(other, nullptr);
  EXPECT_EQ(TypeParam::CreateBOA()(other, other), nullptr);
  // The answer 0 shows that the refused call took no reference on the object it was given.
  EXPECT_EQ(other->Release(), 0u);
  EXPECT_EQ(TypeParam::CreateBOA()(nullptr, requester.Get()), nullptr);
}

TYPED_TEST(Component, ClassRow_whateverTheAnswer_registersTheClassWithItsInterface) {
  typename TypeParam::Handle component = NewComponent<TypeParam>();
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "the dictionary accepts" : "the dictionary refuses");
    // A new scope for each pass keeps the log to what this pass registered, so its size must be 1
    // both times. A refused registration is logged as well.
    ZAVScopedDictionary scope;
    scope.Get().SetAnswer(answer);
    EXPECT_EQ(TableEntry(TypeParam::ClassRow)(), ZAVFmtTest::LibraryModule());
    const std::vector<ZAVRegistration> log = scope.Get().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, ZAVRegistration::ClassInterface);
    EXPECT_EQ(log[0].implementation, component->GetMetaObject());
    EXPECT_EQ(log[0].interfaceClass, TypeParam::Interface::MetaObject());
    EXPECT_EQ(log[0].createBOA, TypeParam::CreateBOA());
    EXPECT_EQ(log[0].tie, nullptr);
    EXPECT_EQ(log[0].value, 1);
  }
}

TYPED_TEST(Component, LateTypeRow_whateverTheAnswer_registersACreationFunctionOfNewInstances) {
  for (bool answer : {true, false}) {
    SCOPED_TRACE(answer ? "the dictionary accepts" : "the dictionary refuses");
    ZAVScopedDictionary scope;
    scope.Get().SetAnswer(answer);
    EXPECT_EQ(TableEntry(TypeParam::LateTypeRow)(), ZAVFmtTest::LibraryModule());
    const std::vector<ZAVRegistration> log = scope.Get().Log();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, ZAVRegistration::LateType);
    EXPECT_EQ(log[0].lateType, TypeParam::LateType);
    ASSERT_NE(log[0].create, nullptr);

    // The new instance comes with one reference, owned by the caller, so the single release below
    // must bring the count to 0.
    ZAVBaseUnknown* created = log[0].create();
    ASSERT_NE(created, nullptr);
    EXPECT_STREQ(created->IsA(), TypeParam::LateType);
    EXPECT_EQ(created->GetReferenceCount(), 1u);
    TypeParam::ExpectNew(*static_cast<typename TypeParam::Interface*>(created));
    EXPECT_EQ(created->Release(), 0u);

    const long components = ZAVStandIn::LiveComponents();
    // The creation function allocates the component first, so failing allocation 1 hits the
    // component itself. Going through Instantiate, as in the next test, the component is
    // allocation 2.
    ZAVStandIn::FailAllocation(1);
    EXPECT_EQ(log[0].create(), nullptr);
    EXPECT_EQ(ZAVStandIn::LiveComponents(), components);
  }
}

TYPED_TEST(Component, Instantiate_whenTheComponentCannotBeAllocated_givesNullAndKeepsNothing) {
  // Both counts are taken before the failure is set. The allocation count also covers the
  // temporary ZAVObject, which was allocated and must be freed although its component never came
  // to be.
  const long components = ZAVStandIn::LiveComponents();
  const long allocations = ZAVStandIn::LiveAllocations();
  ZAVStandIn::FailAllocation(2);  // the first is the temporary ZAVObject
  EXPECT_EQ(ZAVFmtInstantiate::Instantiate(TypeParam::LateType, TypeParam::Iid()), nullptr);
  EXPECT_EQ(ZAVStandIn::LiveComponents(), components);
  EXPECT_EQ(ZAVStandIn::LiveAllocations(), allocations);
}

}  // namespace

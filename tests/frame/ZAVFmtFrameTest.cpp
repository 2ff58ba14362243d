// Identity of the library's interfaces, its registration table and its
// module record, as the platform and a client see them.
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtMementoFactory.h"
#include "ZAVIFmtParameterSet.h"
#include "ZAVIFmtRepManagerServices.h"

#include "ZAVDictionary.h"
#include "ZAVErrors.h"
#include "ZAVFmtModuleTable.h"
#include "ZAVMetaClass.h"
#include "ZAVOMModule.h"
#include "ZAVStandIn.h"
#include "ZAVTestComponents.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <type_traits>

// With C linkage the name is not mangled, so linking this test already shows that the library
// provides the function under exactly this name.
extern "C" int VELMORAN_QIB2_INTERNAL_ZAVFmtToolsBase();

namespace {

// One row describes one interface through pointers to its static functions, so that the tests
// below can run the same checks over every interface in a loop.
struct InterfaceIdentity {
  const char* name;
  const GUID& (*classId)();
  ZAVMetaClass* (*metaObject)();
  const char* (*className)();
  // The address of the library's identifier variable. The tests compare it as a pointer, so an
  // equal identifier stored elsewhere does not pass.
  const GUID* variable;
  unsigned char bytes[16];  // the identifier as stored in memory
};

// The rows must stay in the order in which the registration table lists the interfaces, since the
// table test matches them by position.
const InterfaceIdentity kInterfaces[] = {
    {"ZAVIFmtDiagnosticSet",
     ZAVIFmtDiagnosticSet::ClassId,
     ZAVIFmtDiagnosticSet::MetaObject,
     ZAVIFmtDiagnosticSet::ClassName,
     &IID_ZAVIFmtDiagnosticSet,
     {0x72, 0x07, 0x8D, 0xE2, 0xE8, 0xDB, 0xED, 0x45, 0x83, 0x14, 0xF4, 0xA8, 0xC9, 0x56, 0x9A, 0xEE}},
    {"ZAVIFmtMementoFactory",
     ZAVIFmtMementoFactory::ClassId,
     ZAVIFmtMementoFactory::MetaObject,
     ZAVIFmtMementoFactory::ClassName,
     &IID_ZAVIFmtMementoFactory,
     {0x0F, 0x8B, 0x4D, 0xD2, 0xF7, 0x4D, 0x53, 0x46, 0xBC, 0xDB, 0xB1, 0x79, 0xD8, 0x2A, 0x94, 0x9B}},
    {"ZAVIFmtParameterSet",
     ZAVIFmtParameterSet::ClassId,
     ZAVIFmtParameterSet::MetaObject,
     ZAVIFmtParameterSet::ClassName,
     &IID_ZAVIFmtParameterSet,
     {0xAB, 0x7F, 0x0D, 0x11, 0xBB, 0x4B, 0x4C, 0x4B, 0xA1, 0xCD, 0x5D, 0x3E, 0x50, 0x7E, 0x17, 0x8E}},
    {"ZAVIFmtRepManagerServices",
     ZAVIFmtRepManagerServices::ClassId,
     ZAVIFmtRepManagerServices::MetaObject,
     ZAVIFmtRepManagerServices::ClassName,
     &IID_ZAVIFmtRepManagerServices,
     {0x22, 0x83, 0xD6, 0x87, 0xB7, 0xB7, 0xEC, 0x45, 0xA4, 0xAD, 0x4B, 0xCD, 0x0E, 0x8A, 0xF5, 0xC9}},
};

static_assert(!std::is_const_v<decltype(IID_ZAVIFmtDiagnosticSet)>, "identifiers are not const");
static_assert(sizeof(GUID) == 16);

TEST(InterfaceIdentity, ClassNameAndClassId_ofEachInterface_giveItsNameAndStoredBytes) {
  for (const InterfaceIdentity& itf : kInterfaces) {
    SCOPED_TRACE(itf.name);
    EXPECT_STREQ(itf.className(), itf.name);
    EXPECT_EQ(&itf.classId(), itf.variable);
    unsigned char stored[16];
    std::memcpy(stored, itf.variable, 16);
    EXPECT_EQ(std::memcmp(stored, itf.bytes, 16), 0);
  }
  // The first three fields are little-endian in memory: the stored bytes 22 83 D6 87 read as
  // 0x87D68322, and EC 45 as 0x45EC.
  EXPECT_EQ(IID_ZAVIFmtRepManagerServices.Data1, 0x87D68322u);
  EXPECT_EQ(IID_ZAVIFmtRepManagerServices.Data2, 0xB7B7u);
  EXPECT_EQ(IID_ZAVIFmtRepManagerServices.Data3, 0x45ECu);
}

TEST(InterfaceIdentity, MetaObject_ofEachInterface_isMadeOnceFromTheBaseUnknownsUnderTheGuard) {
  for (const InterfaceIdentity& itf : kInterfaces) {
    SCOPED_TRACE(itf.name);
    ZAVMetaClass* meta = itf.metaObject();
    EXPECT_EQ(itf.metaObject(), meta);
    EXPECT_STREQ(meta->ClassName(), itf.name);
    EXPECT_EQ(meta->GetBase(), ZAVBaseUnknown::MetaObject());
    EXPECT_EQ(meta->GetClassId(), itf.variable);
    EXPECT_STREQ(meta->GetModuleName(), "ZAVFmtToolsBase");
    EXPECT_TRUE(meta->IsComplete());
    EXPECT_EQ(meta->IsAKindOf("ZAVBaseUnknown"), 1);
    EXPECT_EQ(ZAVStandIn::CountMetaCalls(ZAVStandIn::MetaCall::InitItf, itf.name), 1);
    EXPECT_EQ(ZAVStandIn::CountMetaCalls(ZAVStandIn::MetaCall::InitItfEpilog, itf.name), 1);
    // These are positions in the log of metaclass calls of the whole process, with -1 for a call
    // not found. If both calls were missing, the final comparison of -1 with -1 would fail too, so
    // it does not pass on an empty log.
    int init = -1, epilog = -1, index = 0;
    for (const ZAVStandIn::MetaCall& call : ZAVStandIn::MetaCalls()) {
      if (call.name == itf.name) {
        EXPECT_TRUE(call.underGuard);
        EXPECT_EQ(call.module, "ZAVFmtToolsBase");
        EXPECT_EQ(call.identifier, itf.variable);
        EXPECT_EQ(call.result, meta);
        if (call.function == ZAVStandIn::MetaCall::InitItf) {
          init = index;
          EXPECT_EQ(call.base, ZAVBaseUnknown::MetaObject());
        } else if (call.function == ZAVStandIn::MetaCall::InitItfEpilog) {
          epilog = index;
        }
      }
      ++index;
    }
    EXPECT_LT(init, epilog);
  }
}

TEST(InterfaceIdentity, Identifier_ofEachInterface_isRegisteredWithTheProcessDictionaryAtLoad) {
  // Consulting the current dictionary runs the registrations still pending, so this holds even
  // when the test runs alone.
  for (const InterfaceIdentity& itf : kInterfaces)
    EXPECT_EQ(ZAVDictionary::Current().FindIdentifier(*itf.variable), itf.metaObject()) << itf.name;
}

// The module record built from the library's table: the one whose table
// registers IID_ZAVIFmtDiagnosticSet.
ZAVOMModule* LibraryModule() {
  // The pending registrations are run before any recording dictionary exists, so they do not end
  // up in one of those made below.
  ZAVOMModule::RunPendingRegistrations();
  for (int i = 1; i <= ZAVOMModule::GetModuleCount(); ++i) {
    ZAVOMModule* module = ZAVOMModule::GetModule(i);
    // A new recording for each module keeps its rows apart from those of the modules before it.
    // Calling the rows again registers into this dictionary, and the log then tells what the table
    // holds.
    ZAVScopedDictionary recording;
    const ZAVOMModuleInfo& info = module->GetInfo();
    // Start and end each point at a null marker, so the walk begins one past the first and stops
    // before the second. Null entries in between are skipped here, while the table test requires
    // that the library has none.
    for (auto entry = info.start + 1; entry < info.end; ++entry)
      if (*entry) (*entry)();
    for (const ZAVRegistration& r : recording.Get().Log())
      if (r.kind == ZAVRegistration::Identifier && r.identifier == &IID_ZAVIFmtDiagnosticSet) return module;
  }
  return nullptr;
}

TEST(RegistrationTable, Entries_betweenNullMarkers_registerInOrder) {
  ZAVOMModule* module = LibraryModule();
  ASSERT_NE(module, nullptr);
  const ZAVOMModuleInfo& info = module->GetInfo();
  EXPECT_EQ(*info.start, nullptr);
  EXPECT_EQ(*info.end, nullptr);
  // The difference of the pointers counts the start marker as well: with the markers at positions
  // 0 and 9, 9 - 0 - 1 gives the 8 rows.
  ASSERT_EQ(info.end - info.start - 1, 8);
  for (auto entry = info.start + 1; entry < info.end; ++entry) EXPECT_NE(*entry, nullptr);
  EXPECT_TRUE(module->IsRegistered());
  EXPECT_EQ(module->GetRegistrationCount(), 8);
  // The record that the other tests reach the table through.
  EXPECT_EQ(ZAVFmtTest::LibraryModule(), module);
  EXPECT_EQ(ZAVFmtTest::TableEntryCount(), 8);

  // The rows are run a second time, after the record's own count was checked, to see what each
  // registers and in which order.
  ZAVScopedDictionary recording;
  for (auto entry = info.start + 1; entry < info.end; ++entry) (*entry)();
  std::vector<ZAVRegistration> log = recording.Get().Log();
  ASSERT_EQ(log.size(), 8u);
  // The two components (class, then late type) come first; their rows are
  // checked with the components. Then the four interfaces.
  const ZAVRegistration::Kind kinds[] = {ZAVRegistration::ClassInterface, ZAVRegistration::LateType,
                                         ZAVRegistration::ClassInterface, ZAVRegistration::LateType};
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(log[i].kind, kinds[i]) << i;
  EXPECT_EQ(log[1].lateType, "ZAVFmtDiagnosticSet");
  EXPECT_EQ(log[3].lateType, "ZAVFmtParameterSet");
  for (std::size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(kInterfaces[i].name);
    // The components take log entries 0 to 3, so interface i is at 4 + i: ZAVIFmtParameterSet, at
    // index 2 of the array, must be entry 6.
    const ZAVRegistration& r = log[4 + i];
    EXPECT_EQ(r.kind, ZAVRegistration::Identifier);
    EXPECT_EQ(r.identifier, kInterfaces[i].variable);
    EXPECT_EQ(r.interfaceClass, kInterfaces[i].metaObject());
  }
}

TEST(RegistrationTable, EveryEntry_whateverTheAnswer_returnsTheModuleRecord) {
  ZAVOMModule* module = LibraryModule();
  ASSERT_NE(module, nullptr);
  for (bool answer : {true, false}) {
    ZAVScopedDictionary recording;
    // Returning the record must not depend on the dictionary's answer, so the second pass has
    // every registration refused.
    recording.Get().SetAnswer(answer);
    const ZAVOMModuleInfo& info = module->GetInfo();
    for (auto entry = info.start + 1; entry < info.end; ++entry) EXPECT_EQ((*entry)(), module);
  }
}

// A representation manager of the test's own, to cast handles to.
class FakeRepManager : public ZAVIFmtRepManagerServices {
public:
  static ZAVMetaClass* ClassMetaObject() {
    // The static local makes the metaclass on the first call and gives the same one afterwards.
    // The registration and each instance must agree on that pointer.
    static ZAVMetaClass* meta = qel::internal::fct_RetrieveMetaObject("FakeRepManager", ZAVTypeOfClassImplementation,
                                                                      ZAVIFmtRepManagerServices::MetaObject(),
                                                                      "ZAVNull", "ZAVTests", sizeof(FakeRepManager));
    return meta;
  }
  static IUnknown* CreateBOA(ZAVBaseUnknown* object, ZAVBaseUnknown* requester) {
    // The tie function is null because the class derives from the interface and can be handed out
    // as it is.
    return ToCreateBOA(object, requester, ClassMetaObject(), IID_ZAVIFmtRepManagerServices, nullptr);
  }
  ZAVMetaClass* GetMetaObject() const override { return ClassMetaObject(); }
  HRESULT AddRepresentation(ZAVBaseUnknown*) override { return S_OK; }
  HRESULT RemoveRepresentation(ZAVBaseUnknown*) override { return S_OK; }
  HRESULT UpdateRepresentations() override { return S_OK; }
  // An arbitrary value that shows a call made through a handle reached this object.
  int GetRepresentationCount() override { return 7; }
};

TEST(TypedHandles, Construction_fromAnyHandle_castsToTheInterfaceOrHoldsNothing) {
  ZAVScopedDictionary dictionary;
  // This connects the test's class with the one interface it implements. Nothing connects it with
  // the parameter set, so the cast to that handle further down must come out empty.
  dictionary.Get().AddClassInterface(FakeRepManager::ClassMetaObject(), ZAVIFmtRepManagerServices::MetaObject(),
                                     FakeRepManager::CreateBOA, nullptr, 1);
  ZAVFmtTest::CounterImpl::RegisterIn(dictionary.Get());
  // Both objects are held by plain pointers that keep the creator's reference, so their counts can
  // still be read after the handles are gone.
  FakeRepManager* manager = new FakeRepManager;
  ZAVBaseUnknown* counter = ZAVFmtTest::CounterImpl::Create();
  {
    ZAVBaseUnknown_var any(manager);
    ZAVIFmtRepManagerServices_var typed(any);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->GetRepresentationCount(), 7);
    // One reference is the creator's, one belongs to the untyped handle and one to the typed
    // handle.
    EXPECT_EQ(manager->GetReferenceCount(), 3u);
    // The braces matter: with parentheses around counter the line would declare a function. The
    // cast finds no such interface, and the temporary handle gives its reference back, which
    // leaves the counter at 1.
    ZAVIFmtRepManagerServices_var none(ZAVBaseUnknown_var{counter});
    EXPECT_FALSE(none);
    EXPECT_EQ(counter->GetReferenceCount(), 1u);
    // Assignment casts in the same way as construction and fills a handle that was empty until
    // now.
    none = any;
    EXPECT_EQ(none.Get(), manager);
    ZAVIFmtParameterSet_var wrong(any);
    EXPECT_FALSE(wrong);
    // Using an empty handle throws before any operation is called, so the caller gets an exception
    // instead of a call through null.
    EXPECT_THROW(wrong->SetIntegerValue("n", 1), ZAVNullVarError);
  }
  // The end of the block released the three handles that held the manager, which leaves the
  // creator's reference for the release below.
  EXPECT_EQ(manager->GetReferenceCount(), 1u);
  counter->Release();
  manager->Release();
}

TEST(Marker, Call_always_returnsOne) { EXPECT_EQ(VELMORAN_QIB2_INTERNAL_ZAVFmtToolsBase(), 1); }

}  // namespace

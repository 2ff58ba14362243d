// The binary surface as the loader leaves it: the registration table on pages
// that cannot be written, and the vtables of the exported classes, read from
// the library's own exported vtable symbols, slot by slot against the
// addresses of the functions that the slots must hold. Pointer-to-member
// values (frame tests) show what callers compile against; these show what the
// library really carries, on ELF and on PE.
#include "ZAVFmtLoadedImage.h"
#include "ZAVFmtModuleTable.h"
#include "ZAVIFmtDiagnosticSet.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace ZAVFmtLoadedImage {
std::ostream& operator<<(std::ostream& out, Protection p) {
  return out << (p == Protection::Unmapped ? "unmapped" : p == Protection::ReadOnly ? "read-only" : "writable");
}
}  // namespace ZAVFmtLoadedImage

namespace {

using ZAVFmtLoadedImage::CodeBehind;
using ZAVFmtLoadedImage::Protection;

int writableProbe = 1;  // a variable of the test itself, on a writable page

// An address inside the library: one of its exported functions. Referring to
// it also keeps the library among the executable's needed libraries.
const void* InLibrary() { return reinterpret_cast<const void*>(&ZAVIFmtDiagnosticSet::MetaObject); }

TEST(RegistrationTable, PageProtection_afterLoad_readOnly) {
  ASSERT_NE(ZAVFmtTest::LibraryModule(), nullptr);
  const ZAVOMModuleInfo& info = ZAVFmtTest::LibraryModule()->GetInfo();
  ASSERT_NE(ZAVFmtLoadedImage::FindInImageOf(info.start, "VELMORAN_QIB2_INTERNAL_ZAVFmtToolsBase"), nullptr)
      << "the table does not lie in the library";
  EXPECT_EQ(ZAVFmtLoadedImage::ProtectionOf(info.start), Protection::ReadOnly) << "start marker";
  EXPECT_EQ(ZAVFmtLoadedImage::ProtectionOf(info.end), Protection::ReadOnly) << "end marker";
  // The probe itself tells a writable page from a read-only one.
  EXPECT_EQ(ZAVFmtLoadedImage::ProtectionOf(&writableProbe), Protection::Writable);
}

// Mangled names differ by platform where they mention the system's types: the
// identifier is struct _GUID on Windows, and ULONG an unsigned long there.
#if defined(_WIN32)
#define ZAV_GUID "5_GUID"
#define ZAV_ULONG "m"
#else
#define ZAV_GUID "4GUID"
#define ZAV_ULONG "j"
#endif

enum class Kind {
  Function,            // the exported function named
  Pure,                // the runtime's pure-call handler
  AbstractDestructor,  // the destructor named, or null: g++ leaves an abstract class's destructor slots empty
};

struct SlotOf {
  Kind kind;
  std::string name;
};

// ZAVBaseUnknown's slots 0 to 16 in a class derived from it; the destructor
// slots 8 and 9 are the class's own.
std::vector<SlotOf> BaseSlots(const std::string& mangledClass, bool abstract) {
  const std::string base = "_ZN14ZAVBaseUnknown";
  const std::string baseConst = "_ZNK14ZAVBaseUnknown";
  const Kind destructor = abstract ? Kind::AbstractDestructor : Kind::Function;
  return {
      {Kind::Function, base + "14QueryInterfaceERK" ZAV_GUID "PPv"},
      {Kind::Function, base + "6AddRefEv"},
      {Kind::Function, base + "7ReleaseEv"},
      {Kind::Function, base + "16GetTypeInfoCountEPj"},
      {Kind::Function, base + "11GetTypeInfoEj" ZAV_ULONG "PPv"},
      {Kind::Function, base + "13GetIDsOfNamesERK" ZAV_GUID "PPcj" ZAV_ULONG "Pl"},
      {Kind::Function, base + "6InvokeElRK" ZAV_GUID ZAV_ULONG "tPvS3_S3_Pj"},
      {Kind::Function, base + "14QueryInterfaceEPKcPPv"},
      {destructor, "_ZN" + mangledClass + "D1Ev"},
      {destructor, "_ZN" + mangledClass + "D0Ev"},
      {Kind::Function, baseConst + "13GetMetaObjectEv"},
      {Kind::Function, baseConst + "3IsAEv"},
      {Kind::Function, baseConst + "9IsAKindOfEPKc"},
      {Kind::Function, baseConst + "7GetImplEv"},
      {Kind::Function, baseConst + "6IsNullEv"},
      {Kind::Function, baseConst + "7IsEqualEPKS_"},
      {Kind::Function, base + "20ChangeComponentStateEiPKS_i"},
  };
}

std::vector<SlotOf> Interface(const std::string& mangledClass, int ownOperations) {
  std::vector<SlotOf> slots = BaseSlots(mangledClass, true);
  slots.insert(slots.end(), static_cast<std::size_t>(ownOperations), SlotOf{Kind::Pure, "__cxa_pure_virtual"});
  return slots;
}

struct ExportedClass {
  const char* name;
  std::string mangled;  // length and name, as in the vtable symbol _ZTV<mangled>
  std::vector<SlotOf> slots;
};

std::vector<ExportedClass> ExportedClasses() {
  return {
      {"ZAVIFmtDiagnosticSet", "20ZAVIFmtDiagnosticSet", Interface("20ZAVIFmtDiagnosticSet", 5)},
      {"ZAVIFmtMementoFactory", "21ZAVIFmtMementoFactory", Interface("21ZAVIFmtMementoFactory", 5)},
      {"ZAVIFmtParameterSet", "19ZAVIFmtParameterSet", Interface("19ZAVIFmtParameterSet", 16)},
      {"ZAVIFmtRepManagerServices", "25ZAVIFmtRepManagerServices", Interface("25ZAVIFmtRepManagerServices", 4)},
      {"ZAVFmtUnitsConverter", "20ZAVFmtUnitsConverter", BaseSlots("20ZAVFmtUnitsConverter", false)},
      {"ZAVFmtMemento",
       "13ZAVFmtMemento",
       {{Kind::AbstractDestructor, "_ZN13ZAVFmtMementoD1Ev"},
        {Kind::AbstractDestructor, "_ZN13ZAVFmtMementoD0Ev"},
        {Kind::Pure, "__cxa_pure_virtual"},    // Undo
        {Kind::Pure, "__cxa_pure_virtual"},    // Redo
        {Kind::Pure, "__cxa_pure_virtual"}}},  // GetSize
  };
}

// The virtual function pointers of the class's vtable as the library exports
// it: after the offset to the top and the type information.
const void* const* SlotsOf(const ExportedClass& c) {
  const void* table = ZAVFmtLoadedImage::FindInImageOf(InLibrary(), ("_ZTV" + c.mangled).c_str());
  return table ? static_cast<const void* const*>(table) + 2 : nullptr;
}

TEST(VirtualTables, Slots_ofEveryExportedClass_holdTheirFunctionsInOrder) {
  const void* pureHandler = CodeBehind(ZAVFmtLoadedImage::FindFunction("__cxa_pure_virtual"));
  ASSERT_NE(pureHandler, nullptr);
  for (const ExportedClass& c : ExportedClasses()) {
    const void* const* slots = SlotsOf(c);
    ASSERT_NE(slots, nullptr) << c.name << ": no vtable exported";
    for (std::size_t i = 0; i < c.slots.size(); ++i) {
      const SlotOf& expected = c.slots[i];
      const void* actual = CodeBehind(slots[i]);
      SCOPED_TRACE(std::string(c.name) + " slot " + std::to_string(i) + ", " + expected.name);
      if (expected.kind == Kind::Pure) {
        EXPECT_NE(actual, nullptr) << "a pure slot is null";
        EXPECT_EQ(actual, pureHandler);
        continue;
      }
      const void* function = CodeBehind(ZAVFmtLoadedImage::FindFunction(expected.name.c_str()));
      ASSERT_NE(function, nullptr) << "not exported";
      if (expected.kind == Kind::AbstractDestructor && !actual) continue;
      EXPECT_EQ(actual, function);
    }
  }
}

TEST(VirtualTablesDeathTest, PureSlot_called_stopsWithMessage) {
  // ZAVFmtMemento::GetSize, as a call during construction or destruction of a
  // memento would reach it.
  const void* const* slots = SlotsOf({"ZAVFmtMemento", "13ZAVFmtMemento", {}});
  ASSERT_NE(slots, nullptr);
  void (*pure)() = nullptr;
  std::memcpy(&pure, &slots[4], sizeof pure);
  ASSERT_NE(pure, nullptr);
  EXPECT_DEATH(pure(), "pure virtual");
}

}  // namespace

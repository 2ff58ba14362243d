// The module record of ZAVFmtToolsBase and its registration table.
#include "ZAVFmtMetaObjects.h"

#include "diagnostics/ZAVFmtDiagnosticSet.h"
#include "parameters/ZAVFmtParameterSet.h"

#include "ZAVFmtToolsBaseExport.h"
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtMementoFactory.h"
#include "ZAVIFmtParameterSet.h"
#include "ZAVIFmtRepManagerServices.h"

#include "ZAVFillDictionary.h"
#include "ZAVOMModule.h"

namespace {

ZAVOMModule* RegisterDiagnosticSetClass();
ZAVOMModule* RegisterDiagnosticSetLateType();
ZAVOMModule* RegisterParameterSetClass();
ZAVOMModule* RegisterParameterSetLateType();
ZAVOMModule* RegisterDiagnosticSetInterface();
ZAVOMModule* RegisterMementoFactoryInterface();
ZAVOMModule* RegisterParameterSetInterface();
ZAVOMModule* RegisterRepManagerServicesInterface();

// The registration table: a null start marker, the registration functions in
// the order the platform runs them, a null end marker. It sits in a section
// of its own, kept whole by the linker through the module record's use of it.
__attribute__((used, section("qelom"))) ZAVOMRegistrationFunction const RegistrationTable[] = {
    nullptr,
    RegisterDiagnosticSetClass,
    RegisterDiagnosticSetLateType,
    RegisterParameterSetClass,
    RegisterParameterSetLateType,
    RegisterDiagnosticSetInterface,
    RegisterMementoFactoryInterface,
    RegisterParameterSetInterface,
    RegisterRepManagerServicesInterface,
    nullptr,
};

constexpr std::size_t TableSize = sizeof(RegistrationTable) / sizeof(RegistrationTable[0]);

// The table's bounds, a constant: written into the image by the compiler and
// in place for the library's whole life, so that the platform may keep its
// address as well as copy it.
constexpr ZAVOMModuleInfo ModuleInfo{&RegistrationTable[0], &RegistrationTable[TableSize - 1]};

// Built before any other dynamic initialisation of the library: the
// priority puts it ahead of every object of default priority, in every
// translation unit, on ELF and PE alike.
__attribute__((init_priority(101))) ZAVOMModule ModuleRecord(ModuleInfo);

// Each registration function throws nothing and returns the module record
// whatever happens. A registration that could not be made (memory running out
// while a metaclass is made or the dictionary takes it) is simply not made:
// the platform then runs the function again at a later consultation.
template <class Registration>
ZAVOMModule* Registered(Registration registration) noexcept {
  try {
    registration();
  } catch (...) {
  }
  return &ModuleRecord;
}

// The class rows fetch the interface's metaclass before the implementation's.

ZAVOMModule* RegisterDiagnosticSetClass() {
  return Registered([] {
    ZAVMetaClass* itf = ZAVIFmtDiagnosticSet::MetaObject();
    ZAVMetaClass* impl = ZAVFmtDiagnosticSet::MetaObject();
    ZAVFillDictionary::Register(impl, itf, CreateBOAZAVIFmtDiagnosticSetZAVFmtDiagnosticSet, nullptr, 1);
  });
}

ZAVOMModule* RegisterDiagnosticSetLateType() {
  return Registered(
      [] { ZAVFillDictionary::RegisterFunctionCreation("ZAVFmtDiagnosticSet", ZAVFmtDiagnosticSet::Create); });
}

ZAVOMModule* RegisterParameterSetClass() {
  return Registered([] {
    ZAVMetaClass* itf = ZAVIFmtParameterSet::MetaObject();
    ZAVMetaClass* impl = ZAVFmtParameterSet::MetaObject();
    ZAVFillDictionary::Register(impl, itf, CreateBOAZAVIFmtParameterSetZAVFmtParameterSet, nullptr, 1);
  });
}

ZAVOMModule* RegisterParameterSetLateType() {
  return Registered(
      [] { ZAVFillDictionary::RegisterFunctionCreation("ZAVFmtParameterSet", ZAVFmtParameterSet::Create); });
}

ZAVOMModule* RegisterDiagnosticSetInterface() {
  return Registered([] { ZAVFillDictionary::Register(IID_ZAVIFmtDiagnosticSet, ZAVIFmtDiagnosticSet::MetaObject()); });
}

ZAVOMModule* RegisterMementoFactoryInterface() {
  return Registered(
      [] { ZAVFillDictionary::Register(IID_ZAVIFmtMementoFactory, ZAVIFmtMementoFactory::MetaObject()); });
}

ZAVOMModule* RegisterParameterSetInterface() {
  return Registered([] { ZAVFillDictionary::Register(IID_ZAVIFmtParameterSet, ZAVIFmtParameterSet::MetaObject()); });
}

ZAVOMModule* RegisterRepManagerServicesInterface() {
  return Registered(
      [] { ZAVFillDictionary::Register(IID_ZAVIFmtRepManagerServices, ZAVIFmtRepManagerServices::MetaObject()); });
}

}  // namespace

ZAVOMModule* ZAVFmtFrame::Module() { return &ModuleRecord; }

extern "C" ZAVFMT_API int VELMORAN_QIB2_INTERNAL_ZAVFmtToolsBase() { return 1; }

// Identity of the four interfaces: identifiers, metaclasses, special members
// and the typed handles' cast.
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtMementoFactory.h"
#include "ZAVIFmtParameterSet.h"
#include "ZAVIFmtRepManagerServices.h"

#include "ZAVFmtMetaObjects.h"

#include "ZAVMetaClass.h"

GUID IID_ZAVIFmtDiagnosticSet = {0xE28D0772, 0xDBE8, 0x45ED, {0x83, 0x14, 0xF4, 0xA8, 0xC9, 0x56, 0x9A, 0xEE}};
GUID IID_ZAVIFmtMementoFactory = {0xD24D8B0F, 0x4DF7, 0x4653, {0xBC, 0xDB, 0xB1, 0x79, 0xD8, 0x2A, 0x94, 0x9B}};
GUID IID_ZAVIFmtParameterSet = {0x110D7FAB, 0x4BBB, 0x4B4C, {0xA1, 0xCD, 0x5D, 0x3E, 0x50, 0x7E, 0x17, 0x8E}};
GUID IID_ZAVIFmtRepManagerServices = {0x87D68322, 0xB7B7, 0x45EC, {0xA4, 0xAD, 0x4B, 0xCD, 0x0E, 0x8A, 0xF5, 0xC9}};

#define ZAVFMT_DEFINE_INTERFACE(ITF)                                                                     \
  ZAVMetaClass* ITF::_MetaObject = nullptr;                                                              \
  const char* ITF::ClassName() { return MetaObject()->ClassName(); }                                     \
  const GUID& ITF::ClassId() { return IID_##ITF; }                                                       \
  ZAVMetaClass* ITF::MetaObject() {                                                                      \
    return ZAVComponentImpl::InterfaceMetaObject(_MetaObject, IID_##ITF, #ITF, ZAVFmtFrame::ModuleName); \
  }                                                                                                      \
  ITF::ITF() = default;                                                                                  \
  ITF::ITF(const ITF&) = default;                                                                        \
  ITF::ITF(ITF&& other) : ZAVBaseUnknown(other) {}                                                       \
  ITF::~ITF() = default;                                                                                 \
  ITF& ITF::operator=(const ITF&) = default;                                                             \
  ITF& ITF::operator=(ITF&& other) {                                                                     \
    ZAVBaseUnknown::operator=(other);                                                                    \
    return *this;                                                                                        \
  }                                                                                                      \
  void ITF##_var::__CastTo(IUnknown* p) { CastTo(p, IID_##ITF); }

ZAVFMT_DEFINE_INTERFACE(ZAVIFmtDiagnosticSet)
ZAVFMT_DEFINE_INTERFACE(ZAVIFmtMementoFactory)
ZAVFMT_DEFINE_INTERFACE(ZAVIFmtParameterSet)
ZAVFMT_DEFINE_INTERFACE(ZAVIFmtRepManagerServices)

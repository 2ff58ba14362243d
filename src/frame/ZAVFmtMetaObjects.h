// The library's module name and record, and how its two component classes
// make their metaclasses (its interfaces make theirs with the platform's
// ZAVComponentImpl::InterfaceMetaObject, for ModuleName).
#pragma once

#include "ZAVComponentImpl.h"
#include "ZAVTypes.h"

class ZAVOMModule;

namespace ZAVFmtFrame {

// Name under which the library's metaclasses are made.
extern const char* const ModuleName;

// The record built from the registration table at load.
ZAVOMModule* Module();

// Runs operation and returns its result; an exception from the platform's
// collections (memory running out) becomes E_FAIL instead of leaving the
// library.
template <class Operation>
HRESULT Guarded(Operation operation) noexcept {
  try {
    return operation();
  } catch (...) {
    return E_FAIL;
  }
}

}  // namespace ZAVFmtFrame

// Defines the members that ZAV_DECLARE_COMPONENT declared in CLASS, a class of
// this library implementing ITF: its metaclass is named after the class (the
// late type's name) and made for the library's module; and the exported
// interface-creation function CreateBOA<ITF><CLASS>.
#define ZAVFMT_IMPLEMENT_COMPONENT(CLASS, ITF)                         \
  ZAV_IMPLEMENT_COMPONENT(CLASS, ITF, #CLASS, ZAVFmtFrame::ModuleName) \
  ZAV_IMPLEMENT_EXPORTED_CREATEBOA(ITF, CLASS)

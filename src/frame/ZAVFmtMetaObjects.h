// Lazily made metaclasses of the library's classes, shared by the interfaces
// and the two component classes, and the module record.
#pragma once

#include "ZAVTypes.h"

#include <cstddef>

class ZAVBaseUnknown;
class ZAVMetaClass;
class ZAVOMModule;

namespace ZAVFmtFrame {

// Name under which the library's metaclasses are made.
extern const char* const ModuleName;

// The record built from the registration table at load.
ZAVOMModule* Module();

// The metaclass in cache, made on the first call: derived from
// ZAVBaseUnknown's, named name and holding iid. cache is read without the lock
// (acquire) and written once, under the object-model guard, only when the
// metaclass is complete (release). An exception leaves cache null.
ZAVMetaClass* InterfaceMetaObject(ZAVMetaClass*& cache, const GUID& iid, const char* name);

// The same for an implementation class registered as late type name, derived
// from the metaclass that interfaceMetaObject gives, with instances of size bytes.
ZAVMetaClass* ImplementationMetaObject(ZAVMetaClass*& cache, ZAVMetaClass* (*interfaceMetaObject)(), const char* name,
                                       std::size_t size);

// The function that the interface-creation functions hand to ToCreateBOA:
// takes nothing and gives a null ZAVBaseUnknown*.
ZAVBaseUnknown* NoTie();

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

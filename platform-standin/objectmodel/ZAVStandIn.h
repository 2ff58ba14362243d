// What tests can see and steer in the platform stand-in: live components,
// allocation failures, and the metaclass calls made.
#pragma once

#include "ZAVMetaClass.h"

#include <string>
#include <vector>

namespace ZAVStandIn {

// Number of ZAVBaseUnknown objects alive now, not counting those that the
// platform keeps for the whole process (the process's parameter dictionary
// and its catalogue).
ZAVPLATFORM_API long LiveComponents();

// Makes the nth allocation from now through the platform's allocators
// (ZAVBaseUnknown::operator new and the collections' operator new) yield null;
// 1 is the next one, 0 or less cancels a pending failure.
ZAVPLATFORM_API void FailAllocation(int nth);
// Allocations asked of the platform's allocators since the process started.
ZAVPLATFORM_API long AllocationCount();
// The allocator behind the above, for classes of the stand-in.
ZAVPLATFORM_API void* Allocate(std::size_t size) noexcept;
ZAVPLATFORM_API void Deallocate(void* p) noexcept;

// One call of fct_InitMetaObjectItf, fct_InitMetaObjectItfEpilog or
// fct_RetrieveMetaObject, as made.
struct MetaCall {
  enum Function { InitItf, InitItfEpilog, Retrieve } function;
  std::string name;         // class name (InitItf, Retrieve) or that of the metaclass (Epilog)
  std::string module;
  std::string secondName;   // Retrieve
  const GUID* identifier;   // InitItf, Epilog: the address passed
  ZAVMetaClass* base;       // InitItf, Retrieve
  ENUMTypeOfClass kind;     // Retrieve
  std::size_t size;         // Retrieve
  ZAVMetaClass* result;     // the metaclass made, found or completed
  bool underGuard;          // the calling thread held the om_guard
};
ZAVPLATFORM_API std::vector<MetaCall> MetaCalls();
// Number of calls of function that named name.
ZAVPLATFORM_API int CountMetaCalls(MetaCall::Function function, const char* name);
// The next call of fct_InitMetaObjectItf or fct_RetrieveMetaObject throws
// std::runtime_error before it makes anything.
ZAVPLATFORM_API void ThrowOnNextMetaCreation();
// True while the calling thread holds the om_guard.
ZAVPLATFORM_API bool GuardHeldByThisThread();

}  // namespace ZAVStandIn

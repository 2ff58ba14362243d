#include "ZAVFmtMetaObjects.h"

#include "ZAVBaseUnknown.h"
#include "ZAVObjectModel.h"

namespace ZAVFmtFrame {

const char* const ModuleName = "ZAVFmtToolsBase";

ZAVBaseUnknown* NoTie() { return nullptr; }

namespace {

// The cache is a plain pointer (it is part of each class's layout and
// exported surface); the atomic builtins give it acquire/release semantics.
ZAVMetaClass* Load(ZAVMetaClass*& cache) { return __atomic_load_n(&cache, __ATOMIC_ACQUIRE); }
void Publish(ZAVMetaClass*& cache, ZAVMetaClass* meta) { __atomic_store_n(&cache, meta, __ATOMIC_RELEASE); }

}  // namespace

ZAVMetaClass* InterfaceMetaObject(ZAVMetaClass*& cache, const GUID& iid, const char* name) {
  if (ZAVMetaClass* meta = Load(cache)) return meta;
  qel::internal::om_guard guard;
  if (ZAVMetaClass* meta = Load(cache)) return meta;
  ZAVMetaClass* meta = qel::internal::fct_InitMetaObjectItf(iid, ZAVBaseUnknown::MetaObject(), name, ModuleName);
  qel::internal::fct_InitMetaObjectItfEpilog(meta, ModuleName, iid);
  Publish(cache, meta);
  return meta;
}

ZAVMetaClass* ImplementationMetaObject(ZAVMetaClass*& cache, ZAVMetaClass* (*interfaceMetaObject)(), const char* name,
                                       std::size_t size) {
  if (ZAVMetaClass* meta = Load(cache)) return meta;
  qel::internal::om_guard guard;
  if (ZAVMetaClass* meta = Load(cache)) return meta;
  ZAVMetaClass* base = interfaceMetaObject();  // may take the guard again
  ZAVMetaClass* meta =
      qel::internal::fct_RetrieveMetaObject(name, ZAVTypeOfClassImplementation, base, "ZAVNull", ModuleName, size);
  Publish(cache, meta);
  return meta;
}

}  // namespace ZAVFmtFrame

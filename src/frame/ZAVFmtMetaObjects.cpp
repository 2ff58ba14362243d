#include "ZAVFmtMetaObjects.h"

namespace ZAVFmtFrame {

const char* const ModuleName = "ZAVFmtToolsBase";

ZAVMetaClass* InterfaceMetaObject(ZAVMetaClass*& cache, const GUID& iid, const char* name) {
  return ZAVComponentImpl::InterfaceMetaObject(cache, iid, name, ModuleName);
}

}  // namespace ZAVFmtFrame

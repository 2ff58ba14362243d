#include "ZAVObject.h"

#include "ZAVDictionary.h"

ZAVObject::ZAVObject(const char* lateType, const char* secondName)
    : _LateType(lateType ? lateType : ""),
      _SecondName(secondName ? secondName : ""),
      _HasSecondName(secondName != nullptr),
      _Impl(nullptr) {
  ZAVCreateFunction create = ZAVDictionary::Current().FindLateType(lateType);
  if (create) _Impl = create();
}

ZAVObject::~ZAVObject() {
  if (_Impl) _Impl->Release();
}

HRESULT ZAVObject::QueryInterface(const GUID& iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return _Impl ? _Impl->QueryInterface(iid, out) : E_NOINTERFACE;
}

HRESULT ZAVObject::QueryInterface(const char* interfaceName, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  return _Impl ? _Impl->QueryInterface(interfaceName, out) : E_NOINTERFACE;
}

ZAVBaseUnknown* ZAVObject::GetImpl() const { return _Impl ? _Impl : const_cast<ZAVObject*>(this); }

// Result codes, identifiers and the root interface of the component platform.
// On Windows they are the system's own (guiddef.h, winerror.h, unknwn.h), so
// that a client may include <windows.h> before or after any header here; on
// other systems they are defined below, with the same names, layout and slot
// order.
#pragma once

#include "ZAVPlatformExport.h"

#if defined(_WIN32)

// unknwn.h brings windows.h with it, as every system header of COM does.
#include <guiddef.h>
#include <unknwn.h>
#include <winerror.h>

#else

#include <cstdint>

typedef std::int32_t HRESULT;
typedef std::uint32_t ULONG;

#define S_OK ((HRESULT)0)
#define S_FALSE ((HRESULT)1)
#define E_NOTIMPL ((HRESULT)0x80004001L)
#define E_NOINTERFACE ((HRESULT)0x80004002L)
#define E_POINTER ((HRESULT)0x80004003L)
#define E_FAIL ((HRESULT)0x80004005L)
#define E_OUTOFMEMORY ((HRESULT)0x8007000EL)
#define E_INVALIDARG ((HRESULT)0x80070057L)
#define REGDB_E_CLASSNOTREG ((HRESULT)0x80040154L)

#define SUCCEEDED(hr) (((HRESULT)(hr)) >= 0)
#define FAILED(hr) (((HRESULT)(hr)) < 0)

// The calling convention of the root interface's operations; the system's
// default outside Windows.
#define STDMETHODCALLTYPE

// A 128-bit identifier. In memory the first three groups are little-endian on
// every platform this runs on; the last eight bytes are stored as written.
struct GUID {
  std::uint32_t Data1;
  std::uint16_t Data2;
  std::uint16_t Data3;
  std::uint8_t Data4[8];
};

inline bool operator==(const GUID& a, const GUID& b) {
  if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3) return false;
  for (int i = 0; i < 8; ++i)
    if (a.Data4[i] != b.Data4[i]) return false;
  return true;
}
inline bool operator!=(const GUID& a, const GUID& b) { return !(a == b); }

typedef GUID IID;
typedef GUID CLSID;

// {00000000-0000-0000-C000-000000000046}
extern ZAVPLATFORM_API const GUID IID_IUnknown;

// The root interface: three slots, in this order.
class ZAVPLATFORM_API IUnknown {
public:
  virtual HRESULT STDMETHODCALLTYPE QueryInterface(const GUID& iid, void** out) = 0;
  virtual ULONG STDMETHODCALLTYPE AddRef() = 0;
  virtual ULONG STDMETHODCALLTYPE Release() = 0;

protected:
  IUnknown() = default;
  IUnknown(const IUnknown&) = default;
  IUnknown& operator=(const IUnknown&) = default;
  ~IUnknown() = default;
};

#endif

// Identifier of ZAVBaseUnknown itself; QueryInterface answers for it on every component.
extern ZAVPLATFORM_API const GUID IID_ZAVBaseUnknown;

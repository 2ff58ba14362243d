// Creation of a component by class identifier.
#pragma once

#include "ZAVDictionary.h"

// Looks clsid up in the current dictionary (ZAVDictionary::AddClass) and
// returns what its factory returns, leaving in *out what the factory wrote.
// An unknown clsid gives REGDB_E_CLASSNOTREG with *out null; a null out gives
// E_POINTER. On failure the caller releases a non-null *out.
ZAVPLATFORM_API HRESULT ZAVCreateInstance(const GUID& clsid, IUnknown* outer, ULONG context, const GUID& iid,
                                          void** out);

#include "parameters/ZAVFmtParameterValue.h"

namespace {

// New, empty collections, from the platform's allocator: null when it runs out.
ZAVRawCollint* NewEmpty(ZAVRawCollint*) { return new ZAVRawCollint(0); }
ZAVRawColldouble* NewEmpty(ZAVRawColldouble*) { return new ZAVRawColldouble(0); }
ZAVListValZAVUnicodeString* NewEmpty(ZAVListValZAVUnicodeString*) { return new ZAVListValZAVUnicodeString; }
ZAVListValZAVBaseUnknown_var* NewEmpty(ZAVListValZAVBaseUnknown_var*) { return new ZAVListValZAVBaseUnknown_var; }

template <class Collection>
HRESULT Replace(Collection*& field, const Collection& values) noexcept {
  delete field;
  field = nullptr;
  Collection* fresh = NewEmpty(field);
  if (!fresh) return E_FAIL;
  try {
    fresh->Append(values);
  } catch (...) {
    delete fresh;
    return E_FAIL;
  }
  field = fresh;
  return S_OK;
}

template <class Collection>
HRESULT Copy(const Collection* field, Collection& values) noexcept {
  try {
    values.RemoveAll(ZAVCollec::ReleaseStorage);
    if (field) values.Append(*field);
    return S_OK;
  } catch (...) {
    values.RemoveAll(ZAVCollec::ReleaseStorage);
    return E_FAIL;
  }
}

}  // namespace

ZAVFmtParameterValue::ZAVFmtParameterValue() noexcept
    : _IntegerValues(nullptr), _RealValues(nullptr), _StringValues(nullptr), _ObjectValues(nullptr), _Kind(NoKind) {}

ZAVFmtParameterValue::~ZAVFmtParameterValue() {
  delete _IntegerValues;
  _IntegerValues = nullptr;
  delete _RealValues;
  _RealValues = nullptr;
  delete _StringValues;
  _StringValues = nullptr;
  delete _ObjectValues;
  _ObjectValues = nullptr;
}

HRESULT ZAVFmtParameterValue::ReplaceValues(const ZAVRawCollint& values) noexcept {
  return Replace(_IntegerValues, values);
}

HRESULT ZAVFmtParameterValue::ReplaceValues(const ZAVRawColldouble& values) noexcept {
  return Replace(_RealValues, values);
}

HRESULT ZAVFmtParameterValue::ReplaceValues(const ZAVListValZAVUnicodeString& values) noexcept {
  return Replace(_StringValues, values);
}

HRESULT ZAVFmtParameterValue::ReplaceValues(const ZAVListValZAVBaseUnknown_var& values) noexcept {
  return Replace(_ObjectValues, values);
}

HRESULT ZAVFmtParameterValue::CopyValues(ZAVRawCollint& values) const noexcept { return Copy(_IntegerValues, values); }

HRESULT ZAVFmtParameterValue::CopyValues(ZAVRawColldouble& values) const noexcept { return Copy(_RealValues, values); }

HRESULT ZAVFmtParameterValue::CopyValues(ZAVListValZAVUnicodeString& values) const noexcept {
  return Copy(_StringValues, values);
}

HRESULT ZAVFmtParameterValue::CopyValues(ZAVListValZAVBaseUnknown_var& values) const noexcept {
  return Copy(_ObjectValues, values);
}

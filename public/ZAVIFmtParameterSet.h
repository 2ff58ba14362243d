// Interface of the parameter set: named integer, real, string and object values, each name bound to one kind.
#pragma once

#include "ZAVFmtToolsBaseExport.h"

#include "ZAVBaseUnknown.h"
#include "ZAVBaseUnknown_var.h"
#include "ZAVListValZAVBaseUnknown_var.h"
#include "ZAVListValZAVUnicodeString.h"
#include "ZAVRawColl.h"
#include "ZAVUnicodeString.h"
class ZAVMetaClass;

// {110D7FAB-4BBB-4B4C-A1CD-5D3E507E178E}
extern ZAVFMT_API GUID IID_ZAVIFmtParameterSet;

class ZAVFMT_API ZAVIFmtParameterSet : public ZAVBaseUnknown {
public:
  // The name held by the interface's metaclass, "ZAVIFmtParameterSet"; makes the metaclass
  // on first use.
  static const char* ClassName();
  // The identifier variable IID_ZAVIFmtParameterSet itself.
  static const GUID& ClassId();
  // The interface's metaclass, made on first use by any thread.
  static ZAVMetaClass* MetaObject();

  ZAVIFmtParameterSet();
  ZAVIFmtParameterSet(const ZAVIFmtParameterSet&);
  ZAVIFmtParameterSet(ZAVIFmtParameterSet&&);  // copies the base: a reference count is never moved
  virtual ~ZAVIFmtParameterSet();
  ZAVIFmtParameterSet& operator=(const ZAVIFmtParameterSet&);
  ZAVIFmtParameterSet& operator=(ZAVIFmtParameterSet&&);

  // Every operation takes the parameter name first. A name is bound to the
  // kind of the first value stored under it; a store or read of another kind
  // returns E_FAIL and changes nothing. Stores replace the whole list and
  // return S_OK (E_FAIL when memory runs out). List reads replace the out
  // list with a copy and return S_OK, or S_FALSE for an unknown name, leaving
  // it untouched. Single reads reset the out value (not a string) and deliver
  // the first stored value.
  virtual HRESULT SetIntegerValue(const ZAVUnicodeString& name, int value) = 0;
  virtual HRESULT SetIntegerValues(const ZAVUnicodeString& name, const ZAVRawCollint& values) = 0;
  virtual HRESULT GetIntegerValue(const ZAVUnicodeString& name, int& value) = 0;
  virtual HRESULT GetIntegerValues(const ZAVUnicodeString& name, ZAVRawCollint& values) = 0;
  virtual HRESULT SetRealValue(const ZAVUnicodeString& name, double value) = 0;
  virtual HRESULT SetRealValues(const ZAVUnicodeString& name, const ZAVRawColldouble& values) = 0;
  virtual HRESULT GetRealValue(const ZAVUnicodeString& name, double& value) = 0;
  virtual HRESULT GetRealValues(const ZAVUnicodeString& name, ZAVRawColldouble& values) = 0;
  virtual HRESULT SetStringValue(const ZAVUnicodeString& name, const ZAVUnicodeString& value) = 0;
  virtual HRESULT SetStringValues(const ZAVUnicodeString& name, const ZAVListValZAVUnicodeString& values) = 0;
  virtual HRESULT GetStringValue(const ZAVUnicodeString& name, ZAVUnicodeString& value) = 0;
  virtual HRESULT GetStringValues(const ZAVUnicodeString& name, ZAVListValZAVUnicodeString& values) = 0;
  // Stored objects stay alive, through the handles the set keeps, until the
  // name's list is replaced or the set is destroyed.
  virtual HRESULT SetObjectValue(const ZAVUnicodeString& name, const ZAVBaseUnknown_var& value) = 0;
  virtual HRESULT SetObjectValues(const ZAVUnicodeString& name, const ZAVListValZAVBaseUnknown_var& values) = 0;
  virtual HRESULT GetObjectValue(const ZAVUnicodeString& name, ZAVBaseUnknown_var& value) = 0;
  virtual HRESULT GetObjectValues(const ZAVUnicodeString& name, ZAVListValZAVBaseUnknown_var& values) = 0;
private:
  static ZAVMetaClass* _MetaObject;
};

ZAV_DECLARE_TYPED_VAR(ZAVIFmtParameterSet, ZAVFMT_API);

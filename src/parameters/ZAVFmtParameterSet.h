// The typed parameter set behind late type "ZAVFmtParameterSet": named lists
// of integer, real, string or object values, each name bound to one kind.
#pragma once

#include "ZAVFmtToolsBaseExport.h"
#include "ZAVIFmtParameterSet.h"

#include "ZAVComponentImpl.h"
#include "ZAVListValZAVBaseUnknown_var.h"
#include "ZAVListValZAVUnicodeString.h"

class ZAVFmtParameterValue;

// Reached only through ZAVIFmtParameterSet; instances come from Create. Names
// are only ever added. It takes no lock. Every operation turns a failure of
// the collections (memory running out) into E_FAIL and lets no exception out.
class ZAVFmtParameterSet : public ZAVIFmtParameterSet {
  // Create gives a new, empty set holding one reference, or null when memory
  // runs out; the metaclass is named "ZAVFmtParameterSet".
  ZAV_DECLARE_COMPONENT(ZAVFmtParameterSet);

  HRESULT SetIntegerValue(const ZAVUnicodeString& name, int value) override;
  HRESULT SetIntegerValues(const ZAVUnicodeString& name, const ZAVRawCollint& values) override;
  HRESULT GetIntegerValue(const ZAVUnicodeString& name, int& value) override;
  HRESULT GetIntegerValues(const ZAVUnicodeString& name, ZAVRawCollint& values) override;
  HRESULT SetRealValue(const ZAVUnicodeString& name, double value) override;
  HRESULT SetRealValues(const ZAVUnicodeString& name, const ZAVRawColldouble& values) override;
  HRESULT GetRealValue(const ZAVUnicodeString& name, double& value) override;
  HRESULT GetRealValues(const ZAVUnicodeString& name, ZAVRawColldouble& values) override;
  HRESULT SetStringValue(const ZAVUnicodeString& name, const ZAVUnicodeString& value) override;
  HRESULT SetStringValues(const ZAVUnicodeString& name, const ZAVListValZAVUnicodeString& values) override;
  HRESULT GetStringValue(const ZAVUnicodeString& name, ZAVUnicodeString& value) override;
  HRESULT GetStringValues(const ZAVUnicodeString& name, ZAVListValZAVUnicodeString& values) override;
  HRESULT SetObjectValue(const ZAVUnicodeString& name, const ZAVBaseUnknown_var& value) override;
  HRESULT SetObjectValues(const ZAVUnicodeString& name, const ZAVListValZAVBaseUnknown_var& values) override;
  HRESULT GetObjectValue(const ZAVUnicodeString& name, ZAVBaseUnknown_var& value) override;
  HRESULT GetObjectValues(const ZAVUnicodeString& name, ZAVListValZAVBaseUnknown_var& values) override;

private:
  ZAVFmtParameterSet();
  // Destroys the holders (and with them the stored values) before the names.
  ~ZAVFmtParameterSet() override;
  ZAVFmtParameterSet(const ZAVFmtParameterSet&) = delete;
  ZAVFmtParameterSet& operator=(const ZAVFmtParameterSet&) = delete;

  // The holder of name, or null when the set has no such name.
  ZAVFmtParameterValue* Find(const ZAVUnicodeString& name) const;
  // Appends name and its holder to the two lists, both or neither.
  HRESULT Add(const ZAVUnicodeString& name, ZAVFmtParameterValue* holder);

  template <class Collection>
  HRESULT SetValues(int kind, const ZAVUnicodeString& name, const Collection& values);
  template <class Collection>
  HRESULT GetValues(int kind, const ZAVUnicodeString& name, Collection& values) const;

  // Names in the order of their first store; at the same position of
  // _ParameterValues, the one handle to the name's holder.
  ZAVListValZAVUnicodeString _ParameterNames;
  ZAVListValZAVBaseUnknown_var _ParameterValues;
};

// The interface-creation function registered for the class: ZAVIFmtParameterSet
// of object, with one more reference, or null (through ToCreateBOA).
extern "C" ZAVFMT_API IUnknown* CreateBOAZAVIFmtParameterSetZAVFmtParameterSet(ZAVBaseUnknown* object,
                                                                               ZAVBaseUnknown* requester);

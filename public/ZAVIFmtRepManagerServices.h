// Interface of the process-wide representation manager; implemented outside this library.
#pragma once

#include "ZAVFmtToolsBaseExport.h"

#include "ZAVBaseUnknown.h"
#include "ZAVBaseUnknown_var.h"

class ZAVMetaClass;

// {87D68322-B7B7-45EC-A4AD-4BCD0E8AF5C9}
extern ZAVFMT_API GUID IID_ZAVIFmtRepManagerServices;

class ZAVFMT_API ZAVIFmtRepManagerServices : public ZAVBaseUnknown {
public:
  // The name held by the interface's metaclass, "ZAVIFmtRepManagerServices"; makes the metaclass
  // on first use.
  static const char* ClassName();
  // The identifier variable IID_ZAVIFmtRepManagerServices itself.
  static const GUID& ClassId();
  // The interface's metaclass, made on first use by any thread.
  static ZAVMetaClass* MetaObject();

  ZAVIFmtRepManagerServices();
  ZAVIFmtRepManagerServices(const ZAVIFmtRepManagerServices&);
  ZAVIFmtRepManagerServices(ZAVIFmtRepManagerServices&&);  // copies the base: a reference count is never moved
  virtual ~ZAVIFmtRepManagerServices();
  ZAVIFmtRepManagerServices& operator=(const ZAVIFmtRepManagerServices&);
  ZAVIFmtRepManagerServices& operator=(ZAVIFmtRepManagerServices&&);

  // Registers the representation of object with the manager.
  virtual HRESULT AddRepresentation(ZAVBaseUnknown* object) = 0;
  // Withdraws the representation of object.
  virtual HRESULT RemoveRepresentation(ZAVBaseUnknown* object) = 0;
  // Brings every registered representation up to date.
  virtual HRESULT UpdateRepresentations() = 0;
  // Number of registered representations.
  virtual int GetRepresentationCount() = 0;

private:
  static ZAVMetaClass* _MetaObject;
};

ZAV_DECLARE_TYPED_VAR(ZAVIFmtRepManagerServices, ZAVFMT_API);

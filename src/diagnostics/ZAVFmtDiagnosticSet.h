// The diagnostic collector behind late type "ZAVFmtDiagnosticSet": messages at
// levels 1 to 3, loose or grouped under a title, reported as one list.
#pragma once

#include "ZAVFmtToolsBaseExport.h"
#include "ZAVIFmtDiagnosticSet.h"

#include "ZAVComponentImpl.h"
#include "ZAVListValZAVListValZAVUnicodeString.h"
#include "ZAVListValZAVUnicodeString.h"

// Reached only through ZAVIFmtDiagnosticSet; instances come from Create. The
// set only grows until its last reference is released. It takes no lock.
// Every operation turns a failure of the collections (memory running out)
// into E_FAIL and lets no exception out.
class ZAVFmtDiagnosticSet : public ZAVIFmtDiagnosticSet {
  // Create gives a new, empty set holding one reference, or null when memory
  // runs out; the metaclass is named "ZAVFmtDiagnosticSet".
  ZAV_DECLARE_COMPONENT(ZAVFmtDiagnosticSet);

  HRESULT AddGroupedDiagnostic(const ZAVUnicodeString& message, const ZAVUnicodeString& title,
                               const ZAVBaseUnknown* subject, int level) override;
  HRESULT AddDiagnostic(const ZAVUnicodeString& message, int level) override;
  HRESULT GetDiagnostics(ZAVListValZAVListValZAVUnicodeString& entries, ZAVRawCollint& levels) override;
  HRESULT InsertDiagnostic(const ZAVUnicodeString& message, int level, int position) override;
  int GetDiagnosticCount(int level) override;

private:
  ZAVFmtDiagnosticSet();
  ~ZAVFmtDiagnosticSet() override;
  ZAVFmtDiagnosticSet(const ZAVFmtDiagnosticSet&) = delete;
  ZAVFmtDiagnosticSet& operator=(const ZAVFmtDiagnosticSet&) = delete;

  // The lists of a level; null for a level other than 1, 2, 3.
  ZAVListValZAVUnicodeString* LooseMessages(int level);
  ZAVListValZAVListValZAVUnicodeString* Groups(int level);

  ZAVListValZAVUnicodeString _Level3Messages;
  ZAVListValZAVUnicodeString _Level2Messages;
  ZAVListValZAVUnicodeString _Level1Messages;
  // A group is its title at position 1, then its messages in order.
  ZAVListValZAVListValZAVUnicodeString _Level3Groups;
  ZAVListValZAVListValZAVUnicodeString _Level2Groups;
  ZAVListValZAVListValZAVUnicodeString _Level1Groups;
};

// The interface-creation function registered for the class: ZAVIFmtDiagnosticSet
// of object, with one more reference, or null (through ToCreateBOA).
extern "C" ZAVFMT_API IUnknown* CreateBOAZAVIFmtDiagnosticSetZAVFmtDiagnosticSet(ZAVBaseUnknown* object,
                                                                                 ZAVBaseUnknown* requester);

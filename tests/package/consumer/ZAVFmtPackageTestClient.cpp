// The tests of a client library, with the installed stand-in's testing part:
// a dictionary of their own for a while, and the live-component count.
#include "ZAVFmtInstantiate.h"
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVKnowledgeStandIn.h"
#include "ZAVStandIn.h"

#include <cstdio>

int main() {
  bool own = false;
  {
    ZAVScopedDictionary scope;
    own = &ZAVDictionary::Current() == &scope.Get() &&
          !ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet);
  }
  {
    ZAVScopedParmDictionary none{ZAVIParmDictionary_var()};
    own = own && !GetParmDictionary();
  }
  auto* diagnostics = static_cast<ZAVIFmtDiagnosticSet*>(
      ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet));
  if (!diagnostics) return 1;
  diagnostics->Release();
  long left = ZAVStandIn::LiveComponents();
  std::printf("testing part: %s, %ld components left\n", own ? "a dictionary of its own" : "not its own", left);
  return own && left == 0 ? 0 : 1;
}

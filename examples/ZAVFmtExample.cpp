// A short client of ZAVFmtToolsBase: asks the platform for the library's
// interfaces by identifier and name, as another library of the application
// would, and releases all it took.
#include "ZAVFmtInstantiate.h"
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtParameterSet.h"

#include "ZAVMetaClass.h"

#include <cstdio>

int main() {
  std::printf("interfaces of ZAVFmtToolsBase:\n");
  std::printf("  %s\n", ZAVIFmtDiagnosticSet::ClassName());
  std::printf("  %s\n", ZAVIFmtParameterSet::ClassName());

  // A late type that nothing registers gives null, not a crash.
  ZAVBaseUnknown* missing = ZAVFmtInstantiate::Instantiate("NoSuchLateType", IID_ZAVIFmtParameterSet);
  std::printf("unknown late type: %s\n", missing ? "created" : "null");
  if (missing) missing->Release();
  return 0;
}

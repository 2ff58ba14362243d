// A Windows client that includes the library's headers before <windows.h>.
#include "ZAVFmtInstantiate.h"
#include "ZAVIFmtDiagnosticSet.h"
// and then the system's
#include <windows.h>

#include "ZAVFmtWindowsClient.h"

// A Windows client that includes <windows.h> before the library's headers.
#include <windows.h>
// and then the library's
#include "ZAVFmtWindowsClient.h"

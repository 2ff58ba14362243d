// Access to the registration table of ZAVFmtToolsBase, for tests that call
// its entries themselves.
#pragma once

#include "ZAVOMModule.h"

#include <cstddef>

namespace ZAVFmtTest {

// The library's module record: the first one built, since the library is
// loaded (and builds it) before anything of the test runs, and the platform
// builds none of its own. Looking it up does not consult the dictionary.
inline ZAVOMModule* LibraryModule() { return ZAVOMModule::GetModule(1); }

// Number of entries between the table's start and end markers.
inline std::ptrdiff_t TableEntryCount() {
  const ZAVOMModuleInfo& info = LibraryModule()->GetInfo();
  return info.end - info.start - 1;
}

// The registration function at position (1-based, after the start marker).
inline ZAVOMRegistrationFunction TableEntry(int position) { return LibraryModule()->GetInfo().start[position]; }

}  // namespace ZAVFmtTest

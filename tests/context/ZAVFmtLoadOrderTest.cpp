// What is in place when the library's module record is built: this
// executable does not link the library but loads it at run time, having
// asked the platform to call back when a module record is built. That record
// is the library's first dynamic initialisation, so whatever the callback
// finds set was set without any code of the library running; and the working
// directory must not be built yet.
#include "ZAVFmtDynamicLibrary.h"

#include "ZAVFmtEnvir.h"

#include "ZAVOMModule.h"
#include "ZAVStandIn.h"
#include "ZAVUnicodeString.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

void* Symbol(const char* name) { return ZAVFmtTest::FindExport(ZAVFMT_LIBRARY_FILE, name); }

const char* const WorkingDirectory = "_ZN17ZAVFmtEnvironment11_WorkingDirE";
const char* const GetEnvironment = "_ZN17ZAVFmtEnvironment14GetEnvironmentEv";
const char* const GetWorkingDirectory = "_ZN17ZAVFmtEnvironment19GetWorkingDirectoryEv";

struct Getter {
  const char* symbol;
  int initial;
};
const Getter Getters[] = {
    {"_ZN27ZAVFmtUpdateContextServices15AreEventsActiveEv", 1},
    {"_ZN27ZAVFmtUpdateContextServices13IsAutoSynchroEv", 1},
    {"_ZN27ZAVFmtUpdateContextServices18IsConnectionUpdateEv", 0},
    {"_ZN27ZAVFmtUpdateContextServices26IsUnderDiagnosisCollectionEv", 0},
    {"_ZN27ZAVFmtUpdateContextServices16DisableFEMUpdateEv", 0},
    {"_ZN27ZAVFmtUpdateContextServices26ShouldIgnoreMaterialStatusEv", 0},
    {"_ZN27ZAVFmtUpdateContextServices15IsMeshSetUpdateEv", 0},
    {"_ZN27ZAVFmtUpdateContextServices20ShouldUseLinksStatusEv", 0},
    {"_ZN27ZAVFmtUpdateContextServices13IsUnderUpdateEv", 0},
    {"_ZN33ZAVFmtRegenerationContextServices21IsRegenerationBlockedEv", 0},
};
constexpr std::size_t GetterCount = sizeof(Getters) / sizeof(Getters[0]);

// The two process-wide managers, absent at load.
const char* const Managers[] = {"_ZN21ZAVFmtMementoServices8_ManagerE", "_ZN23ZAVFmtRepAccessServices8_ManagerE"};

bool AllZero(const void* p, std::size_t size) {
  const unsigned char* bytes = static_cast<const unsigned char*>(p);
  for (std::size_t i = 0; i < size; ++i)
    if (bytes[i]) return false;
  return true;
}

// What the callback saw while the library's record was being built.
struct AtRecord {
  int records = 0;  // records of the library built
  std::vector<std::string> missing;
  bool directoryUnbuilt = false;
  int values[GetterCount] = {};
  int environment = -1;
  bool managersAbsent = false;
} seen;

void OnModuleRecord(const ZAVOMModule& module) {
  if (!ZAVFmtTest::LibraryContains(ZAVFMT_LIBRARY_FILE, module.GetInfo().start)) return;
  ++seen.records;
  void* directory = Symbol(WorkingDirectory);
  if (directory)
    seen.directoryUnbuilt = AllZero(directory, sizeof(ZAVUnicodeString));
  else
    seen.missing.push_back(WorkingDirectory);
  for (std::size_t i = 0; i < GetterCount; ++i) {
    auto get = reinterpret_cast<unsigned char (*)()>(Symbol(Getters[i].symbol));
    if (get)
      seen.values[i] = get();
    else
      seen.missing.push_back(Getters[i].symbol);
  }
  if (auto get = reinterpret_cast<ZAVFmtEnvir (*)()>(Symbol(GetEnvironment)))
    seen.environment = get();
  else
    seen.missing.push_back(GetEnvironment);
  seen.managersAbsent = true;
  for (const char* manager : Managers) {
    void* const* pointer = static_cast<void* const*>(Symbol(manager));
    if (!pointer) seen.missing.push_back(manager);
    seen.managersAbsent = seen.managersAbsent && pointer && *pointer == nullptr;
  }
}

TEST(LibraryLoad, ModuleRecord_isBuiltFirst_withConstantsInPlaceAndDirectoryAfter) {
  ZAVStandIn::SetModuleObserver(OnModuleRecord);
  const bool loaded =
      ZAVFmtTest::LoadSharedLibrary(ZAVFMT_LIBRARY_FILE);  // kept to the end: the platform keeps its record
  ZAVStandIn::SetModuleObserver(nullptr);
  ASSERT_TRUE(loaded) << ZAVFMT_LIBRARY_FILE;

  ASSERT_EQ(seen.records, 1);
  EXPECT_TRUE(seen.missing.empty()) << seen.missing.front();
  EXPECT_TRUE(seen.directoryUnbuilt) << "the working directory was built before the module record";
  for (std::size_t i = 0; i < GetterCount; ++i) EXPECT_EQ(seen.values[i], Getters[i].initial) << Getters[i].symbol;
  EXPECT_EQ(seen.environment, FmtEnvirStandard);
  EXPECT_TRUE(seen.managersAbsent);

  // Built by the end of the load, and empty.
  void* directory = Symbol(WorkingDirectory);
  ASSERT_NE(directory, nullptr);
  EXPECT_FALSE(AllZero(directory, sizeof(ZAVUnicodeString))) << "an empty string that is built is not all zero";
  auto get = reinterpret_cast<ZAVUnicodeString (*)()>(Symbol(GetWorkingDirectory));
  ASSERT_NE(get, nullptr);
  EXPECT_EQ(get().GetLengthInChar(), 0);
}

}  // namespace

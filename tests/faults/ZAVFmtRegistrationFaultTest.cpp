// The library's registrations with memory running out while they run. Alone
// in its executable: the registrations run at the first consultation of the
// dictionary, which must be this test's.
#include "ZAVFmtInstantiate.h"
#include "ZAVFmtModuleTable.h"
#include "ZAVIFmtDiagnosticSet.h"
#include "ZAVIFmtParameterSet.h"
#include "ZAVThrowingNew.h"

#include "ZAVDictionary.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Consults the dictionary with the 1st, 2nd, ... allocation failing in turn,
// each consultation taking up where the last one stopped, until one meets no
// failure. Every component is then registered, and registered once.
TEST(Registrations, FailedAllocation_registrationIsMadeAtALaterConsultation) {
  ZAVOMModule* module = ZAVFmtTest::LibraryModule();
  ASSERT_FALSE(module->IsRegistered());
  int failures = 0;
  for (int nth = 1;; ++nth) {
    ZAVFmtTest::FailNthNew(nth);
    EXPECT_NO_THROW(ZAVDictionary::Current());
    if (!ZAVFmtTest::StopFailingNew()) break;
    ++failures;
    EXPECT_FALSE(module->IsRegistered()) << "registered with a registration missing, at " << nth;
  }
  EXPECT_GT(failures, 0);
  EXPECT_TRUE(module->IsRegistered());
  EXPECT_EQ(module->GetRegistrationCount(), 8);

  std::map<std::string, int> lateTypes;
  int classes = 0, identifiers = 0;
  for (const ZAVRegistration& r : ZAVDictionary::Current().Log()) {
    if (r.kind == ZAVRegistration::LateType) ++lateTypes[r.lateType];
    classes += r.kind == ZAVRegistration::ClassInterface;
    identifiers += r.kind == ZAVRegistration::Identifier;
  }
  EXPECT_EQ(lateTypes, (std::map<std::string, int>{{"ZAVFmtDiagnosticSet", 1}, {"ZAVFmtParameterSet", 1}}));
  EXPECT_EQ(classes, 2);
  EXPECT_EQ(identifiers, 4);

  const struct {
    const char* lateType;
    const GUID& iid;
  } components[] = {{"ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet}, {"ZAVFmtParameterSet", IID_ZAVIFmtParameterSet}};
  for (const auto& c : components) {
    ZAVBaseUnknown* made = ZAVFmtInstantiate::Instantiate(c.lateType, c.iid);
    ASSERT_NE(made, nullptr) << c.lateType;
    made->Release();
  }
}

// Each registration function on its own, into a dictionary of the test's
// own: it throws nothing and returns the module record, whichever allocation
// fails.
TEST(Registrations, RegistrationFunction_throwsNothingAndReturnsTheRecord) {
  for (int position = 1; position <= ZAVFmtTest::TableEntryCount(); ++position) {
    SCOPED_TRACE(testing::Message() << "entry " << position);
    ZAVScopedDictionary scope;
    ZAVFmtTest::ForEachFailingNew(
        [&] {
          ZAVOMModule* record = nullptr;
          EXPECT_NO_THROW(record = ZAVFmtTest::TableEntry(position)());
          return record;
        },
        [&](ZAVOMModule* record, bool) { EXPECT_EQ(record, ZAVFmtTest::LibraryModule()); });
  }
}

}  // namespace

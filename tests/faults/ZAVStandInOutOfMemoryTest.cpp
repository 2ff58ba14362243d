// The platform stand-in with memory running out inside it.
#include "ZAVThrowingNew.h"

#include "ZAVBaseUnknown.h"
#include "ZAVObjectModel.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <new>
#include <vector>

namespace {

TEST(MetaClassRegistry, MetaclassCreation_failedAllocation_losesNoMetaclass) {
  // Names made beforehand, one per attempt, so that each attempt makes a new
  // metaclass and only the registry's own allocations are counted.
  std::vector<std::vector<char>> names(200, std::vector<char>(48));
  for (std::size_t i = 0; i < names.size(); ++i)
    std::snprintf(names[i].data(), names[i].size(), "zavtest::OutOfMemory%zu", i);
  std::size_t attempt = 0;
  const int failures = ZAVFmtTest::ForEachFailingNew(
      [&] {
        const char* name = names.at(attempt++).data();
        try {
          return qel::internal::fct_RetrieveMetaObject(name, ZAVTypeOfClassImplementation, ZAVBaseUnknown::MetaObject(),
                                                       "ZAVNull", "ZAVTests", 8);
        } catch (const std::bad_alloc&) {
          return static_cast<ZAVMetaClass*>(nullptr);
        }
      },
      [](ZAVMetaClass* meta, bool failed) {
        EXPECT_EQ(meta == nullptr, failed);
        EXPECT_EQ(ZAVStandIn::UnlistedMetaClasses(), 0);
      });
  EXPECT_GE(failures, 3) << "the metaclass, its names and the registry's entry";
}

}  // namespace

// Fixture for tests of the process-wide managers: each test starts and ends
// with both managers absent, the kind FmtEnvirStandard, every late type of
// the doubles registered and every count at zero.
#pragma once

#include "ZAVFmtTestDoubles.h"

#include "ZAVFmtEnvironment.h"
#include "ZAVFmtMementoServices.h"
#include "ZAVFmtRepAccessServices.h"

#include <gtest/gtest.h>

namespace ZAVFmtTest {

class ManagersFixture : public testing::Test {
protected:
  void SetUp() override { Settle(); }
  void TearDown() override { Settle(); }

  // The instance of type made last, alive or not.
  static ZAVBaseUnknown* Last(LateType type) { return Count(type).lastCreated; }
  // Instances made over all the doubles' late types.
  static int AllCreations() {
    int n = 0;
    for (int type = 0; type < LateTypeCount; ++type) n += Count(static_cast<LateType>(type)).creations;
    return n;
  }

private:
  static void Settle() {
    Clear();  // no destruction hook while the managers go
    ZAVFmtMementoServices::ResetManager();
    ZAVFmtEnvironment::SetEnvironment(FmtEnvirStandard);  // drops the representation manager
    for (int type = 0; type < LateTypeCount; ++type) Restore(static_cast<LateType>(type));
    Clear();
  }
};

}  // namespace ZAVFmtTest

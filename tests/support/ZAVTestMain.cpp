// Test main of every test executable: GoogleTest and GoogleMock, plus a check
// that each test case leaves as many live components as it found.
#include "ZAVStandIn.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

namespace {

class LiveComponentCheck : public testing::EmptyTestEventListener {
public:
  bool Leaked() const { return _Leaked; }

private:
  void OnTestStart(const testing::TestInfo&) override { _Before = ZAVStandIn::LiveComponents(); }
  void OnTestEnd(const testing::TestInfo& info) override {
    long after = ZAVStandIn::LiveComponents();
    if (after == _Before) return;
    std::fprintf(stderr, "[  ALIVE   ] %s.%s: %ld live component(s) before, %ld after\n", info.test_suite_name(),
                 info.name(), _Before, after);
    _Leaked = true;
  }

  long _Before = 0;
  bool _Leaked = false;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleMock(&argc, argv);
  auto* check = new LiveComponentCheck;  // owned by GoogleTest's listener list
  testing::UnitTest::GetInstance()->listeners().Append(check);
  int result = RUN_ALL_TESTS();
  if (check->Leaked()) {
    std::fprintf(stderr, "FAILED: a test case left components alive\n");
    return 1;
  }
  return result;
}

// The client sequence with one fault at point n, for every n until a run
// meets no fault: each point in a fresh process (the library's registrations
// included, since they run at the first consultation of the dictionary), then
// all points one after the other in this process.
#include "ZAVFmtFaultSweep.h"
#include "ZAVFmtModuleTable.h"

#include "ZAVStandIn.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <process.h>
#include <windows.h>
#else
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

namespace Sweep = ZAVFmtTest::Sweep;
using Sweep::Source;

// More points than any source has: a sweep that gets here has not ended.
constexpr int MaxPoints = 5000;
// Points that found a fault before a sweep stops: the first tell enough.
constexpr int MaxFound = 5;

#ifdef ZAV_THROWING_NEW
const Source Sources[] = {Source::OperatorNew};
#else
const Source Sources[] = {Source::PlatformAllocator, Source::Knowledge};
#endif

// Exit codes of a child: the run held and met the fault, held and met none,
// or found a fault in the code.
enum ChildExit { HeldWithFault = 10, HeldWithoutFault = 11, Found = 12 };

int RunInChild(Source source, int nth) {
  // The knowledge layer's own dictionary is made first: it is the platform's,
  // kept for the process, and not counted as the run's. The registrations
  // stay pending.
  ZAVStandIn::HoldRegistrations(true);
  Sweep::Prepare();
  ZAVStandIn::HoldRegistrations(false);
  if (ZAVFmtTest::LibraryModule()->IsRegistered()) {
    std::fprintf(stderr, "the registrations ran before the sweep\n");
    return Found;
  }
  const Sweep::Run run = Sweep::RunOnce(source, nth);
  for (const std::string& failure : run.failures)
    std::fprintf(stderr, "%s, fault at %d: %s\n", Sweep::Name(source), nth, failure.c_str());
  std::fflush(stderr);
  if (!run.failures.empty()) return Found;
  return run.hit ? HeldWithFault : HeldWithoutFault;
}

#ifdef _WIN32
// The child is this executable again, running only the case below, told the
// source and the point through the environment.
int StartChild(Source source, int nth) {
  char path[MAX_PATH];
  if (GetModuleFileNameA(nullptr, path, MAX_PATH) == 0) return -1;
  const std::string value = std::to_string(static_cast<int>(source)) + " " + std::to_string(nth);
  _putenv_s("ZAV_FAULT_SWEEP_CHILD", value.c_str());
  const char* const arguments[] = {path, "--gtest_filter=ClientSequenceChild.*", nullptr};
  const intptr_t code = _spawnv(_P_WAIT, path, arguments);
  _putenv_s("ZAV_FAULT_SWEEP_CHILD", "");
  return static_cast<int>(code);
}

TEST(ClientSequenceChild, Run) {
  const char* value = std::getenv("ZAV_FAULT_SWEEP_CHILD");
  if (!value || !*value) GTEST_SKIP() << "run by the fresh-process sweep only";
  int source = 0, nth = 0;
  if (std::sscanf(value, "%d %d", &source, &nth) != 2) std::_Exit(Found);
  std::_Exit(RunInChild(static_cast<Source>(source), nth));
}
#else
// The child is a fork of this process, made before anything here consulted
// the dictionary.
int StartChild(Source source, int nth) {
  std::fflush(nullptr);
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) _exit(RunInChild(source, nth));
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}
#endif

// First: the processes must start with the registrations pending.
TEST(ClientSequence, FreshProcessPerPoint_everyCallAnswersAndNothingIsLost) {
  ASSERT_FALSE(ZAVFmtTest::LibraryModule()->IsRegistered());
  for (Source source : Sources) {
    SCOPED_TRACE(Sweep::Name(source));
    int nth = 1, found = 0;
    for (; nth <= MaxPoints; ++nth) {
      const int code = StartChild(source, nth);
      if (code == HeldWithoutFault) break;
      if (code == HeldWithFault) continue;
      ADD_FAILURE() << "fault at " << nth << ": child ended with " << code;
      if (++found == MaxFound) break;
    }
    EXPECT_LE(nth, MaxPoints) << "the sweep did not end";
    EXPECT_GT(nth, 1) << "no point met a fault";
    std::printf("%s: %d points, each in a fresh process\n", Sweep::Name(source), nth - 1);
  }
}

TEST(ClientSequence, OneProcess_everyCallAnswersAndNothingIsLost) {
  Sweep::Prepare();
  for (Source source : Sources) {
    SCOPED_TRACE(Sweep::Name(source));
    int nth = 1, found = 0;
    for (; nth <= MaxPoints; ++nth) {
      const Sweep::Run run = Sweep::RunOnce(source, nth);
      for (const std::string& failure : run.failures) ADD_FAILURE() << "fault at " << nth << ": " << failure;
      if (!run.hit || (!run.failures.empty() && ++found == MaxFound)) break;
    }
    EXPECT_LE(nth, MaxPoints) << "the sweep did not end";
    EXPECT_GT(nth, 1) << "no point met a fault";
    std::printf("%s: %d points in one process\n", Sweep::Name(source), nth - 1);
  }
}

}  // namespace

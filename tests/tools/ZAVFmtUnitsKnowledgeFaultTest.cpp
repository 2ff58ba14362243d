// zavfmt-units in this process with each call into the knowledge layer
// throwing in turn, or each component's allocation failing: a run ends with
// its usual result and output, or with exit code 3, a report on standard
// error and only whole lines written.
#include "ZAVFmtUnitsRun.h"
#include "ZAVFmtUnitsStreams.h"

#include "ZAVKnowledgeStandIn.h"
#include "ZAVStandIn.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

struct Outcome {
  int result = -1;
  std::string out, err;
};

Outcome RunTool(const std::vector<const char*>& args, const std::string& input) {
  ZAVFmtUnitsTool::TextInput in(input);
  ZAVFmtUnitsTool::TextOutput out, err;
  Outcome outcome;
  outcome.result = ZAVFmtUnitsTool::RunCommand(static_cast<int>(args.size()), args.data(), {in, out, err});
  outcome.out = out.Text();
  outcome.err = err.Text();
  return outcome;
}

bool WholeLinesOf(const std::string& text, const std::string& whole) {
  return whole.compare(0, text.size(), text) == 0 && (text.empty() || text.back() == '\n');
}

const char* const Input = "1,2\n3,4\n";

const std::vector<std::vector<const char*>>& Commands() {
  static const std::vector<std::vector<const char*>> commands = {
      {"zavfmt-units", "--system", "mm-t-s", "--from-mks", "LENGTH", "1", "2"},
      {"zavfmt-units", "--from-system", "in-lbf-s", "--system", "mm-t-s", "--convert", "TEMPRTRE", "32", "68"},
      {"zavfmt-units", "--unit", "degF", "degC", "212"},
      {"zavfmt-units", "--base", "LENGTH=mm", "--table"},
      {"zavfmt-units", "--system", "SI", "--list-units", "FORCE"},
      {"zavfmt-units", "--system", "mm-t-s", "--columns", "-,LENGTH"},
  };
  return commands;
}

// The run's own result and output, or exit code 3 with whole lines of that
// output and a report; 1 for the latter.
int ExpectWholeOrExitThree(const Outcome& outcome, const Outcome& whole) {
  if (outcome.result != 3) {
    EXPECT_EQ(outcome.result, whole.result) << outcome.err;
    EXPECT_EQ(outcome.out, whole.out);
    return 0;
  }
  EXPECT_TRUE(WholeLinesOf(outcome.out, whole.out)) << outcome.out;
  // One failure, said once: the run stops at it (or, without the report's
  // own diagnostic set, that is the one line).
  static const std::regex oneError(
      "[^]*\nzavfmt-units: 1 error(, [0-9]+ warnings?)?\n|"
      "zavfmt-units: cannot create the diagnostic set \"ZAVFmtDiagnosticSet\"\n");
  EXPECT_TRUE(std::regex_match(outcome.err, oneError)) << outcome.err;
  return 1;
}

// Each command, once whole, then with each of the faults that count() counts
// in the whole run made in turn by arm(nth) (arm(0) cancels).
void ExpectEachFault(long (*count)(), void (*arm)(int), const char* fault) {
  for (const std::vector<const char*>& args : Commands()) {
    SCOPED_TRACE(args[1] + std::string(" ... ") + args[args.size() - 1]);
    const long before = count();
    const Outcome whole = RunTool(args, Input);
    const long faults = count() - before;
    ASSERT_EQ(whole.result, 0) << whole.err;
    int failed = 0;
    for (long nth = 1; nth <= faults; ++nth) {
      SCOPED_TRACE(std::string(fault) + " " + std::to_string(nth) + " of " + std::to_string(faults));
      arm(static_cast<int>(nth));
      const Outcome outcome = RunTool(args, Input);
      arm(0);
      failed += ExpectWholeOrExitThree(outcome, whole);
    }
    EXPECT_GT(failed, 0) << faults << " of " << fault;
  }
}

TEST(UnitsToolKnowledgeFault, RunCommand_eachKnowledgeCallThrowing_endsWithItsResultOrExitThree) {
  ExpectEachFault(ZAVKnowledgeStandIn::Calls, ZAVKnowledgeStandIn::ThrowOnCall, "knowledge call throwing");
}

// The same commands with each component the run makes failing in turn (its
// allocation answers null, as the platform's does when memory runs out).
TEST(UnitsToolKnowledgeFault, RunCommand_eachComponentAllocationFailing_endsWithItsResultOrExitThree) {
  ExpectEachFault(ZAVStandIn::AllocationCount, ZAVStandIn::FailAllocation, "allocation failing");
}

}  // namespace

// zavfmt-units in this process, with each allocation failing in turn: a
// whole run ends with its usual result or with exit code 3, a report on
// standard error and nothing half written; the stream throws std::bad_alloc
// with only whole lines written.
#include "ZAVFmtDeckEngine.h"
#include "ZAVFmtDeckMap.h"
#include "ZAVFmtUnitsRun.h"
#include "ZAVFmtUnitsStreams.h"
#include "ZAVFmtValueStream.h"

#include "ZAVThrowingNew.h"

#include "ZAVBaseUnknown_var.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

using ZAVFmtTest::ForEachFailingNew;

// What the run wrote, kept by the test: its own allocations neither count
// towards the failure pending nor meet it.
class KeptOutput : public ZAVFmtUnitsTool::Output {
public:
  bool Write(const char* data, std::size_t size) override {
    ZAVFmtTest::PauseFailingNew quiet;
    text.append(data, size);
    return true;
  }
  bool Flush() override { return true; }

  std::string text;
};

class KeptDeckOutput : public ZAVFmtUnitsTool::DeckOutput {
public:
  bool Write(const char* data, std::size_t size) override {
    ZAVFmtTest::PauseFailingNew quiet;
    text.append(data, size);
    return true;
  }

  std::string text;
};

struct Outcome {
  int result = -1;
  bool threw = false;  // std::bad_alloc
  std::string out, err;
};

// True when text is the start of whole, in whole lines.
bool WholeLinesOf(const std::string& text, const std::string& whole) {
  return whole.compare(0, text.size(), text) == 0 && (text.empty() || text.back() == '\n');
}

// One conversion into an output of type Out: convert(out) gives its result,
// std::bad_alloc is caught.
template <typename Out, typename Convert>
Outcome Attempt(Convert convert) {
  Out out;
  Outcome outcome;
  try {
    outcome.result = convert(out);
  } catch (const std::bad_alloc&) {
    outcome.threw = true;
  }
  ZAVFmtTest::PauseFailingNew quiet;
  outcome.out = out.text;
  return outcome;
}

// attempt without a failure gives wholeResult; with each allocation failing
// in turn, it throws with whole lines of that output written, or gives the
// same result and output.
template <typename Run>
void ExpectWholeLinesWhenEachAllocationFails(Run attempt, int wholeResult) {
  const Outcome whole = attempt();
  ASSERT_EQ(whole.result, wholeResult);
  int failures = ForEachFailingNew(attempt, [&](const Outcome& outcome, bool failed) {
    if (failed && outcome.threw) {
      EXPECT_TRUE(WholeLinesOf(outcome.out, whole.out)) << outcome.out.size() << " bytes";
    } else {
      EXPECT_FALSE(outcome.threw);
      EXPECT_EQ(outcome.result, whole.result);
      EXPECT_TRUE(outcome.out == whole.out) << outcome.out.size() << " bytes";
    }
  });
  EXPECT_GT(failures, 0);
}

TEST(UnitsToolOutOfMemory, RunCommand_eachAllocationFailing_endsWithItsResultOrExitThree) {
  const std::vector<std::vector<const char*>> commands = {
      {"zavfmt-units", "--system", "mm-t-s", "--from-mks", "LENGTH", "1", "2"},
      {"zavfmt-units", "--from-system", "SI", "--system", "mm-t-s", "--convert", "PRESSURE", "1", "x"},
      {"zavfmt-units", "--base", "LENGTH=mm", "--frob", "--table"},
      {"zavfmt-units", "--system", "SI", "--format", "csv", "--list-units", "FORCE"},
      {"zavfmt-units", "--system", "mm-t-s", "--columns", "-,LENGTH"},
  };
  const std::string input = "1,2\n3,x\n";
  for (const std::vector<const char*>& args : commands) {
    SCOPED_TRACE(args[1] + std::string(" ... ") + args[args.size() - 1]);
    auto run = [&] {
      ZAVFmtUnitsTool::TextInput in(input);
      KeptOutput out, err;
      Outcome outcome;
      try {
        outcome.result = ZAVFmtUnitsTool::RunCommand(static_cast<int>(args.size()), args.data(), {in, out, err});
      } catch (const std::bad_alloc&) {
        outcome.threw = true;
      }
      ZAVFmtTest::PauseFailingNew quiet;
      outcome.out = out.text;
      outcome.err = err.text;
      return outcome;
    };
    const Outcome whole = run();
    ASSERT_FALSE(whole.threw);
    int failures = ForEachFailingNew(run, [&](const Outcome& outcome, bool failed) {
      EXPECT_FALSE(outcome.threw);
      if (failed && outcome.result == 3) {
        EXPECT_TRUE(WholeLinesOf(outcome.out, whole.out)) << outcome.out;
        EXPECT_NE(outcome.err, "");
      } else {
        EXPECT_EQ(outcome.result, whole.result) << outcome.err;
        EXPECT_EQ(outcome.out, whole.out);
      }
    });
    EXPECT_GT(failures, 0);
  }
}

// A line longer than a block of reading among short ones, a bad line after
// them, in values mode and in columns.
TEST(UnitsToolOutOfMemory, ConvertStream_eachAllocationFailing_throwsWithWholeLinesWritten) {
  ZAVPtr<ZAVFmtUnitsConverter> converter(new ZAVFmtUnitsConverter, ZAVAdopt);
  ZAVListValZAVUnicodeString magnitudes, units;
  magnitudes.Append("LENGTH");
  units.Append("mm");
  ASSERT_EQ(converter->SetBaseMagnitudesUnits(magnitudes, units), S_OK);
  KeptOutput err;
  ZAVFmtUnitsTool::Report report(err);
  ASSERT_TRUE(report.Ready());
  // Blocks of 64 bytes: the line of 200 bytes is longer than a block, and
  // converted in pieces of 8 values.
  ZAVFmtUnitsTool::StreamLimits limits;
  limits.blockBytes = 64;
  limits.longestWholeLine = 64;
  limits.pieceValues = 8;
  std::string longLine;
  while (longLine.size() <= 200) longLine += "1 2 ";
  const std::string input = "1 2\n" + longLine + "\n0.5\n4 x\n3\n";

  ZAVFmtUnitsTool::Conversion conversion;
  conversion.to = converter.Get();
  ZAVFmtUnitsTool::StreamLayout values, columns;
  values.magnitude = "LENGTH";
  columns.columns = {{"", {"", "LENGTH"}}};
  for (const ZAVFmtUnitsTool::StreamLayout* layout : {&values, &columns}) {
    SCOPED_TRACE(layout == &values ? "values" : "columns");
    auto attempt = [&] {
      return Attempt<KeptOutput>([&](KeptOutput& out) {
        ZAVFmtUnitsTool::TextInput in(input);
        return static_cast<int>(
            ZAVFmtUnitsTool::ConvertStream(in, out, conversion, *layout, limits, report).firstBadLine);
      });
    };
    ExpectWholeLinesWhenEachAllocationFails(attempt, 4);  // the first bad line
  }
}

// The deck engine on a deck with a reference (read twice) and a bad field:
// each allocation failing throws std::bad_alloc with whole lines written.
// The map is read before, outside the sweep: the TOML parser ends the
// process when memory runs out inside it.
TEST(UnitsToolOutOfMemory, ConvertDeck_eachAllocationFailing_throwsWithWholeLinesWritten) {
  ZAVFmtUnitsTool::DeckMap map;
  ZAVFmtUnitsTool::ReadDeckMap(
      "style = \"keyword-fixed\"\n"
      "[[card]]\nname = \"NODE\"\nwidths = [8, 16, 16]\nfields = [\"-\", \"LENGTH\", \"LENGTH\"]\n"
      "[[card]]\nname = \"CURVE\"\ntarget = { kind = \"curve\", id = 1 }\nlines = [[\"-\"]]\n"
      "repeat = [{ widths = [20, 20], fields = [\"$1\", \"$2\"] }]\n"
      "[[card]]\nname = \"LOAD\"\nfields = [\"-\", { ref = \"curve\", as = [\"TIME\", \"LENGTH\"] }]\n",
      "oom.toml", [](const std::string&) { return true; }, map, true);
  struct Scale : ZAVFmtUnitsTool::DeckUnits {
    bool Convert(const std::string&, double* values, std::size_t count) override {
      for (std::size_t i = 0; i < count; ++i) values[i] *= 1000.0;
      return true;
    }
  };
  const std::string deck =
      "*NODE\n       1             1.0             2.0\n*LOAD\n         1         7\n*CURVE\n         7\n"
      "                 0.0                 1.5\n*UNKNOWN\n1, 2\n*NODE\n       2               x\n";
  auto attempt = [&] {
    return Attempt<KeptDeckOutput>([&](KeptDeckOutput& out) {
      Scale units;
      ZAVFmtUnitsTool::DeckStringInput in(deck);
      return static_cast<int>(ZAVFmtUnitsTool::ConvertDeck(map, units, in, out, {}).linesWritten);
    });
  };
  ExpectWholeLinesWhenEachAllocationFails(attempt, 10);  // up to the bad field
}

// Lists of keywords are checked with allocations in proportion to their
// number, not to its square: each keyword against those before it once.
TEST(UnitsToolOutOfMemory, Columns_manyKeywordLists_allocateInProportionToTheirNumber) {
  constexpr int lists = 2000;
  constexpr int allocationsEach = 200;
  std::vector<std::string> words{"zavfmt-units", "--system", "SI"};
  for (int i = 0; i < lists; ++i) {
    words.emplace_back("--columns");
    // Longer than a short string: each copy of a keyword allocates.
    words.push_back("*A_KEYWORD_OF_SOME_LENGTH_" + std::to_string(i) + ":LENGTH");
  }
  std::vector<const char*> args;
  for (const std::string& w : words) args.push_back(w.c_str());
  ZAVFmtUnitsTool::TextInput in("*A_KEYWORD_OF_SOME_LENGTH_7\n1\n");
  KeptOutput out, err;
  ZAVFmtTest::FailNthNew(lists * allocationsEach);
  int result = ZAVFmtUnitsTool::RunCommand(static_cast<int>(args.size()), args.data(), {in, out, err});
  EXPECT_FALSE(ZAVFmtTest::StopFailingNew()) << "more than " << allocationsEach << " allocations a list";
  EXPECT_EQ(result, 0) << err.text.substr(0, 400);
  EXPECT_EQ(out.text, "*A_KEYWORD_OF_SOME_LENGTH_7\n1\n");
}

// The output in memory: a write that runs out of memory fails with ENOMEM
// and leaves what was written before.
TEST(UnitsToolOutOfMemory, TextOutput_writeOutOfMemory_failsWithEnomemAndKeepsTheText) {
  ZAVFmtUnitsTool::TextOutput out;
  ASSERT_TRUE(out.Write("1\n", 2));
  const std::string longer(1000, '2');
  errno = 0;
  ZAVFmtTest::FailNthNew(1);
  const bool written = out.Write(longer.data(), longer.size());
  EXPECT_TRUE(ZAVFmtTest::StopFailingNew());
  EXPECT_FALSE(written);
  EXPECT_EQ(errno, ENOMEM);
  EXPECT_EQ(out.Text(), "1\n");
}

// Standard error as a terminal shows it: only what was flushed.
class FlushedOutput : public ZAVFmtUnitsTool::Output {
public:
  bool Write(const char* data, std::size_t size) override {
    ZAVFmtTest::PauseFailingNew quiet;
    pending.append(data, size);
    return true;
  }
  bool Flush() override {
    ZAVFmtTest::PauseFailingNew quiet;
    text += pending;
    pending.clear();
    return true;
  }

  std::string pending, text;
};

// A run stopped at an exception, its report printed, each allocation failing
// in turn: the stop is said whole, in the report or at once on its own line,
// or the report says in one line that it cannot be printed and the exit code
// is 3; whatever is said is flushed.
TEST(UnitsToolOutOfMemory, ReportStopAndFinish_eachAllocationFailing_sayWhatTheyCanWhole) {
  struct Printed {
    int exitCode = -1;
    std::string err, unflushed;
  };
  auto attempt = [] {
    FlushedOutput err;
    std::optional<ZAVFmtUnitsTool::Report> report;
    {
      ZAVFmtTest::PauseFailingNew quiet;
      report.emplace(err);
    }
    report->Stop("disk on fire");
    Printed printed;
    printed.exitCode = report->Finish(1, true);
    ZAVFmtTest::PauseFailingNew quiet;
    printed.err = err.text;
    printed.unflushed = err.pending;
    report.reset();
    return printed;
  };
  const Printed whole = attempt();
  ASSERT_EQ(whole.exitCode, 1);
  ASSERT_EQ(whole.err, "zavfmt-units: error: library\n  stopped: disk on fire\nzavfmt-units: 1 error\n");
  const std::string atOnce = "zavfmt-units: library: stopped: disk on fire\n";
  const std::string cannotPrint = "zavfmt-units: error: out of memory: the report cannot be printed\n";
  int toldAtOnce = 0, notPrinted = 0;
  int failures = ForEachFailingNew(attempt, [&](const Printed& printed, bool) {
    EXPECT_EQ(printed.unflushed, "");
    if (printed.err == whole.err || printed.err == atOnce) {
      EXPECT_EQ(printed.exitCode, 1) << printed.err;
      toldAtOnce += printed.err == atOnce;
    } else {
      EXPECT_EQ(printed.err, cannotPrint);
      EXPECT_EQ(printed.exitCode, 3);
      ++notPrinted;
    }
  });
  EXPECT_GT(toldAtOnce, 0) << failures << " allocations";
  EXPECT_GT(notPrinted, 0) << failures << " allocations";
}

}  // namespace

// zavfmt-units in this process, with each allocation failing in turn: a
// whole run ends with its usual result or with exit code 3, a report on
// standard error and nothing half written; the stream throws std::bad_alloc
// with only whole lines written.
#include "ZAVFmtUnitsRun.h"
#include "ZAVFmtValueStream.h"

#include "ZAVFmtInstantiate.h"
#include "ZAVThrowingNew.h"

#include "ZAVBaseUnknown_var.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

using ZAVFmtTest::ForEachFailingNew;

std::string ReadAll(std::FILE* f) {
  std::string text;
  std::fflush(f);
  std::rewind(f);
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, f)) > 0;) text.append(buffer, got);
  return text;
}

struct Outcome {
  int result = -1;
  bool threw = false;  // std::bad_alloc
  std::string out, err;
};

// call(), with the process's standard output and error on files for it.
template <class Call>
Outcome OnStandardStreams(Call call) {
  std::FILE* out = std::tmpfile();
  std::FILE* err = std::tmpfile();
  EXPECT_TRUE(out && err);
  Outcome outcome;
  if (!out || !err) return outcome;
  std::fflush(stdout);
  std::fflush(stderr);
  int savedOut = dup(1), savedErr = dup(2);
  dup2(fileno(out), 1);
  dup2(fileno(err), 2);
  try {
    outcome.result = call();
  } catch (const std::bad_alloc&) {
    outcome.threw = true;
  }
  std::fflush(stdout);
  std::fflush(stderr);
  dup2(savedOut, 1);
  dup2(savedErr, 2);
  close(savedOut);
  close(savedErr);
  ZAVFmtTest::PauseFailingNew quiet;
  outcome.out = ReadAll(out);
  outcome.err = ReadAll(err);
  std::fclose(out);
  std::fclose(err);
  return outcome;
}

// True when text is the start of whole, in whole lines.
bool WholeLinesOf(const std::string& text, const std::string& whole) {
  return whole.compare(0, text.size(), text) == 0 && (text.empty() || text.back() == '\n');
}

TEST(UnitsToolOutOfMemory, RunCommand_eachAllocationFailing_endsWithItsResultOrExitThree) {
  const std::vector<std::vector<const char*>> commands = {
      {"zavfmt-units", "--system", "mm-t-s", "--from-mks", "LENGTH", "1", "2"},
      {"zavfmt-units", "--from-system", "SI", "--system", "mm-t-s", "--convert", "PRESSURE", "1", "x"},
      {"zavfmt-units", "--base", "LENGTH=mm", "--frob", "--table"},
      {"zavfmt-units", "--system", "SI", "--format", "csv", "--list-units", "FORCE"},
  };
  for (const std::vector<const char*>& args : commands) {
    SCOPED_TRACE(args[1] + std::string(" ... ") + args[args.size() - 1]);
    auto run = [&] {
      return OnStandardStreams([&] { return ZAVFmtUnitsTool::RunCommand(static_cast<int>(args.size()), args.data()); });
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
  ZAVIFmtDiagnosticSet_var diagnostics(static_cast<ZAVIFmtDiagnosticSet*>(ZAVFmtInstantiate::Instantiate(
                                           "ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet)),
                                       ZAVAdopt);
  ASSERT_TRUE(diagnostics);
  std::string longLine;
  while (longLine.size() <= (std::size_t(1) << 20)) longLine += "1 2 ";
  const std::string input = "1 2\n" + longLine + "\n0.5\n4 x\n3\n";

  ZAVFmtUnitsTool::Conversion conversion;
  conversion.to = converter.Get();
  ZAVFmtUnitsTool::StreamLayout values, columns;
  values.magnitude = "LENGTH";
  columns.columns = {{"", {"", "LENGTH"}}};
  std::FILE* in = std::tmpfile();
  ASSERT_TRUE(in);
  std::fwrite(input.data(), 1, input.size(), in);
  for (const ZAVFmtUnitsTool::StreamLayout* layout : {&values, &columns}) {
    SCOPED_TRACE(layout == &values ? "values" : "columns");
    auto convert = [&] {
      std::rewind(in);
      return OnStandardStreams([&] {
        return static_cast<int>(
            ZAVFmtUnitsTool::ConvertStream(in, stdout, conversion, *layout, *diagnostics).firstBadLine);
      });
    };
    const Outcome whole = convert();
    ASSERT_EQ(whole.result, 4);  // the first bad line
    int failures = ForEachFailingNew(convert, [&](const Outcome& outcome, bool failed) {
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
  std::fclose(in);
}

}  // namespace

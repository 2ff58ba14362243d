// zavfmt-units on inputs as they come: a byte-order mark before the first
// data line, in every mode and however the input is cut into reads; keyword
// lists whose name starts as a comment does; and every limit of the options,
// the report and the stream one step inside and one step outside.
#include "ZAVFmtUnitsTestSupport.h"

#include "ZAVFmtUnitsMessages.h"
#include "ZAVFmtUnitsNumbers.h"
#include "ZAVFmtUnitsText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#if !defined(_WIN32)
#include <pthread.h>
#include <unistd.h>
#include <csignal>
#include <cstdio>
#endif

namespace {

using namespace ZAVFmtUnitsTest;

const std::string kMark = "\xEF\xBB\xBF";

// The run on input read whole, a byte a read, and in small blocks: all three
// must come to the same.
Result RunEveryWay(const std::vector<std::string>& args, const std::string& input) {
  Result whole = RunTool(args, input);
  ZAVFmtUnitsTool::TextInput bytes(input, 1);
  ZAVFmtUnitsTool::TextOutput out;
  Result byByte = RunToolOn(args, bytes, out);
  byByte.out = out.Text();
  Result small = RunTool(args, input, SmallLimits());
  for (const Result* other : {&byByte, &small}) {
    EXPECT_EQ(other->exitCode, whole.exitCode) << (other == &small ? "small blocks" : "a byte a read");
    EXPECT_EQ(other->out, whole.out) << (other == &small ? "small blocks" : "a byte a read");
    EXPECT_EQ(other->err, whole.err) << (other == &small ? "small blocks" : "a byte a read");
  }
  return whole;
}

TEST(UnitsInputs, ByteOrderMark_beforeTheFirstDataLine_isReadAsTheStartOfTheInput) {
  const struct {
    const char* name;
    std::vector<std::string> args;
    std::string input, out;
    std::string err = "";  // the report: empty but for the note on a header row
  } rows[] = {
      {"values: dropped", {"--system", "mm-t-s", "--from-mks", "LENGTH"}, kMark + "1 2\n3\n", "1000 2000\n3000\n"},
      {"values, without a newline", {"--no-convert"}, kMark + "0.5", "0.5\n"},
      {"values, the mark alone", {"--no-convert"}, kMark, ""},
      {"values, the mark on an empty line", {"--no-convert"}, kMark + "\n\n1\n", "\n\n1\n"},
      {"columns: kept, the data converted",
       {"--system", "mm-t-s", "--columns", "-,LENGTH"},
       kMark + "1, 0.5\n2, 1\n",
       kMark + "1, 500\n2, 1000\n"},
      {"columns, a converted first field",
       {"--system", "mm-t-s", "--columns", "LENGTH"},
       kMark + "0.5\n",
       kMark + "500\n"},
      {"columns, a header row after the mark",
       {"--system", "mm-t-s", "--columns", "-,LENGTH"},
       kMark + "node,x\n1,0.5\n",
       kMark + "node,x\n1,500\n",
       "zavfmt-units: note: column names\n  standard input, line 1 holds no number: taken as the names of the columns "
       "and passed unchanged\nzavfmt-units: 1 note\n"},
      {"columns, a keyword line after the mark",
       {"--system", "mm-t-s", "--columns", "*NODE:-,LENGTH"},
       kMark + "*NODE\n1, 0.5\n",
       kMark + "*NODE\n1, 500\n"},
      {"columns, a comment after the mark",
       {"--system", "mm-t-s", "--columns", "*NODE:-,LENGTH"},
       kMark + "** x\n*NODE\n1, 0.5\n",
       kMark + "** x\n*NODE\n1, 500\n"},
      {"columns, a data line after the mark with a keyword list",
       {"--system", "mm-t-s", "--columns", "*NODE:-,LENGTH", "--columns", "LENGTH"},
       kMark + "0.5\n*NODE\n1, 0.5\n",
       kMark + "500\n*NODE\n1, 500\n"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    Result r = RunEveryWay(row.args, row.input);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, row.err);
    EXPECT_EQ(r.out, row.out);
  }
}

// Only the first three bytes of the input can be a mark: a part of one, or
// one on a later line, is a field like any other.
TEST(UnitsInputs, ByteOrderMark_cutOrNotAtTheStart_isNotAMark) {
  Result cut = RunEveryWay({"--no-convert"}, "\xEF\xBB\n");
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_EQ(cut.out, "");
  EXPECT_NE(cut.err.find("standard input, line 1: \"\\xef\\xbb\""), std::string::npos) << cut.err;
  Result later = RunEveryWay({"--no-convert"}, "1\n" + kMark + "2\n");
  EXPECT_EQ(later.exitCode, 1);
  EXPECT_EQ(later.out, "1\n");
  EXPECT_NE(later.err.find("standard input, line 2:"), std::string::npos) << later.err;
  Result twice = RunEveryWay({"--no-convert"}, kMark + kMark + "1\n");
  EXPECT_EQ(twice.exitCode, 1);
  EXPECT_EQ(twice.out, "");
}

// A keyword list is named by a keyword line's first word, which starts with
// one '*': a name that starts as a comment line does ("**", '$', '#') could
// never be chosen, and is refused.
TEST(UnitsInputs, KeywordList_namedAsACommentStarts_isRefused) {
  ExpectArgumentErrors({
      {{"--system", "SI", "--columns", "**NODE:-,LENGTH"}, "a keyword starts with one '*'"},
      {{"--system", "SI", "--columns", "**:LENGTH"}, "a keyword starts with one '*'"},
      {{"--system", "SI", "--columns", "*:LENGTH"}, "a keyword starts with one '*'"},
      {{"--system", "SI", "--columns", "$NODE:-,LENGTH"}, "a keyword starts with one '*'"},
      {{"--system", "SI", "--columns", "#NODE:-,LENGTH"}, "a keyword starts with one '*'"},
      {{"--system", "SI", "--columns", ":LENGTH"}, "a keyword starts with one '*'"},
      {{"--system", "SI", "--columns", "$NODE"}, "the dictionary has no magnitude \"$NODE\""},
      {{"--system", "SI", "--columns", "#NODE"}, "the dictionary has no magnitude \"#NODE\""},
      {{"--system", "SI", "--columns", "*NODE:LENGTH", "--columns", "*node:LENGTH"}, "is given more than once"},
  });
}

// Lines that start as comments pass under any list, even when the rest of
// them reads as a keyword that has one.
TEST(UnitsInputs, KeywordLines_thatStartAsComments_passAndChooseNothing) {
  const std::string deck =
      "*NODE\n"
      "1, 0.5\n"
      "**NODE\n"
      "$NODE 2\n"
      "#NODE 3\n"
      "2, 1\n"
      "*ELEMENT\n"
      "3, 1\n"
      "**NODE\n"
      "4, 1\n"
      "*node\n"
      "5, 2\n";
  const std::string expected =
      "*NODE\n"
      "1, 500\n"
      "**NODE\n"
      "$NODE 2\n"
      "#NODE 3\n"
      "2, 1000\n"
      "*ELEMENT\n"
      "3, 1\n"
      "**NODE\n"
      "4, 1\n"
      "*node\n"
      "5, 2000\n";
  Result r = RunEveryWay({"--system", "mm-t-s", "--columns", "*NODE:-,LENGTH"}, deck);
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, expected);
}

// Keywords and unit names longer than eight characters that differ in one
// character in the middle: each keyword line chooses its own list, and a
// unit name gets a hint only for the name it differs from in case alone.
TEST(UnitsInputs, LongNames_differingInTheMiddle_areToldApart) {
  Result r =
      RunEveryWay({"--system", "mm-t-s", "--columns", "*NODEOUTPUTA:-,LENGTH", "--columns", "*NODExUTPUTA:-,MASS"},
                  "*NODEOUTPUTA\n1 2\n*NODEoUTPUTA\n1 2\n*NODExUTPUTA\n1 2\n*NODEyUTPUTA\n1 2\n");
  ASSERT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out, "*NODEOUTPUTA\n1 2000\n*NODEoUTPUTA\n1 2000\n*NODExUTPUTA\n1 0.002\n*NODEyUTPUTA\n1 2\n");
  Result caseOnly = RunTool({"--unit", "lbf.S2/in4", "kg/m3", "1"});
  EXPECT_EQ(caseOnly.exitCode, 2);
  EXPECT_NE(caseOnly.err.find("did you mean lbf.s2/in4?"), std::string::npos) << caseOnly.err;
  Result other = RunTool({"--unit", "lbf.s3/in4", "kg/m3", "1"});
  EXPECT_EQ(other.exitCode, 2);
  EXPECT_EQ(other.err.find("did you mean"), std::string::npos) << other.err;
}

TEST(UnitsInputs, Digits_atEachEndOfTheRange_areTakenOneStepInside) {
  const struct {
    const char* digits;
    const char* out;
  } rows[] = {{"0", "0.3333333333333333\n"},
              {"1", "0.3\n"},
              {"2", "0.33\n"},
              {"16", "0.3333333333333333\n"},
              {"17", "0.33333333333333331\n"}};
  for (const auto& row : rows) {
    Result r = RunTool({"--no-convert", "--digits", row.digits, "0.333333333333333314829616256247"});
    EXPECT_EQ(r.exitCode, 0) << row.digits << r.err;
    EXPECT_EQ(r.out, row.out) << row.digits;
  }
  for (const char* bad : {"18", "-1", "170"}) {
    Result r = RunTool({"--no-convert", "--digits=" + std::string(bad), "1"});
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_NE(r.err.find("from 1 to " + std::to_string(ZAVFmtUnitsTool::MaxDigits)), std::string::npos) << r.err;
  }
}

// A converted value is written to 12 significant digits counted on the
// larger of its scaled value and its conversion's offset, whichever way it
// comes: the round-off that --digits 0 shows is gone.
TEST(UnitsInputs, Digits_byDefault_dropTheRoundOffOfAConversion) {
  const struct {
    std::vector<std::string> args;
    const char* input;  // standard input, when not empty
    const char* out;
    const char* shortest;  // with --digits 0
  } rows[] = {
      {{"--system", "mm-t-s", "--from-mks", "TEMPRTRE", "293.15"}, "", "20\n", "20\n"},
      {{"--system", "mm-t-s", "--from-mks", "TEMPRTRE"}, "293.15 0\n", "20 -273.15\n", "20 -273.15\n"},
      {{"--unit", "degF", "degC", "32", "68"}, "", "0\n20\n", "-1.7053025658242404e-12\n19.999999999998238\n"},
      {{"--from-system", "in-lbf-s", "--system", "mm-t-s", "--columns", "-,TEMPRTRE"},
       "1, 32\n",
       "1, 0\n",
       "1, -1.7053025658242404e-12\n"},
      {{"--system", "mm-kg-ms", "--from-mks", "DENSITY", "7850"}, "", "7.85e-06\n", "7.850000000000001e-06\n"},
      {{"--system", "mm-kg-ms", "--from-mks", "DENSITY"}, "7850\n", "7.85e-06\n", "7.850000000000001e-06\n"},
      {{"--no-convert", "7.850000000000001e-06"}, "", "7.850000000000001e-06\n", "7.850000000000001e-06\n"},
      // A unit into itself by the combined factor and offset, exact, not
      // through MKS (33.10000000000002).
      {{"--unit", "degF", "degF", "33.1", "98.6"}, "", "33.1\n98.6\n", "33.1\n98.6\n"},
  };
  for (const auto& row : rows) {
    std::vector<std::string> shortest = row.args;
    shortest.insert(shortest.begin(), {"--digits", "0"});
    for (const auto& [args, out] : {std::pair(row.args, row.out), std::pair(shortest, row.shortest)}) {
      Result r = RunTool(args, row.input);
      EXPECT_EQ(r.exitCode, 0) << args[2] << r.err;
      EXPECT_EQ(r.out, out) << args[2];
    }
  }
  // Near the offset's zero the offset is the reference, in every layout and
  // for a line read whole or in pieces: 1e-10 degC from K is round-off, and so
  // is the eleventh decimal of -9 degC from degF (counted on 17.8, not on 9).
  const std::string nearZero = "273.1500000001 273.1500000001 273.1500000001 273.1500000001\n";
  EXPECT_EQ(RunEveryWay({"--system", "mm-t-s", "--from-mks", "TEMPRTRE"}, nearZero).out, "0 0 0 0\n");
  EXPECT_EQ(
      RunEveryWay({"--from-system", "in-lbf-s", "--system", "mm-t-s", "--convert", "TEMPRTRE"}, "15.8000000001\n").out,
      "-8.9999999999\n");
  EXPECT_EQ(
      RunEveryWay({"--from-system", "in-lbf-s", "--system", "mm-t-s", "--columns", "-,TEMPRTRE"}, "1, 15.8000000001\n")
          .out,
      "1, -8.9999999999\n");
  // --digits N counts on the reference too; --no-convert takes it as given.
  Result three = RunTool({"--digits", "3", "--unit", "degF", "degC", "33.1"});
  EXPECT_EQ(three.out, "0.6\n");  // 0.6111 counted on 18.4, the scaled value
  Result checked = RunTool({"--no-convert", "--digits", "3", "7.850000000000001e-06"});
  EXPECT_EQ(checked.out, "7.85e-06\n");
}

// An echoed argument is shown whole up to its last allowed character.
TEST(UnitsInputs, Echo_atTheLongestShownArgument_isWholeOneMoreIsCut) {
  const std::size_t n = ZAVFmtUnitsTool::MaxShownChars;
  for (std::size_t length : {n - 1, n, n + 1}) {
    const std::string arg(length, 'q');
    Result r = RunTool({"--system", "SI", "--to-mks", "FORCE", arg});
    EXPECT_EQ(r.exitCode, 2);
    const std::string shown = length <= n ? "\"" + arg + "\"" : "\"" + std::string(n, 'q') + "...\"";
    EXPECT_EQ(r.err, "zavfmt-units: error: not a number\n  value 1 of the command line: " + shown +
                         "\nzavfmt-units: 1 error\n")
        << length;
  }
}

// The bad values listed, on the command line and on standard input, one
// short of the most, the most, and one more.
TEST(UnitsInputs, BadValues_aroundTheMostListed_areListedThenCounted) {
  const long long most = ZAVFmtUnitsTool::MaxReportedProblems;
  for (long long bad : {most - 1, most, most + 1}) {
    SCOPED_TRACE(bad);
    std::vector<std::string> args{"--no-convert"};
    std::string input;
    for (long long i = 0; i < bad; ++i) {
      args.push_back("x" + std::to_string(i));
      input += "x" + std::to_string(i) + "\n";
    }
    Result line = RunTool(args);
    Result stream = RunTool({"--no-convert"}, input);
    for (const Result* r : {&line, &stream}) {
      const std::size_t listed = static_cast<std::size_t>(std::count(r->err.begin(), r->err.end(), '"')) / 2;
      EXPECT_EQ(listed, static_cast<std::size_t>(std::min(bad, most))) << r->err;
      const bool counted = r->err.find("1 more") != std::string::npos;
      EXPECT_EQ(counted, bad > most) << r->err;
    }
  }
}

// Lines around each limit of the stream's reading: a line one byte short of
// the longest read whole, of that length and one longer; a piece of values
// one short, whole and one over; groups likewise. Each comes out as with the
// default limits.
TEST(UnitsInputs, StreamLimits_linesAroundEachLimit_comeOutAsWithTheDefaults) {
  ZAVFmtUnitsTool::StreamLimits limits;
  limits.blockBytes = 24;
  limits.longestWholeLine = 12;
  limits.pieceValues = 3;
  limits.groupLines = 2;
  limits.groupValues = 4;
  std::vector<std::string> inputs;
  for (std::size_t length = 9; length <= 15; ++length) {
    std::string line;
    while (line.size() + 2 <= length) line += line.empty() ? "1" : " 2";
    if (line.size() < length) line += "5";
    inputs.push_back(line + "\n" + line + "\n");  // two lines, each of that length
  }
  for (int values = 2; values <= 5; ++values) {
    std::string line;
    for (int v = 0; v < values; ++v) line += (v ? " " : "") + std::to_string(v + 1);
    for (int lines = 1; lines <= 3; ++lines) {
      std::string input;
      for (int l = 0; l < lines; ++l) input += line + "\n";
      inputs.push_back(input);
    }
  }
  for (const std::string& input : inputs) {
    SCOPED_TRACE(input);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--system", "mm-t-s", "--from-mks", "LENGTH"},
          std::vector<std::string>{"--system", "mm-t-s", "--columns", "LENGTH,-,LENGTH,LENGTH"}}) {
      Result whole = RunTool(args, input);
      Result limited = RunTool(args, input, limits);
      ASSERT_EQ(whole.exitCode, 0) << whole.err;
      EXPECT_EQ(limited.exitCode, 0) << limited.err;
      EXPECT_EQ(limited.out, whole.out);
      EXPECT_EQ(limited.err, whole.err);
    }
  }
}

#if !defined(_WIN32)
volatile std::sig_atomic_t interruptions = 0;

void CountInterruption(int) { interruptions = interruptions + 1; }

// A read of standard input that a signal interrupts before anything came is
// made again: the input is read whole.
TEST(UnitsInputs, FileInput_readInterruptedBySignal_isMadeAgain) {
  struct sigaction action {};
  action.sa_handler = CountInterruption;  // no SA_RESTART: the read fails with EINTR
  struct sigaction previous {};
  ASSERT_EQ(sigaction(SIGUSR1, &action, &previous), 0);
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::FILE* file = fdopen(fds[0], "r");
  ASSERT_NE(file, nullptr);
  const pthread_t reader = pthread_self();
  std::thread writer([&] {
    // While the reader waits on the empty pipe.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    pthread_kill(reader, SIGUSR1);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(write(fds[1], "12\n", 3), 3);
    close(fds[1]);
  });
  ZAVFmtUnitsTool::FileInput in(file);
  char data[16];
  const long got = in.Read(data, sizeof data);
  writer.join();
  std::fclose(file);
  sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(interruptions, 1);
  ASSERT_EQ(got, 3);
  EXPECT_EQ(std::string(data, 3), "12\n");
}
#endif

}  // namespace

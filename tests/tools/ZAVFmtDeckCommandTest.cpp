// zavfmt-units --deck in this process: the maps loaded and checked, the deck
// read from its file or from standard input (kept in a temporary file for a
// second pass, each step of which fails in turn), and the summary and its
// problems reported at their levels. Values go through unconverted (MKS to
// MKS): every byte of the deck comes out as it went in. This test lives in a
// folder of its own, below the tool's, with no maps beside it: the installed
// maps are given by ZAVFMT_UNITS_MAPS.
#include "ZAVFmtDeckCommand.h"
#include "ZAVFmtToolProcess.h"
#include "ZAVFmtUnitsMessages.h"
#include "ZAVFmtUnitsText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace ZAVFmtUnitsTool {
namespace {

namespace fs = std::filesystem;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

bool AnyMagnitude(const std::string&) { return true; }

// The maps installed beside the tool, in the build tree.
std::string InstalledMaps() { return (ZAVFmtToolProcess::ExecutableDirectory().parent_path() / "maps").string(); }

// Passes on what was written only when flushed, as a buffered stream does.
class FlushedOutput : public Output {
public:
  bool Write(const char* data, std::size_t size) override {
    _Pending.append(data, size);
    return true;
  }
  bool Flush() override {
    passed += _Pending;
    _Pending.clear();
    return true;
  }
  std::string passed;

private:
  std::string _Pending;
};

// The deck a few bytes a read. At its end atEnd runs (once), and then the
// read fails (EIO) when failsAtEnd.
class DeckStdin : public Input {
public:
  explicit DeckStdin(std::string text, bool failsAtEnd = false) : _Text(std::move(text)), _FailsAtEnd(failsAtEnd) {}
  long Read(char* data, std::size_t size) override {
    ++reads;
    if (_At == _Text.size()) {
      if (atEnd) std::exchange(atEnd, nullptr)();
      if (!_FailsAtEnd) return 0;
      errno = EIO;
      return -1;
    }
    std::size_t n = std::min({size, _Text.size() - _At, std::size_t(5)});
    std::memcpy(data, _Text.data() + _At, n);
    _At += n;
    return static_cast<long>(n);
  }
  std::function<void()> atEnd;
  int reads = 0;

private:
  std::string _Text;
  bool _FailsAtEnd;
  std::size_t _At = 0;
};

struct Ran {
  int exitCode = -1;
  std::string out;
  std::string err;  // what reached standard error: the summary, then the report
};

// The maps of a command, loaded as the plan loads them, then its deck run as
// the tool runs it.
class DeckRunner {
public:
  explicit DeckRunner(DeckCommand command) : _Command(std::move(command)), _Report(_Err) {
    ZAVFmtToolProcess::ScopedEnvironment installed("ZAVFMT_UNITS_MAPS", InstalledMaps().c_str());
    _Loaded = LoadDeckMaps(_Command, AnyMagnitude, _Map, _Report);
  }
  bool Loaded() const { return _Loaded; }
  Ran Run(Input& in) {
    TextOutput out;
    Conversion unconverted;
    Ran ran;
    ran.exitCode = _Report.Finish(RunDeck(_Command, _Map, unconverted, {in, out, _Err}, _Report), true);
    ran.out = out.Text();
    ran.err = _Err.passed;
    return ran;
  }

private:
  DeckCommand _Command;
  FlushedOutput _Err;
  Report _Report;
  DeckMap _Map;
  bool _Loaded = false;
};

DeckCommand Command(const char* style, std::vector<std::string> maps = {}, std::string file = {}) {
  DeckCommand command;
  command.style = style;
  command.maps = std::move(maps);
  command.file = std::move(file);
  return command;
}

class DeckCommandTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    _Dir = fs::temp_directory_path() / ("zavfmt-deck-command-" + std::to_string(ZAVFmtToolProcess::ProcessId()));
    fs::create_directories(_Dir);
  }
  static void TearDownTestSuite() {
    std::error_code ignored;
    fs::remove_all(_Dir, ignored);
  }
  static std::string File(const std::string& name, const std::string& text) {
    ZAVFmtToolProcess::WriteFile(_Dir / name, text);
    return (_Dir / name).string();
  }
  static fs::path _Dir;
};

fs::path DeckCommandTest::_Dir;

// A curve before the load that gives it magnitudes: read twice.
const char* const CurveDeck =
    "*KEYWORD\n"
    "*DEFINE_CURVE\n"
    "         7\n"
    "                 0.0                 0.0\n"
    "                 1.0                 2.5\n"
    "*LOAD_NODE_POINT\n"
    "         1         5         7\n"
    "*END\n";

const char* const KeywordDeck = "*NODE\n1, 0.5, 0.25, 0.\n";

TEST_F(DeckCommandTest, LoadDeckMaps_EachProblem_IsOneErrorAndFalse) {
  std::string good = File("good.toml", "style = \"keyword\"\n[[card]]\nname = \"PLATE\"\nfields = [\"LENGTH\"]\n");
  std::string other = File("other.toml", "style = \"bulk\"\n");
  std::string missing = (_Dir / "none.toml").string();
  std::string folder = _Dir.string();
#if defined(_WIN32)
  const std::string folderReason = std::strerror(EACCES);  // a folder cannot be opened as a file
#else
  const std::string folderReason = std::strerror(EISDIR);  // it can, and then not be read
#endif
  const std::string installed = InstalledMaps();
  struct Case {
    DeckCommand command;
    std::string expected;  // the report's error, empty when the maps load
    const char* maps;      // ZAVFMT_UNITS_MAPS, or nullptr: those beside this test, which are none
  };
  const Case cases[] = {
      {Command("keyword", {good, good}), "", installed.c_str()},
      {Command("keyword", {good}),
       "zavfmt-units: error: deck map\n  the map of the keyword style is not installed beside the tool (set "
       "ZAVFMT_UNITS_MAPS to its folder)\n",
       nullptr},
      {Command("keywords"),
       "zavfmt-units: error: usage\n  --deck \"keywords\": the styles are keyword, bulk and keyword-fixed\n",
       installed.c_str()},
      {Command("keyword", {missing, good}),
       "zavfmt-units: error: deck map\n  " + Quote(missing) + " cannot be read: " + std::strerror(ENOENT) + "\n",
       installed.c_str()},
      {Command("keyword", {folder}),
       "zavfmt-units: error: deck map\n  " + Quote(folder) + " cannot be read: " + folderReason + "\n",
       installed.c_str()},
      {Command("keyword", {good, other}),
       "zavfmt-units: error: deck map\n  " + other + ":1: the map is for style bulk, the deck's is keyword\n",
       installed.c_str()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command.style + " " + (c.command.maps.empty() ? "" : c.command.maps.back()));
    TextOutput err;
    bool loaded = false;
    {
      Report report(err);
      DeckMap map;
      ZAVFmtToolProcess::ScopedEnvironment maps("ZAVFMT_UNITS_MAPS", c.maps);
      loaded = LoadDeckMaps(c.command, AnyMagnitude, map, report);
      EXPECT_EQ(report.Errors(), c.expected.empty() ? 0 : 1);
      report.Finish(0, true);
    }
    EXPECT_EQ(loaded, c.expected.empty());
    EXPECT_TRUE(Has(err.Text(), c.expected)) << err.Text();
  }
}

TEST_F(DeckCommandTest, LoadDeckMaps_InstalledMapOfAnotherStyle_IsAnError) {
  fs::create_directories(_Dir / "maps");
  File("maps/keyword.toml", "style = \"bulk\"\n");
  ZAVFmtToolProcess::ScopedEnvironment maps("ZAVFMT_UNITS_MAPS", (_Dir / "maps").string().c_str());
  TextOutput err;
  {
    Report report(err);
    DeckMap map;
    EXPECT_FALSE(LoadDeckMaps(Command("keyword"), AnyMagnitude, map, report));
    EXPECT_EQ(report.Errors(), 1);
    report.Finish(0, true);
  }
  EXPECT_TRUE(Has(err.Text(), "zavfmt-units: error: deck map\n  the installed map of keyword names another style\n"))
      << err.Text();
}

TEST_F(DeckCommandTest, RunDeck_StandardInputReadTwice_ComesOutOnceAsItWentIn) {
  DeckRunner runner(Command("keyword-fixed"));
  ASSERT_TRUE(runner.Loaded());
  DeckStdin in(CurveDeck);
  Ran r = runner.Run(in);
  EXPECT_EQ(r.exitCode, ExitDone) << r.err;
  EXPECT_EQ(r.out, CurveDeck);
  // Nothing follows the summary on standard error: it is flushed all the same.
  EXPECT_TRUE(Has(r.err, "zavfmt-units: deck (standard input), 8 lines:\n")) << r.err;
}

TEST_F(DeckCommandTest, RunDeck_ReadFails_TheLinesBeforeWrittenAndTheFailureReported) {
  const std::string missing = (_Dir / "none.inp").string();
  struct Case {
    const char* style;
    std::string file;  // the deck's, or standard input
    const char* out;
    std::vector<std::string> err;
  };
  const Case cases[] = {
      {"keyword",
       "",
       KeywordDeck,
       {"(standard input), 2 lines:\n",
        "zavfmt-units: error: input/output\n  the deck could not be read to its end\n"}},
      {"keyword-fixed", "", "", {"zavfmt-units: error: input/output\n  the deck could not be read a second time\n"}},
      {"keyword",
       missing,
       "",
       {"zavfmt-units: error: input/output\n  " + Quote(missing) + " cannot be read: " + std::strerror(ENOENT) + "\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.style) + " " + c.file);
    DeckRunner runner(Command(c.style, {}, c.file));
    DeckStdin in(c.style == std::string("keyword") ? KeywordDeck : CurveDeck, true);
    Ran r = runner.Run(in);
    EXPECT_EQ(r.exitCode, ExitFailure);
    EXPECT_EQ(r.out, c.out);
    for (const std::string& part : c.err) EXPECT_TRUE(Has(r.err, part)) << r.err;
  }
}

TEST_F(DeckCommandTest, RunDeck_SummaryProblems_ReportedAtTheirLevels) {
  DeckCommand command = Command("keyword-fixed");
  command.options.strict = true;
  DeckRunner runner(command);
  DeckStdin in(
      "*KEYWORD\n"
      "*DEFINE_CURVE\n"
      "         7\n"
      "                 1.0                 2.0\n"
      "*DEFINE_CURVE\n"
      "         8\n"
      "                 1.0                 2.0\n"
      "*LOAD_NODE_POINT\n"
      "         1         5         7\n"
      "         2         1         7\n"
      "*MYSTERY\n"
      "       1.5\n");
  Ran r = runner.Run(in);
  EXPECT_EQ(r.exitCode, ExitBadInput);
  for (const char* part : {
           "zavfmt-units: error: card not in the map\n"
           "  line 12: the card \"MYSTERY\" is not in the map and holds numbers (--strict)\n",
           "zavfmt-units: warning: deck\n"
           "  line 10: CURVE 7 is also referenced at line 9 with other magnitudes; it is converted as there\n",
           "zavfmt-units: note: deck\n"
           "  line 6: CURVE 8 is referenced by no card that gives it magnitudes: passed unchanged\n",
           "zavfmt-units: note: output\n  the output holds the first 11 lines of the deck, each whole\n",
           "zavfmt-units: 1 error, 1 warning, 2 notes\n",
       })
    EXPECT_TRUE(Has(r.err, part)) << part << "\nin\n" << r.err;
}

#if defined(__linux__)

// For as long as it lives, files can be opened only on descriptors below
// the lowest free one now and `more`: no more than `more` at once.
class OpenFileLimit {
public:
  explicit OpenFileLimit(int more) {
    getrlimit(RLIMIT_NOFILE, &_Saved);
    int lowest = open("/dev/null", O_RDONLY);
    if (lowest >= 0) close(lowest);
    rlimit lowered = _Saved;
    lowered.rlim_cur = static_cast<rlim_t>(lowest + more);
    EXPECT_TRUE(lowest >= 0 && setrlimit(RLIMIT_NOFILE, &lowered) == 0);
  }
  ~OpenFileLimit() { setrlimit(RLIMIT_NOFILE, &_Saved); }
  OpenFileLimit(const OpenFileLimit&) = delete;
  OpenFileLimit& operator=(const OpenFileLimit&) = delete;

private:
  rlimit _Saved{};
};

// The descriptor of the temporary file that the C library made (unlinked at
// once, in /tmp); -1 when there is none.
int TemporaryFileDescriptor() {
  for (const fs::directory_entry& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code error;
    std::string target = fs::read_symlink(entry.path(), error).string();
    if (!error && target.rfind("/tmp/", 0) == 0 && target.size() > 10 &&
        target.compare(target.size() - 10, 10, " (deleted)") == 0)
      return std::stoi(entry.path().filename().string());
  }
  return -1;
}

TEST_F(DeckCommandTest, LoadDeckMaps_ManyMaps_EachClosedOnceRead) {
  std::string good = File("good.toml", "style = \"keyword\"\n[[card]]\nname = \"PLATE\"\nfields = [\"LENGTH\"]\n");
  DeckCommand command = Command("keyword", std::vector<std::string>(40, good));
  TextOutput err;
  {
    Report report(err);
    DeckMap map;
    ZAVFmtToolProcess::ScopedEnvironment installed("ZAVFMT_UNITS_MAPS", InstalledMaps().c_str());
    OpenFileLimit few(8);
    EXPECT_TRUE(LoadDeckMaps(command, AnyMagnitude, map, report));
    EXPECT_EQ(report.Errors(), 0);
    report.Finish(0, true);
  }
  EXPECT_EQ(err.Text(), "");
}

TEST_F(DeckCommandTest, RunDeck_NoDescriptorForATemporaryFile_StandardInputFailsAndADeckFileNeedsNone) {
#if defined(ZAV_SANITIZE_UNDEFINED)
  // Its check of a virtual call's object opens descriptors of its own.
  GTEST_SKIP() << "no descriptor would be left for UndefinedBehaviorSanitizer";
#endif
  {
    // Standard input is not read in vain.
    DeckRunner runner(Command("keyword-fixed"));
    DeckStdin in(CurveDeck);
    OpenFileLimit none(0);
    Ran r = runner.Run(in);
    EXPECT_EQ(r.exitCode, ExitFailure);
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(Has(r.err, "input/output\n  the deck could not be read a second time\n")) << r.err;
    EXPECT_EQ(in.reads, 0);
  }
  {
    // A deck file is read again from the file itself.
    std::string deck = File("curve.k", CurveDeck);
    DeckRunner runner(Command("keyword-fixed", {}, deck));
    DeckStdin unread("");
    OpenFileLimit one(1);
    Ran r = runner.Run(unread);
    EXPECT_EQ(r.exitCode, ExitDone) << r.err;
    EXPECT_EQ(r.out, CurveDeck);
  }
}

TEST_F(DeckCommandTest, RunDeck_TemporaryFileCannotBeReadBack_TheFailureReportedAndNothingWritten) {
  DeckRunner runner(Command("keyword-fixed"));
  DeckStdin in(CurveDeck);
  in.atEnd = [] {
    int copy = TemporaryFileDescriptor();
    ASSERT_GE(copy, 0);
    int writeOnly = open("/dev/null", O_WRONLY);
    ASSERT_GE(writeOnly, 0);
    dup2(writeOnly, copy);
    close(writeOnly);
  };
  Ran r = runner.Run(in);
  EXPECT_EQ(r.exitCode, ExitFailure);
  EXPECT_EQ(r.out, "");
  EXPECT_TRUE(Has(r.err, "(standard input), 0 lines:\n")) << r.err;
  EXPECT_TRUE(Has(r.err, "input/output\n  the deck could not be read to its end\n")) << r.err;
}

#endif

}  // namespace
}  // namespace ZAVFmtUnitsTool

// zavfmt-units --deck as its users run it: the installed maps, the summary
// on standard error, --strict, --explain, --map, bad maps and fixed fields
// too narrow for a value, through the command line.
#include "ZAVFmtToolProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The exit code starts at -1, the value a run also gives when the tool could not be started, so a
// failed start cannot pass for the tool's own 0, 1 or 2.
struct Result {
  int exitCode = -1;
  std::string out;
  std::string err;
};

using ZAVFmtToolProcess::ReadFile;
using ZAVFmtToolProcess::WriteFile;

// The tests share one folder, and each Run there overwrites the same in, out and err files.
// Results are therefore read into memory before Run returns, and two runs within one process must
// not overlap.
class DeckToolTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    // The process id keeps test processes that run at the same time out of each other's folders.
    _Dir = fs::temp_directory_path() / ("zavfmt-deck-test-" + std::to_string(ZAVFmtToolProcess::ProcessId()));
    fs::create_directories(_Dir);
  }
  static void TearDownTestSuite() {
    // With an error code given, remove_all reports a file it cannot delete instead of throwing, so
    // leftovers do not fail the suite.
    std::error_code ignored;
    fs::remove_all(_Dir, ignored);
  }

  // A file of the test's folder, written with text; its path.
  static std::string File(const std::string& name, const std::string& text) {
    WriteFile(_Dir / name, text);
    return (_Dir / name).string();
  }

  static fs::path Tool() { return ZAVFmtToolProcess::ExecutableDirectory() / ZAV_UNITS_TOOL_NAME; }

  // The tool (by default the one beside this test), the deck on its
  // standard input.
  static Result Run(const std::vector<std::string>& args, const std::string& deck, const fs::path& tool = Tool()) {
    fs::path in = _Dir / "in", out = _Dir / "out", err = _Dir / "err";
    WriteFile(in, deck);
    Result result;
    result.exitCode = ZAVFmtToolProcess::Run(tool, args, in, out, err);
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    // Only standard error loses its carriage returns, so that messages compare with plain "\n" on
    // every system. Standard output stays as the tool wrote it, and the deck comparisons are byte
    // for byte.
    result.err.erase(std::remove(result.err.begin(), result.err.end(), '\r'), result.err.end());
    return result;
  }

  // From SI to mm-t-s a length is multiplied by 1000 and a pressure by 1e-6, and a temperature
  // loses 273.15. The words in more follow these, so a test can add switches with their values.
  static std::vector<std::string> Args(const char* style, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--deck", style, "--from-system", "SI", "--system", "mm-t-s"};
    args.insert(args.end(), more.begin(), more.end());
    return args;
  }

  static fs::path _Dir;
};

fs::path DeckToolTest::_Dir;

bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

const char* const KeywordDeck =
    "*HEADING\n"
    "plate 1, 2.5\n"
    "*NODE, NSET=ALL\n"
    "1, 0.5, 0.25, 0.\n"
    "2, 1., 0., 0.\n"
    "*MATERIAL, NAME=STEEL\n"
    "*Elastic\n"
    "2.1e11, 0.3, 293.15\n"
    "*SURFACE PRINT, FREQ=1\n"
    "2.5\n"
    "*INCLUDE, INPUT=loads.inp\n";

// 0.5 becomes 500., 2.1e11 becomes 210000. and 293.15 becomes 20. The heading's 2.5, the node
// numbers, the 0.3 of ELASTIC and the data of the unmapped card must come through as they were
// written.
TEST_F(DeckToolTest, Deck_KeywordDeck_ConvertedAndSummarised) {
  Result r = Run(Args("keyword"), KeywordDeck);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "*HEADING\n"
            "plate 1, 2.5\n"
            "*NODE, NSET=ALL\n"
            "1, 500., 250., 0.\n"
            "2, 1000., 0., 0.\n"
            "*MATERIAL, NAME=STEEL\n"
            "*Elastic\n"
            "210000., 0.3, 20.\n"
            "*SURFACE PRINT, FREQ=1\n"
            "2.5\n"
            "*INCLUDE, INPUT=loads.inp\n");
  // Two lines of three coordinates make the 6 fields: zeros count as converted, the node number
  // does not.
  EXPECT_TRUE(Has(r.err, "  NODE: 2 lines, 6 fields converted\n")) << r.err;
  EXPECT_TRUE(Has(r.err, "  ELASTIC: 1 line, 2 fields converted\n")) << r.err;
  EXPECT_TRUE(Has(r.err, "not in the map, passed unchanged: SURFACE PRINT, 1 time, first at line 9")) << r.err;
  EXPECT_TRUE(Has(r.err, "included at line 11: \"loads.inp\" (not followed")) << r.err;
}

TEST_F(DeckToolTest, Deck_Strict_UnknownCardWithNumbersIsAnError) {
  Result r = Run(Args("keyword", {"--strict"}), KeywordDeck);
  EXPECT_EQ(r.exitCode, 1) << r.err;
  // The expected tail is 24 characters long. The size is tested first because a shorter output
  // would wrap the unsigned subtraction and make substr throw.
  EXPECT_TRUE(r.out.size() > 24 && r.out.substr(r.out.size() - 24) == "\n*SURFACE PRINT, FREQ=1\n") << r.out;
  EXPECT_TRUE(Has(r.err, "line 10: the card \"SURFACE PRINT\" is not in the map and holds numbers (--strict)"))
      << r.err;
  EXPECT_TRUE(Has(r.err, "the output holds the first 9 lines of the deck")) << r.err;
}

// Fields that are not converted, such as the node number and the 0.3 of ELASTIC, get no row. The
// columns entry is "-" because these cards are split at commas, not at fixed widths.
TEST_F(DeckToolTest, Deck_Explain_ListsTheConvertedFieldsInsteadOfTheDeck) {
  Result r = Run(Args("keyword", {"--explain"}), "*NODE\n1, 0.5, 0., 2.\n*ELASTIC\n2.1e11, 0.3, 293.15\n");
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_EQ(r.out,
            "line\tfield\tcolumns\tcard\tmagnitude\tvalue\tresult\n"
            "2\t2\t-\tNODE\tLENGTH\t0.5\t500.\n"
            "2\t3\t-\tNODE\tLENGTH\t0.\t0.\n"
            "2\t4\t-\tNODE\tLENGTH\t2.\t2000.\n"
            "4\t1\t-\tELASTIC\tPRESSURE\t2.1e11\t210000.\n"
            "4\t3\t-\tELASTIC\tTEMPRTRE\t293.15\t20.\n");
}

TEST_F(DeckToolTest, Deck_Map_TeachesACardAndReplacesOne) {
  // "Surface Print" has to match the deck's SURFACE PRINT whatever the case. The NODE entry has to
  // replace the installed one completely: only its third field is still a length, so 0.25 becomes
  // 250. while 0.5 stays.
  std::string map = File("mine.toml",
                         "style = \"keyword\"\n"
                         "[[card]]\nname = \"Surface Print\"\nfields = [\"AREA\"]\n"
                         "[[card]]\nname = \"NODE\"\nfields = [\"-\", \"-\", \"LENGTH\"]\n");
  // --strict stops this same deck in the test above; here it passes because the map now knows the
  // card. Its 2.5 is an area, and times 1e6 gives 2500000.
  Result r = Run(Args("keyword", {"--map", map, "--strict"}), KeywordDeck);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "1, 0.5, 250., 0.\n2, 1., 0., 0.\n")) << r.out;
  EXPECT_TRUE(Has(r.out, "*SURFACE PRINT, FREQ=1\n2500000.\n")) << r.out;
}

TEST_F(DeckToolTest, Deck_BadMap_OneErrorNamingFileAndLineAndNothingWritten) {
  // The expected text starts with the line number, since the loop puts the map's path before it to
  // form "path:line: message".
  struct Case {
    const char* text;
    const char* expected;
  };
  // The cases are a misspelt magnitude, a quotient with one, a map for another style, a select
  // without layouts and broken TOML. For the last only the line is compared, not the wording.
  const Case cases[] = {
      {"style = \"keyword\"\n[[card]]\nname = \"X\"\nfields = [\"LENGHT\"]\n", ":4: unknown magnitude \"LENGHT\""},
      {"style = \"keyword\"\n[[card]]\nname = \"X\"\nfields = [\"FORCE/TEMPRTRE\"]\n",
       ":4: unknown magnitude \"FORCE/TEMPRTRE\""},
      {"style = \"bulk\"\n", ":1: the map is for style bulk, the deck's is keyword"},
      {"style = \"keyword\"\n[[card]]\nname = \"X\"\nselect = { field = 1 }\nfields = []\n",
       ":4: a layout with select has its layouts"},
      {"style = \"keyword\"\n[[card]\n", ":2: "},
  };
  for (const Case& c : cases) {
    std::string map = File("bad.toml", c.text);
    Result r = Run(Args("keyword", {"--map", map}), KeywordDeck);
    // Exit code 2 goes with a run that fails before any of the deck is written; an error met
    // within the deck gives 1 and leaves the lines before it in the output.
    EXPECT_EQ(r.exitCode, 2) << c.text;
    EXPECT_EQ(r.out, "") << c.text;
    EXPECT_TRUE(Has(r.err, map + c.expected)) << r.err;
  }
  Result missing = Run(Args("keyword", {"--map", (_Dir / "none.toml").string()}), KeywordDeck);
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_TRUE(Has(missing.err, "deck map\n")) << missing.err;
  EXPECT_TRUE(Has(missing.err, "\" cannot be read: ")) << missing.err;
}

TEST_F(DeckToolTest, Deck_FixedFieldTooNarrow_ErrorNamesLineAndFieldAndOutputStops) {
  // The widths 8 and 4 split the line into "       1" and " -9.". In mm the value is -9000., six
  // characters for four columns, so the run stops with only the card's line written.
  Result narrow = Run({"--deck", "keyword-fixed", "--from-system", "SI", "--system", "mm-t-s", "--map",
                       File("narrow.toml",
                            "style = \"keyword-fixed\"\n[[card]]\nname = \"NODE\"\n"
                            "widths = [8, 4]\nfields = [\"-\", \"LENGTH\"]\n")},
                      "*NODE\n       1 -9.\n       2 1.5\n");
  EXPECT_EQ(narrow.exitCode, 1);
  EXPECT_EQ(narrow.out, "*NODE\n");
  EXPECT_TRUE(Has(narrow.err, "line 2, field 2 (NODE): -9000. does not fit its 4 columns")) << narrow.err;
}

// The load comes first and names curve 7 in its third field; the curve itself says nothing of its
// magnitude. Its 2.5 comes out as 2500., which a force would not, being in newtons in both
// systems. The 1.0 stays, as both count time in seconds, and the result is still right-aligned in
// its 20 columns.
TEST_F(DeckToolTest, Deck_CurveOnStandardInput_TakesTheMagnitudeOfTheLoadThatNamesIt) {
  const std::string deck =
      "*KEYWORD\n"
      "*LOAD_NODE_POINT\n"
      "         1         5         7\n"
      "*DEFINE_CURVE\n"
      "         7\n"
      "                 0.0                 0.0\n"
      "                 1.0                 2.5\n"
      "*END\n";
  Result r = Run(Args("keyword-fixed"), deck);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "                 1.0               2500.\n")) << r.out;
}

TEST_F(DeckToolTest, Deck_Digits_CountedOnTheOffset) {
  // 32 degF is -1.7e-12 degC once through MKS: the offset's cancellation.
  const std::string deck = "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nALL, 32.\n";
  std::vector<std::string> args = {"--deck", "keyword", "--from-system", "in-lbf-s", "--system", "mm-t-s"};
  EXPECT_EQ(Run(args, deck).out, "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nALL, 0.\n");
  // With 0 digits the result is printed unrounded, which shows the remainder that the default
  // rounding above turns into 0.
  args.insert(args.end(), {"--digits", "0"});
  EXPECT_EQ(Run(args, deck).out, "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nALL, -1.7053025658242404e-12\n");
  EXPECT_EQ(Run(Args("keyword", {"--digits", "2"}), "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nALL, 293.15\n").out,
            "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nALL, 20.\n");
  // A length has no offset, so two digits apply to the result itself: 123.456 becomes 120.
  EXPECT_EQ(Run(Args("keyword", {"--digits", "2"}), "*NODE\n1, 0.123456\n").out, "*NODE\n1, 120.\n");
}

// A copy of the tool (and of the libraries beside it) in folder.
fs::path CopyTool(const fs::path& folder) {
  // The folder must exist before copy_file is called, which does not create it.
  fs::create_directories(folder);
  for (const fs::directory_entry& entry : fs::directory_iterator(ZAVFmtToolProcess::ExecutableDirectory()))
    if (entry.path().extension() == ".dll")
      fs::copy_file(entry.path(), folder / entry.path().filename(), fs::copy_options::overwrite_existing);
  fs::copy_file(ZAVFmtToolProcess::ExecutableDirectory() / ZAV_UNITS_TOOL_NAME, folder / ZAV_UNITS_TOOL_NAME,
                fs::copy_options::overwrite_existing);
  return folder / ZAV_UNITS_TOOL_NAME;
}

TEST_F(DeckToolTest, Deck_NoMapsFolderGiven_TheInstalledMapsFoundFromTheToolsFolder) {
  // The tool inherits this process's environment, so a value set by the caller would lead both
  // copies to its maps and hide what is tested. The variable must stay unset until the second run
  // has ended.
  ZAVFmtToolProcess::ScopedEnvironment unset("ZAVFMT_UNITS_MAPS", nullptr);
  // Installed: the maps in ../share/zavfmt-units/maps from the tool's folder.
  fs::path installed = CopyTool(_Dir / "installed" / "bin");
  fs::create_directories(_Dir / "installed" / "share" / "zavfmt-units" / "maps");
  // The map of the keyword style is enough, since no other style is run here.
  fs::copy_file(ZAVFmtToolProcess::ExecutableDirectory() / "maps" / "keyword.toml",
                _Dir / "installed" / "share" / "zavfmt-units" / "maps" / "keyword.toml",
                fs::copy_options::overwrite_existing);
  Result r = Run(Args("keyword"), KeywordDeck, installed);
  EXPECT_EQ(r.exitCode, 0) << r.err;
  EXPECT_TRUE(Has(r.out, "1, 500., 250., 0.\n2, 1000., 0., 0.\n")) << r.out;
  // The tool alone: one error, which says where the maps go.
  Result alone = Run(Args("keyword"), KeywordDeck, CopyTool(_Dir / "alone"));
  EXPECT_EQ(alone.exitCode, 2);
  EXPECT_EQ(alone.out, "");
  EXPECT_TRUE(Has(alone.err,
                  "zavfmt-units: error: deck map\n  the map of the keyword style is not installed beside "
                  "the tool (set ZAVFMT_UNITS_MAPS to its folder)\n"))
      << alone.err;
  EXPECT_TRUE(Has(alone.err, "zavfmt-units: 1 error\n")) << alone.err;
}

}  // namespace

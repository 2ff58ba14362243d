// The deck engine in process: small maps and decks in memory, converted by
// units of the test's own (every factor and offset known exactly).
#include "ZAVFmtDeckEngine.h"
#include "ZAVFmtDeckMap.h"
#include "ZAVFmtDeckNumber.h"
#include "ZAVFmtDeckStyle.h"
#include "ZAVFmtDeckUnits.h"
#include "ZAVFmtUnitsMessages.h"

#include "ZAVBaseUnknown_var.h"
#include "ZAVFmtUnitsConverter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ZAVFmtUnitsTool {
namespace {

// model value = factor * value + offset, by magnitude.
class TestUnits : public DeckUnits {
public:
  bool Convert(const std::string& magnitude, double* values, std::size_t count) override {
    auto found = Affine().find(magnitude);
    if (found == Affine().end()) return false;
    for (std::size_t i = 0; i < count; ++i) values[i] = found->second.first * values[i] + found->second.second;
    return true;
  }
  static const std::map<std::string, std::pair<double, double>>& Affine() {
    static const std::map<std::string, std::pair<double, double>> affine = {
        {"LENGTH", {1000.0, 0.0}},   {"PRESSURE", {1e-6, 0.0}}, {"DENSITY", {1e-12, 0.0}}, {"TEMPRTRE", {1.0, -273.15}},
        {"FORCE", {1.0, 0.0}},       {"TIME", {1.0, 0.0}},      {"ANGLE", {1.0, 0.0}},     {"MOMENT", {1000.0, 0.0}},
        {"ACCELRTN", {1000.0, 0.0}}, {"THRMEXP", {1.0, 0.0}}};
    return affine;
  }
};

bool Known(const std::string& name) { return TestUnits::Affine().count(name) > 0; }

DeckMap ReadMap(const std::string& text) {
  DeckMap map;
  ReadDeckMap(text, "test.toml", Known, map, true);
  return map;
}

struct Converted {
  std::string out;
  DeckSummary summary;
};

Converted Convert(const DeckMap& map, const std::string& deck, DeckOptions options = {}) {
  TestUnits units;
  DeckStringInput in(deck);
  DeckStringOutput out;
  Converted result;
  result.summary = ConvertDeck(map, units, in, out, options);
  result.out = out.text;
  return result;
}

std::string Messages(const DeckSummary& summary) {
  std::string text;
  for (const DeckProblem& p : summary.problems) text += std::string(p.title) + ": " + p.message + "\n";
  return text;
}

const char* const KeywordMap = R"(style = "keyword"
[[card]]
name = "NODE"
fields = ["-", "LENGTH", "LENGTH", "LENGTH"]
[[card]]
name = "SPECIFIC HEAT"
fields = ["FORCE", "TEMPRTRE"]
[[card]]
name = "EXPANSION"
parameters = { ZERO = "TEMPRTRE" }
fields = ["THRMEXP", "TEMPRTRE"]
[[card]]
name = "ELASTIC"
select = { parameter = "TYPE", default = "ISOTROPIC" }
[card.layout.ISOTROPIC]
fields = ["PRESSURE", "-", "TEMPRTRE"]
[card.layout."ENGINEERING CONSTANTS"]
lines = [["PRESSURE", "PRESSURE"], ["-", "TEMPRTRE"]]
[[card]]
name = "CLOAD"
select = { field = 2 }
[card.layout."4-6"]
fields = ["-", "-", "MOMENT"]
[card.layout."1-3"]
fields = ["-", "-", "FORCE"]
[card.layout.default]
fields = []
[[card]]
name = "INCLUDE"
include = true
)";

TEST(DeckKeywordTest, Convert_KnownCards_ConvertsTheirNumbersAndPassesEveryOtherByte) {
  DeckMap map = ReadMap(KeywordMap);
  const std::string deck =
      "\xEF\xBB\xBF** a comment, 1.0, 2.0\r\n"
      "*Node, nset=ALL\r\n"
      " 1,  1.5, , 2.5E-3\r\n"
      "*specific   heat\n"
      "450., 293.15\n"
      "*Expansion, zero=293.15\n"
      "1.2e-5, 373.15\n"
      "*ELASTIC, TYPE=ENGINEERING CONSTANTS\n"
      "2.1e11, 1e9\n"
      "0.3, 300\n"
      "3e11, 2e9\n"
      "*Elastic\n"
      "2.1e11, 0.3, 293.15\n"
      "*NODES:\n"
      "2, 1.0\n"
      "*INCLUDE, INPUT=more.inp\n";
  Converted r = Convert(map, deck);
  EXPECT_EQ(r.out,
            "\xEF\xBB\xBF** a comment, 1.0, 2.0\r\n"
            "*Node, nset=ALL\r\n"
            " 1,  1500., , 2.5\r\n"
            "*specific   heat\n"
            "450., 20.\n"
            "*Expansion, zero=20.\n"
            "1.2e-5, 100.\n"
            "*ELASTIC, TYPE=ENGINEERING CONSTANTS\n"
            "210000., 1000\n"
            "0.3, 26.85\n"
            "300000, 2000\n"
            "*Elastic\n"
            "210000., 0.3, 20.\n"
            "*NODES:\n"
            "2, 1.0\n"
            "*INCLUDE, INPUT=more.inp\n")
      << Messages(r.summary);
  EXPECT_EQ(r.summary.problems.size(), 0u) << Messages(r.summary);
  EXPECT_EQ(r.summary.linesWritten, 16);
  std::string text = DeckSummaryText(r.summary);
  EXPECT_NE(text.find("NODE: 1 line, 2 fields converted"), std::string::npos) << text;
  EXPECT_NE(text.find("NODES:, 1 time, first at line 14"), std::string::npos) << text;
  EXPECT_NE(text.find("included at line 16: \"more.inp\""), std::string::npos) << text;
}

TEST(DeckKeywordTest, Convert_SelectionByField_ChoosesEachLinesLayout) {
  DeckMap map = ReadMap(KeywordMap);
  Converted r = Convert(map, "*CLOAD\nTIP, 2, 10.\nTIP, 5, 10.\nTIP, 11, 10.\n");
  EXPECT_EQ(r.out, "*CLOAD\nTIP, 2, 10.\nTIP, 5, 10000.\nTIP, 11, 10.\n");
}

TEST(DeckKeywordTest, Convert_KeywordLineContinued_ReadsItsParametersOnTheNextLine) {
  DeckMap map = ReadMap(KeywordMap);
  Converted r = Convert(map, "*ELASTIC,\n TYPE=ENGINEERING CONSTANTS\n1e6, 2e6\n1, 273.15\n");
  EXPECT_EQ(r.out, "*ELASTIC,\n TYPE=ENGINEERING CONSTANTS\n1, 2\n1, 0.\n");
}

TEST(DeckKeywordTest, Convert_FieldNotANumber_StopsBeforeItsLineAndNamesLineAndField) {
  DeckMap map = ReadMap(KeywordMap);
  Converted r = Convert(map, "*NODE\n1, 1., 2., 3.\n2, 1., x, 3.\n3, 1., 2., 3.\n4, 1., 2., y\n");
  EXPECT_EQ(r.out, "*NODE\n1, 1000., 2000., 3000.\n");
  EXPECT_EQ(r.summary.linesWritten, 2);
  EXPECT_EQ(r.summary.badLines, 2);
  EXPECT_EQ(Messages(r.summary),
            "not a number: line 3, field 3 (NODE): \"x\" is not a number\n"
            "not a number: line 5, field 4 (NODE): \"y\" is not a number\n");
}

TEST(DeckKeywordTest, Convert_StrictAndAnUnknownCardWithNumbers_IsAnError) {
  DeckMap map = ReadMap(KeywordMap);
  DeckOptions options;
  options.strict = true;
  Converted r = Convert(map, "*NODE\n1, 1., 2., 3.\n*HEADING\ntext only\n*SURFACE\nA, 1.5\n", options);
  EXPECT_EQ(r.out, "*NODE\n1, 1000., 2000., 3000.\n*HEADING\ntext only\n*SURFACE\n");
  EXPECT_EQ(Messages(r.summary),
            "card not in the map: line 6: the card \"SURFACE\" is not in the map and holds numbers (--strict)\n");
}

TEST(DeckKeywordTest, Convert_Explain_ListsEachConvertedField) {
  DeckMap map = ReadMap(KeywordMap);
  DeckOptions options;
  options.explain = true;
  Converted r = Convert(map, "*NODE\n7, 1., 0.5, 3.\n", options);
  EXPECT_EQ(r.out,
            "line\tfield\tcolumns\tcard\tmagnitude\tvalue\tresult\n"
            "2\t2\t-\tNODE\tLENGTH\t1.\t1000.\n"
            "2\t3\t-\tNODE\tLENGTH\t0.5\t500.\n"
            "2\t4\t-\tNODE\tLENGTH\t3.\t3000.\n");
}

TEST(DeckNumberTest, FormatDeckNumber_WritesTheDigitsThatCarryMeaning) {
  struct Case {
    double value, reference;
    int digits;
    char exponent;
    bool point, letterless;
    int width;
    const char* expected;
  };
  const Case cases[] = {
      {293.15 - 273.15, 293.15, 12, 0, true, false, 0, "20."},
      {-1.7e-12, 17.7, 12, 0, false, false, 0, "0"},
      {7850 * 1e-12, 7850e-12, 12, 'e', true, false, 0, "7.85e-09"},
      {7850 * 1e-12, 7850e-12, 12, 0, true, true, 8, "7.85-9"},
      {2.1e11, 2.1e11, 12, 0, true, true, 8, "2.1+11"},
      {2.1e11, 2.1e11, 12, 'E', true, false, 8, "2.1E11"},
      {1.0 / 3.0, 1.0 / 3.0, 12, 0, true, false, 8, ".3333333"},
      {-1.0 / 3.0, 1.0 / 3.0, 12, 0, true, true, 8, "-.333333"},
      {123456789012.0, 123456789012.0, 12, 0, true, true, 8, "1.235+11"},
      {1e300, 1e300, 12, 'E', true, false, 3, ""},
      {0.1 + 0.2, 0.3, 0, 0, false, false, 0, "0.30000000000000004"},
      {1500.0, 1500.0, 12, 0, false, false, 0, "1500"},
      {1.5e20, 1.5e20, 12, 'D', false, false, 0, "1.5D+20"},
      // Fixed fields: one digit when only one fits; the shortest text too
      // gives up digits; on a tie the plain form.
      {0.00056, 0.00056, 12, 'e', false, false, 4, "6e-4"},
      {1.0 / 3.0, 1.0 / 3.0, 0, 0, true, false, 8, ".3333333"},
      {0.000123456, 0.000123456, 12, 'e', false, false, 6, ".00012"},
  };
  for (const Case& c : cases) {
    char out[MaxDeckNumberChars];
    // A text written as the case says: with a point, with an exponent's letter.
    std::string original = std::string(c.point ? "1." : "1") + (c.exponent ? std::string(1, c.exponent) + "0" : "");
    std::size_t n = FormatDeckNumber(out, c.value, c.reference, c.digits, original, 'e', c.letterless, c.width);
    EXPECT_EQ(std::string(out, n), c.expected) << c.value << " width " << c.width;
  }
}

// The exponent's letter before its sign and digits, and a point, of the
// text given and of nothing past it.
TEST(DeckNumberTest, DeckSyntaxOf_LetterAndPoint) {
  const struct {
    std::string_view text;
    char exponent;
    bool point;
  } cases[] = {
      {"1.5E+03", 'E', true}, {"2.5d-4", 'd', true}, {"7e5", 'e', false},     {"-3", 0, false},
      {"12", 0, false},       {"2.1+11", 0, true},   {{"12.5", 2}, 0, false},
  };
  for (const auto& c : cases) {
    DeckNumberSyntax syntax = DeckSyntaxOf(c.text);
    EXPECT_EQ(syntax.exponent, c.exponent) << c.text;
    EXPECT_EQ(syntax.point, c.point) << c.text;
  }
}

TEST(DeckNumberTest, ParseDeckNumber_ReadsTheFormsOfDecks) {
  struct Case {
    const char* text;
    bool letterless;
    ParseResult result;
    double value;
  };
  const Case cases[] = {
      {"2.1+11", true, ParseResult::Number, 2.1e11}, {"7.85-9", true, ParseResult::Number, 7.85e-9},
      {"-.5-3", true, ParseResult::Number, -0.5e-3}, {"1.5D3", false, ParseResult::Number, 1500.0},
      {"2.1+11", false, ParseResult::NotANumber, 0}, {"1-", true, ParseResult::NotANumber, 0},
      {"+3.", true, ParseResult::Number, 3.0},       {"1e999", false, ParseResult::OutOfRange, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(ParseDeckNumber(c.text, c.letterless, value), c.result) << c.text;
    if (c.result == ParseResult::Number) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  // A letterless number is read up to one character short of the room.
  for (std::size_t size : {MaxDeckNumberChars - 1, MaxDeckNumberChars}) {
    const std::string text = "1." + std::string(size - 4, '0') + "+3";
    double value = 0;
    EXPECT_EQ(ParseDeckNumber(text, true, value),
              size < MaxDeckNumberChars ? ParseResult::Number : ParseResult::NotANumber)
        << size;
  }
}

TEST(DeckMapTest, ReadDeckMap_BadMap_OneErrorNamingFileLineAndWhat) {
  struct Case {
    const char* text;
    const char* expected;
  };
  const Case cases[] = {
      {"style = \"keyword\"\n[[card]]\nname = \"NODE\"\nfields = [\"-\", \"LENGHT\"]\n",
       "test.toml:4: unknown magnitude \"LENGHT\""},
      {"style = \"keyword\"\n[[card]]\nname = \"NODE\"\nfeilds = [\"-\"]\n", "test.toml:4: unknown key \"feilds\""},
      {"[[card]]\nname = \"NODE\"\n", "test.toml:1: the map must name its style"},
      {"style = \"nastran\"\n", "test.toml:1: unknown style \"nastran\""},
      {"style = \"keyword\"\n[[card]]\nfields = [\"-\"]\n", "test.toml:2: missing key \"name\""},
      {"style = \"keyword\"\n[[card]]\nname = \"A\"\nfields = [\"$x\"]\n", "test.toml:4: bad slot \"$x\""},
      {"style = \"keyword\"\n[[card]]\nname = \"A\"\nselect = { field = 2 }\n[card.layout.\"6-4\"]\nfields = []\n",
       "test.toml:5: bad range \"6-4\""},
      {"style = \"keyword\"\n[[card]\n", "test.toml:2: "},
      {"style = \"keyword\" # \xC2\xB0"
       "C is fine here\n[[card]]\nname = \"N\xCB\x88"
       "\"\n",
       "test.toml:3: a character that is not ASCII outside a comment"},
  };
  for (const Case& c : cases) {
    DeckMap map;
    try {
      ReadDeckMap(c.text, "test.toml", Known, map, true);
      ADD_FAILURE() << "accepted: " << c.text;
    } catch (const DeckMapError& e) {
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
    }
    EXPECT_TRUE(map.cards.empty());
  }
}

TEST(DeckMapTest, ReadDeckMap_LaterMap_AddsAndReplacesCardsOfItsStyle) {
  DeckMap map = ReadMap(KeywordMap);
  std::size_t cards = map.cards.size();
  ReadDeckMap(
      "style = \"keyword\"\n[[card]]\nname = \"node\"\nfields = [\"-\", \"-\", \"LENGTH\"]\n"
      "[[card]]\nname = \"MY CARD\"\nfields = [\"PRESSURE\"]\n",
      "mine.toml", Known, map, false);
  EXPECT_EQ(map.cards.size(), cards + 1);
  Converted r = Convert(map, "*NODE\n1, 1., 2.\n*My  Card\n5e6\n");
  EXPECT_EQ(r.out, "*NODE\n1, 1., 2000.\n*My  Card\n5\n");
  EXPECT_THROW(ReadDeckMap("style = \"bulk\"\n", "bulk.toml", Known, map, false), DeckMapError);
}

const char* const BulkMap = R"(style = "bulk"
[[card]]
name = "GRID"
fields = ["-", "-", "LENGTH", "LENGTH", "LENGTH", "-", "-", "-"]
[[card]]
name = "MAT1"
fields = ["-", "PRESSURE", "PRESSURE", "-", "DENSITY"]
[[card]]
name = "TABLED1"
target = { kind = "table", id = 1 }
until = "ENDT"
fields = ["-", "-", "-", "-", "-", "-", "-", "-"]
repeat = [["$1", "$2"]]
[[card]]
name = "TLOAD1"
fields = ["-", "-", "-", "-", { ref = "table", as = ["TIME", "FORCE"] }]
)";

TEST(DeckBulkTest, Convert_FieldsOfEveryForm_ConvertedInTheirColumns) {
  DeckMap map = ReadMap(BulkMap);
  const std::string deck =
      "SOL 101\n"
      "CEND\n"
      "BEGIN BULK\n"
      "$ GRID   ID      CP      X1      X2      X3\n"
      "GRID           1       0      1.     .25    -2.5\n"
      "GRID*                  2               0             1.5             2.5+\n"
      "*                    3.5\n"
      "GRID,3,,1.,2.,3.\n"
      "MAT1           1  2.1+11              .3  7850.\n"
      "MAT1    2       2.1+11          .3      7850.\n"
      "        1.      2.\n"
      "ENDDATA\n"
      "GRID           1       0      1.      2.      3.\n";
  Converted r = Convert(map, deck);
  EXPECT_EQ(r.out,
            "SOL 101\n"
            "CEND\n"
            "BEGIN BULK\n"
            "$ GRID   ID      CP      X1      X2      X3\n"
            "GRID           1       0   1000.    250.  -2500.\n"
            "GRID*                  2               0           1500.           2500.+\n"
            "*                  3500.\n"
            "GRID,3,,1000.,2000.,3000.\n"
            "MAT1           1 210000.              .3  7.85-9\n"
            "MAT1    2        210000.        .3        7.85-9\n"
            "        1.      2.\n"
            "ENDDATA\n"
            "GRID           1       0      1.      2.      3.\n")
      << Messages(r.summary);
  EXPECT_TRUE(r.summary.problems.empty()) << Messages(r.summary);
}

TEST(DeckBulkTest, Convert_TableReferencedByALoad_TakesTheLoadsMagnitudes) {
  DeckMap map = ReadMap(BulkMap);
  DeckMap withLength = map;
  ReadDeckMap(
      "style = \"bulk\"\n[[card]]\nname = \"TLOAD1\"\n"
      "fields = [\"-\", \"-\", \"-\", \"-\", { ref = \"table\", as = [\"LENGTH\", \"PRESSURE\"] }]\n",
      "mine.toml", Known, withLength, false);
  const std::string deck =
      "TABLED1        7\n"
      "             0.0     0.0     1.0   1.+6    ENDT\n"
      "TABLED1        8\n"
      "             0.0     0.0     1.0     1.0    ENDT\n"
      "TLOAD1         1       2                       7\n";
  Converted r = Convert(withLength, deck);
  EXPECT_EQ(r.out,
            "TABLED1        7\n"
            "              0.      0.   1000.      1.   ENDT\n"
            "TABLED1        8\n"
            "             0.0     0.0     1.0     1.0    ENDT\n"
            "TLOAD1         1       2                       7\n")
      << Messages(r.summary);
  EXPECT_NE(Messages(r.summary).find("line 3: TABLE 8 is referenced by no card"), std::string::npos)
      << Messages(r.summary);
}

const char* const FixedMap = R"(style = "keyword-fixed"
[[card]]
name = "NODE"
widths = [8, 16, 16, 16, 8, 8]
fields = ["-", "LENGTH", "LENGTH", "LENGTH", "-", "-"]
[[card]]
name = "MAT_ELASTIC"
fields = ["-", "DENSITY", "PRESSURE", "-"]
record = "once"
[[card]]
name = "DEFINE_CURVE"
target = { kind = "curve", id = 1 }
lines = [["-", "-", "-", "-", "$1", "$2", "-", "-"]]
record = "once"
repeat = [{ widths = [20, 20], fields = ["$1", "$2"] }]
[[card]]
name = "LOAD_NODE_POINT"
fields = ["-", "-", { ref = "curve", as = ["TIME", "PRESSURE"] }, "-"]
)";

TEST(DeckFixedTest, Convert_FixedAndCommaFields_RightJustifiedInTheirColumns) {
  DeckMap map = ReadMap(FixedMap);
  const std::string deck =
      "*KEYWORD\n"
      "$ nid   x               y               z\n"
      "*NODE\n"
      "       1             1.0            -2.5           0.125       0       0\n"
      "2,1.,2.,3.\n"
      "*MAT_ELASTIC_TITLE\n"
      "steel 7850\n"
      "         1    7850.0   2.1E+11       0.3\n"
      "         2    7850.0\n"
      "*DEFINE_CURVE\n"
      "         5\n"
      "                 0.0                 0.0\n"
      "                 1.0               1.0E6\n"
      "*LOAD_NODE_POINT\n"
      "         1         3         5\n"
      "*END\n";
  Converted r = Convert(map, deck);
  EXPECT_EQ(r.out,
            "*KEYWORD\n"
            "$ nid   x               y               z\n"
            "*NODE\n"
            "       1           1000.          -2500.            125.       0       0\n"
            "2,1000.,2000.,3000.\n"
            "*MAT_ELASTIC_TITLE\n"
            "steel 7850\n"
            "         1   7.85E-9   210000.       0.3\n"
            "         2    7850.0\n"
            "*DEFINE_CURVE\n"
            "         5\n"
            "                 0.0                  0.\n"
            "                 1.0                  1.\n"
            "*LOAD_NODE_POINT\n"
            "         1         3         5\n"
            "*END\n")
      << Messages(r.summary);
  std::string text = DeckSummaryText(r.summary);
  EXPECT_NE(text.find("MAT_ELASTIC_TITLE (lines after"), std::string::npos) << text;
}

TEST(DeckFixedTest, Convert_ValueWiderThanItsColumns_IsAnErrorAndStopsTheOutput) {
  DeckMap map = ReadMap("style = \"keyword-fixed\"\n[[card]]\nname = \"N\"\nwidths = [3]\nfields = [\"LENGTH\"]\n");
  Converted r = Convert(map, "*N\n  1\n-9.\n  2\n");
  EXPECT_EQ(r.out, "*N\n1E3\n");
  EXPECT_EQ(Messages(r.summary),
            "value does not fit its columns: line 3, field 1 (N): -9000. does not fit its 3 columns\n");
}

// ---- A run at its edges: strict checks, references, the summary, field
// errors and their limit, writing and its failures, the files ----

// The test's units, counting the calls of each magnitude; every call of a
// magnitude from the failFrom-th on fails (0: none).
class CountingUnits : public TestUnits {
public:
  explicit CountingUnits(int failFrom = 0) : _FailFrom(failFrom) {}
  bool Convert(const std::string& magnitude, double* values, std::size_t count) override {
    int call = ++calls[magnitude];
    if (_FailFrom > 0 && call >= _FailFrom) return false;
    return TestUnits::Convert(magnitude, values, count);
  }
  std::map<std::string, int> calls;

private:
  int _FailFrom;
};

// Refuses its first write and takes every later one.
class FirstWriteFails : public DeckOutput {
public:
  bool Write(const char* data, std::size_t size) override {
    if (++writes == 1) return false;
    text.append(data, size);
    return true;
  }
  std::string text;
  int writes = 0;
};

// A NODE card of count lines, several of the engine's blocks long, and the
// deck it converts to.
std::pair<std::string, std::string> LongNodeDeck(int count) {
  std::string deck = "*NODE\n", converted = "*NODE\n";
  for (int i = 1; i <= count; ++i) {
    deck += std::to_string(i) + ", 1., 2.5, 3.\n";
    converted += std::to_string(i) + ", 1000., 2500., 3000.\n";
  }
  return {deck, converted};
}

constexpr int LongDeckLines = 60000;

TEST(DeckBulkTest, Convert_FreeCardWithFewerFieldsThanTheLineBefore_ConvertsItsOwn) {
  DeckMap map = ReadMap(BulkMap);
  Converted r = Convert(map, "GRID,1,,1.,2.,3.\nGRID,2,,4.     \nGRID,3,,5.\n");
  EXPECT_EQ(r.out, "GRID,1,,1000.,2000.,3000.\nGRID,2,,4000.     \nGRID,3,,5000.\n") << Messages(r.summary);
  EXPECT_TRUE(r.summary.problems.empty()) << Messages(r.summary);
}

// A table referenced with other magnitudes than at its first reference is
// converted as there, with one warning however often it is.
TEST(DeckBulkTest, Convert_TableReferencedWithOtherMagnitudes_ConvertedAsAtItsFirstReference) {
  DeckMap map = ReadMap(BulkMap);
  ReadDeckMap(
      "style = \"bulk\"\n[[card]]\nname = \"TLOAD2\"\n"
      "fields = [\"-\", \"-\", \"-\", \"-\", { ref = \"table\", as = [\"LENGTH\", \"PRESSURE\"] }]\n",
      "mine.toml", Known, map, false);
  const std::string loads =
      "TLOAD2         1       2                       7\n"
      "TLOAD1         3       4                       7\n"
      "TLOAD1         5       6                       7\n"
      "TLOAD2         7       8                       7\n";
  Converted r = Convert(map, "TABLED1        7\n             2.0    3.+6    ENDT\n" + loads);
  EXPECT_EQ(r.out, "TABLED1        7\n           2000.      3.    ENDT\n" + loads);
  EXPECT_EQ(Messages(r.summary),
            "deck: line 4: TABLE 7 is also referenced at line 3 with other magnitudes; it is converted as there\n");
}

// Under --strict a card not in the map is an error at the first line that
// holds a number as its style reads numbers (a line of keyword-fixed
// without commas in its columns), once a card.
TEST(DeckEngineTest, Convert_StrictAndAnUnknownCard_ErrorAtItsFirstNumberOnly) {
  const DeckMap keyword = ReadMap(KeywordMap), bulk = ReadMap(BulkMap), fixed = ReadMap(FixedMap);
  const char* const atLine2 =
      "card not in the map: line 2: the card \"SURFACE\" is not in the map and holds numbers (--strict)\n";
  const struct {
    const DeckMap* map;
    const char* deck;
    const char* messages;
  } cases[] = {
      {&keyword, "*SURFACE\n7\n2.5, 3.5\n", atLine2},
      {&keyword, "*SURFACE\ntitle     2.5\n2.1+11\n", ""},
      {&fixed, "*SURFACE\n         1    7850.0\n", atLine2},
      {&fixed, "*SURFACE\n7         steel\n", atLine2},
      {&fixed, "*SURFACE\n     infinity\n", ""},
      {&bulk, "FOO     ABC     2.1+11\n+       1.\n",
       "card not in the map: line 1: the card \"FOO\" is not in the map and holds numbers (--strict)\n"},
  };
  DeckOptions options;
  options.strict = true;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.deck);
    Converted r = Convert(*c.map, c.deck, options);
    EXPECT_EQ(Messages(r.summary), c.messages);
    EXPECT_EQ(r.summary.badLines, *c.messages ? 1 : 0);
  }
}

// An error names its line and field (bulk fields numbered from the first
// after the card's name); a value whose result is past the range of a
// double is one.
TEST(DeckEngineTest, Convert_FieldErrors_NameLineAndFieldAndStopTheOutput) {
  Converted bulk = Convert(ReadMap(BulkMap), "GRID           1       0      1.      x.\nGRID,2,,1.\n");
  EXPECT_EQ(bulk.out, "");
  EXPECT_EQ(Messages(bulk.summary), "not a number: line 1, field 4 (GRID): \"x.\" is not a number\n");
  Converted huge = Convert(ReadMap(KeywordMap), "*NODE\n1, 1e306\n2, 1.\n");
  EXPECT_EQ(huge.out, "*NODE\n");
  EXPECT_EQ(huge.summary.badLines, 1);
  ASSERT_EQ(huge.summary.problems.size(), 1u);
  const std::string& message = huge.summary.problems[0].message;
  EXPECT_EQ(message.rfind("line 2, field 2 (NODE): 1000000", 0), 0u) << message;
  EXPECT_NE(message.find(" converts past the range of a double"), std::string::npos) << message;
}

// Every bad line is counted; the first MaxReportedProblems errors are
// reported, up to the last of them.
TEST(DeckEngineTest, Convert_ManyBadLines_TheFirstMaxReportedProblemsReported) {
  DeckMap map = ReadMap(KeywordMap);
  for (long long count : {MaxReportedProblems, MaxReportedProblems + 2}) {
    std::string deck = "*NODE\n";
    for (long long i = 0; i < count; ++i) deck += "1, x\n";
    Converted r = Convert(map, deck);
    EXPECT_EQ(r.summary.badLines, count);
    EXPECT_EQ(static_cast<long long>(r.summary.problems.size()), MaxReportedProblems) << count;
  }
}

// The cards in the order first seen, the lines and fields each converted
// (from the deck's first line on), those with nothing converted, the cards
// without a map, however often, and the files included.
TEST(DeckEngineTest, DeckSummaryText_CardsUnknownAndIncluded_InTheOrderFirstSeen) {
  Converted r = Convert(ReadMap(KeywordMap),
                        "*EXPANSION, ZERO=293.15\n*NODE\n*SURFACE\n*CLOAD\n*SURFACE\n*INCLUDE, INPUT='a b.inp'\n");
  EXPECT_EQ(DeckSummaryText(r.summary),
            "  EXPANSION: 1 line, 1 field converted\n"
            "  known, nothing to convert: NODE, CLOAD, INCLUDE\n"
            "  not in the map, passed unchanged: SURFACE, 2 times, first at line 3\n"
            "  included at line 6: \"a b.inp\" (not followed: convert it on its own)\n");
}

// The file an include names, without the quotes around it.
TEST(DeckEngineTest, Convert_Include_NamesItsFileWithoutQuotes) {
  const DeckMap keyword = ReadMap(KeywordMap), bulk = ReadMap(BulkMap);
  const struct {
    const DeckMap* map;
    const char* deck;
    const char* file;
  } cases[] = {
      {&bulk, "INCLUDE 'sub.bdf'\n", "sub.bdf"},
      {&keyword, "*INCLUDE, INPUT=\"a.inp\"\n", "a.inp"},
      {&keyword, "*INCLUDE, INPUT=''\n", ""},
      {&keyword, "*INCLUDE, INPUT='\n", "'"},
      {&keyword, "*INCLUDE, INPUT=\"a.inp'\n", "\"a.inp'"},
  };
  for (const auto& c : cases) {
    Converted r = Convert(*c.map, c.deck);
    ASSERT_EQ(r.summary.includes.size(), 1u) << c.deck;
    EXPECT_EQ(r.summary.includes[0], (std::pair<long long, std::string>(1, c.file))) << c.deck;
  }
}

// Fixed fields are listed with their columns, and a zero of a free field
// with its own text; a value that cannot be written ends the list before
// its line.
TEST(DeckFixedTest, Convert_Explain_ColumnsZerosAndTheFirstError) {
  DeckOptions options;
  options.explain = true;
  const std::string header = "line\tfield\tcolumns\tcard\tmagnitude\tvalue\tresult\n";
  Converted fixed = Convert(ReadMap(FixedMap), "*NODE\n       1             0.0             1.5\n", options);
  EXPECT_EQ(fixed.out, header + "2\t2\t9-24\tNODE\tLENGTH\t0.0\t0.\n2\t3\t25-40\tNODE\tLENGTH\t1.5\t1500.\n");
  Converted free = Convert(ReadMap(KeywordMap), "*NODE\n1, 0.0, 1.5\n", options);
  EXPECT_EQ(free.out, header + "2\t2\t-\tNODE\tLENGTH\t0.0\t0.0\n2\t3\t-\tNODE\tLENGTH\t1.5\t1500.\n");
  DeckMap narrow = ReadMap("style = \"keyword-fixed\"\n[[card]]\nname = \"N\"\nwidths = [3]\nfields = [\"LENGTH\"]\n");
  Converted r = Convert(narrow, "*N\n  1\n-9.\n  2\n", options);
  EXPECT_EQ(r.out, header + "2\t1\t1-3\tN\tLENGTH\t1\t1E3\n");
  EXPECT_EQ(r.summary.badLines, 1);
  EXPECT_EQ(r.summary.linesWritten, 2);
}

// A deck of several blocks: each block converted with one call a magnitude
// (not one a line) and written once, in order.
TEST(DeckEngineTest, Convert_DeckOfSeveralBlocks_OneCallAMagnitudeEachBlock) {
  auto [deck, converted] = LongNodeDeck(LongDeckLines);
  CountingUnits units;
  DeckStringInput in(deck);
  DeckStringOutput out;
  DeckSummary summary = ConvertDeck(ReadMap(KeywordMap), units, in, out, {});
  EXPECT_TRUE(out.text == converted) << Messages(summary);
  EXPECT_EQ(summary.linesWritten, LongDeckLines + 1);
  EXPECT_GT(units.calls["LENGTH"], 2) << "the deck fits one block";
  EXPECT_LE(units.calls["LENGTH"], 1 + static_cast<int>(deck.size() / 65536));
}

// A conversion that fails after the magnitudes were probed: nothing is
// written, and the run says why.
TEST(DeckEngineTest, Convert_ConversionFailsOnTheValues_NothingWritten) {
  CountingUnits units(2);
  DeckStringInput in("*NODE\n1, 1., 2., 3.\n");
  DeckStringOutput out;
  DeckSummary summary = ConvertDeck(ReadMap(KeywordMap), units, in, out, {});
  EXPECT_TRUE(summary.convertFailed);
  EXPECT_EQ(out.text, "");
  EXPECT_EQ(summary.linesWritten, 0);
  EXPECT_EQ(Messages(summary), "library: values of LENGTH could not be converted\n");
}

// A write that fails, the deck's first or the list's heading: one error,
// and nothing written after it even when the output would take it.
TEST(DeckEngineTest, Convert_OutputFails_OneErrorAndNothingWrittenAfter) {
  std::string deck = LongNodeDeck(LongDeckLines).first;
  for (bool explain : {false, true}) {
    SCOPED_TRACE(explain ? "explain" : "deck");
    TestUnits units;
    DeckStringInput in(deck);
    FirstWriteFails out;
    DeckOptions options;
    options.explain = explain;
    DeckSummary summary = ConvertDeck(ReadMap(KeywordMap), units, in, out, options);
    EXPECT_TRUE(summary.writeFailed);
    EXPECT_TRUE(out.text.empty()) << out.text.size() << " bytes written";
    EXPECT_EQ(Messages(summary), "output: standard output could not be written\n");
  }
}

std::FILE* FileHolding(const std::string& text) {
  std::FILE* file = std::tmpfile();
  if (file && (std::fwrite(text.data(), 1, text.size(), file) != text.size() || std::fseek(file, 0, SEEK_SET) != 0)) {
    std::fclose(file);
    return nullptr;
  }
  return file;
}

// A deck with references read twice from a file: by seeking, or from the
// copy kept as a stream that cannot seek is first read (one made for an
// empty stream too).
TEST(DeckFilesTest, FileInput_DeckReadTwice_BySeekingOrFromItsCopy) {
  DeckMap map = ReadMap(FixedMap);
  const std::string load = "*LOAD_NODE_POINT\n         1         3         7\n*DEFINE_CURVE\n         7\n";
  const struct {
    std::string deck, converted;
  } cases[] = {
      {load + "                 2.0                 1.0\n", load + "                 2.0               1.E-6\n"},
      {"", ""},
  };
  for (const auto& c : cases) {
    for (bool seekable : {true, false}) {
      SCOPED_TRACE(c.deck + (seekable ? "seekable" : "not seekable"));
      std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(FileHolding(c.deck), std::fclose);
      ASSERT_TRUE(file);
      DeckFileInput in(file.get(), seekable);
      TestUnits units;
      DeckStringOutput out;
      DeckSummary summary = ConvertDeck(map, units, in, out, {});
      EXPECT_EQ(out.text, c.converted);
      EXPECT_FALSE(summary.readFailed) << Messages(summary);
    }
  }
}

// A file in the temporary folder holding text, opened as asked, removed
// at the end.
class TemporaryFile {
public:
  TemporaryFile(const char* name, const std::string& text)
      : _Path(std::filesystem::temp_directory_path() /
              (std::string("zavfmt-deck-engine-") + name + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    auto file = Open("wb");
    _Made = file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  }
  ~TemporaryFile() {
    std::error_code ignored;
    std::filesystem::remove(_Path, ignored);
  }
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  bool Made() const { return _Made; }
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> Open(const char* mode) const {
    return {std::fopen(_Path.string().c_str(), mode), std::fclose};
  }

private:
  std::filesystem::path _Path;
  bool _Made = false;
};

// A stream that cannot be read fails the input, which then cannot rewind.
TEST(DeckFilesTest, FileInput_StreamThatCannotBeRead_FailsAndCannotRewind) {
#ifdef _WIN32
  GTEST_SKIP() << "the C runtime of Windows reads nothing from a stream opened for writing, and says no error";
#endif
  TemporaryFile temporary("write-only", "*NODE\n1, 1.\n");
  ASSERT_TRUE(temporary.Made());
  auto writeOnly = temporary.Open("ab");
  ASSERT_TRUE(writeOnly);
  DeckFileInput in(writeOnly.get(), true);
  char buffer[16];
  EXPECT_EQ(in.Read(buffer, sizeof buffer), 0u);
  EXPECT_TRUE(in.Failed());
  EXPECT_FALSE(in.Rewind());
}

// The output takes all it is given into its file, or fails on a stream
// that cannot be written.
TEST(DeckFilesTest, FileOutput_WritesAllOrFails) {
  TemporaryFile temporary("read-only", "");
  ASSERT_TRUE(temporary.Made());
  auto readOnly = temporary.Open("rb");
  ASSERT_TRUE(readOnly);
  EXPECT_FALSE(DeckFileOutput(readOnly.get()).Write("*NODE\n", 6));
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::tmpfile(), std::fclose);
  ASSERT_TRUE(file);
  const std::string text = "*NODE\n1, 1000.\n";
  EXPECT_TRUE(DeckFileOutput(file.get()).Write(text.data(), text.size()));
  std::string back(text.size() + 1, '\0');
  std::rewind(file.get());
  back.resize(std::fread(back.data(), 1, back.size(), file.get()));
  EXPECT_EQ(back, text);
}

// A product or quotient of magnitudes, each with a power of one or two
// digits; anything else is one name. The parts replace what the list held.
TEST(DeckUnits, SplitCompositeMagnitude_productsQuotientsAndPowers_giveTheirParts) {
  using Parts = std::vector<std::pair<std::string, int>>;
  const struct {
    const char* text;
    bool composite;
    Parts parts;
  } cases[] = {
      {"FORCE*LENGTH^2/TIME", true, {{"FORCE", 1}, {"LENGTH", 2}, {"TIME", -1}}},
      {"MASS/LENGTH^12", true, {{"MASS", 1}, {"LENGTH", -12}}},
      {"LENGTH^123", false, {}},
      {"LENGTH^", false, {}},
      {"LENGTH^x", false, {}},
      {"LENGTH^0", false, {}},
      {"LENGTH", false, {}},
  };
  Parts parts{{"LEFT OVER", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitCompositeMagnitude(c.text, parts), c.composite);
    if (c.composite) {
      EXPECT_EQ(parts, c.parts);
    }
  }
}

// A product's factor is the product of its parts' factors; a part the
// converter fails on, or one with an offset, fails the whole conversion
// and leaves the values as they were.
TEST(DeckUnits, DeckConversionUnits_compositeMagnitude_convertsOrFailsWhole) {
  ZAVPtr<ZAVFmtUnitsConverter> converter(new ZAVFmtUnitsConverter, ZAVAdopt);
  ZAVListValZAVUnicodeString magnitudes, units;
  magnitudes.Append("LENGTH");
  units.Append("mm");
  magnitudes.Append("TEMPRTRE");
  units.Append("degC");
  ASSERT_EQ(converter->SetBaseMagnitudesUnits(magnitudes, units), S_OK);
  Conversion conversion;
  conversion.to = converter.Get();
  DeckConversionUnits deckUnits(conversion);
  const struct {
    const char* magnitude;
    bool converts;
    double value;
  } cases[] = {
      {"LENGTH*LENGTH", true, 2e6},    {"FORCE/LENGTH^2", true, 2e-3}, {"LENGTH/NO_SUCH_MAGNITUDE", false, 2.0},
      {"LENGTH*TEMPRTRE", false, 2.0}, {"LENGTH*LENGTH", true, 2e6},  // the second time from the factors kept
  };
  for (const auto& c : cases) {
    double value = 2.0;
    EXPECT_EQ(deckUnits.Convert(c.magnitude, &value, 1), c.converts) << c.magnitude;
    EXPECT_DOUBLE_EQ(value, c.value) << c.magnitude;
  }
}

// Blanks and tabs on either side go, those inside stay.
TEST(DeckStyle, TrimBlanks_blanksOnEitherSide_areDropped) {
  const struct {
    const char* text;
    const char* trimmed;
  } cases[] = {{"", ""}, {" \t ", ""}, {" \tA B\t ", "A B"}, {"A", "A"}, {"\tA", "A"}, {"A ", "A"}};
  for (const auto& c : cases) {
    EXPECT_EQ(TrimBlanks(c.text), c.trimmed) << c.text;
    EXPECT_EQ(IsBlankText(c.text), *c.trimmed == '\0') << c.text;
  }
}

}  // namespace
}  // namespace ZAVFmtUnitsTool

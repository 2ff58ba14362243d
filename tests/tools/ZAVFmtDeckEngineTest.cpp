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

#include <map>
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
      // Each table of a map has its keys checked, wherever it stands.
      {"style = \"keyword\"\n[[card]]\nname = \"C\"\ntarget = { kind = \"curve\", id = 1, name = \"C\" }\n",
       "test.toml:4: unknown key \"name\""},
      {"style = \"keyword\"\n[[card]]\nname = \"A\"\nlines = [{ fields = [\"-\"], width = [8] }]\n",
       "test.toml:4: unknown key \"width\""},
      {"style = \"keyword\"\n[[card]]\nname = \"A\"\nfields = [{ ref = \"curve\", as = [\"TIME\"], at = 2 }]\n",
       "test.toml:4: unknown key \"at\""},
      {"style = \"keyword\"\n[[card]]\nname = \"A\"\nselect = { field = 2, defualt = \"X\" }\n",
       "test.toml:4: unknown key \"defualt\""},
      {"style = \"keyword\"\n[[card]]\nname = \"A\"\nselect = { field = 2 }\n[card.layout.X]\nfeilds = []\n",
       "test.toml:6: unknown key \"feilds\""},
      {"style = \"keyword-fixed\"\n[[card]]\nname = \"A\"\nwidths = [8, 0]\n",
       "test.toml:4: a width must be an integer of at least 1"},
      // Not ASCII on the first line, and after a # inside a string.
      {"style = \"keyword\xC3\xA9\"\n", "test.toml:1: a character that is not ASCII outside a comment"},
      {"style = \"keyword\"\n[[card]]\nname = \"N#\xC3\xA9\"\n",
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

TEST(DeckMapTest, ReadDeckMap_EachCardAndLayout_NamesTheFileAndLineThatGaveIt) {
  DeckMap map = ReadMap(KeywordMap);
  ReadDeckMap("style = \"keyword\"\n\n[[card]]\nname = \"NODE\"\nfields = [\"-\"]\n", "mine.toml", Known, map, false);
  const DeckCard* node = map.Find("NODE");
  const DeckCard* elastic = map.Find("ELASTIC");
  ASSERT_TRUE(node && elastic);
  EXPECT_EQ(node->file + ":" + std::to_string(node->line), "mine.toml:3");
  EXPECT_EQ(elastic->file + ":" + std::to_string(elastic->line), "test.toml:12");
  ASSERT_EQ(elastic->layout.choices.size(), 2u);
  EXPECT_EQ(elastic->layout.choices[0].line, 15);
  EXPECT_EQ(elastic->layout.choices[1].line, 17);
}

TEST(DeckMapTest, ReadDeckMap_IncludeTrue_TheCardNamesAFileTheDeckIncludes) {
  DeckMap map = ReadMap(
      "style = \"keyword\"\n[[card]]\nname = \"READ\"\ninclude = true\n"
      "[[card]]\nname = \"NSET\"\ninclude = false\n");
  Converted r = Convert(map, "*READ, INPUT=part.inp\n*NSET, INPUT=set.inp\n1, 2\n");
  EXPECT_EQ(r.out, "*READ, INPUT=part.inp\n*NSET, INPUT=set.inp\n1, 2\n");
  ASSERT_EQ(r.summary.includes.size(), 1u);
  EXPECT_EQ(r.summary.includes[0], std::make_pair(1LL, std::string("part.inp")));
}

// The case chosen for each text: the first that matches in the order of the
// file (here the default stands before a range it would hide).
TEST(DeckMapTest, Choose_CasesOfEveryKind_FirstThatMatchesInTheFileWins) {
  DeckMap map = ReadMap(R"(style = "keyword"
[[card]]
name = "C"
select = { field = 1 }
[card.layout."B?"]
fields = []
[card.layout."*.?"]
fields = []
[card.layout."L*"]
fields = []
[card.layout."10-20"]
fields = []
[card.layout.default]
fields = []
[card.layout."1-3"]
fields = []
[[card]]
name = "D"
select = { field = 1 }
[card.layout.A]
fields = []
[card.layout."1-3"]
fields = []
)");
  const DeckLayout& c = map.Find("C")->layout;
  struct Case {
    std::string text;
    const char* chosen;
  };
  const Case cases[] = {
      {"BX", "B?"},
      {"B", "DEFAULT"},
      {"1.5", "*.?"},
      {"1.25", "DEFAULT"},
      {"15", "10-20"},
      {"2", "DEFAULT"},
      {"X", "DEFAULT"},
      {"L" + std::string(254, 'X'), "L*"},  // a glob matches texts of up to 255 characters
      {"L" + std::string(255, 'X'), "DEFAULT"},
  };
  for (const Case& k : cases) {
    const DeckLayout* chosen = c.Choose(k.text);
    ASSERT_NE(chosen, nullptr) << k.text;
    EXPECT_EQ(c.cases[static_cast<std::size_t>(chosen - c.choices.data())].text, k.chosen) << k.text;
  }
  const DeckLayout& d = map.Find("D")->layout;
  EXPECT_EQ(d.Choose("A"), &d.choices[0]);
  EXPECT_EQ(d.Choose("4"), nullptr);
  EXPECT_EQ(d.Choose("B"), nullptr);
}

TEST(DeckMapTest, DeckCardKey_UpperCaseBlanksTrimmed_InnerBlanksByStyle) {
  struct Case {
    DeckStyle style;
    const char* name;
    const char* key;
  };
  const Case cases[] = {
      {DeckStyle::Keyword, "  Specific \t  heat ", "SPECIFIC HEAT"},
      {DeckStyle::Keyword, "initial conditions", "INITIAL CONDITIONS"},
      {DeckStyle::Keyword, "node", "NODE"},
      {DeckStyle::Bulk, " mat 1\t", "MAT1"},
      {DeckStyle::KeywordFixed, "element shell", "ELEMENTSHELL"},
      {DeckStyle::Bulk, " \t ", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(DeckCardKey(c.style, c.name), c.key) << c.name;
}

TEST(DeckMapTest, DeckMapError_LineUnknown_NamesTheFileAlone) {
  EXPECT_STREQ(DeckMapError("mine.toml", 0, "cannot be read").what(), "mine.toml: cannot be read");
  EXPECT_STREQ(DeckMapError("mine.toml", 1, "unknown key").what(), "mine.toml:1: unknown key");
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

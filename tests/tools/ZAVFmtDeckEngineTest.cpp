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

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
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
  // Changes the values in place. A magnitude missing from the table returns false before any value
  // is touched, which is how the engine learns that a conversion failed.
  bool Convert(const std::string& magnitude, double* values, std::size_t count) override {
    auto found = Affine().find(magnitude);
    if (found == Affine().end()) return false;
    // Works on every element alike, so a block of any count gives what single calls would:
    // PRESSURE 2.1e11 becomes 210000, TEMPRTRE 293.15 becomes 20.
    for (std::size_t i = 0; i < count; ++i) values[i] = found->second.first * values[i] + found->second.second;
    return true;
  }
  // The single table behind both Convert and Known, so a map read with Known can only name
  // magnitudes that these units convert. The factors are written into the expected texts of the
  // tests below; changing one changes those results.
  static const std::map<std::string, std::pair<double, double>>& Affine() {
    static const std::map<std::string, std::pair<double, double>> affine = {
        {"LENGTH", {1000.0, 0.0}},   {"PRESSURE", {1e-6, 0.0}}, {"DENSITY", {1e-12, 0.0}}, {"TEMPRTRE", {1.0, -273.15}},
        {"FORCE", {1.0, 0.0}},       {"TIME", {1.0, 0.0}},      {"ANGLE", {1.0, 0.0}},     {"MOMENT", {1000.0, 0.0}},
        {"ACCELRTN", {1000.0, 0.0}}, {"THRMEXP", {1.0, 0.0}}};
    return affine;
  }
};

// The predicate handed to ReadDeckMap. A name it refuses makes the map an error, as "LENGHT" does
// in the test of bad maps.
bool Known(const std::string& name) { return TestUnits::Affine().count(name) > 0; }

// Reads a first map into an empty DeckMap, which is what the last argument true stands for here;
// the tests that lay a later map over this one call ReadDeckMap themselves with false. A bad map
// throws DeckMapError, which fails the calling test.
DeckMap ReadMap(const std::string& text) {
  DeckMap map;
  ReadDeckMap(text, "test.toml", Known, map, true);
  return map;
}

struct Converted {
  std::string out;
  DeckSummary summary;
};

// Runs one whole conversion with its own units, input and output, so no state passes from one call
// to the next and a test may convert several decks with the same map. Errors in the deck come back
// in the summary, next to whatever was written before them.
Converted Convert(const DeckMap& map, const std::string& deck, DeckOptions options = {}) {
  TestUnits units;
  DeckStringInput in(deck);
  DeckStringOutput out;
  Converted result;
  result.summary = ConvertDeck(map, units, in, out, options);
  result.out = out.text;
  return result;
}

// Joins the problems in their order, one line each as "title: message". An empty text therefore
// means no problem at all, warnings included, and tests can compare the complete list at once.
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

// One deck that mixes line ends, a byte-order mark, odd spacing, lower case names and cards
// outside the map. Only the text of converted numbers may differ in the output; blanks, empty
// fields, comments and the ends of the lines have to come back as they were.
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
  // A result takes its form from the text it replaces: 2.1e11 has a point and gives "210000.", 1e9
  // has none and gives "1000". The two lines of ENGINEERING CONSTANTS repeat, so the third data
  // line is read as pressures again, 3e11 to 300000, while 300 on the second loses 273.15 and
  // gives 26.85.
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
  // Each line of the deck counts, comments and keyword lines too: 16 in all.
  EXPECT_EQ(r.summary.linesWritten, 16);
  std::string text = DeckSummaryText(r.summary);
  EXPECT_NE(text.find("NODE: 1 line, 2 fields converted"), std::string::npos) << text;
  // "NODES:" is a name of its own and does not match NODE by its beginning, so its 1.0 stays as it
  // is and the summary lists the card with its first line.
  EXPECT_NE(text.find("NODES:, 1 time, first at line 14"), std::string::npos) << text;
  EXPECT_NE(text.find("included at line 16: \"more.inp\""), std::string::npos) << text;
}

TEST(DeckKeywordTest, Convert_SelectionByField_ChoosesEachLinesLayout) {
  DeckMap map = ReadMap(KeywordMap);
  // Field 2 picks the layout anew on each line: 2 lies in "1-3" and takes FORCE, whose factor is
  // 1; 5 lies in "4-6" and takes MOMENT, so 10. becomes 10000.; 11 is in neither range and falls
  // to the default, which converts no field.
  Converted r = Convert(map, "*CLOAD\nTIP, 2, 10.\nTIP, 5, 10.\nTIP, 11, 10.\n");
  EXPECT_EQ(r.out, "*CLOAD\nTIP, 2, 10.\nTIP, 5, 10000.\nTIP, 11, 10.\n");
}

TEST(DeckKeywordTest, Convert_KeywordLineContinued_ReadsItsParametersOnTheNextLine) {
  DeckMap map = ReadMap(KeywordMap);
  // The comma that ends the first line continues it, so TYPE on the second line still chooses the
  // layout. Were that line taken as data, the numbers would be read with the ISOTROPIC layout and
  // 2e6 would stay. The 273.15 becomes zero and is written "0." because its text had a point.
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
  // HEADING is outside the map as well but holds only text, so it passes under strict. SURFACE
  // becomes an error at its first line with a number, by which time its keyword line has already
  // been written.
  Converted r = Convert(map, "*NODE\n1, 1., 2., 3.\n*HEADING\ntext only\n*SURFACE\nA, 1.5\n", options);
  EXPECT_EQ(r.out, "*NODE\n1, 1000., 2000., 3000.\n*HEADING\ntext only\n*SURFACE\n");
  EXPECT_EQ(Messages(r.summary),
            "card not in the map: line 6: the card \"SURFACE\" is not in the map and holds numbers (--strict)\n");
}

TEST(DeckKeywordTest, Convert_Explain_ListsEachConvertedField) {
  DeckMap map = ReadMap(KeywordMap);
  DeckOptions options;
  options.explain = true;
  // With explain the output is a table separated by tabs in place of the deck. Field 1 has the
  // slot "-" and is not listed, and free fields have no columns, hence the "-" in that place.
  Converted r = Convert(map, "*NODE\n7, 1., 0.5, 3.\n", options);
  EXPECT_EQ(r.out,
            "line\tfield\tcolumns\tcard\tmagnitude\tvalue\tresult\n"
            "2\t2\t-\tNODE\tLENGTH\t1.\t1000.\n"
            "2\t3\t-\tNODE\tLENGTH\t0.5\t500.\n"
            "2\t4\t-\tNODE\tLENGTH\t3.\t3000.\n");
}

// ---- Reading, passes and the state of a card ----

const char* const BulkCardsMap = R"(style = "bulk"
[[card]]
name = "GRID"
fields = ["-", "-", "LENGTH", "LENGTH", "LENGTH"]
[[card]]
name = "TABLED1"
target = { kind = "table", id = 1 }
until = "ENDT"
fields = ["-", "-", "-", "-", "-", "-", "-", "-"]
repeat = [["$1", "$2"]]
[[card]]
name = "TLOAD1"
fields = ["-", "-", "-", "-", { ref = "table", as = ["TIME", "FORCE"] }]
[[card]]
name = "TLOAD2"
fields = ["-", "-", "-", "-", { ref = "table", as = ["LENGTH", "PRESSURE"] }]
)";

// No references.
const char* const GridMap = "style = \"bulk\"\n[[card]]\nname = \"GRID\"\nfields = [\"-\", \"-\", \"LENGTH\"]\n";

// A deck handed out at most piece bytes a read, as a pipe hands it out; it
// can refuse to go back, or fail once failAt bytes were read. It keeps the
// largest read asked for.
class PiecewiseInput : public DeckInput {
public:
  PiecewiseInput(std::string text, std::size_t piece) : _Text(std::move(text)), _Piece(piece) {}
  // The bytes before failAt are all handed out first; the failure shows on the next read, which
  // returns 0 and sets _Failed. A read at the plain end of the text returns 0 too, and only Failed
  // tells the two apart.
  std::size_t Read(char* buffer, std::size_t size) override {
    largestRead = std::max(largestRead, size);
    if (_At >= failAt) {
      _Failed = true;
      return 0;
    }
    // The smallest of the room given, the piece, what is left of the text and what is left before
    // the failure. With failAt at npos the last one is too large to ever be the limit.
    std::size_t n = std::min({size, _Piece, _Text.size() - _At, failAt - _At});
    std::memcpy(buffer, _Text.data() + _At, n);
    _At += n;
    return n;
  }
  bool Failed() const override { return _Failed; }
  // Counts the attempt and goes back to the start even when it answers false, so a test can see
  // that a refused rewind was tried exactly once.
  bool Rewind() override {
    ++rewinds;
    _At = 0;
    return rewindable;
  }
  // Only records the call. The tests expect it for a map with references, whose deck is read
  // twice, and not for a deck read once.
  void Keep() override { kept = true; }

  bool rewindable = true;
  std::size_t failAt = std::string::npos;
  std::size_t largestRead = 0;
  int rewinds = 0;
  bool kept = false;

private:
  std::string _Text;
  std::size_t _Piece;
  std::size_t _At = 0;
  bool _Failed = false;
};

class CountingOutput : public DeckOutput {
public:
  // Keeps the number of writes beside the text, so a test can tell output written a block at a
  // time from output written line by line.
  bool Write(const char* data, std::size_t size) override {
    text.append(data, size);
    ++writes;
    return true;
  }
  std::string text;
  int writes = 0;
};

// TestUnits, and SHIFTED (a factor and an offset, neither 1 nor 0), that
// keeps each call's magnitude and count and fails the call numbered failAt.
class CountingUnits : public TestUnits {
public:
  // The call is recorded before it can fail, so a failing call stands in the list as well. SHIFTED
  // is handled here because the table of TestUnits does not hold it; all other names go on to
  // TestUnits.
  bool Convert(const std::string& magnitude, double* values, std::size_t count) override {
    calls.emplace_back(magnitude, count);
    // Calls are numbered from 0, so the first call has size 1 and fails when failAt is 0. At npos
    // the sum wraps to 0, which the size can no longer be after the entry just added, and no call
    // fails.
    if (calls.size() == failAt + 1) return false;
    if (magnitude != "SHIFTED") return TestUnits::Convert(magnitude, values, count);
    for (std::size_t i = 0; i < count; ++i) values[i] = 0.001 * values[i] + 1.0;
    return true;
  }
  std::vector<std::pair<std::string, std::size_t>> calls;
  std::size_t failAt = std::string::npos;
};

// Like ReadMap, with SHIFTED accepted as one more magnitude. Such a map needs CountingUnits to
// convert it, since TestUnits returns false for that name.
DeckMap ReadShiftedMap(const std::string& text) {
  DeckMap map;
  ReadDeckMap(
      text, "test.toml", [](const std::string& name) { return Known(name) || name == "SHIFTED"; }, map, true);
  return map;
}

// The search goes on behind the text just put in, so a replacement that contains the text sought
// is not replaced again. The text sought must not be empty: it would be found at each new position
// and the loop would not end.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// Line ends of every kind, an empty first line and a last line without
// its end, in pieces that cut lines anywhere.
TEST(DeckReadTest, Convert_InputInPieces_ReadsTheLinesOfTheWholeDeck) {
  DeckMap map = ReadMap(KeywordMap);
  // Six lines in 50 bytes. The last has no line end and must not be given one, and the two empty
  // lines count like the others.
  const std::string deck = "\n*NODE\r\n1, 1., 2., 3.\r\n\n** a comment\n2, 4., 5., 6.";
  // Pieces of one byte part every "\r\n" between two reads, while 64 is more than the deck holds,
  // so it can come in one read. All sizes must give the same lines.
  const std::size_t pieces[] = {1, 2, 3, 5, 8, 64};
  for (std::size_t piece : pieces) {
    SCOPED_TRACE(piece);
    CountingUnits units;
    PiecewiseInput in(deck, piece);
    CountingOutput out;
    DeckSummary summary = ConvertDeck(map, units, in, out, {});
    EXPECT_EQ(out.text, "\n*NODE\r\n1, 1000., 2000., 3000.\r\n\n** a comment\n2, 4000., 5000., 6000.");
    EXPECT_EQ(summary.lines, 6);
    EXPECT_EQ(summary.linesWritten, 6);
  }
}

// A deck of many blocks is read through a buffer of one block and written
// and converted a block at a time, whatever its size; a line longer than a
// block grows the buffer to it.
TEST(DeckReadTest, Convert_DeckOfManyBlocks_ReadConvertedAndWrittenABlockAtATime) {
  // 262144 bytes. The limits on reads and writes below are reckoned from this value, so it has to
  // stay equal to the block that the engine uses.
  constexpr std::size_t Block = std::size_t(1) << 18;  // the engine's block
  DeckMap map = ReadMap(KeywordMap);
  std::string deck = "*NODE\n";
  while (deck.size() < 5 * Block / 2) deck += std::to_string(deck.size()) + ", 1.5, 2.5, 3.5\n";
  // Each line differs only in its leading number, which is not converted, so replacing the common
  // tail gives the whole expected deck. The deck itself is about two and a half blocks long.
  const std::string expected = Replaced(deck, ", 1.5, 2.5, 3.5\n", ", 1500., 2500., 3500.\n");
  CountingUnits units;
  PiecewiseInput in(deck, 100000);
  CountingOutput out;
  DeckSummary summary = ConvertDeck(map, units, in, out, {});
  EXPECT_TRUE(out.text == expected) << Messages(summary);
  // The input hands out at most 100000 bytes at once, but it notes the size asked for. A reader
  // that took room for the whole deck would show here.
  EXPECT_LE(in.largestRead, Block);
  EXPECT_GE(out.writes, 2);
  // The limit goes by the size of the deck read: 655360 bytes or slightly more make 2 + 1 = 3
  // writes. The converted text is longer, as each line gains six characters, so writes cut by the
  // size of the output could exceed it.
  EXPECT_LE(static_cast<std::size_t>(out.writes), deck.size() / Block + 1);
  // One call a block, after the probe of each magnitude.
  ASSERT_EQ(units.calls.size(), map.magnitudes.size() + static_cast<std::size_t>(out.writes));
  std::size_t values = 0;
  for (std::size_t i = 0; i < units.calls.size(); ++i) {
    if (i < map.magnitudes.size()) {
      // The first calls are the probes, one for each magnitude in the order of the map and with
      // two values each; two points are enough to find both a factor and an offset.
      EXPECT_EQ(units.calls[i], std::make_pair(map.magnitudes[i], std::size_t(2)));
      continue;
    }
    EXPECT_EQ(units.calls[i].first, "LENGTH");
    values += units.calls[i].second;
  }
  // Three coordinates on each line but the first, which is the keyword line. Together with the
  // number of calls this shows that every value was converted once, none twice at the border of
  // two blocks.
  EXPECT_EQ(values, 3 * static_cast<std::size_t>(summary.lines - 1));

  // A comment of 524299 bytes, more than two blocks, between two data lines. The line after it
  // must still be converted, so the state of the card has to survive the growth of the buffer.
  const std::string longLine = "** " + std::string(2 * Block + 7, 'x') + "\n";
  const std::string lines = "*NODE\n1, 1., 2., 3.\n" + longLine + "2, 1., 2., 3.\n";
  PiecewiseInput longIn(lines, 100000);
  CountingOutput longOut;
  ConvertDeck(map, units, longIn, longOut, {});
  EXPECT_TRUE(longOut.text == "*NODE\n1, 1000., 2000., 3000.\n" + longLine + "2, 1000., 2000., 3000.\n");
}

// A keyword deck without references is read once (from a stream that
// cannot go back), a bulk deck twice; a failure of the input or of a
// conversion is reported, and the output holds only whole lines read
// before it.
TEST(DeckReadTest, Convert_InputOrConversionFails_ReportedWithWholeLinesOnly) {
  // The keyword map has no references and its deck is read in one pass. The bulk map has loads
  // that refer to tables, so its deck is read twice, even though the deck used here holds no load.
  DeckMap keyword = ReadMap(KeywordMap);
  DeckMap bulk = ReadMap(BulkCardsMap);
  const std::string nodes = "*NODE\n1, 1., 2., 3.\n2, 1., 2., 3.\n";
  const std::string grid = "GRID           1       0      1.      2.      3.\n";
  const struct {
    const char* name;
    const DeckMap& map;
    std::string deck;
    bool rewindable;
    // failAt counts bytes of the input and failCall counts calls of the units from 0; npos in
    // either means no failure.
    std::size_t failAt, failCall;
    std::string out, messages;
    bool kept, readFailed, convertFailed;
  } cases[] = {
      {"one pass, cannot rewind", keyword, nodes, false, std::string::npos, std::string::npos,
       "*NODE\n1, 1000., 2000., 3000.\n2, 1000., 2000., 3000.\n", "", false, false, false},
      {"two passes, cannot rewind", bulk, grid, false, std::string::npos, std::string::npos, "",
       "input/output: the deck could not be read a second time\n", true, true, false},
      {"read fails", keyword, nodes, true, 20, std::string::npos, "*NODE\n1, 1000., 2000., 3000.\n",
       "input/output: the deck could not be read to its end\n", false, true, false},
      {"probe fails", keyword, nodes, true, std::string::npos, 0, "",
       "library: values of LENGTH could not be converted\n", false, false, true},
      {"block fails", keyword, nodes, true, std::string::npos, keyword.magnitudes.size(), "",
       "library: values of LENGTH could not be converted\n", false, false, true},
  };
  // The failing read is set at byte 20, just behind "*NODE\n" (6 bytes) and the first data line
  // (14), so these two lines come out whole. The failing block is call number magnitudes.size(),
  // the first after the probes; its keyword line is not written either, since the block is written
  // only once its values are converted.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CountingUnits units;
    units.failAt = c.failCall;
    PiecewiseInput in(c.deck, 7);
    in.rewindable = c.rewindable;
    in.failAt = c.failAt;
    CountingOutput out;
    DeckSummary summary = ConvertDeck(c.map, units, in, out, {});
    EXPECT_EQ(out.text, c.out);
    EXPECT_EQ(Messages(summary), c.messages);
    EXPECT_EQ(in.kept, c.kept);
    // A deck to be read twice is rewound once, even when the input refuses; one read in a single
    // pass is never rewound, which is why it can come from a pipe.
    EXPECT_EQ(in.rewinds, c.kept ? 1 : 0);
    EXPECT_EQ(summary.readFailed, c.readFailed);
    EXPECT_EQ(summary.convertFailed, c.convertFailed);
  }
}

// The digits of a converted value are counted on the largest of its terms:
// the value scaled, the offset, the result.
TEST(DeckKeywordTest, Convert_FactorAndOffset_DigitsCountedOnTheLargestTerm) {
  // The value scaled is 1000.0000001234, the offset 1 and the result 1001.0000001234, the largest
  // of the three. Twelve digits counted on it end at the eighth decimal, so the trailing 34 is
  // dropped.
  DeckMap map = ReadShiftedMap("style = \"keyword\"\n[[card]]\nname = \"S\"\nfields = [\"SHIFTED\"]\n");
  CountingUnits units;
  DeckStringInput in("*S\n1000000.0001234\n");
  CountingOutput out;
  ConvertDeck(map, units, in, out, {});
  EXPECT_EQ(out.text, "*S\n1001.00000012\n");
}

// LOADS has no default layout, so a value of field 2 outside "1-3" finds nothing. CURVE carries
// its id in field 2 of its first line, and LOAD refers to it by that id, which makes each deck
// converted with this map a deck read twice.
const char* const KeywordCardsMap = R"(style = "keyword"
[[card]]
name = "NODE"
fields = ["-", "LENGTH", "LENGTH", "LENGTH"]
[[card]]
name = "ELASTIC"
select = { parameter = "TYPE", default = "ISOTROPIC" }
[card.layout.ISOTROPIC]
fields = ["PRESSURE"]
[card.layout."ENGINEERING CONSTANTS"]
fields = ["PRESSURE", "PRESSURE"]
[[card]]
name = "LOADS"
select = { field = 2 }
[card.layout."1-3"]
fields = ["-", "-", "FORCE"]
[[card]]
name = "TABLE"
lines = [["-", "LENGTH"]]
repeat = [["PRESSURE", "PRESSURE"]]
until = "END"
[[card]]
name = "CURVE"
target = { kind = "curve", id = 2 }
lines = [["-", "-"], ["$1", "$2"]]
[[card]]
name = "LOAD"
fields = [{ ref = "curve", as = ["LENGTH", "PRESSURE"] }]
)";

// What a card's lines are taken as: by its keyword line (continued, or with
// a parameter the map lacks), by a field, by its record and its end, by the
// curve its record names.
TEST(DeckKeywordTest, Convert_CardsLines_TakenByTheirCardsState) {
  DeckMap map = ReadMap(KeywordCardsMap);
  // In the TABLE case the line END closes the record, so "5, 6." is a first line again and gives
  // 6000., while the lines in between are pressures. In the CURVE case id 7 is taken as LENGTH and
  // PRESSURE, so 0.5 and 2e6 become 500. and 2; the second record has no id, nothing can refer to
  // it, and it passes unchanged.
  const struct {
    const char* name;
    std::string deck, out, summary;
  } cases[] = {
      {"numbers before the first keyword", "1, 2.5\n*NODE\n1, 1., 2., 3.\n", "1, 2.5\n*NODE\n1, 1000., 2000., 3000.\n",
       "  NODE: 1 line, 3 fields converted\n"},
      {"a byte-order mark before the keyword", "\xEF\xBB\xBF*NODE\n1, 1., 2., 3.\n",
       "\xEF\xBB\xBF*NODE\n1, 1000., 2000., 3000.\n", "  NODE: 1 line, 3 fields converted\n"},
      {"parameters on the next line, from its start", "*ELASTIC,\nTYPE=ENGINEERING CONSTANTS\n1e6, 2e6\n",
       "*ELASTIC,\nTYPE=ENGINEERING CONSTANTS\n1, 2\n", "  ELASTIC: 1 line, 2 fields converted\n"},
      {"a parameter's value the map lacks", "*ELASTIC, TYPE=HYPER\n1e6, 2e6\n3e6\n*ELASTIC\n1e6, 2e6\n",
       "*ELASTIC, TYPE=HYPER\n1e6, 2e6\n3e6\n*ELASTIC\n1, 2e6\n",
       "  ELASTIC: 1 line, 1 field converted\n"
       "  not in the map, passed unchanged: ELASTIC (TYPE=HYPER), 1 time, first at line 1\n"},
      {"a field's value the map lacks", "*LOADS\nA, 2, 5.\nA, 7, 5.\nA, 7, 5.\n",
       "*LOADS\nA, 2, 5.\nA, 7, 5.\nA, 7, 5.\n",
       "  known, nothing to convert: LOADS\n"
       "  not in the map, passed unchanged: LOADS (field 2 \"7\"), 2 times, first at line 3\n"},
      {"a record ended by its field", "*TABLE\n1, 2.\n3e6, 4e6\nEND\n5, 6.\n7e6, 8e6\n",
       "*TABLE\n1, 2000.\n3, 4\nEND\n5, 6000.\n7, 8\n", "  TABLE: 4 lines, 6 fields converted\n"},
      {"records of a curve, the second without its id", "*LOAD\n7\n*CURVE\n1, 7\n0.5, 2e6\n2\n0.5, 2e6\n",
       "*LOAD\n7\n*CURVE\n1, 7\n500., 2\n2\n0.5, 2e6\n",
       "  CURVE: 1 line, 2 fields converted\n  known, nothing to convert: LOAD\n"},
      {"read twice, numbers before the first keyword", "1, 1., 2., 3.\n*LOAD\n7\n*NODE\n",
       "1, 1., 2., 3.\n*LOAD\n7\n*NODE\n", "  known, nothing to convert: LOAD, NODE\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases run under strict and still expect no message: a known card whose parameter or
    // field has a value without a layout is listed in the summary, and numbers before the first
    // keyword belong to no card.
    DeckOptions strict;
    strict.strict = true;
    Converted r = Convert(map, c.deck, strict);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(DeckSummaryText(r.summary), c.summary);
    EXPECT_EQ(Messages(r.summary), "");
  }
}

// A reference that cards give different magnitudes is converted as the
// first gives them, and reported.
TEST(DeckBulkTest, Convert_TableReferencedWithOtherMagnitudes_ConvertedAsFirstAndReported) {
  // TLOAD1 comes first and gives TIME and FORCE, both with factor 1, so the numbers of the table
  // keep their very text. By the magnitudes of TLOAD2 the same line would hold 1000. and 1.
  DeckMap map = ReadMap(BulkCardsMap);
  const std::string deck =
      "TLOAD1         1       2                       7\n"
      "TLOAD2         3       2                       7\n"
      "TABLED1        7\n"
      "             0.0     0.0     1.0   1.+6    ENDT\n";
  Converted r = Convert(map, deck);
  EXPECT_EQ(r.out,
            "TLOAD1         1       2                       7\n"
            "TLOAD2         3       2                       7\n"
            "TABLED1        7\n"
            "             0.0     0.0     1.0   1.+6    ENDT\n");
  EXPECT_EQ(Messages(r.summary),
            "deck: line 2: TABLE 7 is also referenced at line 1 with other magnitudes; it is converted as there\n");
}

// The lines before BEGIN BULK pass as they are, with a map of references
// or without; without BEGIN BULK every line is bulk data.
TEST(DeckBulkTest, Convert_LinesBeforeBeginBulk_PassAsTheyAre) {
  // GridMap converts only the first coordinate and BulkCardsMap all three, so the expected text
  // also tells which map was at work.
  DeckMap once = ReadMap(GridMap);
  DeckMap twice = ReadMap(BulkCardsMap);
  const std::string grid = "GRID           1       0      1.      2.      3.\n";
  const std::string converted = "GRID           1       0   1000.      2.      3.\n";
  const std::string twiceConverted = "GRID           1       0   1000.   2000.   3000.\n";
  const std::string load = "TLOAD1         1       2                       7\n";
  const struct {
    const char* name;
    const DeckMap& map;
    std::string deck, out;
  } cases[] = {
      {"no references", once, "SOL 101\nCEND\n" + grid + "  begin bulk\n" + grid + "ENDDATA\n",
       "SOL 101\nCEND\n" + grid + "  begin bulk\n" + converted + "ENDDATA\n"},
      {"references", twice, "SOL 101\nCEND\n" + load + grid + "BEGIN BULK\n" + grid + "ENDDATA\n",
       "SOL 101\nCEND\n" + load + grid + "BEGIN BULK\n" + twiceConverted + "ENDDATA\n"},
      {"no BEGIN BULK", once, "\xEF\xBB\xBF" + grid + grid, "\xEF\xBB\xBF" + converted + converted},
  };
  // The GRID before BEGIN BULK has the same text as the one after it and must stay, even where the
  // marker is written in lower case behind blanks. The byte-order mark in the last case must not
  // hide the name of the first card.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Converted r = Convert(c.map, c.deck);
    EXPECT_EQ(r.out, c.out);
    // SOL and CEND are not reported as cards missing from the map, and the load standing before
    // BEGIN BULK is not counted as a card: neither is bulk data.
    EXPECT_TRUE(r.summary.unknown.empty()) << DeckSummaryText(r.summary);
    ASSERT_EQ(r.summary.cards.size(), 1u);
    EXPECT_EQ(r.summary.cards[0].name, "GRID");
  }
}

// A card not in the map is reported by its name and first line, and under
// --strict it is an error when it holds numbers; INCLUDE names its file,
// quoted or not.
TEST(DeckBulkTest, Convert_CardsNotInTheMapAndIncludes_ReportedByNameAndLine) {
  DeckMap map = ReadMap(BulkCardsMap);
  const std::string deck =
      "BEGIN BULK\n"
      "GRID           1       0      1.      2.      3.\n"
      "PARAM   POST    -1\n"
      "INCLUDE 'more.bdf'\n"
      "INCLUDE\tother.bdf\n"
      "PARAM,AUTOSPC,YES\n"
      "ENDDATA\n";
  Converted r = Convert(map, deck);
  // Both texts have the same width, as a converted number is set to the right end of its 8
  // columns; the rest of the line does not move.
  EXPECT_EQ(r.out, Replaced(deck, "0      1.      2.      3.", "0   1000.   2000.   3000."));
  EXPECT_EQ(DeckSummaryText(r.summary),
            "  GRID: 1 line, 3 fields converted\n"
            "  not in the map, passed unchanged: PARAM, 2 times, first at line 3\n"
            "  included at line 4: \"more.bdf\" (not followed: convert it on its own)\n"
            "  included at line 5: \"other.bdf\" (not followed: convert it on its own)\n");
  DeckOptions strict;
  strict.strict = true;
  r = Convert(map, deck, strict);
  EXPECT_EQ(r.out, "BEGIN BULK\nGRID           1       0   1000.   2000.   3000.\n");
  EXPECT_EQ(Messages(r.summary),
            "card not in the map: line 3: the card \"PARAM\" is not in the map and holds numbers (--strict)\n");
}

// Of many errors the first MaxReportedProblems are reported, in a deck read
// once or twice; every line with one counts.
TEST(DeckBulkTest, Convert_MoreErrorsThanReported_ReportsTheFirst) {
  // One bad line more than can be reported. The list of problems stops at the limit while badLines
  // goes on to most + 1, so the count must not be taken from the list.
  const long long most = MaxReportedProblems;
  std::string deck;
  for (long long i = 0; i <= most; ++i) deck += "GRID," + std::to_string(i + 1) + ",,x,2.,3.\n";
  // BulkCardsMap has references and reads the deck twice, GridMap once; a second pass must not
  // report or count an error again. The first line is already bad, so nothing at all is written.
  for (const char* map : {BulkCardsMap, GridMap}) {
    Converted r = Convert(ReadMap(map), deck);
    EXPECT_EQ(static_cast<long long>(r.summary.problems.size()), most) << Messages(r.summary);
    EXPECT_EQ(r.summary.badLines, most + 1);
    EXPECT_EQ(r.out, "");
  }
}

// NODE and SELECTED give no widths and get columns of ten characters, as the decks below are laid
// out. WIDE sets a single field of 20.
const char* const FixedCardsMap = R"(style = "keyword-fixed"
[[card]]
name = "NODE"
fields = ["-", "LENGTH"]
[[card]]
name = "WIDE"
widths = [20]
fields = ["LENGTH"]
[[card]]
name = "SELECTED"
select = { field = 2 }
[card.layout."1-3"]
fields = ["-", "-", "LENGTH"]
[card.layout.default]
fields = []
[[card]]
name = "INCLUDE"
include = true
)";

// Keyword-fixed cards: the name starts right after the star; a wide field
// holds the most significant digits a double carries; a field chooses a
// layout wherever its text sits in its columns; INCLUDE's data line names
// its file.
TEST(DeckFixedTest, Convert_CardsLines_TakenByTheirColumns) {
  DeckMap map = ReadMap(FixedCardsMap);
  // A blank after the star leaves the name empty, which is why the summary shows nothing before
  // the comma. The wide field has room for 20 characters and gets 123.456789012346, 15 digits
  // behind 4 blanks. In the third deck the 1 ends field 1 at column 10 and the 2 opens field 2 at
  // column 11, so the choice is 2 and not 12.
  const struct {
    const char* name;
    std::string deck, out, summary;
  } cases[] = {
      {"a blank after the star", "* NODE\n         1       1.0\n", "* NODE\n         1       1.0\n",
       "  not in the map, passed unchanged: , 1 time, first at line 1\n"},
      {"fifteen digits", "*WIDE\n0.123456789012345678\n", "*WIDE\n    123.456789012346\n",
       "  WIDE: 1 line, 1 field converted\n"},
      {"a choosing field written left", "*SELECTED\n         12                1.0\n",
       "*SELECTED\n         12              1000.\n", "  SELECTED: 1 line, 1 field converted\n"},
      {"an included file", "*INCLUDE\n  more.k\n", "*INCLUDE\n  more.k\n",
       "  known, nothing to convert: INCLUDE\n  included at line 2: \"more.k\" (not followed: convert it on its "
       "own)\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Converted r = Convert(map, c.deck);
    EXPECT_EQ(r.out, c.out) << Messages(r.summary);
    EXPECT_EQ(DeckSummaryText(r.summary), c.summary);
  }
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
  // The digits are counted on the reference and not on the value: 12 digits of 17.7 end at the
  // tenth decimal, so -1.7e-12 beside it is written "0", without a sign. With digits 0 the text is
  // as long as it takes to read the same double again, as for 0.1 + 0.2.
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
  // A width of 0 is a free field, where an exponent has its sign and at least two digits
  // ("7.85e-09", "1.5D+20"). In a fixed field these are left out to make room for digits, as in
  // "2.1E11". A value for which even one digit finds no room gives an empty text, as 1e300 in 3
  // columns.
  for (const Case& c : cases) {
    char out[MaxDeckNumberChars];
    // A text written as the case says: with a point, with an exponent's letter.
    std::string original = std::string(c.point ? "1." : "1") + (c.exponent ? std::string(1, c.exponent) + "0" : "");
    // The text of the original decides the point and the letter of the exponent; the 'e' passed
    // here serves when the original has none. For a point and 'E' the text made above is "1.E0".
    std::size_t n = FormatDeckNumber(out, c.value, c.reference, c.digits, original, 'e', c.letterless, c.width);
    // The text is taken by its returned length, so the buffer needs no closing zero.
    EXPECT_EQ(std::string(out, n), c.expected) << c.value << " width " << c.width;
  }
}

// The exponent's letter before its sign and digits, and a point, of the
// text given and of nothing past it.
TEST(DeckNumberTest, DeckSyntaxOf_LetterAndPoint) {
  // The last case is a view of the first two characters of "12.5"; finding the point there would
  // mean reading past the end of the view. In "2.1+11" the exponent has no letter, which gives 0
  // and not the sign.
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
  // The same "2.1+11" is a number only where exponents without a letter are allowed. A sign with
  // no digits behind it, as in "1-", makes no exponent, and a value too large for a double has a
  // result of its own, so it can be reported apart from bad text.
  const Case cases[] = {
      {"2.1+11", true, ParseResult::Number, 2.1e11}, {"7.85-9", true, ParseResult::Number, 7.85e-9},
      {"-.5-3", true, ParseResult::Number, -0.5e-3}, {"1.5D3", false, ParseResult::Number, 1500.0},
      {"2.1+11", false, ParseResult::NotANumber, 0}, {"1-", true, ParseResult::NotANumber, 0},
      {"+3.", true, ParseResult::Number, 3.0},       {"1e999", false, ParseResult::OutOfRange, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(ParseDeckNumber(c.text, c.letterless, value), c.result) << c.text;
    // The value is compared only after a success; the cases do not fix what a failed call leaves
    // in it.
    if (c.result == ParseResult::Number) {
      EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
  }
  // A letterless number is read up to one character short of the room.
  for (std::size_t size : {MaxDeckNumberChars - 1, MaxDeckNumberChars}) {
    // Two characters in front, size - 4 zeros and two behind make exactly size characters. The
    // longest text accepted has MaxDeckNumberChars - 1 of them.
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
      // Compares the beginning only: rfind from position 0 finds the expected text there or
      // nowhere. The case of the broken table header needs this, as it fixes the file and line but
      // not the words of the parser.
      EXPECT_EQ(std::string(e.what()).rfind(c.expected, 0), 0u) << e.what();
    }
    // A map that fails must leave the target as it was, here without cards, so a caller never goes
    // on with half a map.
    EXPECT_TRUE(map.cards.empty());
  }
}

TEST(DeckMapTest, ReadDeckMap_LaterMap_AddsAndReplacesCardsOfItsStyle) {
  DeckMap map = ReadMap(KeywordMap);
  std::size_t cards = map.cards.size();
  // Names are compared by their key, so "node" replaces NODE instead of standing beside it; only
  // MY CARD is new, and the count grows by one.
  ReadDeckMap(
      "style = \"keyword\"\n[[card]]\nname = \"node\"\nfields = [\"-\", \"-\", \"LENGTH\"]\n"
      "[[card]]\nname = \"MY CARD\"\nfields = [\"PRESSURE\"]\n",
      "mine.toml", Known, map, false);
  EXPECT_EQ(map.cards.size(), cards + 1);
  // The replaced NODE leaves field 2 alone: 1. stays and 2. becomes 2000., where the first map
  // would have converted both. The two blanks in "My  Card" count as one when the card is looked
  // up.
  Converted r = Convert(map, "*NODE\n1, 1., 2.\n*My  Card\n5e6\n");
  EXPECT_EQ(r.out, "*NODE\n1, 1., 2000.\n*My  Card\n5\n");
  // Maps can only be laid over each other within one style, as the style decides how every line of
  // the deck is read.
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
  // Both cards in the deck carry an INPUT parameter; only the one whose map entry says include =
  // true may add to the list of included files.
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
  // The default stands before "1-3" on purpose of the test: every text matches it, so the range
  // behind it is never reached and 2 gives the default. Card D has no default, and a text that
  // matches none of its cases gives a null pointer.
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
  // A question mark stands for exactly one character, so "B" does not match "B?", nor "1.25" the
  // pattern "*.?". The two long texts have 255 and 256 characters, the last length a pattern
  // matches and the first it does not.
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
    // The cases and the layouts lie in two lists of the same order, so the distance of the chosen
    // layout from the start of its list is also the index of its case. Adding to one list without
    // the other would break this.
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
  // Only the keyword style keeps inner blanks, any run of blanks and tabs becoming one. Bulk and
  // keyword-fixed drop them, so "mat 1" and MAT1 are the same card. A name of blanks alone gives
  // the empty key.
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
  // GRID stands in three forms: columns of 8, columns of 16 marked by the star and continued on a
  // second line, and commas. The second MAT1 has its numbers at the left of their columns; its
  // continuation goes beyond the fields in the map. The last GRID follows ENDDATA.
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
  // Numbers in columns end at the right edge of their field wherever they stood before, and the +
  // that marks the continuation stays in place. The density 7850 * 1e-12 is written 7.85-9,
  // without a letter, and what follows ENDDATA is no longer converted.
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
  // A copy, in which the later map replaces TLOAD1 by one that gives LENGTH and PRESSURE. With
  // factors other than 1 the effect of the reference can be seen in the numbers.
  DeckMap withLength = map;
  ReadDeckMap(
      "style = \"bulk\"\n[[card]]\nname = \"TLOAD1\"\n"
      "fields = [\"-\", \"-\", \"-\", \"-\", { ref = \"table\", as = [\"LENGTH\", \"PRESSURE\"] }]\n",
      "mine.toml", Known, withLength, false);
  // Table 7 stands before the load that refers to it, so its magnitudes are known only after the
  // deck has been read once. The second pass turns 1.0 into 1000. and 1.+6 into 1.; table 8 has no
  // reference, stays as it is and is reported.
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
  // The _TITLE ending puts a line of text before the data, so the 7850 in it is no density. The
  // record of MAT_ELASTIC is read once, and a second data line therefore stays as it is. The load
  // refers to curve 5 as TIME and PRESSURE: the first column keeps its text, and 1.0E6 in the
  // second becomes 1.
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
  // 1 becomes 1000, which is too long for 3 columns but fits as 1E3. For -9. the shortest form,
  // -9E3, still needs 4 characters, so it is an error, and the good line after it is not written.
  Converted r = Convert(map, "*N\n  1\n-9.\n  2\n");
  EXPECT_EQ(r.out, "*N\n1E3\n");
  EXPECT_EQ(Messages(r.summary),
            "value does not fit its columns: line 3, field 1 (N): -9000. does not fit its 3 columns\n");
}

// ---- A run at its edges: strict checks, references, the summary, field
// errors, the list, writing and its failures, the files ----

// Refuses its first write and takes every later one.
class FirstWriteFails : public DeckOutput {
public:
  // Since later writes succeed, any byte in text proves that the engine went on writing after a
  // failure.
  bool Write(const char* data, std::size_t size) override {
    if (++writes == 1) return false;
    text.append(data, size);
    return true;
  }
  std::string text;
  int writes = 0;
};

// A NODE card of count lines, several of the engine's blocks long.
std::string LongNodeDeck(int count) {
  std::string deck = "*NODE\n";
  for (int i = 1; i <= count; ++i) deck += std::to_string(i) + ", 1., 2.5, 3.\n";
  return deck;
}

// Gives a deck of about 1.1 million bytes, more than four blocks, so further blocks are waiting
// when the first write fails.
constexpr int LongDeckLines = 60000;

TEST(DeckBulkTest, Convert_FreeCardWithFewerFieldsThanTheLineBefore_ConvertsItsOwn) {
  DeckMap map = ReadMap(BulkMap);
  // The second line ends after field 3, where its neighbour had five. Its fields must be its own,
  // with nothing left over from the line before, and the blanks behind the number are kept.
  Converted r = Convert(map, "GRID,1,,1.,2.,3.\nGRID,2,,4.     \nGRID,3,,5.\n");
  EXPECT_EQ(r.out, "GRID,1,,1000.,2000.,3000.\nGRID,2,,4000.     \nGRID,3,,5000.\n") << Messages(r.summary);
  EXPECT_TRUE(r.summary.problems.empty()) << Messages(r.summary);
}

// A table referenced again and again, with its first reference's
// magnitudes and with others: one warning, at the first other.
TEST(DeckBulkTest, Convert_TableReferencedOftenWithOtherMagnitudes_WarnedOnce) {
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
  // What counts as a number depends on the style: "2.1+11" is one in bulk but not in keyword, and
  // "title     2.5" is a single field of text where fields are parted by commas. In keyword-fixed
  // the line is cut into its columns, so the 7 before "steel" is found. The word infinity is not
  // taken as a number.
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
    // A case that expects a message expects exactly one bad line, although two of the decks hold
    // further numbers on later lines of the same card.
    EXPECT_EQ(r.summary.badLines, *c.messages ? 1 : 0);
  }
}

// An error names its line and field (bulk fields numbered from the first
// after the card's name); a value whose result is past the range of a
// double is one.
TEST(DeckEngineTest, Convert_FieldErrors_NameLineAndFieldAndStopTheOutput) {
  // The name of the card is not counted: 1, 0 and 1. are fields 1 to 3 and "x." is field 4. The
  // error is on the first line, so the output stays empty.
  Converted bulk = Convert(ReadMap(BulkMap), "GRID           1       0      1.      x.\nGRID,2,,1.\n");
  EXPECT_EQ(bulk.out, "");
  EXPECT_EQ(Messages(bulk.summary), "not a number: line 1, field 4 (GRID): \"x.\" is not a number\n");
  // 1e306 can be read, but times 1000 it passes the largest double, about 1.8e308. The result is
  // reported as an error and never written as infinity.
  Converted huge = Convert(ReadMap(KeywordMap), "*NODE\n1, 1e306\n2, 1.\n");
  EXPECT_EQ(huge.out, "*NODE\n");
  EXPECT_EQ(huge.summary.badLines, 1);
  ASSERT_EQ(huge.summary.problems.size(), 1u);
  const std::string& message = huge.summary.problems[0].message;
  EXPECT_EQ(message.rfind("line 2, field 2 (NODE): 1000000", 0), 0u) << message;
  EXPECT_NE(message.find(" converts past the range of a double"), std::string::npos) << message;
}

// A keyword deck without references is read once: of its errors too the
// first MaxReportedProblems are reported, every bad line counted.
TEST(DeckEngineTest, Convert_ManyErrorsInADeckReadOnce_TheFirstMaxReportedProblemsReported) {
  // One bad line more than the limit, behind a good keyword line, in a deck that goes through the
  // single pass.
  std::string deck = "*NODE\n";
  for (long long i = 0; i <= MaxReportedProblems; ++i) deck += "1, x\n";
  Converted r = Convert(ReadMap(KeywordMap), deck);
  EXPECT_EQ(static_cast<long long>(r.summary.problems.size()), MaxReportedProblems) << Messages(r.summary);
  EXPECT_EQ(r.summary.badLines, MaxReportedProblems + 1);
}

// A card whose field is converted on the deck's first line counts that
// line.
TEST(DeckEngineTest, Convert_FieldOnTheDecksFirstLine_CountsThatLine) {
  // The only number converted is the parameter on the keyword line itself, 293.15 to 20. The card
  // has no data lines, yet it must count one line.
  Converted r = Convert(ReadMap(KeywordMap), "*EXPANSION, ZERO=293.15\n");
  EXPECT_EQ(DeckSummaryText(r.summary), "  EXPANSION: 1 line, 1 field converted\n");
}

// The file an include names, without the quotes around it: a pair of the
// same quote, the empty pair too, and no lone or mismatched one.
TEST(DeckEngineTest, Convert_Include_NamesItsFileWithoutQuotes) {
  const DeckMap map = ReadMap(KeywordMap);
  const struct {
    const char* value;
    // A lone quote is kept as the name, since one character cannot be both ends of a pair.
    const char* file;
  } cases[] = {{"\"a.inp\"", "a.inp"}, {"''", ""}, {"'", "'"}, {"\"a.inp'", "\"a.inp'"}};
  for (const auto& c : cases) {
    Converted r = Convert(map, std::string("*INCLUDE, INPUT=") + c.value + "\n");
    ASSERT_EQ(r.summary.includes.size(), 1u) << c.value;
    EXPECT_EQ(r.summary.includes[0], (std::pair<long long, std::string>(1, c.file))) << c.value;
  }
}

// Fixed fields are listed with their columns, and a zero of a free field
// with its own text; a value that cannot be written ends the list before
// its line.
TEST(DeckFixedTest, Convert_Explain_ColumnsZerosAndTheFirstError) {
  DeckOptions options;
  options.explain = true;
  const std::string header = "line\tfield\tcolumns\tcard\tmagnitude\tvalue\tresult\n";
  // The widths 8 and 16 put field 2 in columns 9 to 24 and field 3 in 25 to 40, counted from 1. A
  // zero in columns is written anew as "0.", while a free field keeps its "0.0".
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

// A write that fails, the deck's first or the list's heading: one error,
// and nothing written after it even when the output would take it.
TEST(DeckEngineTest, Convert_OutputFails_OneErrorAndNothingWrittenAfter) {
  const std::string deck = LongNodeDeck(LongDeckLines);
  for (bool explain : {false, true}) {
    SCOPED_TRACE(explain ? "explain" : "deck");
    TestUnits units;
    DeckStringInput in(deck);
    FirstWriteFails out;
    DeckOptions options;
    options.explain = explain;
    // With explain the heading is the first write, without it the first block of the deck; in both
    // cases the failure has to stop the run with a single message.
    DeckSummary summary = ConvertDeck(ReadMap(KeywordMap), units, in, out, options);
    EXPECT_TRUE(summary.writeFailed);
    EXPECT_TRUE(out.text.empty()) << out.text.size() << " bytes written";
    EXPECT_EQ(Messages(summary), "output: standard output could not be written\n");
  }
}

// Returns a stream placed at its start, or null when the file cannot be made or filled. The caller
// closes it; the test below does so through a unique_ptr, which leaves a null pointer alone.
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
      // The file itself can seek in both runs; passing false makes the input rely on its copy, so
      // the same deck tests both ways without a real pipe.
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
  // The ticks of the steady clock in the name keep runs close to each other from sharing a file.
  // The stream used for writing is closed at the end of the constructor, so the text is in the
  // file before a test opens it again.
  TemporaryFile(const char* name, const std::string& text)
      : _Path(std::filesystem::temp_directory_path() /
              (std::string("zavfmt-deck-engine-") + name + "-" +
               std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()))) {
    auto file = Open("wb");
    _Made = file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  }
  // Takes the form of remove that reports through an error code, since a destructor should not
  // throw. Streams opened from this object should be declared after it: they are then closed
  // before the file is removed, which Windows needs.
  ~TemporaryFile() {
    std::error_code ignored;
    std::filesystem::remove(_Path, ignored);
  }
  // A copy would hold the same path, and the first of the two to go would remove the file under
  // the other.
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;
  bool Made() const { return _Made; }
  // The pointer is null when the file cannot be opened, so callers check it first; fclose is not
  // called for a null pointer.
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
  // Mode "ab" allows no reading but keeps the contents, so the read fails on a file that does hold
  // a deck, and 0 bytes cannot be mistaken for its end.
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
  // One byte more than was written, so a byte too many in the file would be read back too and make
  // the texts differ.
  std::string back(text.size() + 1, '\0');
  // The same stream was just written; the C standard asks for a flush or a change of position
  // before reading from it.
  std::rewind(file.get());
  back.resize(std::fread(back.data(), 1, back.size(), file.get()));
  EXPECT_EQ(back, text);
}

// A product or quotient of magnitudes, each with a power of one or two
// digits; anything else is one name. The parts replace what the list held.
TEST(DeckUnits, SplitCompositeMagnitude_productsQuotientsAndPowers_giveTheirParts) {
  using Parts = std::vector<std::pair<std::string, int>>;
  // A divisor gives its power a minus sign, as LENGTH^12 below the line gives -12. Three digits, a
  // missing or zero power, or a letter in its place make the whole text one plain name.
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
  // The same list goes through all cases and starts with an entry of its own, so parts added to
  // the old ones instead of replacing them would show at once.
  Parts parts{{"LEFT OVER", 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitCompositeMagnitude(c.text, parts), c.composite);
    // After a text that is not composite the list is not looked at; the test leaves open what it
    // then holds.
    if (c.composite) {
      EXPECT_EQ(parts, c.parts);
    }
  }
}

// A product's factor is the product of its parts' factors; a part the
// converter fails on, or one with an offset, fails the whole conversion
// and leaves the values as they were.
TEST(DeckUnits, DeckConversionUnits_compositeMagnitude_convertsOrFailsWhole) {
  // Uses the real converter with two base units set, mm and degC, in place of TestUnits, because
  // composite magnitudes are put together in DeckConversionUnits.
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
    // LENGTH has the factor 1000, so its product with itself turns 2 into 2e6. FORCE/LENGTH^2
    // gives 2e-3, so the force has the factor 1000 as well: 1000 / 1000^2 = 0.001. TEMPRTRE has an
    // offset, which no product of factors can express, and the conversion is refused.
    double value;
  } cases[] = {
      {"LENGTH*LENGTH", true, 2e6},    {"FORCE/LENGTH^2", true, 2e-3}, {"LENGTH/NO_SUCH_MAGNITUDE", false, 2.0},
      {"LENGTH*TEMPRTRE", false, 2.0}, {"LENGTH*LENGTH", true, 2e6},  // the second time from the factors kept
  };
  for (const auto& c : cases) {
    // Starts at 2.0 again for each case, so a refused conversion that had applied the factor of
    // its first part would show as 2000.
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
    // IsBlankText has to agree with TrimBlanks: it is true exactly where nothing is left after
    // trimming, the empty text included.
    EXPECT_EQ(IsBlankText(c.text), *c.trimmed == '\0') << c.text;
  }
}

}  // namespace
}  // namespace ZAVFmtUnitsTool

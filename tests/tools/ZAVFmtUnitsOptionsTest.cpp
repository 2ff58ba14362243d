// The options of zavfmt-units: every problem of the arguments reported and
// nothing written, the hints, the help and the version.
#include "ZAVFmtUnitsEchoCases.h"
#include "ZAVFmtUnitsTestSupport.h"

#include "ZAVFmtUnitsOptions.h"
#include "ZAVFmtUnitsSystems.h"
#include "ZAVFmtUnitsText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace ZAVFmtUnitsTest;

// ---- Problems in the arguments ----

TEST(UnitsOptions, Arguments_eachProblem_isReportedAndNothingIsWritten) {
  // The title is compared whole as the head of the report, while the message only has to occur
  // somewhere in it. A row may therefore give just the telling part, such as "; did you mean SI?".
  struct Case {
    std::vector<std::string> args;
    const char* title;
    const char* message;
  };
  // Each row must lead to one error and no more, because the loop below expects the closing line
  // to count one. A new row therefore needs arguments that are otherwise complete: the unknown
  // option "--frob" is joined by a system and a mode, so that neither is reported missing. Values
  // are numbered from 1 among the values alone, which makes "1,5" value 2 after "--from-mks FORCE
  // 1".
  const Case cases[] = {
      {{"--system", "SI", "--table", "--frob"}, "usage", "unknown option \"--frob\"; see --help"},
      {{"--system", "SI", "--from-mks", "FORCE", "-v"}, "usage", "unknown option \"-v\"; see --help"},
      {{"--system", "SI", "--table", "--format"}, "usage", "--format needs an argument"},
      {{"--table=yes", "--system", "SI"}, "usage", "--table takes no argument"},
      {{"--system", "SI"},
       "usage",
       "nothing to do: give --table, --list-units, --from-mks, --to-mks, --convert, --unit, --columns, --deck or "
       "--no-convert; "
       "see --help"},
      {{"--system", "SI", "--table", "--to-mks", "FORCE"}, "usage", "--to-mks FORCE and --table: give one mode only"},
      {{"--table"}, "usage", "no model units: give --system, --base or both"},
      {{"--system", "SI", "--table", "1"}, "usage", "--table takes no values, but 1 were given"},
      {{"--system", "SI", "--table", "--format", "xml"},
       "usage",
       "--format \"xml\": the formats are text, csv and json"},
      {{"--system", "SI", "--system", "SI", "--table"}, "usage", "--system given more than once"},
      {{"--base", "LENGTH", "--table"},
       "usage",
       "\"--base LENGTH\": give a magnitude and its unit, as in --base LENGTH=mm"},
      {{"--system", "mm-t-ms", "--table"},
       "unknown system",
       "--system \"mm-t-ms\": the systems are SI, mm-t-s, mm-kg-ms, in-lbf-s, ft-slug-s"},
      {{"--system", "si", "--table"}, "unknown system", "; did you mean SI?"},
      {{"--system", "SI", "--from-mks", "PRESURE", "1"},
       "unknown magnitude",
       "--from-mks PRESURE: the dictionary has no magnitude \"PRESURE\" (--system SI --table lists them)"},
      {{"--system", "SI", "--to-mks", "pressure"}, "unknown magnitude", "; did you mean PRESSURE?"},
      {{"--base", "LENGHT=mm", "--table"}, "unknown magnitude", "--base LENGHT=mm: the dictionary has no magnitude"},
      {{"--base", "LENGTH=mmm", "--table"}, "unknown unit", "--base LENGTH=mmm: the dictionary has no unit \"mmm\""},
      {{"--base", "MASS=KG", "--table"}, "unknown unit", "; did you mean kg?"},
      {{"--base", "LENGTH=kg", "--table"},
       "unit does not measure its magnitude",
       "--base LENGTH=kg: kg measures MASS, not LENGTH"},
      {{"--base", "PRESSURE=MPa", "--table"}, "not a base magnitude", "--base PRESSURE=MPa: PRESSURE is not one base"},
      {{"--base", "LENGTH=mm", "--base", "LENGTH=m", "--table"},
       "base given twice",
       "--base LENGTH=m: the length base is already given by --base LENGTH=mm"},
      {{"--base", "TEMPRTRE=degC", "--base", "TEMPDIFF=deltaK", "--table"},
       "base given twice",
       "--base TEMPDIFF=deltaK: the temperature base is already given by --base TEMPRTRE=degC"},
      {{"--system", "SI", "--from-mks", "FORCE", "1", "1,5"}, "not a number", "value 2 of the command line: \"1,5\""},
      {{"--system", "SI", "--to-mks", "FORCE", "0x10"}, "not a number", "value 1 of the command line: \"0x10\""},
      {{"--no-convert", "1e999"}, "value out of range", "value 1 of the command line: \"1e999\""},
      {{"--no-convert", "1e-400"}, "value out of range", "value 1 of the command line: \"1e-400\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Command(c.args));
    // Standard input holds values: none of them may come out either.
    Result r = RunTool(c.args, "1 2 3\n");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    // The line break and the indent of the first message belong to the head, so a title that
    // merely begins with the expected words does not match.
    std::string head = "zavfmt-units: error: " + std::string(c.title) + "\n  ";
    EXPECT_EQ(r.err.substr(0, head.size()), head) << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    // The closing line with the line break before it is 23 characters long. Taking the smaller of
    // 23 and the size keeps the subtraction from wrapping when the report is shorter, so the check
    // fails with the text shown instead of throwing from substr.
    EXPECT_EQ(r.err.substr(r.err.size() - std::min<std::size_t>(r.err.size(), 23)), "\nzavfmt-units: 1 error\n")
        << r.err;
  }
}

TEST(UnitsOptions, Arguments_manyProblems_areReportedTogetherByTitle) {
  // Five errors and one warning in one command line: the two bases share a title, and "--frob",
  // "PRESURE" and "x" have one each. The 1 before "x" is a good number but still counts, so "x" is
  // value 2. The word after "--frob" is an option itself and is still read as one.
  Result r = RunTool(
      {"--base", "LENGTH=mx", "--base", "MASS=kgg", "--frob", "--from-mks", "PRESURE", "1", "x", "--format", "csv"});
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  // The whole text is compared because the order matters: the usage error comes first although
  // "--frob" follows both bases on the command line, the bases keep their order under their shared
  // title, and the warning comes after the errors.
  EXPECT_EQ(r.err,
            "zavfmt-units: error: usage\n"
            "  unknown option \"--frob\"; see --help\n"
            "zavfmt-units: error: unknown unit\n"
            "  --base LENGTH=mx: the dictionary has no unit \"mx\"; the units of LENGTH are m, km, cm, mm, um, nm, in, "
            "ft, yd, mi\n"
            "  --base MASS=kgg: the dictionary has no unit \"kgg\"; the units of MASS are kg, g, mg, t, lb, slug, "
            "lbf.s2/in\n"
            "zavfmt-units: error: unknown magnitude\n"
            "  --from-mks PRESURE: the dictionary has no magnitude \"PRESURE\" (--system SI --table lists them)\n"
            "zavfmt-units: error: not a number\n"
            "  value 2 of the command line: \"x\"\n"
            "zavfmt-units: warning: option without effect\n"
            "  --format csv: only --table and --list-units have a format\n"
            "zavfmt-units: 5 errors, 1 warning\n");
}

TEST(UnitsOptions, Warning_formatWithoutTable_isReportedAndTheRunSucceeds) {
  // The attached form "--format=csv" is reported as "--format csv", in the same words as the
  // separate form. In SI a force has its MKS value, so 2 comes out as 2 and shows that the
  // conversion still ran.
  Result r = RunTool({"--system", "SI", "--format=csv", "--from-mks", "FORCE", "2"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(r.out, "2\n");
  EXPECT_EQ(
      r.err,
      "zavfmt-units: warning: option without effect\n  --format csv: only --table and --list-units have a format\n"
      "zavfmt-units: 1 warning\n");
  // Either option alone gives the same warning, which names all three deck options whichever one
  // was given.
  for (const char* deckOption : {"--strict", "--explain"}) {
    Result deckOnly = RunTool({deckOption, "--system", "SI", "--from-mks", "FORCE", "2"});
    EXPECT_EQ(deckOnly.exitCode, 0);
    EXPECT_EQ(deckOnly.out, "2\n");
    EXPECT_EQ(
        deckOnly.err,
        "zavfmt-units: warning: option without effect\n  --map, --strict and --explain: only --deck reads a deck\n"
        "zavfmt-units: 1 warning\n");
  }
}

TEST(UnitsOptions, HelpAndVersion_writableOutput_printThereAndSucceed) {
  Result help = RunTool({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.err, "");
  // A backward search from position 0 can match only at position 0, so this tests that the help
  // starts with the usage line.
  EXPECT_EQ(help.out.rfind("Usage: zavfmt-units ", 0), 0u);
  for (const char* part :
       {"--system NAME", "--base MAG=UNIT", "--table", "--from-mks MAG", "--to-mks MAG", "--no-convert",
        "--format FORMAT", "--list-units [MAG]", "--convert MAG", "--unit FROM TO", "--columns LIST",
        "--from-system NAME", "--from-base MAG=UNIT", "--digits N", "--keep-text", "Exit status:\n  0  done",
        "\n  1  a value", "\n  2  bad arguments", "\n  3  standard input or output failed"})
    EXPECT_NE(help.out.find(part), std::string::npos) << part;
  // Help answers whatever else was given.
  Result shortHelp = RunTool({"--frob", "-h"});
  // The unknown option stands before "-h" and would by itself end in status 2. The request for
  // help still wins, with status 0 and nothing on standard error.
  EXPECT_EQ(shortHelp.exitCode, 0);
  EXPECT_EQ(shortHelp.out, help.out);
  EXPECT_EQ(shortHelp.err, "");

  Result version = RunTool({"--version"});
  EXPECT_EQ(version.exitCode, 0);
  // The version is a string literal joined to its neighbours by the preprocessor macro, so this
  // test and the tool must be built with the same value of it.
  EXPECT_EQ(version.out, "zavfmt-units " ZAVFMT_VERSION " (ZAVFmtToolsBase " ZAVFMT_VERSION ")\n");
  EXPECT_EQ(version.err, "");
}

// Command-line values and lines of standard input: the first ten bad ones,
// then a count.
TEST(UnitsOptions, Arguments_manyBadValues_areReportedTenThenCounted) {
  std::vector<std::string> args{"--no-convert"};
  // As many as a Windows command line holds.
  for (int i = 0; i < 3000; ++i) args.push_back("x" + std::to_string(i));
  // No argument is a number, so every one is an error of the same kind, and the report has to stay
  // short however many there are.
  Result r = RunTool(args);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_EQ(r.out, "");
  std::string expected = "zavfmt-units: error: not a number\n";
  for (int i = 0; i < 10; ++i)
    expected += "  value " + std::to_string(i + 1) + " of the command line: \"x" + std::to_string(i) + "\"\n";
  // Of 3000 bad values ten are shown, which leaves 2990 for the note. The closing line counts only
  // the ten errors printed and the note itself, not the errors left out.
  expected +=
      "zavfmt-units: note: output\n  2990 more values of the command line that are not numbers not shown\n"
      "zavfmt-units: 10 errors, 1 note\n";
  EXPECT_EQ(r.err, expected);
}

TEST(UnitsOptions, Arguments_echoed_areQuotedSafelyAndBounded) {
  // In this process, bytes that are not UTF-8 too.
  for (const EchoCase& c : EchoCases()) {
    // The system and the magnitude are valid, so the echoed value is the only problem and the
    // report can be compared whole.
    Result r = RunTool({"--system", "SI", "--to-mks", "FORCE", c.arg});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.err, EchoReport(c));
  }
  // Also where an option echoes its argument.
  Result base = RunTool({"--base", "LENGTH=" + std::string(1000, 'm') + "\n", "--table"});
  EXPECT_EQ(base.exitCode, 2);
  // The unit's name alone is 1000 characters, so a report under 400 bytes proves that the echo was
  // cut.
  EXPECT_LT(base.err.size(), 400u) << base.err;
  // Three line breaks are those of the title, the message and the count. A fourth would mean that
  // the line break at the end of the argument had been printed as it is.
  EXPECT_EQ(std::count(base.err.begin(), base.err.end(), '\n'), 3) << base.err;
}

TEST(UnitsOptions, Arguments_commonMistakes_giveOneErrorWithTheHintThatHelps) {
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  // The reports are compared whole to catch errors that merely follow from the first: after "--sys
  // SI" neither a missing system nor a stray value "SI" may be reported. "--from" begins three
  // options and gets all three as its hint. For "--unit psx Pa" the known unit settles the
  // magnitude, so the units listed are those of PRESSURE.
  const Case cases[] = {
      {{"--sys", "SI", "--table"},
       "zavfmt-units: error: usage\n  unknown option \"--sys\"; did you mean --system?\nzavfmt-units: 1 error\n"},
      {{"--sytem=SI", "--from-mks", "FORCE", "1"},
       "zavfmt-units: error: usage\n  unknown option \"--sytem\"; did you mean --system?\nzavfmt-units: 1 error\n"},
      {{"--from", "SI", "--convert", "FORCE", "1"},
       "zavfmt-units: error: usage\n  unknown option \"--from\"; did you mean --from-mks, --from-system or "
       "--from-base?\nzavfmt-units: 1 error\n"},
      {{"--system", "SI", "--from-mks", "FROCE"},
       "zavfmt-units: error: unknown magnitude\n  --from-mks FROCE: the dictionary has no magnitude \"FROCE\" "
       "(--system SI --table lists them)\nzavfmt-units: 1 error\n"},
      {{"--unit", "psx", "Pa"},
       "zavfmt-units: error: unknown unit\n  --unit psx Pa: the dictionary has no unit \"psx\"; the units of "
       "PRESSURE are Pa, kPa, MPa, GPa, N/mm2, kN/mm2, bar, psi, ksi, psf\nzavfmt-units: 1 error\n"},
  };
  for (const Case& c : cases) {
    Result r = RunTool(c.args);
    EXPECT_EQ(r.exitCode, 2) << c.args[0];
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, c.err);
  }
  // The command the hint points at works without anything else.
  Result listed = RunTool({"--system", "SI", "--table"});
  EXPECT_EQ(listed.exitCode, 0);
  // The line break before the name and the space after it make this a row of the table for FORCE
  // itself, not a longer name that contains it.
  EXPECT_NE(listed.out.find("\nFORCE "), std::string::npos);
}

// ---- One source for the options and the systems ----

// The README's table of options: its first column, each `word` of it.
std::vector<std::string> ReadmeOptionCells(std::string& systemRow) {
  std::ifstream file(ZAV_README);
  // An ASSERT cannot be used in a function that returns a value. When the file does not open, the
  // loop reads nothing and the empty list fails the comparison with the table of options later.
  EXPECT_TRUE(file) << ZAV_README;
  std::vector<std::string> cells;
  bool inTable = false;
  for (std::string line; std::getline(file, line);) {
    if (line == "| option | what |") inTable = true;
    if (!inTable) continue;
    // The first empty line after the heading ends the table, so later tables of the README are not
    // read as options.
    if (line.empty()) break;
    // Rows of options start with a quoted word, which leaves out the heading and the rule under
    // it.
    if (line.rfind("| `", 0) != 0) continue;
    // The cell starts after the two characters "| " and ends at the next bar with a space on both
    // sides. A bar without spaces, as between choices, stays part of the cell.
    std::string first = line.substr(2, line.find(" | ", 2) - 2);
    if (first.rfind("`--system ", 0) == 0) systemRow = line;
    // Backquotes are taken in pairs: a cell "`-h`, `--help`" gives "-h" and "--help". The search
    // goes on after the closing one, which would otherwise be taken for the opening of the text
    // between the two words.
    for (std::size_t open = first.find('`'); open != std::string::npos; open = first.find('`', open)) {
      std::size_t close = first.find('`', open + 1);
      cells.push_back(first.substr(open + 1, close - open - 1));
      open = close + 1;
    }
  }
  return cells;
}

// What the help shows of an option's argument.
std::string ArgumentShown(const ZAVFmtUnitsTool::OptionSpec& option) {
  // An argument that may be left out is shown in brackets, as in "--list-units [MAG]". An option
  // without an argument has an empty text here, not a null pointer, and callers test its first
  // character.
  if (option.arity == ZAVFmtUnitsTool::Arity::Optional) return std::string("[") + option.argument + "]";
  return option.argument;
}

TEST(UnitsOptions, Readme_optionsAndSystems_agreeWithTheTables) {
  std::string systemRow;
  std::vector<std::string> cells = ReadmeOptionCells(systemRow);
  std::set<std::string> readme, table;
  for (const std::string& cell : cells) {
    // The cell "--base MAG=UNIT" splits at its first space into the name and "MAG=UNIT". Without a
    // space, find gives npos and substr returns the whole cell.
    std::string name = cell.substr(0, cell.find(' '));
    readme.insert(name);
    const ZAVFmtUnitsTool::OptionSpec* option = ZAVFmtUnitsTool::FindOption(name);
    // This must stop the test, since the option is dereferenced below. The README's cells include
    // aliases, so the lookup has to find an option by either name.
    ASSERT_NE(option, nullptr) << "the README names " << name;
    // Its argument as the help names it, or the choices it has.
    std::string argument = cell.find(' ') == std::string::npos ? "" : cell.substr(cell.find(' ') + 1);
    // A cell that spells out its choices with bars cannot equal the single word the help uses, so
    // only its name is checked.
    if (argument.find('|') == std::string::npos) {
      EXPECT_EQ(argument, ArgumentShown(*option)) << name;
    }
  }
  for (std::size_t i = 0; i < ZAVFmtUnitsTool::OptionCount; ++i) {
    table.insert(ZAVFmtUnitsTool::OptionTable[i].name);
    if (ZAVFmtUnitsTool::OptionTable[i].alias) table.insert(ZAVFmtUnitsTool::OptionTable[i].alias);
  }
  // Comparing the sets also finds an option or alias that the README leaves out, which the loop
  // over the README's own cells cannot notice.
  EXPECT_EQ(readme, table);
  // Each system with its bases, and the units it comes to.
  for (std::size_t i = 0; i < ZAVFmtUnitsTool::SystemCount; ++i) {
    const ZAVFmtUnitsTool::UnitSystem& system = ZAVFmtUnitsTool::Systems[i];
    // The README has to describe a system as its quoted name and then, in parentheses, the base
    // units in the order of the table, followed by a colon and the derived units if there are any.
    std::string described = std::string("`") + system.name + "` (";
    for (std::size_t b = 0; b < ZAVFmtUnitsTool::SystemBaseCount; ++b)
      described += std::string(b ? ", " : "") + system.bases[b].unit;
    described += *system.derived ? std::string(": ") + system.derived + ")" : ")";
    EXPECT_NE(systemRow.find(described), std::string::npos) << described << "\n" << systemRow;
  }
  // The loop finds only systems that the README lacks. Counting the opening parentheses finds one
  // it has too many, and for that the row may use no parenthesis for anything else.
  EXPECT_EQ(std::count(systemRow.begin(), systemRow.end(), '('), static_cast<long>(ZAVFmtUnitsTool::SystemCount));
}

// The help is made of the tables: every option with its argument and help,
// every system with its units.
TEST(UnitsOptions, Help_everyOptionAndSystemOfTheTables_isListed) {
  const std::string help = ZAVFmtUnitsTool::HelpText();
  for (std::size_t i = 0; i < ZAVFmtUnitsTool::OptionCount; ++i) {
    const ZAVFmtUnitsTool::OptionSpec& option = ZAVFmtUnitsTool::OptionTable[i];
    std::string label = option.alias ? std::string(option.alias) + ", " + option.name : option.name;
    if (*option.argument) label += " " + ArgumentShown(option);
    // Its line: the label, then the first line of its help.
    std::size_t at = help.find("\n  " + label + "  ");
    // The line break before the label and the two spaces after it keep a label from matching
    // inside a longer one. The test stops here on failure because the position is used to cut out
    // the line.
    ASSERT_NE(at, std::string::npos) << label;
    std::string line = help.substr(at + 1, help.find('\n', at + 1) - at - 1);
    std::string firstLine(option.help, std::strcspn(option.help, "\n"));
    // The line has to end with the help's first line, so the width of the gap after the label is
    // left open here.
    EXPECT_EQ(line.substr(line.size() - std::min(line.size(), firstLine.size())), firstLine) << label;
  }
  for (std::size_t i = 0; i < ZAVFmtUnitsTool::SystemCount; ++i)
    EXPECT_NE(help.find(std::string("\n                        ") + ZAVFmtUnitsTool::Systems[i].name + " "),
              std::string::npos);
}

// Spaces after text up to column, and least at least.
std::string Spaces(const std::string& text, std::size_t column, std::size_t least) {
  // With column 22 and at least 2, a text of 10 characters gets 12 spaces, one of 20 gets 2, and
  // one of 25 also gets 2 and so pushes what follows past the column. Adding before comparing
  // keeps the unsigned subtraction from wrapping.
  return std::string(text.size() + least > column ? least : column - text.size(), ' ');
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t n = 0;
  // The search moves on by one character, not by the length of the part, so overlapping matches
  // count too.
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// The help's columns: each option once, its help from column 22 (two spaces
// after a longer label) and on every line after the first; the systems once,
// under the option that lists them, each unit and derived unit in its column.
TEST(UnitsOptions, Help_optionsAndSystems_appearOnceInTheirColumns) {
  const std::string help = ZAVFmtUnitsTool::HelpText();
  const std::size_t helpColumn = 22, systemColumn = 24;
  // The lines of all systems form one block, so the help must print them in the table's order with
  // nothing in between.
  std::string systemLines;
  for (std::size_t i = 0; i < ZAVFmtUnitsTool::SystemCount; ++i) {
    const ZAVFmtUnitsTool::UnitSystem& system = ZAVFmtUnitsTool::Systems[i];
    std::string bases;
    for (const ZAVFmtUnitsTool::UnitPair& base : system.bases)
      bases += (bases.empty() ? "" : ", ") + std::string(base.unit);
    std::string line = std::string(systemColumn, ' ') + system.name;
    // Names start at column 24 and units at column 34. A name of nine characters such as
    // "ft-slug-s" ends at 33 and just keeps its one space; a longer one would push its units to
    // the right.
    line += Spaces(line, systemColumn + 10, 1);
    const std::size_t basesColumn = line.size();
    line += bases;
    // The derived units are placed 20 columns after where the base units really began, not at a
    // fixed column, so they shift along with a long name.
    if (*system.derived) line += Spaces(line, basesColumn + 20, 2) + "(" + system.derived + ")";
    systemLines += line + "\n";
  }
  for (std::size_t i = 0; i < ZAVFmtUnitsTool::OptionCount; ++i) {
    const ZAVFmtUnitsTool::OptionSpec& option = ZAVFmtUnitsTool::OptionTable[i];
    std::string label = option.alias ? std::string(option.alias) + ", " + option.name : option.name;
    if (*option.argument) label += " " + ArgumentShown(option);
    std::string lines = "  " + label;
    lines += Spaces(lines, helpColumn, 2);
    // A line break in the help's text is followed by the full indent, so later lines start at
    // column 22 even where a long label pushed the first one further right.
    for (const char* p = option.help; *p; ++p)
      lines += *p == '\n' ? "\n" + std::string(helpColumn, ' ') : std::string(1, *p);
    lines += "\n";
    if (option.listsSystems) lines += systemLines;
    EXPECT_EQ(Occurrences(help, "\n" + lines), 1u) << lines;
    // The search above needs the exact help text, so it would miss a second entry with other
    // words. This one looks for the label alone.
    EXPECT_EQ(Occurrences(help, "\n  " + label + " "), 1u) << label;
  }
  EXPECT_EQ(Occurrences(help, systemLines), 1u) << systemLines;
}

// Options given twice, --digits at and past its bounds, and the hints for a
// long option two edits away, or one from an option and two from another,
// and none three away.
TEST(UnitsOptions, Options_twiceOrAtTheirBounds_areCheckedAndHinted) {
  // 18 is one past the highest count of digits. "--from-msk" swaps two letters, which is two
  // edits. "--noconvert" is one edit from "--no-convert" and two from "--convert", and only the
  // nearer is hinted. "--tabxyz" is three edits from "--table" and gets no hint. After "--" even
  // "--table" is a value, and not a number.
  ExpectArgumentErrors({
      {{"--system", "SI", "--table", "--format", "csv", "--format", "json"}, "--format given more than once"},
      {{"--system", "SI", "--from-mks", "LENGTH", "--digits", "3", "--digits", "4", "1"},
       "--digits given more than once"},
      {{"--system", "SI", "--from-mks", "LENGTH", "--digits", "18", "1"},
       "--digits \"18\": give a count of significant digits from 1 to 17"},
      {{"--system", "SI", "--from-mks", "LENGTH", "--digits", "100", "1"}, "--digits \"100\": give a count"},
      {{"--system", "SI", "--from-msk", "LENGTH", "1"}, "unknown option \"--from-msk\"; did you mean --from-mks?"},
      {{"--system", "SI", "--noconvert"}, "unknown option \"--noconvert\"; did you mean --no-convert?"},
      {{"--system", "SI", "--xyz"}, "unknown option \"--xyz\"; see --help"},
      {{"--system", "SI", "--tabxyz"}, "unknown option \"--tabxyz\"; see --help"},
      {{"--system", "SI", "--from-mks", "LENGTH", "--", "--table"}, "value 1 of the command line: \"--table\""},
  });
  // 1.23456789012 m is 1234.56789012 mm; to ten digits that is 1234.567890, and the closing zero
  // is dropped. With 17 digits the output goes as far as a double can tell values apart.
  ExpectOutputs({
      {{"--system", "mm-t-s", "--from-mks", "LENGTH", "--digits", "10", "1.23456789012"}, "1234.56789\n"},
      {{"--system", "mm-t-s", "--from-mks", "LENGTH", "--digits", "17", "0.123456789012345678"},
       "123.45678901234568\n"},
  });
}

// The word after an unknown option is its argument only when every option it
// may have meant takes one.
TEST(UnitsOptions, Arguments_afterAnUnknownOption_areTakenAsItsMeaningWants) {
  // "--no-convert" and "--table" take no argument and that of "--list-units" is optional, so the
  // "x" after their misspellings is read as a value and reported as well. A misspelt "--sytem" at
  // the very end has no following word to take.
  ExpectArgumentErrors({
      {{"--no-convrt", "x"}, "value 1 of the command line: \"x\""},
      {{"--system", "SI", "--tabel", "x"}, "value 1 of the command line: \"x\""},
      {{"--system", "SI", "--list-unit", "x"}, "value 1 of the command line: \"x\""},
      {{"--system", "SI", "--table", "--sytem"}, "unknown option \"--sytem\"; did you mean --system?"},
  });
  Result meant = RunTool({"--system", "SI", "--from-msk", "LENGTH", "1"});
  EXPECT_EQ(meant.exitCode, 2);
  // The likely meaning, "--from-mks", needs an argument, so LENGTH goes with the unknown option
  // and must not be reported as a bad number on top of it.
  EXPECT_EQ(meant.err.find("value 1 of the command line: \"LENGTH\""), std::string::npos) << meant.err;
}

// The edit distance behind the hints, on empty and one-sided names.
TEST(UnitsText, EditDistance_namesOfEveryLength_countTheEdits) {
  // Inserting, deleting and replacing a character cost one each, and a swap of neighbours has no
  // cost of its own: "ab" to "ba" is 2, as is "--tabel" to "--table". That is why hints must reach
  // two edits to catch swapped letters.
  const struct {
    const char* a;
    const char* b;
    std::size_t distance;
  } cases[] = {{"", "", 0},
               {"", "abc", 3},
               {"abc", "", 3},
               {"abc", "abd", 1},
               {"ab", "ba", 2},
               {"--tabel", "--table", 2},
               {"kitten", "sitting", 3},
               {"abc", "abc", 0}};
  for (const auto& c : cases) EXPECT_EQ(ZAVFmtUnitsTool::EditDistance(c.a, c.b), c.distance) << c.a << " " << c.b;
}

// Valid UTF-8 echoed as it is, at the edges of each lead byte's range; what
// is not (overlong forms, surrogates, past U+10FFFF, a bad continuation, C1
// controls) as its bytes.
TEST(UnitsText, Shown_utf8AtTheEdgesOfValidity_isKeptOrEscaped) {
  // Escapes are written byte by byte in lower-case hexadecimal. A bad sequence does not swallow
  // what follows: where a lead byte is followed by "(", the byte is escaped and the parenthesis
  // kept. The C1 control is escaped although its encoding is valid, because a terminal may act on
  // it.
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"\xC3\x80", "\xC3\x80"},
      {"\xC2\xA0", "\xC2\xA0"},
      {"\xC2\x85", "\\xc2\\x85"},
      {"\xC3\x28", "\\xc3("},
      {"\xE0\xA0\x80", "\xE0\xA0\x80"},
      {"\xE0\x9F\xBF", "\\xe0\\x9f\\xbf"},
      {"\xE1\x80\x80", "\xE1\x80\x80"},
      {"\xED\x9F\xBF", "\xED\x9F\xBF"},
      {"\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"\xF0\x90\x80\x80", "\xF0\x90\x80\x80"},
      {"\xF0\x8F\xBF\xBF", "\\xf0\\x8f\\xbf\\xbf"},
      {"\xF4\x8F\xBF\xBF", "\xF4\x8F\xBF\xBF"},
      {"\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
  };
  for (const auto& c : cases) EXPECT_EQ(ZAVFmtUnitsTool::Shown(c.text), c.shown) << ZAVFmtUnitsTool::Shown(c.text);
}

// Errors of the arguments, as bad values are: the first ten of a kind, then
// their count.
TEST(UnitsOptions, Arguments_manyErrorsOfOneKind_areReportedTenThenCounted) {
  std::vector<std::string> args;
  for (int i = 0; i < 12; ++i) args.push_back("--frob" + std::to_string(i));
  Result options = RunTool(args);
  EXPECT_EQ(options.exitCode, 2);
  // No system or mode is given either, but that must not be added to the report: another usage
  // error would turn the 2 left over from twelve into 3.
  std::string expected = "zavfmt-units: error: usage\n";
  for (int i = 0; i < 10; ++i) expected += "  unknown option \"--frob" + std::to_string(i) + "\"; see --help\n";
  expected += "zavfmt-units: note: output\n  2 more usage errors not shown\nzavfmt-units: 10 errors, 1 note\n";
  EXPECT_EQ(options.err, expected);

  // 100,000 unknown magnitudes.
  std::string list = "-";
  // The list reads "-,X0,X1," and so on. Its first field names no magnitude to look up, so the
  // errors are exactly the 100,000 names after it.
  for (int i = 0; i < 100000; ++i) list += ",X" + std::to_string(i);
  Result magnitudes = RunTool({"--system", "SI", "--columns", list});
  EXPECT_EQ(magnitudes.exitCode, 2);
  EXPECT_EQ(magnitudes.out, "");
  // The 14 lines are the title, ten messages, two lines of the note and the count. The failure
  // text is cut so that a broken limit does not flood the log.
  EXPECT_EQ(std::count(magnitudes.err.begin(), magnitudes.err.end(), '\n'), 14) << magnitudes.err.substr(0, 2000);
  EXPECT_EQ(magnitudes.err.rfind("zavfmt-units: error: unknown magnitude\n  --columns -,X0,X1,", 0), 0u);
  const std::string end =
      "zavfmt-units: note: output\n  99990 more unknown magnitude errors not shown\nzavfmt-units: 10 errors, 1 note\n";
  // Ten errors are shown of 100,000, which leaves 99990. Taking the smaller size again keeps the
  // start from wrapping when the report is shorter than the expected end.
  EXPECT_EQ(magnitudes.err.substr(magnitudes.err.size() - std::min(magnitudes.err.size(), end.size())), end);
}
}  // namespace

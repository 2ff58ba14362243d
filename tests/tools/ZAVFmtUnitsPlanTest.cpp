// The plan of zavfmt-units: the sides, their units and the conversion
// resolved from the options, each result exactly the converter's.
#include "ZAVFmtUnitsTestSupport.h"

#include "ZAVFmtUnitsReport.h"
#include "ZAVFmtUnitsStreams.h"

#include "ZAVDictionary.h"
#include "ZAVKnowledgeStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace ZAVFmtUnitsTest;

// ---- Conversions ----

struct Conversion {
  const System* system;
  const char* direction;  // "--from-mks" or "--to-mks"
  const char* magnitude;
  std::vector<std::string> values;  // as given
  std::vector<double> numbers;      // what they read as
};

TEST(UnitsPlan, Convert_commandLineValues_areTheConvertersResultsTo12Digits) {
  const double inf = HUGE_VAL;
  const Conversion cases[] = {
      {&kMmTS, "--from-mks", "PRESSURE", {"2.1e11", "7.85e3", "-0", "1e-300"}, {2.1e11, 7.85e3, -0.0, 1e-300}},
      {&kMmTS, "--from-mks", "DENSITY", {"7850", "+1.5", ".5", "4.9e-324"}, {7850, 1.5, 0.5, 4.9e-324}},
      {&kMmTS, "--to-mks", "PRESSURE", {"210000", "0.1", "inf", "-Infinity"}, {210000, 0.1, inf, -inf}},
      {&kMmTS, "--from-mks", "TEMPRTRE", {"300", "273.15", "0"}, {300, 273.15, 0}},
      {&kInLbfS, "--to-mks", "TEMPRTRE", {"212", "-459.67"}, {212, -459.67}},
      {&kMmKgMs, "--from-mks", "FORCE", {"1.7976931348623157e308", "-5"}, {1.7976931348623157e308, -5}},
  };
  for (const Conversion& c : cases) {
    SCOPED_TRACE(std::string(c.system->name) + " " + c.direction + " " + c.magnitude);
    std::vector<std::string> args{c.direction, c.magnitude};
    args.insert(args.end(), c.values.begin(), c.values.end());
    Result r = RunTool(Args(*c.system, args));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err, "");
    Model model(*c.system);
    bool from = std::string(c.direction) == "--from-mks";
    std::vector<double> expected = from ? model.FromMKS(c.numbers, c.magnitude) : model.ToMKS(c.numbers, c.magnitude);
    double offset = (from ? model.FromMKS({0.0}, c.magnitude) : model.ToMKS({0.0}, c.magnitude))[0];
    std::string lines;
    for (double v : expected) lines += Format12(v, offset) + "\n";
    EXPECT_EQ(r.out, lines);
  }
  // And what that is in numbers.
  Result steel = RunTool({"--system", "mm-t-s", "--from-mks", "TEMPRTRE", "300"});
  EXPECT_NEAR(Number(steel.out), 26.85, 1e-12);
}

// A --base replaces the system's unit of the same base.
TEST(UnitsPlan, Convert_baseOverSystem_replacesTheSystemsUnit) {
  ExpectOutputs({
      {{"--system", "mm-t-s", "--base", "TEMPRTRE=K", "--from-mks", "TEMPRTRE", "300"}, "300\n"},
      {{"--base", "TEMPDIFF=deltaK", "--system", "mm-t-s", "--from-mks", "TEMPRTRE", "300"}, "300\n"},
      {{"--system", "mm-t-s", "--base", "TIME=ms", "--from-mks", "FORCE", "1"}, "1e-06\n"},
  });
}

// ---- Faults of the past, each through the command line ----

// A hint never points at a unit a prefix away, nor at a unit of another
// magnitude than the one being set.
TEST(UnitsPlan, Hint_unknownUnit_suggestsOnlyUnitsOfTheMagnitudeNotAPrefixAway) {
  struct Case {
    std::vector<std::string> args;
    const char* hint;  // nullptr: none
  };
  const Case cases[] = {
      {{"--base", "MASS=Mg", "--table"}, nullptr},    // mg is a billion times off
      {{"--base", "LENGTH=Mm", "--table"}, nullptr},  // mm is a billion times off
      {{"--base", "LENGTH=KG", "--table"}, nullptr},  // kg is no length
      {{"--base", "MASS=KG", "--table"}, "did you mean kg?"},
      {{"--unit", "mpa", "Pa", "1"}, nullptr},  // MPa is a billion times mPa
      {{"--unit", "MPA", "Pa", "1"}, "did you mean MPa?"},
      {{"--unit", "Pa", "KSI", "1"}, "did you mean ksi?"},
      {{"--unit", "Pa", "PSI", "1"}, nullptr},  // P and p are prefixes both
      // Of no magnitude (neither unit is known): among all units, by the same rule.
      {{"--unit", "MPA", "nosuch", "1"}, "no unit \"MPA\"; did you mean MPa? (--list-units lists them)"},
      {{"--unit", "kpa", "nosuch", "1"}, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[1]);
    Result r = RunTool(c.args);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("zavfmt-units: error: unknown unit\n", 0), 0u) << r.err;
    if (c.hint) {
      EXPECT_NE(r.err.find(c.hint), std::string::npos) << r.err;
    } else {
      EXPECT_EQ(r.err.find("did you mean"), std::string::npos) << r.err;
    }
  }
  // The units of the magnitude are listed instead.
  Result mega = RunTool({"--base", "MASS=Mg", "--table"});
  EXPECT_EQ(mega.err,
            "zavfmt-units: error: unknown unit\n  --base MASS=Mg: the dictionary has no unit \"Mg\"; the units of MASS "
            "are kg, g, mg, t, lb, slug, lbf.s2/in\nzavfmt-units: 1 error\n");
  // A unit of another magnitude is that one error, whatever bases are given.
  Result wrong = RunTool({"--base", "LENGTH=mm", "--base", "MASS=m", "--table"});
  EXPECT_EQ(wrong.err,
            "zavfmt-units: error: unit does not measure its magnitude\n  --base MASS=m: m measures LENGTH, not MASS\n"
            "zavfmt-units: 1 error\n");
}

TEST(UnitsPlan, Unit_fromUnitToUnit_convertsValuesOfOneMagnitude) {
  Result psi = RunTool({"--unit", "psi", "MPa", "29e6", "1"});
  ASSERT_EQ(psi.exitCode, 0) << psi.err;
  std::vector<std::string> lines = Split(psi.out, '\n');
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_NEAR(Number(lines[0]), 199947.96150188, 1e-6);  // 29e6 psi is 199.948 GPa
  EXPECT_NEAR(Number(lines[1]), 0.00689475729317, 1e-15);

  Result boiling = RunTool({"--unit", "degF", "degC", "212", "32", "-40"});
  ASSERT_EQ(boiling.exitCode, 0) << boiling.err;
  lines = Split(boiling.out, '\n');
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NEAR(Number(lines[0]), 100, 1e-9);
  EXPECT_NEAR(Number(lines[1]), 0, 1e-9);
  EXPECT_NEAR(Number(lines[2]), -40, 1e-9);

  // Standard input as well; a unit into itself changes nothing.
  Result same = RunTool({"--unit", "mm", "mm"}, "1.5 -2\n0.1\n");
  EXPECT_EQ(same.exitCode, 0) << same.err;
  EXPECT_EQ(same.out, "1.5 -2\n0.1\n");
  Result g = RunTool({"--unit", "gn", "in/s2", "1"});
  EXPECT_NEAR(Number(g.out), 386.0886, 1e-4);

  Result other = RunTool({"--unit", "psi", "mm", "1"});
  EXPECT_EQ(other.exitCode, 2);
  EXPECT_EQ(other.out, "");
  EXPECT_EQ(other.err,
            "zavfmt-units: error: units of different magnitudes\n  --unit psi mm: psi measures PRESSURE, mm measures "
            "LENGTH\nzavfmt-units: 1 error\n");
}

TEST(UnitsPlan, Convert_fromSideToSide_goesThroughMKS) {
  ExpectOutputs({
      {{"--from-system", "SI", "--system", "mm-t-s", "--convert", "PRESSURE", "2.1e11"}, "210000\n"},
      {{"--from-system", "mm-t-s", "--convert", "PRESSURE", "210000"}, "2.1e+11\n"},
      {{"--from-system", "mm-t-s", "--system", "mm-kg-ms", "--convert", "LENGTH", "5"}, "5\n"},
      {{"--from-base", "LENGTH=in", "--base", "LENGTH=mm", "--convert", "LENGTH", "1"}, "25.4\n"},
  });
  Result boiling = RunTool({"--from-system", "mm-t-s", "--system", "in-lbf-s", "--convert", "TEMPRTRE", "100"});
  EXPECT_EQ(boiling.exitCode, 0) << boiling.err;
  EXPECT_EQ(boiling.err, "");
  EXPECT_NEAR(Number(boiling.out), 212, 1e-9);
  // Steel in in-lbf-s, to Pa and kg/m3.
  Result steel = RunTool({"--from-system", "in-lbf-s", "--convert", "PRESSURE", "29e6"});
  EXPECT_NEAR(Number(steel.out), 199.948e9, 1e6);
  Result density = RunTool({"--from-system", "in-lbf-s", "--convert", "DENSITY", "7.345e-4"});
  EXPECT_NEAR(Number(density.out), 7850, 1);

  ExpectArgumentErrors({
      {{"--convert", "LENGTH", "1"}, "no units: give those values are in (--from-system, --from-base)"},
      {{"--from-system", "SI", "--system", "SI", "--from-mks", "LENGTH", "1"},
       "--from-system with --from-mks LENGTH: only --convert and --columns convert from units other than MKS"},
      {{"--from-system", "XX", "--convert", "LENGTH", "1"}, "--from-system \"XX\": the systems are SI"},
      {{"--from-base", "LENGTH=kg", "--convert", "LENGTH", "1"}, "--from-base LENGTH=kg: kg measures MASS"},
  });
}

// A list of columns given twice for one keyword (in any case), or twice
// without one, a field named by nothing and a bad keyword: one error each,
// and no other.
TEST(UnitsPlan, Columns_listGivenTwiceOrFieldNamedByNothing_isTheOneError) {
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--system", "SI", "--columns", "*NODE:-,LENGTH", "--columns", "*node:-,LENGTH"},
       "  --columns *node:-,LENGTH: the keyword *node is given more than once\n"},
      {{"--system", "SI", "--columns", "-,LENGTH", "--columns", "LENGTH"},
       "  --columns LENGTH: a list without a keyword is given more than once\n"},
      {{"--system", "SI", "--columns", "-,,-"},
       "  --columns -,,-: field 2 is named by nothing; give a magnitude or -\n"},
      // A bad keyword is the one error of its list, however often it comes.
      {{"--system", "SI", "--columns", "NODE:-,LENGTH", "--columns", "NODE:-,LENGTH"},
       "  --columns NODE:-,LENGTH: a keyword starts with one '*', as in *NODE:-,LENGTH,LENGTH,LENGTH\n"
       "  --columns NODE:-,LENGTH: a keyword starts with one '*', as in *NODE:-,LENGTH,LENGTH,LENGTH\n"},
      {{"--system", "SI", "--columns", "*NODE,X:-,LENGTH", "--columns", "*NODE,X:-,LENGTH"},
       "  --columns *NODE,X:-,LENGTH: a keyword is a name without parameters, as in *NODE; lists go by the name\n"
       "  --columns *NODE,X:-,LENGTH: a keyword is a name without parameters, as in *NODE; lists go by the name\n"},
  };
  for (const auto& c : cases) {
    Result r = RunTool(c.args);
    EXPECT_EQ(r.exitCode, 2) << Command(c.args);
    EXPECT_EQ(r.out, "");
    const auto errors = std::count(c.err, c.err + std::strlen(c.err), '\n');
    EXPECT_EQ(r.err, std::string("zavfmt-units: error: usage\n") + c.err + "zavfmt-units: " + std::to_string(errors) +
                         (errors == 1 ? " error\n" : " errors\n"))
        << Command(c.args);
  }
}

// Everything written, with each flush marked.
class MarkedOutput : public ZAVFmtUnitsTool::Output {
public:
  bool Write(const char* data, std::size_t size) override {
    text.append(data, size);
    return true;
  }
  bool Flush() override {
    text += "<flush>";
    return true;
  }
  std::string text;
};

// Without its diagnostic set (the late type unknown), the report says so and
// prints each problem at once, whole and flushed.
TEST(UnitsReport, NoDiagnosticSet_printsEachProblemAtOnce) {
  MarkedOutput err;
  ZAVScopedDictionary empty;  // knows no late type
  ZAVFmtUnitsTool::Report report(err);
  EXPECT_FALSE(report.Ready());
  report.Error("usage", "--frob: unknown");
  EXPECT_EQ(err.text,
            "zavfmt-units: cannot create the diagnostic set \"ZAVFmtDiagnosticSet\"\n<flush>"
            "zavfmt-units: usage: --frob: unknown\n<flush>");
}

// With its set, the report prints its entries at the end, with their
// count, and flushes them.
TEST(UnitsReport, Finish_entries_arePrintedWithTheirCountAndFlushed) {
  MarkedOutput err;
  ZAVFmtUnitsTool::Report report(err);
  ASSERT_TRUE(report.Ready());
  report.Error("usage", "one");
  report.Note("output", "two");
  EXPECT_EQ(err.text, "");
  EXPECT_EQ(report.Finish(2, true), 2);
  EXPECT_EQ(err.text,
            "zavfmt-units: error: usage\n  one\nzavfmt-units: note: output\n  two\n"
            "zavfmt-units: 1 error, 1 note\n<flush>");
}

TEST(UnitsPlan, NoParameterDictionary_isAFailureOfTheLibrary) {
  ZAVScopedParmDictionary none{ZAVIParmDictionary_var()};
  Result r = RunTool({"--system", "SI", "--table"});
  EXPECT_NE(r.exitCode, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("the knowledge layer has no parameter dictionary"), std::string::npos) << r.err;
}

// From unit to unit, a value overflows only where its result does: a unit
// into itself, or into one whose factor divides exactly, by the one
// combined factor and offset, and a value past the range in MKS alone by
// that too.
TEST(UnitsPlan, Unit_valueNearTheRangeOfADouble_overflowsOnlyWhereTheResultDoes) {
  ExpectOutputs({
      {{"--unit", "MPa", "MPa", "1e308", "-1.7976931348623157e308", "0.1"}, "1e+308\n-1.79769313486e+308\n0.1\n"},
      {{"--unit", "degC", "degC", "1e308", "-40"}, "1e+308\n-40\n"},
  });
  Result input = RunTool({"--unit", "MPa", "MPa"}, "1e308 2\n");
  EXPECT_EQ(input.exitCode, 0) << input.err;
  EXPECT_EQ(input.out, "1e+308 2\n");
  // Past the range in MKS, not in GPa.
  Result down = RunTool({"--unit", "MPa", "GPa", "1e308"});
  EXPECT_EQ(down.exitCode, 0) << down.err;
  EXPECT_NEAR(Number(down.out), 1e305, 1e292);
  // Past the range in MPa.
  Result up = RunTool({"--unit", "GPa", "MPa", "1e308"});
  EXPECT_EQ(up.exitCode, 2);
  EXPECT_EQ(up.out, "");
  EXPECT_NE(up.err.find("value 1 of the command line: \"1e308\" converts past the range of a double"),
            std::string::npos)
      << up.err;
}

// Lists for 40,000 keywords, each checked against those before it, and a
// keyword given twice in another case found among them.
TEST(UnitsPlan, Columns_manyKeywordLists_areCheckedAndChosen) {
  constexpr int lists = 40000;
  std::vector<std::string> args{"--system", "mm-t-s"};
  for (int i = 0; i < lists; ++i) {
    args.emplace_back("--columns");
    args.push_back("*K" + std::to_string(i) + ":LENGTH");
  }
  Result r = RunTool(args, "*K39999\n1\n*k0\n2\n*K7\n3\n*OTHER\n4\n");
  EXPECT_EQ(r.exitCode, 0) << r.err.substr(0, 400);
  EXPECT_EQ(r.out, "*K39999\n1000\n*k0\n2000\n*K7\n3000\n*OTHER\n4\n");
  // The lists that no line chose: the first ten warned of, the rest counted.
  EXPECT_EQ(r.err.find("*K0,"), std::string::npos) << r.err.substr(0, 400);
  EXPECT_NE(r.err.find("--columns *K11:LENGTH: no keyword line of standard input is *K11"), std::string::npos)
      << r.err.substr(0, 400);
  EXPECT_EQ(r.err.find("*K12:"), std::string::npos) << r.err.substr(0, 400);
  EXPECT_NE(r.err.find("39987 more option without effect warnings not shown"), std::string::npos)
      << r.err.substr(0, 400);

  args.emplace_back("--columns");
  args.emplace_back("*k20000:-,LENGTH");
  Result twice = RunTool(args);
  EXPECT_EQ(twice.exitCode, 2);
  EXPECT_EQ(twice.err,
            "zavfmt-units: error: usage\n  --columns *k20000:-,LENGTH: the keyword *k20000 is given more than once\n"
            "zavfmt-units: 1 error\n");
}
}  // namespace

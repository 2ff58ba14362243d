// The numbers of zavfmt-units: values read as C and Fortran write them, and
// written in the shortest form that reads back, or to N digits.
#include "ZAVFmtUnitsTestSupport.h"

#include <gtest/gtest.h>
#include "ZAVFmtUnitsNumbers.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace ZAVFmtUnitsTest;

TEST(UnitsNumbers, Digits_givenN_writesNSignificantDigits) {
  Result args = RunTool({"--system", "mm-t-s", "--from-mks", "DENSITY", "--digits", "3", "7850", "1"});
  ASSERT_EQ(args.exitCode, 0) << args.err;
  EXPECT_EQ(args.out, "7.85e-09\n1e-12\n");
  Result input = RunTool({"--unit", "psi", "MPa", "--digits=6"}, "29e6 1\n");
  EXPECT_EQ(input.out, "199948 0.00689476\n");
  Result table = RunTool({"--system", "mm-t-s", "--table", "--format", "csv", "--digits", "4"});
  EXPECT_NE(table.out.find("\nDENSITY,t/mm3,1e-12,0\n"), std::string::npos) << table.out;
  // The default stays the shortest text that reads back exactly.
  Result shortest = RunTool({"--system", "mm-t-s", "--from-mks", "DENSITY", "7850"});
  EXPECT_EQ(Number(shortest.out), 7850 * 1.0000000000000002e-12);
  // 0 asks for the shortest text, as the default does.
  EXPECT_EQ(RunTool({"--system", "mm-t-s", "--from-mks", "DENSITY", "--digits", "0", "7850"}).out, shortest.out);
  for (const char* bad : {"18", "x", ""}) {
    Result r = RunTool({"--no-convert", "--digits", bad, "1"});
    EXPECT_EQ(r.exitCode, 2) << bad;
    EXPECT_NE(r.err.find("give a count of significant digits from 1 to 17"), std::string::npos) << r.err;
  }
}

TEST(UnitsNumbers, ParseValue_eachNotation_readsAsCAndFortranWrite) {
  using ZAVFmtUnitsTool::ParseResult;
  struct Case {
    const char* text;
    ParseResult result;
    double value;
  };
  const Case cases[] = {
      {"1.5e3", ParseResult::Number, 1500},
      {"+1.5E3", ParseResult::Number, 1500},
      {"1.5D+03", ParseResult::Number, 1500},
      {"-1.5d3", ParseResult::Number, -1500},
      {".5", ParseResult::Number, 0.5},
      {"-0", ParseResult::Number, -0.0},
      {"inf", ParseResult::Number, HUGE_VAL},
      {"-Infinity", ParseResult::Number, -HUGE_VAL},
      {"1e999", ParseResult::OutOfRange, 0},
      {"1e-400", ParseResult::OutOfRange, 0},
      {"1D999", ParseResult::OutOfRange, 0},
      {"", ParseResult::NotANumber, 0},
      {"+", ParseResult::NotANumber, 0},
      {"++1", ParseResult::NotANumber, 0},
      {"+-1", ParseResult::NotANumber, 0},
      {"0x10", ParseResult::NotANumber, 0},
      {"1,5", ParseResult::NotANumber, 0},
      {"1.5.2", ParseResult::NotANumber, 0},
      {"D3", ParseResult::NotANumber, 0},
      {"1.5D", ParseResult::NotANumber, 0},
      {"4.9e-324", ParseResult::Number, 4.9e-324},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(ZAVFmtUnitsTool::ParseValue(c.text, value), c.result) << c.text;
    if (c.result == ParseResult::Number) {
      EXPECT_EQ(value, c.value) << c.text;
      EXPECT_EQ(std::signbit(value), std::signbit(c.value)) << c.text;
    }
  }
  double nan = 0;
  EXPECT_EQ(ZAVFmtUnitsTool::ParseValue("nan", nan), ParseResult::Number);
  EXPECT_TRUE(std::isnan(nan));
}

TEST(UnitsNumbers, FormatValue_shortestOrNDigits_readsBack) {
  struct Case {
    double value;
    int digits;
    const char* text;
  };
  const Case cases[] = {
      {0.1, 0, "0.1"},
      {1e21, 0, "1e+21"},
      {-0.0, 0, "-0"},
      {HUGE_VAL, 0, "inf"},
      {7.85e-9, 3, "7.85e-09"},
      {199947.96150188247, 6, "199948"},
      {1.0 / 3, 17, "0.33333333333333331"},
      {2.5, 1, "2"},
      {-1.7976931348623157e308, 0, "-1.7976931348623157e+308"},
      {1e6, 12, "1e+06"},                     // the shorter notation, as the shortest text has it
      {1.0000000000000002e-12, 12, "1e-12"},  // a double's round-off dropped
      {123456789012345.6, 15, "123456789012346"},
      {1.0 / 3, 16, "0.3333333333333333"},
      // Up to 15 digits, the notation of the rounded value's shortest text;
      // past them, the general notation of those digits.
      {3574376338178631.0, 15, "3574376338178630"},
      {3.6267819447450025e+18, 16, "3.626781944745002e+18"},
  };
  for (const Case& c : cases) {
    std::string text;
    ZAVFmtUnitsTool::AppendValue(text, c.value, c.digits);
    EXPECT_EQ(text, c.text) << c.value << " to " << c.digits;
    EXPECT_LE(text.size(), 24u);
  }
}

// Digits counted on a reference larger than the value: what an offset's
// cancellation leaves (or a double's round-off of it) rounds away.
TEST(UnitsNumbers, FormatRounded_digitsCountedOnTheReference) {
  struct Case {
    double value;
    double reference;
    int digits;
    const char* text;
  };
  const Case cases[] = {
      {20.000000000000018, 293.15, 12, "20"},                            // 293.15 K in degC
      {19.999999999998238, 68.0 / 1.8, 12, "20"},                        // 68 degF in degC
      {-1.7053025658242404e-12, 160.0 / 9, 12, "0"},                     // 32 degF in degC: no sign on the zero
      {1.7053025658242404e-12, 160.0 / 9, 0, "1.7053025658242404e-12"},  // 0: the shortest text
      {7.850000000000001e-06, 7.850000000000001e-06, 12, "7.85e-06"},    // no offset: on the value itself
      {26.850000000000023, 300.0, 12, "26.85"},
      {-273.15, 273.15, 12, "-273.15"},  // as large as its reference
      {6e-10, 273.15, 12, "1e-09"},      // below the last digit counted: to that digit
      {4e-10, 273.15, 12, "0"},
      {0.123456789, 1000.0, 3, "0"},  // fewer digits, the same rule
      {20.4, 293.15, 3, "20"},
      {20.6, -293.15, 3, "21"},  // the reference's sign does not count
      {-0.0, 273.15, 12, "-0"},  // a zero as it was
      {HUGE_VAL, 1.0, 12, "inf"},
      {1e-300, HUGE_VAL, 12, "1e-300"},  // an unbounded reference counts on the value
  };
  for (const Case& c : cases) {
    char text[ZAVFmtUnitsTool::MaxValueChars];
    std::string written(text, ZAVFmtUnitsTool::FormatRounded(text, c.value, c.reference, c.digits));
    EXPECT_EQ(written, c.text) << c.value << " on " << c.reference << " to " << c.digits;
  }
  // The reference of a conversion: the larger of the scaled value and the offset.
  EXPECT_EQ(ZAVFmtUnitsTool::ReferenceOf(20.0, -273.15), 293.15);
  EXPECT_EQ(ZAVFmtUnitsTool::ReferenceOf(-1e-12, -160.0 / 9), 160.0 / 9);
  EXPECT_EQ(ZAVFmtUnitsTool::ReferenceOf(-5.0, 0.0), 5.0);
  EXPECT_EQ(ZAVFmtUnitsTool::ReferenceOf(500.0, 1.0), 499.0);
}

}  // namespace

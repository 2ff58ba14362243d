// The units converter through its public surface, against a made-up
// dictionary: the state without base units, the order of the checks, the
// arithmetic of both directions, and failures.
#include "ZAVFmtUnitsConverter.h"

#include "ZAVUnitsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using ZAVFmtTest::Bits;
using ZAVFmtTest::Converter;
using ZAVFmtTest::Names;

namespace {

class UnitsConverter : public testing::Test {
protected:
  ZAVIParmDictionary_var _Dictionary = ZAVFmtTest::MakeDictionary();
  ZAVScopedParmDictionary _Scope{_Dictionary};
  Converter _Converter;
};

TEST_F(UnitsConverter, Convert_beforeAnyBaseUnits_convertsNothingAndSucceeds) {
  std::vector<double> values = {1.5, -2.0, 3.0};
  EXPECT_EQ(_Converter->ConvertFromMKS(values.data(), 3, "LEN"), S_OK);
  EXPECT_EQ(_Converter->ConvertToMKS(values.data(), 3, "NOSUCHMAG"), S_OK);
  EXPECT_EQ(values, (std::vector<double>{1.5, -2.0, 3.0}));
  EXPECT_EQ(_Converter->ConvertFromMKS(nullptr, 3, "LEN"), S_OK);
  EXPECT_EQ(_Converter->ConvertToMKS(nullptr, 0, "LEN"), S_OK);

  double factor = -7.0, offset = -7.0;
  EXPECT_EQ(_Converter->GetConversionFactorsFromMKS("NOSUCHMAG", factor, offset), S_OK);
  EXPECT_EQ(factor, 1.0);
  EXPECT_EQ(offset, 0.0);

  ZAVListValZAVUnicodeString magnitudes = Names({"a", "b"}), units = Names({"c"});
  EXPECT_EQ(_Converter->GetBaseMagnitudesUnits(magnitudes, units), S_OK);
  EXPECT_EQ(magnitudes.Size(), 0);
  EXPECT_EQ(units.Size(), 0);
}

TEST_F(UnitsConverter, Convert_negativeCount_succeedsWithoutLookingFurther) {
  double value = 2.0;
  EXPECT_EQ(_Converter->ConvertFromMKS(nullptr, -1, "LEN"), S_OK);
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"y"})), S_OK);
  long before = ZAVKnowledgeStandIn::Calls();
  EXPECT_EQ(_Converter->ConvertFromMKS(nullptr, -1, "NOSUCHMAG"), S_OK);
  EXPECT_EQ(_Converter->ConvertToMKS(&value, -5, "LEN"), S_OK);
  EXPECT_EQ(value, 2.0);
  EXPECT_EQ(ZAVKnowledgeStandIn::Calls(), before);
}

TEST_F(UnitsConverter, Convert_nullValues_failsBeforeLookingUpTheMagnitude) {
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"y"})), S_OK);
  long before = ZAVKnowledgeStandIn::Calls();
  EXPECT_EQ(_Converter->ConvertFromMKS(nullptr, 0, "LEN"), E_FAIL);
  EXPECT_EQ(_Converter->ConvertToMKS(nullptr, 2, "LEN"), E_FAIL);
  EXPECT_EQ(ZAVKnowledgeStandIn::Calls(), before);
}

TEST_F(UnitsConverter, Convert_countZero_stillLooksUpAndCachesTheMagnitude) {
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"y"})), S_OK);
  double value = 4.0;
  EXPECT_EQ(_Converter->ConvertFromMKS(&value, 0, "SQR"), S_OK);
  EXPECT_EQ(value, 4.0);
  EXPECT_EQ(_Converter->ConvertToMKS(&value, 0, "NOSUCHMAG"), E_FAIL);
  long before = ZAVKnowledgeStandIn::Calls();
  double factor, offset;
  EXPECT_EQ(_Converter->GetConversionFactorsFromMKS("SQR", factor, offset), S_OK);
  EXPECT_EQ(factor, 1e6);
  EXPECT_EQ(ZAVKnowledgeStandIn::Calls(), before);
}

// Requests repeated and in turn, first ones among them: each magnitude gets
// its own factors in both directions, and once all are cached no call asks
// the knowledge layer; a failed request in between changes nothing.
TEST_F(UnitsConverter, Convert_cachedMagnitudesRepeatedOrInTurn_ownFactorsWithoutKnowledgeCalls) {
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN", "TEMPRTRE"}), Names({"y", "C"})), S_OK);
  const struct {
    const char* magnitude;
    double factor, offset;
  } rows[] = {{"LEN", 1e3, 0.0}, {"LEN", 1e3, 0.0},          {"SQR", 1e6, 0.0},          {"LEN", 1e3, 0.0},
              {"SQR", 1e6, 0.0}, {"TEMPRTRE", 1.0, -273.15}, {"TEMPRTRE", 1.0, -273.15}, {"INVSQR", 1e-6, 0.0},
              {"LEN", 1e3, 0.0}, {"INVSQR", 1e-6, 0.0}};
  for (int pass = 1; pass <= 2; ++pass) {
    long before = ZAVKnowledgeStandIn::Calls();
    for (const auto& row : rows) {
      double factor = -7.0, offset = -7.0;
      ASSERT_EQ(_Converter->GetConversionFactorsFromMKS(row.magnitude, factor, offset), S_OK) << row.magnitude;
      EXPECT_EQ(factor, row.factor) << row.magnitude;
      EXPECT_EQ(offset, row.offset) << row.magnitude;
      for (int count : {3, 8}) {
        double values[8] = {300.0, -2.0, 0.5, 1e-3, 7.0, 11.0, -0.0, 42.0}, expected[8];
        for (int i = 0; i < count; ++i) expected[i] = ZAVFmtTest::ExpectedFromMKS(values[i], row.factor, row.offset);
        ASSERT_EQ(_Converter->ConvertFromMKS(values, count, row.magnitude), S_OK);
        for (int i = 0; i < count; ++i) EXPECT_EQ(Bits(values[i]), Bits(expected[i])) << row.magnitude << count;
        ASSERT_EQ(_Converter->ConvertToMKS(values, count, row.magnitude), S_OK);
        for (int i = 0; i < count; ++i)
          EXPECT_EQ(Bits(values[i]), Bits(ZAVFmtTest::ExpectedToMKS(expected[i], row.factor, row.offset)))
              << row.magnitude << count;
      }
    }
    if (pass == 2) {
      EXPECT_EQ(ZAVKnowledgeStandIn::Calls(), before);
    }
  }
  double factor = -7.0, offset = -7.0, value = 1.0;
  EXPECT_EQ(_Converter->ConvertFromMKS(&value, 1, "NOSUCHMAG"), E_FAIL);
  EXPECT_EQ(_Converter->GetConversionFactorsFromMKS("INVSQR", factor, offset), S_OK);
  EXPECT_EQ(factor, 1e-6);
  EXPECT_EQ(offset, 0.0);
}

TEST_F(UnitsConverter, Convert_unresolvedMagnitude_failsLeavingValues) {
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"y"})), S_OK);
  double values[2] = {1.0, 2.0};
  for (const char* m : {"NOSUCHMAG", "BLANK"}) {
    EXPECT_EQ(_Converter->ConvertFromMKS(values, 2, m), E_FAIL) << m;
    EXPECT_EQ(_Converter->ConvertToMKS(values, 2, m), E_FAIL) << m;
    double factor = -7.0, offset = -8.0;
    EXPECT_EQ(_Converter->GetConversionFactorsFromMKS(m, factor, offset), E_FAIL) << m;
    EXPECT_EQ(factor, -7.0);
    EXPECT_EQ(offset, -8.0);
  }
  EXPECT_EQ(values[0], 1.0);
  EXPECT_EQ(values[1], 2.0);
}

TEST_F(UnitsConverter, Convert_unitOfAThousand_goesThereAndBack) {
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"y"})), S_OK);
  double values[2] = {1.5, -2.0};
  EXPECT_EQ(_Converter->ConvertFromMKS(values, 2, "LEN"), S_OK);
  EXPECT_EQ(values[0], 1500.0);
  EXPECT_EQ(values[1], -2000.0);
  EXPECT_EQ(_Converter->ConvertToMKS(values, 2, "LEN"), S_OK);
  EXPECT_EQ(values[0], 1.5);
  EXPECT_EQ(values[1], -2.0);
}

TEST_F(UnitsConverter, Convert_celsiusBase_offsetsTemperature) {
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"TEMPRTRE"}), Names({"C"})), S_OK);
  double value = 300.0;
  EXPECT_EQ(_Converter->ConvertFromMKS(&value, 1, "TEMPRTRE"), S_OK);
  EXPECT_NEAR(value, 26.85, 1e-12);
  value = 0.0;
  EXPECT_EQ(_Converter->ConvertToMKS(&value, 1, "TEMPRTRE"), S_OK);
  EXPECT_EQ(value, 273.15);
}

// Each length takes the vector loop, its remainder, or both; every element
// is converted exactly once and nothing past the count is touched.
TEST_F(UnitsConverter, Convert_arraysOfManyLengths_convertEveryElementOnce) {
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"y"})), S_OK);
  for (int count : {1, 3, 4, 7, 8, 9, 17}) {
    std::vector<double> values(static_cast<std::size_t>(count) + 1);
    for (int i = 0; i < count; ++i) values[static_cast<std::size_t>(i)] = i + 0.5;
    values.back() = -99.0;
    ASSERT_EQ(_Converter->ConvertFromMKS(values.data(), count, "LEN"), S_OK);
    for (int i = 0; i < count; ++i) EXPECT_EQ(values[static_cast<std::size_t>(i)], 1000.0 * (i + 0.5)) << count;
    ASSERT_EQ(_Converter->ConvertToMKS(values.data(), count, "SQR"), S_OK);
    for (int i = 0; i < count; ++i) EXPECT_EQ(values[static_cast<std::size_t>(i)], (i + 0.5) / 1000.0) << count;
    EXPECT_EQ(values.back(), -99.0) << count;
  }
}

// factor 1 + 2^-30 and offset -(1 + 2^-29): for the value 1 + 2^-30 the
// rounded product cancels the offset exactly, while a fused multiply-add
// leaves 2^-60.
TEST_F(UnitsConverter, ConvertFromMKS_affineUnit_multipliesThenAddsWithoutFusing) {
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"TEMPRTRE"}), Names({"fused"})), S_OK);
  double factor, offset;
  ASSERT_EQ(_Converter->GetConversionFactorsFromMKS("TEMPRTRE", factor, offset), S_OK);
  ASSERT_EQ(factor, 1.0 + std::ldexp(1.0, -30));
  ASSERT_EQ(offset, -(1.0 + std::ldexp(1.0, -29)));
  double value = 1.0 + std::ldexp(1.0, -30);
  ASSERT_NE(std::fma(factor, value, offset), 0.0);
  std::vector<double> values(17, value);
  ASSERT_EQ(_Converter->ConvertFromMKS(values.data(), 17, "TEMPRTRE"), S_OK);
  for (double v : values) EXPECT_EQ(Bits(v), Bits(0.0));
}

// With the Rankine scale at temperature, 491.67 / 1.8 is 273.15, while
// 491.67 * (1 / 1.8) is one unit in the last place above.
TEST_F(UnitsConverter, ConvertToMKS_scaledUnit_dividesByTheFactorNotItsInverse) {
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"TEMPRTRE"}), Names({"R"})), S_OK);
  volatile double factor = 1.8;
  ASSERT_NE(491.67 * (1.0 / factor), 273.15);
  std::vector<double> values(9, 491.67);
  ASSERT_EQ(_Converter->ConvertToMKS(values.data(), 9, "TEMPRTRE"), S_OK);
  for (double v : values) EXPECT_EQ(v, 273.15);
}

// Every state of a converter, every magnitude, both directions, against the
// formulas written out bit for bit: the values include both zeros (-0.0 from
// MKS gives +0.0 wherever the formula adds an offset of 0, also through a
// factor of 1) and one that a fused multiply-add would change; one element
// takes the short path and nine the vector loop. Without base units nothing
// changes and any name succeeds; with them, empty lists included, a second
// set is refused and an unknown magnitude fails.
TEST_F(UnitsConverter, Convert_eachStateAndMagnitude_givesTheFormulasBitForBit) {
  const double samples[] = {0.0, -0.0, 1.5, -2.0, 273.15, 1.0 + std::ldexp(1.0, -30), 4.9e-320, -1e300};
  std::vector<const ZAVFmtTest::BaseSet*> states = {nullptr};  // nullptr: without base units
  for (const ZAVFmtTest::BaseSet& set : ZAVFmtTest::MadeUpBaseSets()) states.push_back(&set);
  for (const ZAVFmtTest::BaseSet* set : states) {
    SCOPED_TRACE(set ? set->name : "without base units");
    Converter converter;
    if (set) {
      ASSERT_EQ(converter->SetBaseMagnitudesUnits(ZAVFmtTest::MagnitudesOf(*set), ZAVFmtTest::UnitsOf(*set)), S_OK);
    }
    const ZAVFmtTest::Bases bases = ZAVFmtTest::ExpectedBases(_Dictionary, set ? *set : ZAVFmtTest::BaseSet{});
    for (const char* magnitude : ZAVFmtTest::MadeUpMagnitudes()) {
      SCOPED_TRACE(magnitude);
      const std::pair<double, double> expected = ZAVFmtTest::ExpectedFactors(_Dictionary, bases, magnitude);
      double factor = -7.0, offset = -7.0;
      ASSERT_EQ(converter->GetConversionFactorsFromMKS(magnitude, factor, offset), S_OK);
      EXPECT_TRUE(ZAVFmtTest::SameBits(factor, expected.first)) << "factor";
      EXPECT_TRUE(ZAVFmtTest::SameBits(offset, expected.second)) << "offset";
      for (double sample : samples) {
        for (int count : {1, 9}) {
          std::vector<double> from(static_cast<std::size_t>(count), sample), to = from;
          ASSERT_EQ(converter->ConvertFromMKS(from.data(), count, magnitude), S_OK);
          ASSERT_EQ(converter->ConvertToMKS(to.data(), count, magnitude), S_OK);
          const double fromExpected =
              set ? ZAVFmtTest::ExpectedFromMKS(sample, expected.first, expected.second) : sample;
          const double toExpected = set ? ZAVFmtTest::ExpectedToMKS(sample, expected.first, expected.second) : sample;
          for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(ZAVFmtTest::SameBits(from[static_cast<std::size_t>(i)], fromExpected))
                << "from MKS, " << sample << ", element " << i << " of " << count;
            EXPECT_TRUE(ZAVFmtTest::SameBits(to[static_cast<std::size_t>(i)], toExpected))
                << "to MKS, " << sample << ", element " << i << " of " << count;
          }
        }
      }
    }
    double value = 2.0;
    EXPECT_EQ(converter->ConvertFromMKS(&value, 1, "NOSUCHMAG"), set ? E_FAIL : S_OK);
    EXPECT_EQ(converter->ConvertToMKS(&value, 1, "NOSUCHMAG"), set ? E_FAIL : S_OK);
    EXPECT_EQ(value, 2.0);
    EXPECT_EQ(converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"y"})), set ? E_FAIL : S_OK);
  }
}

TEST_F(UnitsConverter, SetBaseMagnitudesUnits_secondTime_failsKeepingTheFirst) {
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN", "TIME"}), Names({"y", "msec"})), S_OK);
  EXPECT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"x"})), E_FAIL);
  ZAVListValZAVUnicodeString magnitudes, units;
  EXPECT_EQ(_Converter->GetBaseMagnitudesUnits(magnitudes, units), S_OK);
  ASSERT_EQ(magnitudes.Size(), 2);
  ASSERT_EQ(units.Size(), 2);
  EXPECT_TRUE(magnitudes[1] == "LEN" && magnitudes[2] == "TIME");
  EXPECT_TRUE(units[1] == "y" && units[2] == "msec");
  double factor, offset;
  EXPECT_EQ(_Converter->GetConversionFactorsFromMKS("VEL", factor, offset), S_OK);
  EXPECT_EQ(factor, 1.0);  // mm / ms
}

TEST_F(UnitsConverter, SetBaseMagnitudesUnits_afterARejectedAttempt_canStillSucceed) {
  EXPECT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN", "TIME"}), Names({"y", "msec", "g"})), E_FAIL);
  double value = 2.0;
  EXPECT_EQ(_Converter->ConvertFromMKS(&value, 1, "LEN"), S_OK);  // still without base units
  EXPECT_EQ(value, 2.0);
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"TIME"}), Names({"msec"})), S_OK);
  ZAVListValZAVUnicodeString magnitudes, units;
  _Converter->GetBaseMagnitudesUnits(magnitudes, units);
  ASSERT_EQ(magnitudes.Size(), 1);
  ASSERT_EQ(units.Size(), 1);
  EXPECT_TRUE(magnitudes[1] == "TIME" && units[1] == "msec");
}

TEST_F(UnitsConverter, SetBaseMagnitudesUnits_noDictionary_failsAndStaysWithoutBaseUnits) {
  {
    ZAVScopedParmDictionary none{ZAVIParmDictionary_var()};
    EXPECT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"y"})), E_FAIL);
  }
  EXPECT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"y"})), S_OK);
}

TEST_F(UnitsConverter, Operations_knowledgeLayerThrows_reportFailure) {
  ZAVKnowledgeStandIn::ThrowOnCall(3);
  EXPECT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"y"})), E_FAIL);
  ASSERT_EQ(_Converter->SetBaseMagnitudesUnits(Names({"LEN"}), Names({"y"})), S_OK);
  double value = 2.0;
  ZAVKnowledgeStandIn::ThrowOnCall(1);
  EXPECT_EQ(_Converter->ConvertFromMKS(&value, 1, "LEN"), E_FAIL);
  EXPECT_EQ(value, 2.0);
  EXPECT_EQ(_Converter->ConvertFromMKS(&value, 1, "LEN"), S_OK);
  EXPECT_EQ(value, 2000.0);
}

}  // namespace

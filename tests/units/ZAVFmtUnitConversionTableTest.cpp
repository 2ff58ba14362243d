// The unit conversion table against a made-up dictionary: base scales and
// offsets, derived factors, the cache, and every way Initialize and
// FindFactors can fail.
#include "ZAVFmtUnitConversionTable.h"

#include "ZAVUnitsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using ZAVFmtTest::Names;

namespace {

class UnitConversionTable : public testing::Test {
protected:
  std::pair<double, double> Factors(const char* magnitude) {
    double factor = -7.0, offset = -7.0;
    EXPECT_EQ(_Table.FindFactors(magnitude, factor, offset), S_OK) << magnitude;
    return {factor, offset};
  }

  ZAVIParmDictionary_var _Dictionary = ZAVFmtTest::MakeDictionary();
  ZAVScopedParmDictionary _Scope{_Dictionary};
  ZAVFmtUnitConversionTable _Table;
};

using Pair = std::pair<double, double>;

TEST_F(UnitConversionTable, Initialize_emptyLists_leavesEveryMagnitudeAtFactorOneOffsetZero) {
  ASSERT_EQ(_Table.Initialize(Names({}), Names({})), S_OK);
  for (const char* m : {"LEN", "SQR", "INVSQR", "VEL", "TEMPRTRE", "PERTEMP"})
    EXPECT_EQ(Factors(m), Pair(1.0, 0.0)) << m;
}

TEST_F(UnitConversionTable, Initialize_listsOfDifferentSizes_failsAfterKeepingBoth) {
  const long before = ZAVKnowledgeStandIn::Calls();
  EXPECT_EQ(_Table.Initialize(Names({"LEN", "TIME"}), Names({"y", "msec", "g"})), E_FAIL);
  EXPECT_EQ(ZAVKnowledgeStandIn::Calls() - before, 1) << "the dictionary only: no pair was looked up";
  ZAVListValZAVUnicodeString magnitudes, units;
  EXPECT_EQ(_Table.GetBaseLists(magnitudes, units), S_OK);
  EXPECT_EQ(magnitudes.Size(), 2);
  EXPECT_EQ(units.Size(), 3);
}

TEST_F(UnitConversionTable, Initialize_noDictionary_failsBeforeKeepingAnything) {
  ZAVScopedParmDictionary none{ZAVIParmDictionary_var()};
  EXPECT_EQ(_Table.Initialize(Names({"LEN"}), Names({"y"})), E_FAIL);
  ZAVListValZAVUnicodeString magnitudes, units;
  _Table.GetBaseLists(magnitudes, units);
  EXPECT_EQ(magnitudes.Size(), 0);
  EXPECT_EQ(units.Size(), 0);
}

TEST_F(UnitConversionTable, Initialize_rejectedPair_fails) {
  struct Case {
    const char* magnitude;
    const char* unit;
    const char* why;
  };
  const Case cases[] = {
      {"LEN", "nosuchunit", "unknown unit"},
      {"NOSUCHMAG", "x", "unknown magnitude"},
      {"LEN", "kgx", "unit of another magnitude"},
      {"LEN", "foreign", "unit of a magnitude of the same name that is another object"},
      {"LEN", "nomag", "unit of no magnitude"},
      {"BLANK", "blank", "magnitude without dimension"},
      {"SQUARED", "sq", "exponent 2"},
      {"TWOBASE", "tb", "exponent 1 at two bases"},
  };
  // After the rejected pair nothing of a later one is asked for: a third pair
  // costs no call into the knowledge layer.
  for (const Case& c : cases) {
    ZAVFmtUnitConversionTable table, longer;
    const long before = ZAVKnowledgeStandIn::Calls();
    EXPECT_EQ(table.Initialize(Names({"TIME", c.magnitude}), Names({"msec", c.unit})), E_FAIL) << c.why;
    const long asked = ZAVKnowledgeStandIn::Calls() - before;
    EXPECT_EQ(longer.Initialize(Names({"TIME", c.magnitude, "LEN"}), Names({"msec", c.unit, "y"})), E_FAIL) << c.why;
    EXPECT_EQ(ZAVKnowledgeStandIn::Calls() - before - asked, asked) << c.why;
  }
}

TEST_F(UnitConversionTable, Initialize_failingPair_stopsThereAndKeepsEarlierScales) {
  EXPECT_EQ(_Table.Initialize(Names({"LEN", "BLANK", "TEMPRTRE"}), Names({"y", "blank", "C"})), E_FAIL);
  EXPECT_EQ(Factors("LEN"), Pair(1000.0, 0.0));
  EXPECT_EQ(Factors("TEMPRTRE"), Pair(1.0, 0.0));  // the pair after the failing one was not looked at
}

TEST_F(UnitConversionTable, Initialize_unitOfAThousand_scalesEveryPowerOfItsBase) {
  ASSERT_EQ(_Table.Initialize(Names({"LEN", "TIME"}), Names({"y", "sec"})), S_OK);
  EXPECT_EQ(Factors("LEN"), Pair(1000.0, 0.0));
  EXPECT_EQ(Factors("SQR"), Pair(1e6, 0.0));
  EXPECT_EQ(Factors("INVSQR"), Pair(std::pow(1000.0, -2.0), 0.0));
  EXPECT_DOUBLE_EQ(Factors("INVSQR").first, 1e-6);
  EXPECT_EQ(Factors("VEL"), Pair(1000.0, 0.0));
  EXPECT_EQ(Factors("MASS"), Pair(1.0, 0.0));  // a base that no pair sets stays MKS
}

TEST_F(UnitConversionTable, ComputeFactors_temperatureBaseOffset_goesToTemprtreAlone) {
  ASSERT_EQ(_Table.Initialize(Names({"TEMPRTRE"}), Names({"C"})), S_OK);
  EXPECT_EQ(Factors("TEMPRTRE"), Pair(1.0, -273.15));
  EXPECT_EQ(Factors("TEMPDIFF"), Pair(1.0, 0.0));
  EXPECT_EQ(Factors("PERTEMP"), Pair(1.0, 0.0));
}

TEST_F(UnitConversionTable, Initialize_affineUnit_takesScaleAndOffsetFromItsValuesAtOneAndTwo) {
  ASSERT_EQ(_Table.Initialize(Names({"TEMPRTRE"}), Names({"F"})), S_OK);
  volatile double a = 1.8, b = -459.67;
  double y1 = a * 1.0 + b, y2 = a * 2.0 + b;
  double scale = y2 - y1, offset = y1 - scale;
  EXPECT_EQ(Factors("TEMPRTRE"), Pair(scale, offset));
  EXPECT_EQ(Factors("TEMPDIFF"), Pair(scale, 0.0));
  EXPECT_EQ(Factors("PERTEMP"), Pair(std::pow(scale, -1.0), 0.0));
}

// Every magnitude under every set of base units, against the formulas
// written out: bit for bit, so that a factor or offset worked out another
// way, however close, fails.
TEST_F(UnitConversionTable, FindFactors_everyMagnitudeUnderEachBaseSet_givesTheFormulasBitForBit) {
  for (const ZAVFmtTest::BaseSet& set : ZAVFmtTest::MadeUpBaseSets()) {
    SCOPED_TRACE(set.name);
    ZAVFmtUnitConversionTable table;
    ASSERT_EQ(table.Initialize(ZAVFmtTest::MagnitudesOf(set), ZAVFmtTest::UnitsOf(set)), S_OK);
    const ZAVFmtTest::Bases bases = ZAVFmtTest::ExpectedBases(_Dictionary, set);
    for (const char* magnitude : ZAVFmtTest::MadeUpMagnitudes()) {
      const Pair expected = ZAVFmtTest::ExpectedFactors(_Dictionary, bases, magnitude);
      double factor = -7.0, offset = -7.0;
      ASSERT_EQ(table.FindFactors(magnitude, factor, offset), S_OK) << magnitude;
      EXPECT_TRUE(ZAVFmtTest::SameBits(factor, expected.first)) << magnitude << " factor";
      EXPECT_TRUE(ZAVFmtTest::SameBits(offset, expected.second)) << magnitude << " offset";
    }
  }
}

TEST_F(UnitConversionTable, Initialize_allExponentsZero_acceptedWithoutChangingABase) {
  ASSERT_EQ(_Table.Initialize(Names({"DIMLESS"}), Names({"one"})), S_OK);
  EXPECT_EQ(Factors("LEN"), Pair(1.0, 0.0));
  EXPECT_EQ(Factors("DIMLESS"), Pair(1.0, 0.0));
}

TEST_F(UnitConversionTable, Initialize_twoPairsOnOneBase_laterPairWins) {
  ASSERT_EQ(_Table.Initialize(Names({"LEN", "LEN2"}), Names({"y", "z"})), S_OK);
  EXPECT_EQ(Factors("LEN"), Pair(10.0, 0.0));
}

TEST_F(UnitConversionTable, FindFactors_secondRequest_servedFromCacheWithoutKnowledgeCalls) {
  ASSERT_EQ(_Table.Initialize(Names({"LEN"}), Names({"y"})), S_OK);
  long before = ZAVKnowledgeStandIn::Calls();
  Pair first = Factors("SQR");
  // A new magnitude asks for the dictionary, the magnitude, its dimension and
  // the ten exponents, once each.
  EXPECT_EQ(ZAVKnowledgeStandIn::Calls() - before, 3 + ZAVDimensionBaseCount);
  Factors("LEN");
  before = ZAVKnowledgeStandIn::Calls();
  EXPECT_EQ(Factors("SQR"), first);
  EXPECT_EQ(Factors("LEN"), Pair(1000.0, 0.0));
  EXPECT_EQ(ZAVKnowledgeStandIn::Calls(), before);
  // Two entries so far: the next one computed stands at position 3.
  EXPECT_EQ(_Table.ComputeFactors("VEL"), 3);
}

TEST_F(UnitConversionTable, FindFactors_unresolvedMagnitude_failsLeavingOutputsAndCache) {
  ASSERT_EQ(_Table.Initialize(Names({"LEN"}), Names({"y"})), S_OK);
  for (const char* m : {"NOSUCHMAG", "BLANK"}) {
    double factor = -7.0, offset = -8.0;
    EXPECT_EQ(_Table.FindFactors(m, factor, offset), E_FAIL) << m;
    EXPECT_EQ(factor, -7.0);
    EXPECT_EQ(offset, -8.0);
    // Not remembered: the next request asks the dictionary again.
    long before = ZAVKnowledgeStandIn::Calls();
    EXPECT_EQ(_Table.FindFactors(m, factor, offset), E_FAIL);
    EXPECT_GT(ZAVKnowledgeStandIn::Calls(), before);
  }
  EXPECT_EQ(_Table.ComputeFactors("LEN"), 1);  // the cache was still empty
}

TEST_F(UnitConversionTable, ComputeFactors_afterAChangeOfDictionary_asksForItAfresh) {
  ASSERT_EQ(_Table.Initialize(Names({"LEN"}), Names({"y"})), S_OK);
  {
    ZAVIParmDictionary_var other = ZAVKnowledgeStandIn::NewDictionary();
    const int squared[10] = {2};
    ZAVKnowledgeStandIn::AddMagnitude(other, "LEN", squared);
    ZAVScopedParmDictionary scope{other};
    EXPECT_EQ(Factors("LEN"), Pair(1e6, 0.0));
  }
  {
    ZAVScopedParmDictionary none{ZAVIParmDictionary_var()};
    double factor = -7.0, offset = -7.0;
    EXPECT_EQ(_Table.FindFactors("SQR", factor, offset), E_FAIL);
    EXPECT_EQ(_Table.ComputeFactors("SQR"), 0);
    EXPECT_EQ(factor, -7.0);
  }
}

TEST_F(UnitConversionTable, GetBaseLists_intoFilledLists_replacesTheirContents) {
  ASSERT_EQ(_Table.Initialize(Names({"LEN", "TEMPRTRE"}), Names({"y", "C"})), S_OK);
  ZAVListValZAVUnicodeString magnitudes = Names({"old1", "old2", "old3"}), units = Names({"old"});
  EXPECT_EQ(_Table.GetBaseLists(magnitudes, units), S_OK);
  ASSERT_EQ(magnitudes.Size(), 2);
  ASSERT_EQ(units.Size(), 2);
  EXPECT_TRUE(magnitudes[1] == "LEN" && magnitudes[2] == "TEMPRTRE");
  EXPECT_TRUE(units[1] == "y" && units[2] == "C");
}

// Every call into the knowledge layer in turn is made to throw: the table
// reports E_FAIL, and every handle it held is released (a handle kept would
// keep its component alive past the test, which the test main reports).
TEST_F(UnitConversionTable, Initialize_knowledgeLayerThrows_failsAndReleasesItsHandles) {
  ULONG references = _Dictionary->GetReferenceCount();
  for (int nth = 1;; ++nth) {
    ZAVFmtUnitConversionTable table;
    long before = ZAVKnowledgeStandIn::Calls();
    ZAVKnowledgeStandIn::ThrowOnCall(nth);
    HRESULT hr = table.Initialize(Names({"LEN", "TEMPRTRE"}), Names({"y", "C"}));
    bool thrown = ZAVKnowledgeStandIn::Calls() - before >= nth;
    ZAVKnowledgeStandIn::ThrowOnCall(0);
    EXPECT_EQ(_Dictionary->GetReferenceCount(), references) << nth;
    if (!thrown) {
      EXPECT_EQ(hr, S_OK);
      EXPECT_GT(nth, 20);  // two pairs: the dictionary, 6 lookups and conversions, 20 exponents
      break;
    }
    EXPECT_EQ(hr, E_FAIL) << nth;
  }
}

TEST_F(UnitConversionTable, FindFactors_knowledgeLayerThrows_failsWithoutCaching) {
  ASSERT_EQ(_Table.Initialize(Names({"TEMPRTRE"}), Names({"C"})), S_OK);
  for (int nth = 1;; ++nth) {
    long before = ZAVKnowledgeStandIn::Calls();
    ZAVKnowledgeStandIn::ThrowOnCall(nth);
    double factor = -7.0, offset = -7.0;
    HRESULT hr = _Table.FindFactors("TEMPRTRE", factor, offset);
    bool thrown = ZAVKnowledgeStandIn::Calls() - before >= nth;
    ZAVKnowledgeStandIn::ThrowOnCall(0);
    if (!thrown) {
      EXPECT_EQ(hr, S_OK);
      EXPECT_EQ(Pair(factor, offset), Pair(1.0, -273.15));
      break;
    }
    EXPECT_EQ(hr, E_FAIL) << nth;
    EXPECT_EQ(Pair(factor, offset), Pair(-7.0, -7.0)) << nth;
  }
  EXPECT_EQ(_Table.ComputeFactors("LEN"), 2);  // only the successful request was cached
}

}  // namespace

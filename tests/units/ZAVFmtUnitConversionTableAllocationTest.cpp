// The unit conversion table when the ordinary allocator fails part way: it
// reports a failure, throws nothing, and its cache never pairs a magnitude
// with another's factor or offset. This executable replaces the global
// operator new (ZAVThrowingNew) so that the nth allocation from a chosen
// moment throws; the table is linked into it, so the replacement serves it
// on Windows too.
#include "ZAVFmtUnitConversionTable.h"

#include "ZAVThrowingNew.h"
#include "ZAVUnitsTestSupport.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

using Pair = std::pair<double, double>;
using ZAVFmtTest::Names;

Pair Factors(ZAVFmtUnitConversionTable& table, const char* magnitude) {
  double factor = -7.0, offset = -7.0;
  EXPECT_EQ(table.FindFactors(magnitude, factor, offset), S_OK) << magnitude;
  return {factor, offset};
}

class UnitConversionTable : public testing::Test {
protected:
  ~UnitConversionTable() override { ZAVFmtTest::StopFailingNew(); }

  ZAVIParmDictionary_var _Dictionary = ZAVFmtTest::MakeDictionary();
  ZAVScopedParmDictionary _Scope{_Dictionary};
};

TEST_F(UnitConversionTable, Initialize_allocationFails_reportsFailure) {
  for (int nth = 1;; ++nth) {
    ZAVFmtUnitConversionTable table;
    ZAVListValZAVUnicodeString magnitudes = Names({"LEN", "TEMPRTRE"}), units = Names({"y", "C"});
    ZAVFmtTest::FailNthNew(nth);
    HRESULT hr = table.Initialize(magnitudes, units);
    bool failed = ZAVFmtTest::StopFailingNew();
    if (!failed) {
      EXPECT_EQ(hr, S_OK);
      break;
    }
    // A failure that did not touch the table's own work may still succeed.
    if (hr == S_OK) {
      EXPECT_EQ(Factors(table, "TEMPRTRE"), Pair(1.0, -273.15)) << nth;
    }
  }
}

TEST_F(UnitConversionTable, ComputeFactors_allocationFails_keepsTheCacheAligned) {
  for (int nth = 1;; ++nth) {
    ZAVFmtUnitConversionTable table;
    ASSERT_EQ(table.Initialize(Names({"LEN", "TEMPRTRE"}), Names({"y", "C"})), S_OK);
    EXPECT_EQ(Factors(table, "SQR"), Pair(1e6, 0.0));
    const ZAVUnicodeString temperature("TEMPRTRE");
    double factor = -7.0, offset = -7.0;
    ZAVFmtTest::FailNthNew(nth);
    HRESULT hr = table.FindFactors(temperature, factor, offset);
    bool failed = ZAVFmtTest::StopFailingNew();
    if (hr == E_FAIL) {
      EXPECT_EQ(Pair(factor, offset), Pair(-7.0, -7.0)) << nth;
    }
    // Whatever the cache kept, each name still gets its own factor and offset,
    // also one computed into the first place of an emptied cache, where the
    // entry found last (SQR) stood.
    EXPECT_NE(table.ComputeFactors("INVSQR"), 0) << nth;
    EXPECT_EQ(Factors(table, "INVSQR"), Pair(1e-6, 0.0)) << nth;
    EXPECT_EQ(Factors(table, "TEMPRTRE"), Pair(1.0, -273.15)) << nth;
    EXPECT_EQ(Factors(table, "SQR"), Pair(1e6, 0.0)) << nth;
    if (!failed) {
      EXPECT_EQ(hr, S_OK);
      EXPECT_GT(nth, 2);  // the name and at least one column had to grow
      break;
    }
  }
}

TEST_F(UnitConversionTable, GetBaseLists_allocationFails_reportsFailure) {
  ZAVFmtUnitConversionTable table;
  ASSERT_EQ(table.Initialize(Names({"LEN", "TEMPRTRE"}), Names({"y", "C"})), S_OK);
  ZAVListValZAVUnicodeString magnitudes, units;
  ZAVFmtTest::FailNthNew(1);
  EXPECT_EQ(table.GetBaseLists(magnitudes, units), E_FAIL);
  ZAVFmtTest::StopFailingNew();
  EXPECT_EQ(table.GetBaseLists(magnitudes, units), S_OK);
  EXPECT_EQ(magnitudes.Size(), 2);
}

}  // namespace

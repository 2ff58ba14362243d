// The knowledge layer's catalogue against UDUNITS-2: every unit converts a
// value from the MKS unit of its magnitude as UDUNITS-2 does, to a relative
// 1e-12, and every record is in the process dictionary as written.
#include "ZAVKnowledge.h"
#include "ZAVKnowledgeStandIn.h"

#include <gtest/gtest.h>
#include <udunits2.h>

#include <cmath>
#include <cstring>
#include <map>
#include <string>

namespace {

// Units that UDUNITS-2 knows under another name or spelling.
const std::map<std::string, std::string> kUdunitsName = {
    {"deg", "degree"},
    {"deg/s", "degree/s"},
    {"deg/s2", "degree/s2"},
    {"N.m/deg", "N.m/degree"},
    {"rev", "revolution"},
    {"gn", "standard_free_fall"},
    {"dyn", "dyne"},
    {"P", "poise"},
    {"cP", "centipoise"},
    {"psf", "lbf/ft2"},
    {"Wh", "W.h"},
    {"kWh", "kW.h"},
    {"1/K", "K-1"},
    {"1/degC", "K-1"},  // per kelvin of difference
    {"1/degF", "degR-1"},
    {"deltaK", "K"},  // temperature differences: the scale without the offset
    {"deltadegC", "K"},
    {"deltadegF", "degR"},
    {"deltadegR", "degR"},
    // UDUNITS-2 defines these two with rounded factors (14.59390 kg and
    // 745.6999 W); they are checked against their exact definitions instead
    // (NIST SP 811, B.8: 1 slug = 1 lbf.s2/ft, 1 hp = 550 ft.lbf/s).
    {"slug", "lbf.s2/ft"},
    {"slug/ft3", "lbf.s2/ft4"},
    {"hp", "550 ft.lbf/s"},
};

// Units that UDUNITS-2 lacks, with the source of their factor. None at
// present: every unit of the catalogue is known to it.
const std::map<std::string, std::string> kLacking = {};

// The MKS unit of a dimension in UDUNITS-2's grammar. UDUNITS-2 takes the
// radian as a base unit and the steradian as the radian squared; a count is
// a plain number.
std::string MksUnit(const int* e) {
  int exponents[8] = {e[0], e[1], e[2], e[3], e[4], e[5], e[6], e[7] + 2 * e[8]};
  static const char* const names[] = {"m", "kg", "s", "A", "K", "mol", "cd", "rad"};
  std::string unit;
  for (int b = 0; b < 8; ++b) {
    if (exponents[b] == 0) continue;
    if (!unit.empty()) unit += " ";
    unit += std::string(names[b]) + "^" + std::to_string(exponents[b]);
  }
  return unit.empty() ? "1" : unit;
}

class UnitCatalogue : public testing::Test {
protected:
  static void SetUpTestSuite() {
    ut_set_error_message_handler(ut_ignore);
    _System = ut_read_xml(nullptr);
  }
  static void TearDownTestSuite() {
    ut_free_system(_System);
    _System = nullptr;
  }
  static ut_system* _System;
};
ut_system* UnitCatalogue::_System = nullptr;

TEST_F(UnitCatalogue, ConvertFromMKS_everyUnit_agreesWithUdunits) {
  ASSERT_NE(_System, nullptr) << "UDUNITS-2 found no unit database";
  ZAVKnowledgeStandIn::Catalogue catalogue = ZAVKnowledgeStandIn::GetCatalogue();
  EXPECT_GE(catalogue.magnitudeCount, 40u);
  EXPECT_GE(catalogue.unitCount, 80u);
  ZAVIParmDictionary_var dictionary = GetParmDictionary();
  ASSERT_TRUE(dictionary.Get());

  std::map<std::string, const int*> exponents;
  for (std::size_t i = 0; i < catalogue.magnitudeCount; ++i)
    exponents[catalogue.magnitudes[i].name] = catalogue.magnitudes[i].exponents;

  for (std::size_t i = 0; i < catalogue.unitCount; ++i) {
    const ZAVKnowledgeStandIn::UnitRecord& record = catalogue.units[i];
    if (kLacking.count(record.name)) continue;
    ASSERT_TRUE(exponents.count(record.magnitude)) << record.name;
    ZAVIUnit_var unit = dictionary->FindUnit(record.name);
    ASSERT_TRUE(unit.Get()) << record.name;

    std::string mks = MksUnit(exponents[record.magnitude]);
    auto mapped = kUdunitsName.find(record.name);
    std::string name = mapped == kUdunitsName.end() ? record.name : mapped->second;
    ut_unit* from = ut_parse(_System, mks.c_str(), UT_ASCII);
    ut_unit* to = ut_parse(_System, name.c_str(), UT_ASCII);
    ASSERT_NE(from, nullptr) << mks;
    ASSERT_NE(to, nullptr) << "UDUNITS-2 does not know " << name;
    cv_converter* converter = ut_get_converter(from, to);
    ASSERT_NE(converter, nullptr) << record.name << " is not a unit of " << mks;
    for (double x : {1.0, 1234.5, -0.75}) {
      double expected = cv_convert_double(converter, x);
      EXPECT_NEAR(unit->ConvertFromMKS(x), expected, 1e-12 * std::fabs(expected))
          << record.name << " (" << name << ") from " << mks << " at " << x;
    }
    cv_free(converter);
    ut_free(to);
    ut_free(from);
  }
}

TEST_F(UnitCatalogue, ProcessDictionary_everyRecord_isHeldAsWritten) {
  ZAVKnowledgeStandIn::Catalogue catalogue = ZAVKnowledgeStandIn::GetCatalogue();
  ZAVIParmDictionary_var dictionary = GetParmDictionary();
  ASSERT_TRUE(dictionary.Get());
  for (std::size_t i = 0; i < catalogue.magnitudeCount; ++i) {
    const ZAVKnowledgeStandIn::MagnitudeRecord& record = catalogue.magnitudes[i];
    EXPECT_LE(std::strlen(record.name), 8u) << record.name;
    ZAVIMagnitude_var magnitude = dictionary->FindMagnitude(record.name);
    ASSERT_TRUE(magnitude.Get()) << record.name;
    ZAVIDimension_var dimension = magnitude->GetDimension();
    ASSERT_TRUE(dimension.Get()) << record.name;
    for (int b = 0; b < ZAVDimensionBaseCount; ++b) EXPECT_EQ(dimension->GetExponent(b), record.exponents[b]);
  }
  for (std::size_t i = 0; i < catalogue.unitCount; ++i) {
    const ZAVKnowledgeStandIn::UnitRecord& record = catalogue.units[i];
    ZAVIUnit_var unit = dictionary->FindUnit(record.name);
    ASSERT_TRUE(unit.Get()) << record.name;
    ZAVIMagnitude_var magnitude = dictionary->FindMagnitude(record.magnitude);
    EXPECT_TRUE(magnitude.Get() && equal_to(unit->GetMagnitude(), magnitude)) << record.name;
  }
}

}  // namespace

// The catalogue of zavfmt-units: the dictionary's units with their factors,
// and the name each magnitude's unit has in a model.
#include "ZAVFmtUnitsTestSupport.h"

#include "ZAVFmtUnitsCatalogue.h"

#include "ZAVBaseUnknown_var.h"
#include "ZAVKnowledge.h"
#include "ZAVKnowledgeStandIn.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <map>
#include <string>
#include <vector>

namespace {

using namespace ZAVFmtUnitsTest;

// The unit each magnitude comes out in, in a system: the shortest of the
// dictionary's units with the derived factor and offset, or, where the
// dictionary has none, one composed of the base units.
struct DerivedUnit {
  const System* system;
  const char* magnitude;
  const char* unit;
  bool composed;                // not a unit of the dictionary
  const char* named = nullptr;  // the name in the table, when a shorter unit has the same factors
};

const DerivedUnit kDerivedUnits[] = {
    {&kSI, "FORCE", "N", false},
    {&kSI, "PRESSURE", "Pa", false},
    {&kSI, "TEMPRTRE", "K", false},
    {&kSI, "COUNT", "count", false},
    {&kMmTS, "PRESSURE", "MPa", false},  // not N/mm2, as long as it is longer
    {&kMmTS, "ENERGY", "mJ", false},
    {&kMmTS, "DENSITY", "t/mm3", false},
    {&kMmTS, "TEMPRTRE", "degC", false},
    {&kMmTS, "MOMENT", "N.mm", false},
    {&kMmTS, "STIFFNES", "N/mm", false},  // not kN/m, as long: the first of the dictionary's
    {&kMmTS, "VOLFLOW", "mm^3/s", true},
    {&kMmTS, "RESISTNC", "mm^2*t/(s^3*A^2)", true},
    {&kMmKgMs, "FORCE", "kN", false},
    {&kMmKgMs, "PRESSURE", "GPa", false},
    {&kMmKgMs, "VELOCITY", "mm/ms", false, "m/s"},
    {&kInLbfS, "FORCE", "lbf", false},
    {&kInLbfS, "PRESSURE", "psi", false},
    {&kInLbfS, "TEMPRTRE", "degF", false},
    {&kInLbfS, "TEMPDIFF", "deltadegF", false},  // not deltadegR, as long
    {&kInLbfS, "DENSITY", "lbf.s2/in4", false},
    {&kInLbfS, "LINDENS", "(lbf.s2/in)/in", true},
    {&kFtSlugS, "FORCE", "lbf", false},
    {&kFtSlugS, "PRESSURE", "psf", false},
    {&kFtSlugS, "TEMPRTRE", "degR", false},
};

// In each system, a derived magnitude has the factor and offset of the unit
// that the system derives for it.
TEST(UnitsCatalogue, Table_namedSystems_giveTheirDerivedUnits) {
  ZAVIParmDictionary_var dictionary = GetParmDictionary();
  ASSERT_TRUE(dictionary.Get());
  for (const System* system : kSystems) {
    std::map<std::string, Row> rows = TableRows(*system, "csv");
    for (const DerivedUnit& c : kDerivedUnits) {
      if (c.system != system || c.composed) continue;
      SCOPED_TRACE(std::string(system->name) + " " + c.magnitude + " in " + c.unit);
      ZAVIUnit_var unit = dictionary->FindUnit(c.unit);
      ASSERT_TRUE(unit.Get());
      double factor = unit->ConvertFromMKS(1.0) - unit->ConvertFromMKS(0.0), offset = unit->ConvertFromMKS(0.0);
      auto row = rows.find(c.magnitude);
      ASSERT_NE(row, rows.end());
      EXPECT_NEAR(Number(row->second.factor), factor, 5e-12 * factor);
      EXPECT_NEAR(Number(row->second.offset), offset, 1e-9);
    }
  }
}

// ---- Unit names, unit to unit, system to system ----

// Each magnitude's unit in the model, the same in every format.
TEST(UnitsCatalogue, Table_eachMagnitude_namesItsUnitInTheModel) {
  ZAVIParmDictionary_var dictionary = GetParmDictionary();
  ASSERT_TRUE(dictionary.Get());
  std::map<std::string, std::map<std::string, Row>> tables;
  for (const System* system : kSystems) {
    std::map<std::string, Row>& text = tables[system->name];
    text = TableRows(*system, "text");
    for (const char* format : {"csv", "json"}) {
      std::map<std::string, Row> rows = TableRows(*system, format);
      EXPECT_EQ(rows.size(), text.size()) << system->name << " " << format;
      for (const auto& [name, row] : rows) EXPECT_EQ(row.unit, text[name].unit) << name << " " << format;
    }
  }
  for (const DerivedUnit& c : kDerivedUnits) {
    EXPECT_EQ(tables[c.system->name][c.magnitude].unit, c.named ? c.named : c.unit)
        << c.system->name << " " << c.magnitude;
    EXPECT_EQ(dictionary->FindUnit(c.unit).Get() == nullptr, c.composed) << c.unit;
  }
}

TEST(UnitsCatalogue, ListUnits_ofAMagnitudeOrAll_givesTheirFactorsAndOffsets) {
  Result pressure = RunTool({"--list-units", "PRESSURE"});
  ASSERT_EQ(pressure.exitCode, 0) << pressure.err;
  EXPECT_EQ(pressure.err, "");
  std::vector<std::string> lines = Split(pressure.out, '\n');
  ASSERT_EQ(lines.size(), 12u) << pressure.out;
  EXPECT_EQ(lines[0], "# value in the unit = factor * MKS value + offset");
  EXPECT_EQ(lines[1], "unit    magnitude            factor  offset");
  EXPECT_EQ(lines[4], "MPa     PRESSURE              1e-06       0");
  EXPECT_EQ(lines[9], "psi     PRESSURE   0.00014503773773       0");

  // All of them, in JSON: the dictionary's units in its order, each with the
  // factor and offset of its own conversion.
  Result all = RunTool({"--list-units", "--format", "json"});
  ASSERT_EQ(all.exitCode, 0) << all.err;
  // The same with --list-units the last word, its argument left out.
  EXPECT_EQ(RunTool({"--format", "json", "--list-units"}).out, all.out);
  nlohmann::json json = nlohmann::json::parse(all.out, nullptr, false);
  ASSERT_TRUE(json.is_object());
  EXPECT_TRUE(json.contains("magnitude"));  // a member, null, not one left out
  EXPECT_TRUE(json["magnitude"].is_null());
  ZAVIParmDictionary_var dictionary = GetParmDictionary();
  ASSERT_EQ(json["units"].size(), static_cast<std::size_t>(dictionary->GetUnitCount()));
  for (int i = 1; i <= dictionary->GetUnitCount(); ++i) {
    ZAVIUnit_var unit = dictionary->GetUnit(i);
    const nlohmann::json& row = json["units"][static_cast<std::size_t>(i - 1)];
    EXPECT_EQ(row["name"], unit->GetName().ConvertToUTF8());
    EXPECT_EQ(row["magnitude"], unit->GetMagnitude()->GetName().ConvertToUTF8());
    double y1 = unit->ConvertFromMKS(1.0), y2 = unit->ConvertFromMKS(2.0);
    EXPECT_EQ(row["factor"].get<double>(), Number(Format12(y2 - y1))) << row.dump();
    EXPECT_EQ(row["offset"].get<double>(), Number(Format12(y1 - (y2 - y1)))) << row.dump();
  }

  Result unknown = RunTool({"--list-units", "PRESURE"});
  EXPECT_EQ(unknown.exitCode, 2);
  EXPECT_EQ(unknown.out, "");
  EXPECT_NE(unknown.err.find("the dictionary has no magnitude \"PRESURE\""), std::string::npos) << unknown.err;
}

// Without a dictionary there is nothing to read; a magnitude without a
// dimension is read as one, with no exponents.
TEST(UnitsCatalogue, Read_noDictionaryOrAMagnitudeWithoutDimension_saysSo) {
  {
    ZAVScopedParmDictionary none{ZAVIParmDictionary_var()};
    ZAVFmtUnitsTool::Catalogue catalogue;
    EXPECT_FALSE(catalogue.Read());
  }
  ZAVIParmDictionary_var d = ZAVKnowledgeStandIn::NewDictionary();
  const int len[10] = {1};
  ZAVKnowledgeStandIn::AddMagnitude(d, "LEN", len);
  ZAVKnowledgeStandIn::AddMagnitude(d, "NODIM", nullptr);
  ZAVScopedParmDictionary scope{d};
  ZAVFmtUnitsTool::Catalogue catalogue;
  ASSERT_TRUE(catalogue.Read());
  ASSERT_EQ(catalogue.Magnitudes().size(), 2u);
  EXPECT_TRUE(catalogue.Magnitudes()[0].hasDimension);
  EXPECT_EQ(catalogue.Magnitudes()[0].exponents[0], 1);
  EXPECT_FALSE(catalogue.Magnitudes()[1].hasDimension);
}

}  // namespace

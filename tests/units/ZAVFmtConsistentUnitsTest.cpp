// Conversions between the consistent unit systems that FEM models use, with
// the process's own dictionary: a magnitude converted into a model's units
// must come out in the unit that the system derives for it.
#include "ZAVFmtUnitsConverter.h"

#include "ZAVKnowledge.h"
#include "ZAVUnitsTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>

using ZAVFmtTest::Converter;
using ZAVFmtTest::Names;

namespace {

struct Derived {
  const char* magnitude;
  const char* unit;
};

struct System {
  const char* name;
  const char* length;
  const char* mass;
  const char* time;
  const char* temperature;
  const char* angle;
  Derived derived[16];
};

const System kSystems[] = {
    {"m-kg-s",
     "m",
     "kg",
     "s",
     "K",
     "rad",
     {{"FORCE", "N"}, {"PRESSURE", "Pa"}, {"ENERGY", "J"}, {"DENSITY", "kg/m3"}, {"TEMPRTRE", "K"}}},
    {"mm-t-s",
     "mm",
     "t",
     "s",
     "degC",
     "rad",
     {{"FORCE", "N"},
      {"PRESSURE", "MPa"},
      {"ENERGY", "mJ"},
      {"POWER", "mW"},
      {"DENSITY", "t/mm3"},
      {"MOMENT", "N.mm"},
      {"STIFFNES", "N/mm"},
      {"ROTSTIFF", "N.mm/rad"},
      {"ACCELRTN", "mm/s2"},
      {"DYNVISC", "MPa.s"},
      {"THRMCOND", "mW/mm/K"},
      {"SPECHEAT", "mJ/t/K"},
      {"FILMCOEF", "mW/mm2/K"},
      {"HEATFLUX", "mW/mm2"},
      {"TEMPRTRE", "degC"},
      {"TEMPDIFF", "deltadegC"}}},
    {"mm-kg-ms",
     "mm",
     "kg",
     "ms",
     "K",
     "deg",
     {{"FORCE", "kN"},
      {"PRESSURE", "GPa"},
      {"ENERGY", "J"},
      {"DENSITY", "kg/mm3"},
      {"MOMENT", "kN.mm"},
      {"STIFFNES", "kN/mm"},
      {"VELOCITY", "mm/ms"},
      {"ACCELRTN", "mm/ms2"},
      {"ANGLE", "deg"},
      {"FREQUNCY", "kHz"}}},
    {"in-lbf-s",
     "in",
     "lbf.s2/in",
     "s",
     "degF",
     "rad",
     {{"FORCE", "lbf"},
      {"PRESSURE", "psi"},
      {"ENERGY", "in.lbf"},
      {"POWER", "in.lbf/s"},
      {"DENSITY", "lbf.s2/in4"},
      {"MOMENT", "lbf.in"},
      {"STIFFNES", "lbf/in"},
      {"ROTSTIFF", "lbf.in/rad"},
      {"DYNVISC", "lbf.s/in2"},
      {"TEMPRTRE", "degF"},
      {"TEMPDIFF", "deltadegF"},
      {"THRMEXP", "1/degF"}}},
    {"ft-slug-s",
     "ft",
     "slug",
     "s",
     "degR",
     "rad",
     {{"FORCE", "lbf"},
      {"PRESSURE", "psf"},
      {"ENERGY", "ft.lbf"},
      {"POWER", "ft.lbf/s"},
      {"DENSITY", "slug/ft3"},
      {"MOMENT", "lbf.ft"},
      {"STIFFNES", "lbf/ft"},
      {"TEMPRTRE", "degR"}}},
};

ZAVFmtTest::BaseSet BasesOf(const System& s) {
  return {s.name,
          {{"LENGTH", s.length}, {"MASS", s.mass}, {"TIME", s.time}, {"TEMPRTRE", s.temperature}, {"ANGLE", s.angle}}};
}

void SetSystem(Converter& converter, const System& s) {
  const ZAVFmtTest::BaseSet bases = BasesOf(s);
  ASSERT_EQ(converter->SetBaseMagnitudesUnits(ZAVFmtTest::MagnitudesOf(bases), ZAVFmtTest::UnitsOf(bases)), S_OK)
      << s.name;
}

double Relative(double expected) { return 1e-12 * std::fabs(expected); }

// Each derived magnitude comes out in the system's unit for it, up to
// rounding; and its factor, offset and converted values are exactly what the
// formulas give from the system's base units.
TEST(ConsistentUnits, ConvertFromMKS_everySystem_givesTheSystemsDerivedUnits) {
  ZAVIParmDictionary_var dictionary = GetParmDictionary();
  ASSERT_TRUE(dictionary.Get());
  for (const System& s : kSystems) {
    Converter converter;
    SetSystem(converter, s);
    const ZAVFmtTest::Bases bases = ZAVFmtTest::ExpectedBases(dictionary, BasesOf(s));
    for (const Derived& d : s.derived) {
      if (!d.magnitude) break;
      ZAVIUnit_var unit = dictionary->FindUnit(d.unit);
      ASSERT_TRUE(unit.Get()) << d.unit;
      const std::pair<double, double> exact = ZAVFmtTest::ExpectedFactors(dictionary, bases, d.magnitude);
      double factor = 0.0, offset = 0.0;
      ASSERT_EQ(converter->GetConversionFactorsFromMKS(d.magnitude, factor, offset), S_OK);
      EXPECT_TRUE(ZAVFmtTest::SameBits(factor, exact.first)) << s.name << " " << d.magnitude << " factor";
      EXPECT_TRUE(ZAVFmtTest::SameBits(offset, exact.second)) << s.name << " " << d.magnitude << " offset";
      for (double mks : {1.0, 293.15, -0.75}) {
        double expected = unit->ConvertFromMKS(mks);
        double value = mks;
        ASSERT_EQ(converter->ConvertFromMKS(&value, 1, d.magnitude), S_OK) << s.name << " " << d.magnitude;
        EXPECT_NEAR(value, expected, Relative(expected)) << s.name << " " << d.magnitude << " in " << d.unit;
        EXPECT_TRUE(ZAVFmtTest::SameBits(value, ZAVFmtTest::ExpectedFromMKS(mks, exact.first, exact.second)))
            << s.name << " " << d.magnitude << " from " << mks;
        const double there = value;
        ASSERT_EQ(converter->ConvertToMKS(&value, 1, d.magnitude), S_OK);
        EXPECT_NEAR(value, mks, 1e-12 * std::fabs(mks) + 1e-12) << s.name << " " << d.magnitude << " back";
        EXPECT_TRUE(ZAVFmtTest::SameBits(value, ZAVFmtTest::ExpectedToMKS(there, exact.first, exact.second)))
            << s.name << " " << d.magnitude << " back from " << there;
      }
    }
  }
}

TEST(ConsistentUnits, Convert_steel_betweenSystems) {
  Converter mmTS, mmKgMs, inLbfS;
  SetSystem(mmTS, kSystems[1]);
  SetSystem(mmKgMs, kSystems[2]);
  SetSystem(inLbfS, kSystems[3]);

  double density = 7850.0, modulus = 210e9;  // kg/m3, Pa
  ASSERT_EQ(mmTS->ConvertFromMKS(&density, 1, "DENSITY"), S_OK);
  ASSERT_EQ(mmTS->ConvertFromMKS(&modulus, 1, "PRESSURE"), S_OK);
  EXPECT_NEAR(density, 7.85e-9, Relative(7.85e-9));
  EXPECT_NEAR(modulus, 210000.0, Relative(210000.0));

  // The same values handed from one model to another through MKS.
  ASSERT_EQ(mmTS->ConvertToMKS(&modulus, 1, "PRESSURE"), S_OK);
  ASSERT_EQ(mmKgMs->ConvertFromMKS(&modulus, 1, "PRESSURE"), S_OK);
  EXPECT_NEAR(modulus, 210.0, Relative(210.0));  // GPa
  ASSERT_EQ(mmTS->ConvertToMKS(&density, 1, "DENSITY"), S_OK);
  ASSERT_EQ(mmKgMs->ConvertFromMKS(&density, 1, "DENSITY"), S_OK);
  EXPECT_NEAR(density, 7.85e-6, Relative(7.85e-6));  // kg/mm3

  double psi = 210e9, force = 4.4482216152605;  // Pa, N
  ASSERT_EQ(inLbfS->ConvertFromMKS(&psi, 1, "PRESSURE"), S_OK);
  ASSERT_EQ(inLbfS->ConvertFromMKS(&force, 1, "FORCE"), S_OK);
  EXPECT_NEAR(psi, 210e9 / 6894.757293168361, Relative(psi));
  EXPECT_NEAR(force, 1.0, 1e-12);
}

// The catalogue's degF through the two-point fit, and the true division
// back to kelvin that it takes.
TEST(ConsistentUnits, ConvertToMKS_fahrenheit_dividesByTheFittedFactor) {
  Converter converter;
  SetSystem(converter, kSystems[3]);
  double factor, offset;
  ASSERT_EQ(converter->GetConversionFactorsFromMKS("TEMPRTRE", factor, offset), S_OK);
  ZAVIParmDictionary_var dictionary = GetParmDictionary();
  const std::pair<double, double> exact =
      ZAVFmtTest::ExpectedFactors(dictionary, ZAVFmtTest::ExpectedBases(dictionary, BasesOf(kSystems[3])), "TEMPRTRE");
  EXPECT_TRUE(ZAVFmtTest::SameBits(factor, exact.first));
  EXPECT_TRUE(ZAVFmtTest::SameBits(offset, exact.second));
  EXPECT_NEAR(factor, 1.8, 1e-13);
  EXPECT_NEAR(offset, -459.67, 1e-12);
  volatile double f = factor, o = offset;
  double expected = (212.0 - o) / f;
  ASSERT_NE(expected, (212.0 - o) * (1.0 / f));
  double value = 212.0;
  ASSERT_EQ(converter->ConvertToMKS(&value, 1, "TEMPRTRE"), S_OK);
  EXPECT_EQ(value, expected);
  EXPECT_NEAR(value, 373.15, 1e-11);
}

}  // namespace

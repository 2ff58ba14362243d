// A small made-up dictionary for the units tests, and helpers around it.
#pragma once

#include "ZAVFmtUnitsConverter.h"

#include "ZAVBaseUnknown_var.h"
#include "ZAVKnowledgeStandIn.h"
#include "ZAVListValZAVUnicodeString.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iomanip>
#include <sstream>
#include <utility>
#include <vector>

namespace ZAVFmtTest {

// Magnitudes, with their exponents of length (0), mass (1), time (2) and
// temperature (4):
//   LEN L, LEN2 L, MASS M, TIME T, SQR L2, INVSQR L-2, TEMPRTRE K, TEMPDIFF K,
//   PERTEMP K-1, VEL L T-1, DIMLESS (all 0), BLANK (no dimension),
//   TWOBASE L T, SQUARED L2 (offered as a base), PERVOL L-3, DENS M L-3.
// Units (value = factor * MKS + offset):
//   x (LEN, 1), y (LEN, 1000), z (LEN2, 10), kgx (MASS, 1), g (MASS, 1000),
//   sec (TIME, 1), msec (TIME, 1000), K (TEMPRTRE, 1), C (TEMPRTRE, 1, -273.15),
//   R (TEMPRTRE, 1.8), F (TEMPRTRE, 1.8, -459.67), one (DIMLESS), blank (BLANK),
//   tb (TWOBASE), sq (SQUARED), nomag (no magnitude),
//   foreign (claims LEN, but not the dictionary's LEN object, factor 1000),
//   fused (TEMPRTRE, 1 + 2^-30, -(1 + 2^-29)): a factor and offset that the
//   two-point fit reproduces exactly, and with which a fused multiply-add
//   gives another result than a multiplication and an addition,
//   xoff (LEN, 1000, 5): a base unit with an offset on a base other than
//   temperature, hsec (TIME, 0.5): a power of two,
//   fitted (TEMPRTRE, 4.3, -1.9): a unit whose two-point fit (scale
//   4.299999999999999, offset -1.899999999999999) is neither its factor and
//   offset nor what 2 * y1 - y2 or its value at 0 would give.
inline ZAVIParmDictionary_var MakeDictionary() {
  using namespace ZAVKnowledgeStandIn;
  ZAVIParmDictionary_var d = NewDictionary();
  const int len[10] = {1}, mass[10] = {0, 1}, time[10] = {0, 0, 1}, sqr[10] = {2}, invsqr[10] = {-2};
  const int temp[10] = {0, 0, 0, 0, 1}, pertemp[10] = {0, 0, 0, 0, -1}, vel[10] = {1, 0, -1};
  const int zero[10] = {}, twobase[10] = {1, 0, 1};
  AddMagnitude(d, "LEN", len);
  AddMagnitude(d, "LEN2", len);
  AddMagnitude(d, "MASS", mass);
  AddMagnitude(d, "TIME", time);
  AddMagnitude(d, "SQR", sqr);
  AddMagnitude(d, "INVSQR", invsqr);
  AddMagnitude(d, "TEMPRTRE", temp);
  AddMagnitude(d, "TEMPDIFF", temp);
  AddMagnitude(d, "PERTEMP", pertemp);
  AddMagnitude(d, "VEL", vel);
  AddMagnitude(d, "DIMLESS", zero);
  AddMagnitude(d, "BLANK", nullptr);
  AddMagnitude(d, "TWOBASE", twobase);
  AddMagnitude(d, "SQUARED", sqr);
  const int pervol[10] = {-3}, dens[10] = {-3, 1};
  AddMagnitude(d, "PERVOL", pervol);
  AddMagnitude(d, "DENS", dens);
  AddUnit(d, "x", "LEN", 1.0, 0.0);
  AddUnit(d, "y", "LEN", 1000.0, 0.0);
  AddUnit(d, "z", "LEN2", 10.0, 0.0);
  AddUnit(d, "kgx", "MASS", 1.0, 0.0);
  AddUnit(d, "g", "MASS", 1000.0, 0.0);
  AddUnit(d, "sec", "TIME", 1.0, 0.0);
  AddUnit(d, "msec", "TIME", 1000.0, 0.0);
  AddUnit(d, "K", "TEMPRTRE", 1.0, 0.0);
  AddUnit(d, "C", "TEMPRTRE", 1.0, -273.15);
  AddUnit(d, "R", "TEMPRTRE", 1.8, 0.0);
  AddUnit(d, "F", "TEMPRTRE", 1.8, -459.67);
  AddUnit(d, "one", "DIMLESS", 1.0, 0.0);
  AddUnit(d, "blank", "BLANK", 1.0, 0.0);
  AddUnit(d, "tb", "TWOBASE", 1.0, 0.0);
  AddUnit(d, "sq", "SQUARED", 1.0, 0.0);
  AddUnit(d, "nomag", nullptr, 1.0, 0.0);
  AddUnitOfForeignMagnitude(d, "foreign", "LEN", 1000.0, 0.0);
  AddUnit(d, "fused", "TEMPRTRE", 1.0 + std::ldexp(1.0, -30), -(1.0 + std::ldexp(1.0, -29)));
  AddUnit(d, "xoff", "LEN", 1000.0, 5.0);
  AddUnit(d, "hsec", "TIME", 0.5, 0.0);
  AddUnit(d, "fitted", "TEMPRTRE", 4.3, -1.9);
  return d;
}

// The magnitudes of MakeDictionary that have a dimension.
inline const std::vector<const char*>& MadeUpMagnitudes() {
  static const std::vector<const char*> names = {"LEN",     "LEN2",     "MASS",     "TIME",    "SQR",
                                                 "INVSQR",  "TEMPRTRE", "TEMPDIFF", "PERTEMP", "VEL",
                                                 "DIMLESS", "TWOBASE",  "SQUARED",  "PERVOL",  "DENS"};
  return names;
}

// Base units that MakeDictionary accepts: pairs of base magnitude and unit.
struct BaseSet {
  const char* name;
  std::vector<std::pair<const char*, const char*>> pairs;
};
inline const std::vector<BaseSet>& MadeUpBaseSets() {
  static const std::vector<BaseSet> sets = {
      {"empty lists", {}},
      {"mm, g and ms", {{"LEN", "y"}, {"MASS", "g"}, {"TIME", "msec"}}},
      {"Fahrenheit", {{"TEMPRTRE", "F"}}},
      {"a unit whose fit differs from its other forms", {{"TEMPRTRE", "fitted"}, {"LEN", "y"}}},
      {"a length with an offset, kelvin", {{"LEN", "xoff"}, {"TEMPRTRE", "K"}}},
      {"a length with an offset, Celsius", {{"TEMPRTRE", "C"}, {"LEN", "xoff"}}},
      {"two pairs on one base, a power of two", {{"LEN", "y"}, {"LEN2", "z"}, {"TIME", "hsec"}}},
      {"a factor a fused multiply-add would show", {{"TEMPRTRE", "fused"}}},
  };
  return sets;
}

inline ZAVListValZAVUnicodeString MagnitudesOf(const BaseSet& set) {
  ZAVListValZAVUnicodeString list;
  for (const auto& pair : set.pairs) list.Append(ZAVUnicodeString(pair.first));
  return list;
}
inline ZAVListValZAVUnicodeString UnitsOf(const BaseSet& set) {
  ZAVListValZAVUnicodeString list;
  for (const auto& pair : set.pairs) list.Append(ZAVUnicodeString(pair.second));
  return list;
}

// What the base units make of the ten bases, by the formulas written out:
// each pair's unit gives y1 and y2, its values at 1 and 2; its scale is
// y2 - y1 and its offset y1 - scale; they go to the base where the
// magnitude's exponent is 1; a base that no pair sets keeps 1 and 0.
struct Bases {
  double scale[ZAVDimensionBaseCount];
  double offset[ZAVDimensionBaseCount];
};
inline Bases ExpectedBases(const ZAVIParmDictionary_var& dictionary, const BaseSet& set) {
  Bases bases;
  for (int b = 0; b < ZAVDimensionBaseCount; ++b) {
    bases.scale[b] = 1.0;
    bases.offset[b] = 0.0;
  }
  for (const auto& pair : set.pairs) {
    ZAVIUnit_var unit = dictionary->FindUnit(pair.second);
    const double y1 = unit->ConvertFromMKS(1.0);
    const double y2 = unit->ConvertFromMKS(2.0);
    const double scale = y2 - y1;
    const double offset = y1 - scale;
    ZAVIDimension_var dimension = dictionary->FindMagnitude(pair.first)->GetDimension();
    for (int b = 0; b < ZAVDimensionBaseCount; ++b)
      if (dimension->GetExponent(b) == 1) {
        bases.scale[b] = scale;
        bases.offset[b] = offset;
      }
  }
  return bases;
}

// A magnitude's factor and offset from MKS, by the formulas written out: the
// factor starts at 1 and is multiplied, base by base in base order, by
// pow(scale, exponent) wherever the exponent is not 0; the offset is the
// temperature base's for "TEMPRTRE" and 0 for every other name.
inline std::pair<double, double> ExpectedFactors(const ZAVIParmDictionary_var& dictionary, const Bases& bases,
                                                 const char* magnitude) {
  ZAVIDimension_var dimension = dictionary->FindMagnitude(magnitude)->GetDimension();
  double factor = 1.0;
  for (int b = 0; b < ZAVDimensionBaseCount; ++b) {
    const int e = dimension->GetExponent(b);
    if (e != 0) factor *= std::pow(bases.scale[b], static_cast<double>(e));
  }
  const double offset = std::strcmp(magnitude, "TEMPRTRE") == 0 ? bases.offset[ZAVBaseTemperature] : 0.0;
  return {factor, offset};
}

// A converted value by the formulas written out, each operation rounded on its
// own: factor * value + offset, and (value - offset) / factor.
inline double ExpectedFromMKS(double value, double factor, double offset) {
  volatile double scaled = factor * value;
  return scaled + offset;
}
inline double ExpectedToMKS(double value, double factor, double offset) {
  volatile double shifted = value - offset;
  return shifted / factor;
}

inline ZAVListValZAVUnicodeString Names(std::initializer_list<const char*> names) {
  ZAVListValZAVUnicodeString list;
  for (const char* n : names) list.Append(ZAVUnicodeString(n));
  return list;
}

inline std::uint64_t Bits(double d) {
  std::uint64_t u;
  std::memcpy(&u, &d, sizeof u);
  return u;
}

// Equality bit for bit (so -0.0 is not 0.0), with both values in full when
// they differ.
inline testing::AssertionResult SameBits(double actual, double expected) {
  if (Bits(actual) == Bits(expected)) return testing::AssertionSuccess();
  std::ostringstream text;
  text << std::hexfloat << actual << " (" << std::defaultfloat << std::setprecision(17) << actual
       << ") where the formula gives " << std::hexfloat << expected << " (" << std::defaultfloat << expected << ")";
  return testing::AssertionFailure() << text.str();
}

// A new converter, held by its creator's reference and given back at the end.
struct Converter : ZAVPtr<ZAVFmtUnitsConverter> {
  Converter() : ZAVPtr(new ZAVFmtUnitsConverter, ZAVAdopt) {}
};

}  // namespace ZAVFmtTest

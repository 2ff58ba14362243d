// A small made-up dictionary for the units tests, and helpers around it.
#pragma once

#include "ZAVFmtUnitsConverter.h"

#include "ZAVBaseUnknown_var.h"
#include "ZAVKnowledgeStandIn.h"
#include "ZAVListValZAVUnicodeString.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace ZAVFmtTest {

// Magnitudes, with their exponents of length (0), mass (1), time (2) and
// temperature (4):
//   LEN L, LEN2 L, MASS M, TIME T, SQR L2, INVSQR L-2, TEMPRTRE K, TEMPDIFF K,
//   PERTEMP K-1, VEL L T-1, DIMLESS (all 0), BLANK (no dimension),
//   TWOBASE L T, SQUARED L2 (offered as a base).
// Units (value = factor * MKS + offset):
//   x (LEN, 1), y (LEN, 1000), z (LEN2, 10), kgx (MASS, 1), g (MASS, 1000),
//   sec (TIME, 1), msec (TIME, 1000), K (TEMPRTRE, 1), C (TEMPRTRE, 1, -273.15),
//   R (TEMPRTRE, 1.8), F (TEMPRTRE, 1.8, -459.67), one (DIMLESS), blank (BLANK),
//   tb (TWOBASE), sq (SQUARED), nomag (no magnitude),
//   foreign (claims LEN, but not the dictionary's LEN object, factor 1000),
//   fused (TEMPRTRE, 1 + 2^-30, -(1 + 2^-29)): a factor and offset that the
//   two-point fit reproduces exactly, and with which a fused multiply-add
//   gives another result than a multiplication and an addition.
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
  return d;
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

// A new converter, held by its creator's reference and given back at the end.
struct Converter : ZAVPtr<ZAVFmtUnitsConverter> {
  Converter() : ZAVPtr(new ZAVFmtUnitsConverter, ZAVAdopt) {}
};

}  // namespace ZAVFmtTest

// The name these helpers had before they joined the suite's one namespace.
namespace ZAVUnitsTest = ZAVFmtTest;

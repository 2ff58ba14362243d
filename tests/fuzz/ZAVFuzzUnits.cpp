// Fuzzes the units converter with made-up dictionaries: bases, magnitudes,
// units and values all come from the input, and every result is checked
// against a straightforward evaluation of the conversion rules. The input may
// schedule a fault for each call (the knowledge layer throwing, the platform's
// allocator or operator new failing, at a chosen point): the call then
// answers E_FAIL with nothing changed, or as if there were none. The input
// also chooses the path of the conversion loops.
#include "ZAVFmtUnitsConverter.h"
#include "ZAVFmtUnitsKernels.h"

#include "ZAVKnowledgeStandIn.h"

#include "ZAVFuzzInput.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

struct MagnitudeModel {
  std::string name;
  bool hasDimension;
  int exponents[ZAVDimensionBaseCount];
};

struct UnitModel {
  std::string name;
  int magnitude;  // index into the magnitudes; -1 for a unit of a foreign magnitude
  double factor, offset;
};

const char* const kMagnitudeNames[] = {"LENGTH", "MASS", "TEMPRTRE", "AREA", "NODIM", "M5", "M6", "M7"};

// The rules the converter is checked against.
struct Model {
  std::vector<MagnitudeModel> magnitudes;
  std::vector<UnitModel> units;
  bool table = false;
  double scales[ZAVDimensionBaseCount];
  double offsets[ZAVDimensionBaseCount];

  const MagnitudeModel* Magnitude(const std::string& name) const {
    for (const MagnitudeModel& m : magnitudes)
      if (m.name == name) return &m;
    return nullptr;
  }
  const UnitModel* Unit(const std::string& name) const {
    for (const UnitModel& u : units)
      if (u.name == name) return &u;
    return nullptr;
  }

  bool Initialize(const std::vector<std::string>& ms, const std::vector<std::string>& us) {
    for (int b = 0; b < ZAVDimensionBaseCount; ++b) scales[b] = 1.0, offsets[b] = 0.0;
    if (ms.size() != us.size()) return false;
    for (std::size_t i = 0; i < ms.size(); ++i) {
      const UnitModel* u = Unit(us[i]);
      const MagnitudeModel* m = Magnitude(ms[i]);
      if (!u || !m) return false;
      if (u->magnitude < 0 || &magnitudes[static_cast<std::size_t>(u->magnitude)] != m) return false;
      if (!m->hasDimension) return false;
      double y1 = u->factor * 1.0;
      y1 = y1 + u->offset;
      double y2 = u->factor * 2.0;
      y2 = y2 + u->offset;
      double s = y2 - y1;
      double o = y1 - s;
      bool set = false;
      for (int b = 0; b < ZAVDimensionBaseCount; ++b) {
        int e = m->exponents[b];
        if (e == 0) continue;
        if (set || e != 1) return false;
        scales[b] = s, offsets[b] = o, set = true;
      }
    }
    return true;
  }

  bool Factors(const std::string& name, double& factor, double& offset) const {
    const MagnitudeModel* m = Magnitude(name);
    if (!m || !m->hasDimension) return false;
    offset = name == "TEMPRTRE" ? offsets[4] : 0.0;
    factor = 1.0;
    for (int b = 0; b < ZAVDimensionBaseCount; ++b)
      if (m->exponents[b] != 0) factor *= std::pow(scales[b], static_cast<double>(m->exponents[b]));
    return true;
  }
};

bool Same(double a, double b) { return (std::isnan(a) && std::isnan(b)) || std::memcmp(&a, &b, sizeof a) == 0; }

double Value(zavfuzz::Input& in) {
  static const double specials[] = {0.0,    -0.0,  1.0,      -2.5,      1e308,
                                    5e-324, 300.0, HUGE_VAL, -HUGE_VAL, std::numeric_limits<double>::quiet_NaN()};
  std::uint8_t b = in.Byte();
  return b < 160 ? in.Double() : specials[b % 10];
}

double Factor(zavfuzz::Input& in) {
  static const double factors[] = {1.0, 1000.0, 0.001, 1.8, 0.3048, 2.0, 0.5, -1.0, 0.0, 1e-300};
  std::uint8_t b = in.Byte();
  return b < 200 ? factors[b % 10] : in.Double();
}

constexpr unsigned kFaults = zavfuzz::Kinds(zavfuzz::FaultKind::PlatformAllocator, zavfuzz::FaultKind::OperatorNew,
                                            zavfuzz::FaultKind::Knowledge);

// Runs a call with the fault the input schedules; true when the fault was met.
template <class Call>
bool WithFault(zavfuzz::Input& in, HRESULT& got, Call call) {
  zavfuzz::ArmedFault fault(zavfuzz::ReadFault(in, kFaults));
  got = call();
  return fault.Disarm();
}

void CheckBaseUnits(const ZAVFmtUnitsConverter* converter, const Model& model, const std::vector<std::string>& ms,
                    const std::vector<std::string>& us, zavfuzz::Input& in) {
  // The out lists hold something first: their contents are replaced.
  ZAVListValZAVUnicodeString magnitudes, units;
  magnitudes.Append(ZAVUnicodeString("old"));
  HRESULT got;
  const bool hit = WithFault(in, got, [&] { return converter->GetBaseMagnitudesUnits(magnitudes, units); });
  ZAVFUZZ_CHECK(got == S_OK || (got == E_FAIL && hit));
  if (got != S_OK) return;
  const std::size_t n = model.table ? ms.size() : 0;
  ZAVFUZZ_CHECK(magnitudes.Size() == static_cast<int>(n) && units.Size() == static_cast<int>(n));
  for (std::size_t i = 0; i < n; ++i) {
    ZAVFUZZ_CHECK(magnitudes[static_cast<int>(i) + 1] == ms[i].c_str());
    ZAVFUZZ_CHECK(units[static_cast<int>(i) + 1] == us[i].c_str());
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zavfuzz::Input in(data, size);
  // The loops' path: baseline, AVX2 or AVX-512F, where the machine has it.
  const auto path = static_cast<ZAVFmtUnitsKernels::Path>(in.Byte() % 3);
  if (!ZAVFmtUnitsKernels::ForcePath(path)) ZAVFmtUnitsKernels::ForcePath(ZAVFmtUnitsKernels::Path::Baseline);
  Model model;
  ZAVIParmDictionary_var dictionary = ZAVKnowledgeStandIn::NewDictionary();

  // Magnitudes: mostly one exponent 1 at a base, sometimes anything.
  int magnitudeCount = 1 + in.Byte() % 8;
  for (int i = 0; i < magnitudeCount; ++i) {
    MagnitudeModel m{kMagnitudeNames[i], true, {}};
    std::uint8_t shape = in.Byte();
    if (shape < 150) {
      m.exponents[in.Byte() % ZAVDimensionBaseCount] = 1;
    } else if (shape < 230) {
      for (int& e : m.exponents) e = in.SignedByte() % 3;
    } else {
      m.hasDimension = false;
    }
    model.magnitudes.push_back(m);
    ZAVKnowledgeStandIn::AddMagnitude(dictionary, m.name.c_str(), m.hasDimension ? m.exponents : nullptr);
  }
  // Units: of a magnitude, or of a foreign one of the same name.
  int unitCount = 1 + in.Byte() % 8;
  for (int i = 0; i < unitCount; ++i) {
    UnitModel u{"u" + std::to_string(i), in.Byte() % magnitudeCount, Factor(in), Value(in)};
    const std::string& magnitude = model.magnitudes[static_cast<std::size_t>(u.magnitude)].name;
    if (in.Byte() < 16) {
      ZAVKnowledgeStandIn::AddUnitOfForeignMagnitude(dictionary, u.name.c_str(), magnitude.c_str(), u.factor, u.offset);
      u.magnitude = -1;
    } else {
      ZAVKnowledgeStandIn::AddUnit(dictionary, u.name.c_str(), magnitude.c_str(), u.factor, u.offset);
    }
    model.units.push_back(u);
  }
  ZAVScopedParmDictionary scope(dictionary);

  // Base pairs, sometimes of different lengths or unknown names.
  std::vector<std::string> ms, us;
  ZAVListValZAVUnicodeString magnitudes, units;
  int pairs = in.Byte() % 4;
  for (int i = 0; i < pairs; ++i) {
    std::uint8_t pick = in.Byte();
    ms.push_back(pick == 255 ? "UNKNOWN" : kMagnitudeNames[pick % magnitudeCount]);
    us.push_back(in.Byte() == 255 ? "nounit" : "u" + std::to_string(in.Byte() % unitCount));
  }
  if (in.Byte() == 7) ms.push_back("LENGTH");  // lists of different sizes
  for (const auto& m : ms) magnitudes.Append(ZAVUnicodeString(m.c_str()));
  for (const auto& u : us) units.Append(ZAVUnicodeString(u.c_str()));

  ZAVFmtUnitsConverter* converter = new ZAVFmtUnitsConverter;
  bool accepted = model.Initialize(ms, us);
  model.table = accepted;
  HRESULT got;
  bool hit = WithFault(in, got, [&] { return converter->SetBaseMagnitudesUnits(magnitudes, units); });
  ZAVFUZZ_CHECK(got == (accepted ? S_OK : E_FAIL) || (got == E_FAIL && hit));
  // Lists that a fault kept out are taken the next time.
  if (accepted && got == E_FAIL) ZAVFUZZ_CHECK(converter->SetBaseMagnitudesUnits(magnitudes, units) == S_OK);
  // Once set, base units stay; a rejected pair of lists is rejected again.
  ZAVFUZZ_CHECK(converter->SetBaseMagnitudesUnits(magnitudes, units) == E_FAIL);
  CheckBaseUnits(converter, model, ms, us, in);

  while (!in.Empty()) {
    std::uint8_t pick = in.Byte();
    std::string name = pick >= 250 ? "UNKNOWN" : kMagnitudeNames[pick % 8];
    ZAVUnicodeString magnitude(name.c_str());
    double factor = 0, offset = 0;
    bool known = !model.table || model.Factors(name, factor, offset);
    if (!model.table) factor = 1.0, offset = 0.0;

    double gotFactor = 42.0, gotOffset = 43.0;
    hit = WithFault(in, got, [&] { return converter->GetConversionFactorsFromMKS(magnitude, gotFactor, gotOffset); });
    const bool factorsFailed = got == E_FAIL && hit && known;
    ZAVFUZZ_CHECK(got == (known ? S_OK : E_FAIL) || factorsFailed);
    ZAVFUZZ_CHECK(known && !factorsFailed ? Same(gotFactor, factor) && Same(gotOffset, offset)
                                          : gotFactor == 42.0 && gotOffset == 43.0);
    if (in.Byte() >= 240) CheckBaseUnits(converter, model, ms, us, in);

    // Counts from -19 to 19, or longer arrays, which the vector loops take;
    // the array starts a chosen number of whole doubles into its storage.
    int count = in.SignedByte() % 20;
    if (in.Byte() >= 224) count = 20 + 4 * in.Byte();
    const std::size_t shift = in.Byte() % 4;
    bool nullValues = in.Byte() < 8;
    std::vector<double> storage(shift + (count > 0 ? static_cast<std::size_t>(count) : 0));
    for (std::size_t i = shift; i < storage.size(); ++i)
      storage[i] = i < shift + 24 ? Value(in) : storage[i - 24] * 0.5 + static_cast<double>(i);
    std::vector<double> original = storage;
    bool toMKS = in.Byte() & 1;
    HRESULT expected = S_OK;
    bool converts = false;
    if (count >= 0 && model.table) {
      if (nullValues)
        expected = E_FAIL;
      else if (!known)
        expected = E_FAIL;
      else
        converts = true;
    }
    double spare = 0.0;  // an empty vector's data() may be null: give a real address
    double* p = nullValues ? nullptr : storage.empty() ? &spare : storage.data() + shift;
    hit = WithFault(in, got, [&] {
      return toMKS ? converter->ConvertToMKS(p, count, magnitude) : converter->ConvertFromMKS(p, count, magnitude);
    });
    // A fault on the lookup of the magnitude fails the call with the values untouched.
    if (got == E_FAIL && hit && converts) converts = false, expected = E_FAIL;
    ZAVFUZZ_CHECK(got == expected);
    for (std::size_t i = 0; i < storage.size(); ++i) {
      double want = original[i];
      if (converts && i >= shift) {
        if (toMKS) {
          want = want - offset;
          want = want / factor;
        } else {
          want = factor * want;
          want = want + offset;
        }
      }
      ZAVFUZZ_CHECK(Same(storage[i], want));
    }
  }
  converter->Release();
  return 0;
}

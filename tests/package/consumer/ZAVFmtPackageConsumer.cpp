// Uses the installed library as a client library would: a component by its
// late type name, and a units converter. Exits 0 when both answer as they must.
#include "ZAVFmtInstantiate.h"
#include "ZAVFmtUnitsConverter.h"
#include "ZAVIFmtDiagnosticSet.h"

#include <cstdio>

// A client of the library sees the platform, not the stand-in's testing part.
#if __has_include("ZAVStandIn.h") || __has_include("ZAVKnowledgeStandIn.h") || __has_include("ZAVDictionary.h")
#error "the stand-in's testing part reached a client that does not link it"
#endif

int main() {
  auto* diagnostics = static_cast<ZAVIFmtDiagnosticSet*>(
      ZAVFmtInstantiate::Instantiate("ZAVFmtDiagnosticSet", IID_ZAVIFmtDiagnosticSet));
  if (!diagnostics) return 1;
  diagnostics->AddGroupedDiagnostic("installed", "package", nullptr, 1);
  int count = diagnostics->GetDiagnosticCount(1);
  diagnostics->Release();

  auto* converter = new ZAVFmtUnitsConverter;
  if (!converter) return 1;
  ZAVListValZAVUnicodeString magnitudes, units;
  magnitudes.Append("LENGTH");
  magnitudes.Append("MASS");
  units.Append("mm");
  units.Append("t");
  double modulus = 2.1e11;  // Pa
  HRESULT set = converter->SetBaseMagnitudesUnits(magnitudes, units);
  HRESULT converted = converter->ConvertFromMKS(&modulus, 1, "PRESSURE");
  converter->Release();

  std::printf("%d message, %s, E = %g MPa\n", count, SUCCEEDED(set) && SUCCEEDED(converted) ? "converted" : "failed",
              modulus);
  return count == 1 && set == S_OK && converted == S_OK && modulus == 210000.0 ? 0 : 1;
}

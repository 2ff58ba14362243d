// Converts arrays of values of any magnitude between MKS units and the units
// of a model, given once as one unit per base magnitude.
#pragma once

#include "ZAVFmtToolsBaseExport.h"

#include "ZAVBaseUnknown.h"
#include "ZAVListValZAVUnicodeString.h"
#include "ZAVUnicodeString.h"

class ZAVFmtUnitConversionTable;

// A component that clients create with new and give back with Release; it
// is never deleted directly. Until base units are set it converts nothing:
// conversions succeed and leave the values as they are, factors are 1 and 0.
// The const operations fill a cache, so one converter must not be used by
// two threads at once.
class ZAVFMT_API ZAVFmtUnitsConverter : public ZAVBaseUnknown {
public:
  // Holds one reference, owned by the creator.
  ZAVFmtUnitsConverter();
  ZAVFmtUnitsConverter(const ZAVFmtUnitsConverter&) = delete;
  ZAVFmtUnitsConverter& operator=(const ZAVFmtUnitsConverter&) = delete;

  // Sets the model's unit for each base magnitude, from two parallel lists of
  // names known to the knowledge layer. Once only: E_FAIL when base units are
  // already set, or when the lists are rejected (the converter then stays
  // without base units and may be given others).
  HRESULT SetBaseMagnitudesUnits(const ZAVListValZAVUnicodeString& magnitudes,
                                 const ZAVListValZAVUnicodeString& units);
  // Replaces the contents of both lists with the base units last set (empty
  // lists when none). S_OK.
  HRESULT GetBaseMagnitudesUnits(ZAVListValZAVUnicodeString& magnitudes, ZAVListValZAVUnicodeString& units) const;
  // model value = factor * MKS value + offset. E_FAIL, with both left as they
  // were, for a magnitude the knowledge layer cannot resolve.
  HRESULT GetConversionFactorsFromMKS(const ZAVUnicodeString& magnitude, double& factor, double& offset) const;
  // Converts count values in place, from MKS (factor * v + offset) or to MKS
  // ((v - offset) / factor). S_OK for a negative count or without base units;
  // E_FAIL for null values or an unknown magnitude, values untouched.
  HRESULT ConvertFromMKS(double* values, int count, const ZAVUnicodeString& magnitude) const;
  HRESULT ConvertToMKS(double* values, int count, const ZAVUnicodeString& magnitude) const;

private:
  ~ZAVFmtUnitsConverter() override;

  ZAVFmtUnitConversionTable* _Table;
};

// Private working object of ZAVFmtUnitsConverter: the model's scale and offset
// for each of the ten bases, and a growing cache of factors and offsets per
// magnitude, all derived from the knowledge layer's dictionary.
#pragma once

#include "ZAVKnowledge.h"
#include "ZAVListValZAVUnicodeString.h"
#include "ZAVRawColl.h"
#include "ZAVTypes.h"
#include "ZAVUnicodeString.h"

// Model value = factor * MKS value + offset. Only the magnitude "TEMPRTRE"
// gets an offset (that of base 4, temperature); every other magnitude has
// offset 0. Not thread-safe: lookups add to the cache. Throws nothing: what
// the knowledge layer or the collections throw becomes a failure result.
class ZAVFmtUnitConversionTable {
public:
  ZAVFmtUnitConversionTable();
  virtual ~ZAVFmtUnitConversionTable();
  ZAVFmtUnitConversionTable(const ZAVFmtUnitConversionTable&) = delete;
  ZAVFmtUnitConversionTable& operator=(const ZAVFmtUnitConversionTable&) = delete;

  // Sets the scale and offset of each base from parallel lists of base
  // magnitude names and unit names. Called once, right after construction;
  // on E_FAIL the table is left half-written and must be deleted.
  HRESULT Initialize(const ZAVListValZAVUnicodeString& magnitudes, const ZAVListValZAVUnicodeString& units);
  // The magnitude's factor and offset, from the cache or computed and cached.
  // E_FAIL, with both left as they were and the cache unchanged, for a
  // magnitude the dictionary does not resolve.
  // In line in the converter's conversions: a cache hit costs no call.
  __attribute__((always_inline)) HRESULT FindFactors(const ZAVUnicodeString& magnitude, double& factor,
                                                     double& offset) {
    int p = _CachedMagnitudes.Locate(magnitude, 1);
    if (p == 0) return FindUncachedFactors(magnitude, factor, offset);
    factor = _CachedFactors[p];
    offset = _CachedOffsets[p];
    return S_OK;
  }
  // Computes and caches the magnitude's factor and offset; the 1-based
  // position of the new cache entry, or 0 when nothing was cached.
  int ComputeFactors(const ZAVUnicodeString& magnitude);
  // Replaces the contents of both lists with the lists given to Initialize.
  // S_OK; E_FAIL only when an allocation fails.
  HRESULT GetBaseLists(ZAVListValZAVUnicodeString& magnitudes, ZAVListValZAVUnicodeString& units) const;

private:
  HRESULT FindUncachedFactors(const ZAVUnicodeString& magnitude, double& factor, double& offset);
  int AppendToCache(const ZAVUnicodeString& magnitude, double factor, double offset);

  double _Scales[ZAVDimensionBaseCount];
  double _Offsets[ZAVDimensionBaseCount];
  ZAVListValZAVUnicodeString _CachedMagnitudes;
  ZAVRawColldouble _CachedFactors;
  ZAVRawColldouble _CachedOffsets;
  ZAVListValZAVUnicodeString _BaseMagnitudes;
  ZAVListValZAVUnicodeString _BaseUnits;
};
